// Data page: 0 type 0x01 | 1 0x01 | 2 free space (u16) | 4 owner (u32) | 8 zero (u32)
//            | 12 row count (u16) | 14 row-offset table (jet/format/RowOffsets.h).
// Free space = page size - header - 2 x rows - row bytes.

#include "jet/write/DataPage.h"

#include "jet/format/Format.h"
#include "jet/format/RowOffsets.h"

namespace jet::write {

std::uint32_t DataPage::FreeSpace() const
{
    return static_cast<std::uint32_t>(kPageSize - RowTableEnd(kFormat, rows_.size()) - used_);
}

bool DataPage::Fits(std::size_t rowLength) const
{
    return rows_.size() < kMaxRowsPerPage && rowLength + 2 <= FreeSpace();
}

std::uint8_t DataPage::Add(Bytes row)
{
    used_ += row.size();
    rows_.push_back(std::move(row));
    return static_cast<std::uint8_t>(rows_.size() - 1);
}

Bytes DataPage::Build() const
{
    Bytes page(kPageSize, '\0');
    page[0] = static_cast<char>(kPageData);
    page[1] = 0x01;
    SetU16(page, kDataFreeSpace, static_cast<std::uint16_t>(FreeSpace()));
    SetU32(page, kDataOwner, owner_);
    auto* bytes = reinterpret_cast<std::uint8_t*>(page.data());
    EncodeRowCount(kFormat, bytes, static_cast<std::uint16_t>(rows_.size()));
    std::size_t end = kPageSize;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::size_t start = end - rows_[i].size();
        page.replace(start, rows_[i].size(), rows_[i]);
        EncodeRowOffset(kFormat, bytes, static_cast<std::uint16_t>(i), start);
        end = start;
    }
    return page;
}

}  // namespace jet::write
