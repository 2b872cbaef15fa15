// Data page: 0 type 0x01 | 1 0x01 | 2 free space (u16) | 4 owner (u32) | 8 zero (u32)
//            | 12 row count (u16) | 14 row-offset table (jet/format/RowOffsets.h).
// Free space = page size - header - 2 x rows - row bytes.

#include "jet/write/DataPage.h"

#include <algorithm>

#include "jet/format/Format.h"
#include "jet/format/RowOffsets.h"

namespace jet::write {

std::uint32_t DataPage::FreeSpace() const
{
    // For example, two 100-byte rows leave 4096 - (header + 4) - 200 bytes, the 4 being their two
    // offset entries.
    return static_cast<std::uint32_t>(kPageSize - RowTableEnd(kFormat, starts_.size()) - used_);
}

bool DataPage::Fits(std::size_t rowLength) const
{
    // The extra 2 bytes are the offset-table entry the new row adds. The row count is capped as
    // well, since slots are returned as one byte.
    return starts_.size() < kMaxRowsPerPage && rowLength + 2 <= FreeSpace();
}

std::uint8_t DataPage::Add(std::string_view row)
{
    std::uint8_t slot = 0;
    char* at = AddRoom(row.size(), &slot);
    std::copy(row.begin(), row.end(), at);
    return slot;
}

char* DataPage::AddRoom(std::size_t length, std::uint8_t* slot)
{
    // The page buffer is made on the first row only, so an empty page holds no memory; Build
    // zero-fills one itself.
    if (page_.empty())
        page_.assign(kPageSize, '\0');
    // Rows are packed downward from the page end. With a 4096-byte page, a first row of 100 bytes
    // starts at 3996 and a next row of 50 bytes at 3946.
    used_ += length;
    starts_.push_back(static_cast<std::uint16_t>(kPageSize - used_));
    *slot = static_cast<std::uint8_t>(starts_.size() - 1);
    return page_.data() + starts_.back();
}

Bytes DataPage::Build() const
{
    // Built on a copy, so Build can be called again and more rows added afterwards.
    Bytes page = page_.empty() ? Bytes(kPageSize, '\0') : page_;
    page[0] = static_cast<char>(kPageData);
    page[1] = 0x01;
    SetU16(page, kDataFreeSpace, static_cast<std::uint16_t>(FreeSpace()));
    SetU32(page, kDataOwner, owner_);
    auto* bytes = reinterpret_cast<std::uint8_t*>(page.data());
    EncodeRowCount(kFormat, bytes, static_cast<std::uint16_t>(starts_.size()));
    for (std::size_t i = 0; i < starts_.size(); ++i)
        EncodeRowOffset(kFormat, bytes, static_cast<std::uint16_t>(i), starts_[i]);
    return page;
}

}  // namespace jet::write
