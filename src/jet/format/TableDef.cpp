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

#include "jet/format/Bytes.h"
#include "jet/format/Error.h"
#include "jet/format/TextEncode.h"
#include "util/AsciiCase.h"

namespace jet {

// The definitions this library writes are Jet 4's.
using write::kFormat;
using write::kPageSize;

namespace {

// Written at header offset 24, just before the 15 zero bytes that bring the header to offset 40.
constexpr std::uint8_t kAutoNumberByte = 0x01;
// Written twice, as the 04 04 at bytes 21-22 of each logical index entry.
constexpr std::uint8_t kCascadePlain = 0x04;

// The stored length counts bytes, not characters: the name "ID" is written as 04 00 followed by
// its four UTF-16LE bytes.
void PutName(Bytes& b, const std::string& utf8)
{
    const Bytes name = EncodeUtf16(utf8);
    PutU16(b, static_cast<std::uint16_t>(name.size()));
    b += name;
}

// Reads len / 2 whole units, so an odd trailing byte is ignored: a length of 5 reads two units.
std::string ReadUtf16Name(const Bytes& b, std::size_t at, std::size_t len)
{
    std::u16string s;
    for (std::size_t i = 0; i + 1 < len; i += 2)
        s.push_back(GetU16(b, at + i));
    return Utf16ToUtf8(s);
}

// Reads the parts of one definition.  A definition this library wrote is
// checked against its stored length as a whole; one from anywhere else is
// checked part by part against the bytes given.
class DefinitionReader {
public:
    // Keeps references only, so the definition bytes and the decoding options must outlive the
    // reader.
    DefinitionReader(const Bytes& def, std::uint32_t page, const TableDefDecoding& how)
        : def_(def), page_(page), how_(how)
    {}

    // Every failure becomes a jet::Error at the definition's page, with the message prefixed by
    // the table name when one is set.
    [[noreturn]] void Fail(const std::string& what) const
    {
        Error e(how_.table.empty() ? what : "table '" + how_.table + "': " + what);
        e.AtPage(page_);
        if (!how_.table.empty())
            e.InTable(how_.table);
        throw e;
    }
    // Fails unless `length` bytes from `at` are there to read.
    void Need(std::size_t at, std::size_t length, const char* what) const
    {
        // With exactLength set this check does nothing: bounds then rest on DecodeTableDef's
        // checks of the stored length against the bytes given.
        if (!how_.exactLength && !InRange(at, length, def_.size()))
            Fail(std::string("the definition is cut short reading ") + what + " (needs " +
                 std::to_string(at + length) + " bytes, has " + std::to_string(def_.size()) + ")");
    }
    // Fails unless `count` entries of `size` bytes fit from `at`.
    void NeedCount(std::size_t at, std::uint64_t count, std::size_t size, const char* what) const
    {
        // Tested as a division so that count times size cannot overflow, and `at` is compared
        // first so the subtraction cannot wrap. With 100 bytes, at 63 and size 25, (100 - 63) / 25
        // = 1, so at most one entry fits.
        if (!how_.exactLength && (at > def_.size() || count > (def_.size() - at) / size))
            Fail(std::to_string(count) + " " + what + " do not fit its definition (damaged file)");
    }
    // The name at `at`; advances `at` past it.
    std::string Name(std::size_t& at, const char* what) const
    {
        // The name length field is one byte or two wide, as the format says; any other width is
        // read as two.
        const std::size_t width = how_.format->nameLengthWidth;
        Need(at, width, what);
        const std::size_t len = width == 1 ? GetU8(def_, at) : GetU16(def_, at);
        at += width;
        Need(at, len, what);
        std::string name;
        if (!how_.decodeName) {
            name = ReadUtf16Name(def_, at, len);
        } else {
            // Hands decodeName only the bytes actually present. With at 90, len 20 and 100 bytes,
            // it gets 10. The clamp matters when exactLength skipped the check in Need.
            const std::size_t present = at < def_.size() ? std::min(len, def_.size() - at) : 0;
            name = how_.decodeName(reinterpret_cast<const std::uint8_t*>(def_.data()) + at, present);
        }
        // Advances by the full stored length, even when fewer bytes were decoded.
        at += len;
        return name;
    }

private:
    const Bytes& def_;
    std::uint32_t page_;
    const TableDefDecoding& how_;
};

}  // namespace

// Fast path: when column numbers match their positions, the lookup is direct; otherwise it scans
// linearly, and returns nullptr when no column has that number.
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

// Always a linear scan, so it finds the column whatever order `columns` is in.
int TableDef::FindColumn(std::uint16_t number) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].number == number)
            return static_cast<int>(i);
    return -1;
}

