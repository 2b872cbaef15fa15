// Data page: 0 type 0x01 | 1 0x01 | 2 free space (u16) | 4 owner (u32) | 8 zero (u32)
//            | 12 row count (u16) | 14 row offsets (u16 each; row 0 ends at the page end).
// Free space = page size - header - 2 x rows - row bytes.

#include "jet/write/DataPage.h"

#include "jet/format/Format.h"

namespace jet::write {

std::uint32_t DataPage::FreeSpace() const
{
    return static_cast<std::uint32_t>(kPageSize - kFormat.dataRowTable - 2 * rows_.size() - used_);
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
    SetU16(page, kFormat.dataRowCount, static_cast<std::uint16_t>(rows_.size()));
    std::size_t end = kPageSize;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::size_t start = end - rows_[i].size();
        page.replace(start, rows_[i].size(), rows_[i]);
        SetU16(page, kFormat.dataRowTable + 2 * i, static_cast<std::uint16_t>(start));
        end = start;
    }
    return page;
}

}  // namespace jet::write
