// TDEF layout (Jet 4), first page:
//   0   1  0x02            1   1  0x01
//   2   2  free space       4   4  next TDEF page (0 = none)
//   8   4  tdef_len: bytes of the logical definition through the final FF FF
//  12   4  0x659            16  4  row count
//  20   4  last AutoNumber  24  1  0x01, then 15 zero bytes
//  40   1  table type 'N'/'S'   41 2 max_cols   43 2 num_var_cols   45 2 num_cols
//  47   4  num_lidx         51  4  num_ridx
//  55   4  owned-pages map (row pointer)   59 4 free-space map (row pointer)
//  63      num_ridx x 12: 0, distinct key count, 0
//          num_cols x 25 column descriptors:
//            0 type, 1 0x659, 5 number, 7 var index, 9 ordinal, 11 sort order 0x0409
//            (Decimal: 11 precision, 12 scale),
//            13 00 00 (sort-order version 0), 15 flags, 16 ext flags, 17 4 zero,
//            21 fixed offset, 23 length
//          num_cols names (u16 byte length + UTF-16LE)
//          num_ridx x 52 real indexes: 0 0x783, 4 10 x (column u16, order u8; FFFF 00 unused),
//            34 map row pointer, 38 root page, 42 0, 46 flags, 47 5 zero
//          num_lidx x 28 logical indexes: 0 0x659, 4 number, 8 real number, 12 0,
//            13 -1, 17 0, 21 04 04, 23 type, 24 0
//          num_lidx names
//          per Memo/OLE column: column u16, owned-map pointer u32, free-map pointer u32
//          FF FF
// Continuation pages: 02 01 free(2) next(4), then the next 4088 definition bytes.

#include "jet/format/TableDef.h"

#include <algorithm>

#include "jet/format/TextEncode.h"
#include "util/AsciiCase.h"