// The end of the furthest-reaching fixed column. Booleans are skipped because they live in the
// null mask. Columns at offset 0 of length 4 and at offset 4 of length 8 give 12; a table with no
// fixed columns gives 0.
std::uint16_t TableDef::FixedAreaSize() const
{
    std::uint16_t end = 0;
    for (const ColumnDef& c : columns)
        if (c.fixed() && c.type != JetType::Boolean)
            end = std::max<std::uint16_t>(end, c.fixedOffset + c.length);
    return end;
}

// Fields are appended in the stored order of the layout above. Free space and the next-page link
// stay zero here for BuildTdefPages to fill, and tdef_len is patched once the full size is known.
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
    // Bytes 25-39; after them the table type lands at offset 40.
    b.append(15, '\0');
    PutU8(b, def.tableType);
    PutU16(b, def.maxCols);
    PutU16(b, def.numVarCols);
    PutU16(b, static_cast<std::uint16_t>(def.columns.size()));
    PutU32(b, static_cast<std::uint32_t>(def.logical.size()));
    PutU32(b, static_cast<std::uint32_t>(def.real.size()));
    PutU32(b, def.ownedRef);
    PutU32(b, def.freeRef);

    // The counter block's first word is written as 0, although DecodeTableDef returns that word as
    // realRowCounts.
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
        // Decimal columns reuse bytes 11-12 for precision and scale in place of the sort order.
        if (c.type == JetType::Decimal) {
            PutU8(b, c.precision);
            PutU8(b, c.scale);
        } else {
            PutU16(b, kGeneralSortOrder);
        }
        // Bytes 13-14: sort-order version 0.
        PutU16(b, 0);
        PutU8(b, c.flags);
        PutU8(b, c.extFlags);
        PutU32(b, 0);
        // Variable columns store offset 0 whatever their fixedOffset field holds.
        PutU16(b, c.fixed() ? c.fixedOffset : 0);
        PutU16(b, c.length);
    }
    for (const ColumnDef& c : def.columns)
        PutName(b, c.name);
    for (const RealIndexDef& r : def.real) {
        PutU32(b, kRealIndexTag);
        // Slots past the index's columns get the unused marker; columns beyond kIndexColumnSlots
        // are not written.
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
    // Each entry is 4+4+4+1+4+4+1+1+1+4 = 28 bytes, matching the layout above.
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
    // Each pair is 10 bytes: the column number, then the two map row pointers.
    for (const LongValueMapsDef& m : def.lvMaps) {
        PutU16(b, m.column);
        PutU32(b, m.ownedRef);
        PutU32(b, m.freeRef);
    }
    PutU16(b, kTdefEnd);
    // The stored length covers the whole logical definition, from its first byte through the final
    // FF FF.
    SetU32(b, kFormat.tdefLength, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Reads the parts in the order SerializeTableDef writes them. *out is reset only after the header
// checks, so a failure thrown later leaves it partly filled.
void DecodeTableDef(const Bytes& def, std::uint32_t tdefPage, const TableDefDecoding& how, TableDef* out,
                    std::vector<std::uint32_t>* realRowCounts,
                    std::map<std::uint16_t, SortOrder>* textSortOrders)
{
    const Format& f = *how.format;
    const DefinitionReader r(def, tdefPage, how);
    r.Need(0, f.tdefHeaderSize, "the header");
    const std::uint32_t len = GetU32(def, f.tdefLength);
    // A written definition must have its stored length within the bytes given.
    if (how.exactLength && len > def.size())
        r.Fail("table definition length beyond its pages");
    *out = TableDef();
    if (textSortOrders)
        textSortOrders->clear();
    TableDef& t = *out;
    t.rowCount = GetU32(def, f.tdefRowCount);
    t.autoNumber = GetU32(def, f.tdefAutoNumber);
    t.tableType = GetU8(def, f.tdefTableType);
    t.maxCols = GetU16(def, f.tdefMaxCols);
    t.numVarCols = GetU16(def, f.tdefNumVarCols);
    const std::uint16_t numCols = GetU16(def, f.tdefNumCols);
    const std::uint32_t numLidx = GetU32(def, f.tdefNumLogIdx);
    const std::uint32_t numRidx = GetU32(def, f.tdefNumRealIdx);
    t.ownedRef = GetU32(def, f.tdefOwnedMap);
    t.freeRef = GetU32(def, f.tdefFreeMap);
    std::size_t at = f.tdefHeaderSize;
    // Computed in 64 bits, since 32-bit counts times entry sizes can overflow. Names and map pairs
    // are not included, so this is a lower bound on the length.
    const std::uint64_t fixedParts = std::uint64_t{numRidx} * (f.realIdxCounterSize + f.realIdxSize) +
                                     std::uint64_t{numCols} * f.colSize +
                                     std::uint64_t{numLidx} * f.logIdxSize;
    // Three columns of 25 bytes and no indexes need 63 + 75 = 138 bytes of stored length.
    if (how.exactLength && at + fixedParts > len)
        r.Fail("table definition on page " + std::to_string(tdefPage) + " counts " + std::to_string(numCols) +
               " columns and " + std::to_string(numRidx) + "+" + std::to_string(numLidx) +
               " indexes, more than its length holds");

    // Each counter block holds the first word (returned as realRowCounts) and, at +4, the distinct
    // key count.
    r.NeedCount(at, numRidx, f.realIdxCounterSize, "index counters");
    t.real.assign(numRidx, {});
    if (realRowCounts)
        realRowCounts->assign(numRidx, 0);
    for (std::uint32_t i = 0; i < numRidx; ++i, at += f.realIdxCounterSize) {
        if (realRowCounts)
            (*realRowCounts)[i] = GetU32(def, at);
        t.real[i].distinctKeys = GetU32(def, at + 4);
    }

    r.NeedCount(at, numCols, f.colSize, "column descriptors");
    t.columns.reserve(numCols);
    for (std::uint16_t c = 0; c < numCols; ++c, at += f.colSize) {
        ColumnDef col;
        col.type = static_cast<JetType>(GetU8(def, at + f.colType));
        col.number = GetU16(def, at + f.colNumber);
        col.varIndex = GetU16(def, at + f.colVarIndex);
        col.ordinal = GetU16(def, at + f.colOrdinal);
        col.precision = GetU8(def, at + f.colPrecision);
        col.scale = GetU8(def, at + f.colScale);
        // Only Jet 3 descriptors carry a code page, and the ext-flags byte is read only where the
        // format gives it an offset.
        if (f.jet3)
            col.codePage = GetU16(def, at + f.colCodePage);
        col.flags = GetU8(def, at + f.colFlags);
        if (f.colExtFlags != 0)
            col.extFlags = GetU8(def, at + f.colExtFlags);
        col.fixedOffset = GetU16(def, at + f.colFixedOffset);
        col.length = GetU16(def, at + f.colLength);
        // Read at the fixed Jet 4 descriptor offset, only for Jet 4 Text and Memo columns, keyed
        // by column number.
        if (textSortOrders && !f.jet3 && (col.type == JetType::Text || col.type == JetType::Memo))
            (*textSortOrders)[col.number] = {GetU16(def, at + kColSortOrder),
                                             GetU8(def, at + kColSortOrder + kSortOrderVersion)};
        t.columns.push_back(col);
    }
    // All names follow all descriptors, in descriptor order.
    for (ColumnDef& c : t.columns)
        c.name = r.Name(at, "column names");

    r.NeedCount(at, numRidx, f.realIdxSize, "real indexes");
    for (std::uint32_t i = 0; i < numRidx; ++i, at += f.realIdxSize) {
        RealIndexDef& ri = t.real[i];
        for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
            // Each slot is 3 bytes: the column number, then an order byte. Unused slots are
            // dropped, and any order byte other than the ascending marker reads as descending.
            const std::size_t slotAt = at + f.realIdxColumns + 3 * slot;
            const std::uint16_t col = GetU16(def, slotAt);
            if (col != kUnusedIndexColumn)
                ri.columns.push_back({col, GetU8(def, slotAt + 2) == kIndexOrderAscending});
        }
        ri.umapRef = GetU32(def, at + f.realIdxMap);
        ri.rootPage = GetU32(def, at + f.realIdxRoot);
        ri.flags = GetU8(def, at + f.realIdxFlags);
    }

    r.NeedCount(at, numLidx, f.logIdxSize, "logical indexes");
    t.logical.reserve(numLidx);
    for (std::uint32_t l = 0; l < numLidx; ++l, at += f.logIdxSize) {
        LogicalIndexDef li;
        li.number = GetU32(def, at + f.logIdxNumber);
        li.realNumber = GetU32(def, at + f.logIdxRealIndex);
        li.type = GetU8(def, at + f.logIdxType);
        t.logical.push_back(li);
    }
    for (LogicalIndexDef& li : t.logical)
        li.name = r.Name(at, "index names");

    // The Memo/OLE map pairs, up to FF FF within the stored length; in a
    // definition from elsewhere each checked against the bytes, as the parts
    // before them.
    while (at + 2 <= len) {
        // Checked before reading. Without exactLength the loop may also stop at the stored length
        // with no FF FF found.
        r.Need(at, 2, "long-value maps");
        if (GetU16(def, at) == kTdefEnd)
            break;
        r.Need(at, kLvMapPairSize, "long-value maps");
        LongValueMapsDef m;
        m.column = GetU16(def, at);
        m.ownedRef = GetU32(def, at + 2);
        m.freeRef = GetU32(def, at + 6);
        t.lvMaps.push_back(m);
        at += kLvMapPairSize;
    }
    // A written definition must end with FF FF exactly at its last two stored bytes.
    if (how.exactLength && at + 2 != len)
        r.Fail("table definition on page " + std::to_string(tdefPage) +
               " does not end where its length says");
}

// Default decoding: Jet 4 offsets, UTF-16LE names and exact-length checks.
void DecodeTableDef(const Bytes& definition, std::uint32_t tdefPage, TableDef* out,
                    std::vector<std::uint32_t>* realRowCounts,
                    std::map<std::uint16_t, SortOrder>* textSortOrders)
{
    DecodeTableDef(definition, tdefPage, TableDefDecoding{}, out, realRowCounts, textSortOrders);
}

// The first page holds kPageSize definition bytes, its own header included; each continuation page
// holds kPageSize - kTdefContinuationHeader more. A length of kPageSize + 1 therefore takes 2
// pages.
std::uint32_t TdefPageCount(std::size_t definitionLength)
{
    if (definitionLength <= kPageSize)
        return 1;
    const std::size_t rest = definitionLength - kPageSize;
    const std::size_t per = kPageSize - kTdefContinuationHeader;
    return static_cast<std::uint32_t>(1 + (rest + per - 1) / per);
}

// The first page is the definition's first kPageSize bytes unchanged, since the definition begins
// with its own page header. next[i] links page i to page i + 1, and next.at throws if it has too
// few entries.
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
        // Pages before the last record no free space; the last page links to 0.
        SetU16(p, kTdefFreeSpace,
               last ? static_cast<std::uint16_t>(kPageSize - p.size() - kTdefContinuationHeader) : 0);
        SetU32(p, kTdefNextPage, last ? 0 : next.at(i));
        // Pads each page with zeros to a full page.
        p.resize(kPageSize, '\0');
    }
    return pages;
}

// A stable sort: names equal apart from ASCII case keep their relative order, and only ASCII
// letters are lowered before the byte comparison.
void SortLogicalIndexes(std::vector<LogicalIndexDef>& logical)
{
    std::stable_sort(logical.begin(), logical.end(), [](const LogicalIndexDef& a, const LogicalIndexDef& b) {
        return AsciiLower(a.name) < AsciiLower(b.name);
    });
}

}  // namespace jet
