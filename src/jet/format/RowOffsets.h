#pragma once
// The row-offset table of a data page (type 0x01), read and written.
//
//   dataRowCount  2   number of slots
//   dataRowTable  2n  one u16 per slot: low 13 bits (kRowOffsetMask) = where
//                     the row starts; 0x8000 = not live (with 0x4000:
//                     deleted), 0x4000 alone = the row is an overflow pointer.
//
// Rows are packed downward from the end of the page in slot order: row i ends
// where row i-1 starts, row 0 at the page end.  These functions do not check
// bounds: a reader checks the count against the page (RowTableFits) and the
// extent it gets against the table and the page.

#include <cstddef>
#include <cstdint>
#include <string>

#include "jet/format/Bytes.h"
#include "jet/format/Format.h"

namespace jet {

// Where one row lies on its page, and the high bits of its table entry.
struct RowExtent {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint16_t flags = 0;
};

// The byte just past the row-offset table of `count` slots.
inline std::size_t RowTableEnd(const Format& f, std::size_t count)
{
    return f.dataRowTable + 2 * count;
}

// True when a table of `count` slots fits on the page.
inline bool RowTableFits(const Format& f, std::size_t count)
{
    return RowTableEnd(f, count) <= f.pageSize;
}

inline std::uint16_t DecodeRowCount(const Format& f, const std::uint8_t* page)
{
    return Get16(page + f.dataRowCount);
}

inline RowExtent DecodeRowExtent(const Format& f, const std::uint8_t* page, std::uint16_t row)
{
    const std::uint16_t entry = Get16(page + f.dataRowTable + 2 * std::size_t(row));
    RowExtent e;
    e.start = entry & kRowOffsetMask;
    e.flags = entry & ~kRowOffsetMask;
    e.end = row == 0 ? f.pageSize : Get16(page + f.dataRowTable + 2 * std::size_t(row - 1)) & kRowOffsetMask;
    return e;
}

// The same for a page held as a byte string, bounded: a count or an entry
// that lies past the end of `page` reads as 0 (a damaged page shows as wrong
// values, never as a read outside the string).
inline std::uint16_t DecodeRowCount(const Format& f, const std::string& page)
{
    return f.dataRowCount + 2 <= page.size()
               ? DecodeRowCount(f, reinterpret_cast<const std::uint8_t*>(page.data()))
               : 0;
}
inline RowExtent DecodeRowExtent(const Format& f, const std::string& page, std::uint16_t row)
{
    const auto entry = [&](std::size_t slot) -> std::uint16_t {
        const std::size_t at = f.dataRowTable + 2 * slot;
        return at + 2 <= page.size() ? Get16(reinterpret_cast<const std::uint8_t*>(page.data()) + at) : 0;
    };
    RowExtent e;
    e.start = entry(row) & kRowOffsetMask;
    e.flags = entry(row) & ~kRowOffsetMask;
    e.end = row == 0 ? f.pageSize : entry(row - 1u) & kRowOffsetMask;
    return e;
}

// Writes the slot count and slot `row`'s entry (its start; flags 0: a live row).
inline void EncodeRowCount(const Format& f, std::uint8_t* page, std::uint16_t count)
{
    page[f.dataRowCount] = std::uint8_t(count);
    page[f.dataRowCount + 1] = std::uint8_t(count >> 8);
}
inline void EncodeRowOffset(const Format& f, std::uint8_t* page, std::uint16_t row, std::size_t start,
                            std::uint16_t flags = 0)
{
    const auto entry = std::uint16_t((start & kRowOffsetMask) | flags);
    page[f.dataRowTable + 2 * std::size_t(row)] = std::uint8_t(entry);
    page[f.dataRowTable + 2 * std::size_t(row) + 1] = std::uint8_t(entry >> 8);
}

}  // namespace jet