namespace jet::write {
namespace {

constexpr std::uint8_t kAutoNumberByte = 0x01;
constexpr std::uint8_t kCascadePlain = 0x04;

void PutName(Bytes& b, const std::string& utf8)
{
    const Bytes name = EncodeUtf16(utf8);
    PutU16(b, static_cast<std::uint16_t>(name.size()));
    b += name;
}

}  // namespace

const ColumnDef* TableDef::Column(std::uint16_t number) const
{
    // Columns are usually numbered in their order: looked up for every value of every row.
    if (number < columns.size() && columns[number].number == number)
        return &columns[number];
    for (const ColumnDef& c : columns)
        if (c.number == number)
            return &c;
    return nullptr;
}

std::uint16_t TableDef::FixedAreaSize() const
{
    std::uint16_t end = 0;
    for (const ColumnDef& c : columns)
        if (c.fixed() && c.type != JetType::Boolean)
            end = std::max<std::uint16_t>(end, c.fixedOffset + c.length);
    return end;
}

Bytes SerializeTableDef(const TableDef& def)
{
    Bytes b;
    PutU8(b, kPageTableDef);
    PutU8(b, 0x01);
    PutU16(b, 0);  // free space, set per page
    PutU32(b, 0);  // next page, set per page
    PutU32(b, 0);  // tdef_len, set below
    PutU32(b, kTdefTag);
    PutU32(b, def.rowCount);
    PutU32(b, def.autoNumber);
    PutU8(b, kAutoNumberByte);
    b.append(15, '\0');
    PutU8(b, def.tableType);
    PutU16(b, def.maxCols);
    PutU16(b, def.numVarCols);
    PutU16(b, static_cast<std::uint16_t>(def.columns.size()));
    PutU32(b, static_cast<std::uint32_t>(def.logical.size()));
    PutU32(b, static_cast<std::uint32_t>(def.real.size()));
    PutU32(b, def.ownedRef);
    PutU32(b, def.freeRef);

    for (const RealIndexDef& r : def.real) {
        PutU32(b, 0);
        PutU32(b, r.distinctKeys);
        PutU32(b, 0);
    }
    for (const ColumnDef& c : def.columns) {
        PutU8(b, static_cast<std::uint8_t>(c.type));
        PutU32(b, kTdefTag);
        PutU16(b, c.number);
        PutU16(b, c.varIndex);
        PutU16(b, c.ordinal);
        if (c.type == JetType::Decimal) {
            PutU8(b, c.precision);
            PutU8(b, c.scale);
        } else {
            PutU16(b, kGeneralSortOrder);
        }
        PutU16(b, 0);
        PutU8(b, c.flags);
        PutU8(b, c.extFlags);
        PutU32(b, 0);
        PutU16(b, c.fixed() ? c.fixedOffset : 0);
        PutU16(b, c.length);
    }
    for (const ColumnDef& c : def.columns)
        PutName(b, c.name);
    for (const RealIndexDef& r : def.real) {
        PutU32(b, kRealIndexTag);
        for (std::size_t i = 0; i < kIndexColumnSlots; ++i) {
            if (i < r.columns.size()) {
                PutU16(b, r.columns[i].column);
                PutU8(b, r.columns[i].ascending ? kIndexOrderAscending : 0);
            } else {
                PutU16(b, kUnusedIndexColumn);
                PutU8(b, 0);
            }
        }
        PutU32(b, r.umapRef);
        PutU32(b, r.rootPage);
        PutU32(b, 0);
        PutU8(b, r.flags);
        b.append(5, '\0');
    }
    for (const LogicalIndexDef& l : def.logical) {
        PutU32(b, kTdefTag);
        PutU32(b, l.number);
        PutU32(b, l.realNumber);
        PutU8(b, 0);
        PutU32(b, 0xFFFFFFFFu);
        PutU32(b, 0);
        PutU8(b, kCascadePlain);
        PutU8(b, kCascadePlain);
        PutU8(b, l.type);
        PutU32(b, 0);
    }
    for (const LogicalIndexDef& l : def.logical)
        PutName(b, l.name);
    for (const LongValueMapsDef& m : def.lvMaps) {
        PutU16(b, m.column);
        PutU32(b, m.ownedRef);
        PutU32(b, m.freeRef);
    }
    PutU16(b, kTdefEnd);
    SetU32(b, kFormat.tdefLength, static_cast<std::uint32_t>(b.size()));
    return b;
}

std::uint32_t TdefPageCount(std::size_t definitionLength)
{
    if (definitionLength <= kPageSize)
        return 1;
    const std::size_t rest = definitionLength - kPageSize;
    const std::size_t per = kPageSize - kTdefContinuationHeader;
    return static_cast<std::uint32_t>(1 + (rest + per - 1) / per);
}

std::vector<Bytes> BuildTdefPages(const Bytes& definition, const std::vector<std::uint32_t>& next)
{
    std::vector<Bytes> pages;
    std::size_t taken = std::min<std::size_t>(definition.size(), kPageSize);
    Bytes first = definition.substr(0, taken);
    pages.push_back(first);
    while (taken < definition.size()) {
        const std::size_t chunk =
            std::min<std::size_t>(definition.size() - taken, kPageSize - kTdefContinuationHeader);
        Bytes page;
        PutU8(page, kPageTableDef);
        PutU8(page, 0x01);
        PutU16(page, 0);
        PutU32(page, 0);
        page += definition.substr(taken, chunk);
        pages.push_back(page);
        taken += chunk;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Bytes& p = pages[i];
        const bool last = i + 1 == pages.size();
        SetU16(p, kTdefFreeSpace,
               last ? static_cast<std::uint16_t>(kPageSize - p.size() - kTdefContinuationHeader) : 0);
        SetU32(p, kTdefNextPage, last ? 0 : next.at(i));
        p.resize(kPageSize, '\0');
    }
    return pages;
}

void SortLogicalIndexes(std::vector<LogicalIndexDef>& logical)
{
    std::stable_sort(logical.begin(), logical.end(), [](const LogicalIndexDef& a, const LogicalIndexDef& b) {
        return AsciiLower(a.name) < AsciiLower(b.name);
    });
}

}  // namespace jet::write
