/*
 * Reads a whole Jet 4 file into memory and inspects its structures separately from the writer:
 * header fields, data-page rows, table definitions, usage maps, the global free-page map and long
 * values. Open must succeed first, since it loads data_, which every other method reads through
 * Page. A page past the end comes back empty, and each caller treats that as missing. Row resolves
 * a slot, following one overflow pointer, and MapPages, GlobalFreePages and LongValue build on it.
 * Failures come back as Status errors or, in CheckHeader, as strings appended to `problems`.
 */
#include "jet/write/CheckReader.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "jet/write/Format.h"
#include "jet/write/HeaderPage.h"
#include "jet/write/Text.h"

namespace jet::write::check {
namespace {

// Offset of the first real-index counter entry; the header fields read in ReadTableDef end at byte
// 63.
constexpr std::size_t kTdefHeader = 63;
// Entry sizes in a TDEF: 12 per real-index counter (row count, then distinct keys at +4), 25 per
// column, 52 per real index and 28 per logical index.
constexpr std::size_t kRealCounter = 12;
constexpr std::size_t kColumnSize = 25;
constexpr std::size_t kRealIndexSize = 52;
constexpr std::size_t kLogicalIndexSize = 28;
// Row follows at most this many overflow pointers.
constexpr std::uint32_t kMaxHops = 1;

// Reads a u16 byte length and that many bytes of UTF-16 text, advancing `at` past both. An odd
// final byte is not decoded but is still passed over. E.g. length 6 gives three code units and
// moves `at` by 8.
std::string ReadName(const Bytes& b, std::size_t& at)
{
    const std::uint16_t len = GetU16(b, at);
    at += 2;
    std::u16string s;
    for (std::size_t i = 0; i + 1 < len; i += 2)
        s.push_back(GetU16(b, at + i));
    at += len;
    return Utf16ToUtf8(s);
}

}  // namespace

Status CheckReader::Open(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Status::Error("cannot open \"" + path + "\"");
    // The whole file is held in data_; later calls never reopen it.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.size() < 3 * kPageSize)
        return Status::Error("\"" + path + "\" is too short for a Jet database");
    return Status::Ok();
}

Bytes CheckReader::Page(std::uint32_t page) const
{
    // A page not wholly inside data_ yields an empty Bytes rather than a short one.
    if (static_cast<std::size_t>(page) * kPageSize + kPageSize > data_.size())
        return {};
    return data_.substr(static_cast<std::size_t>(page) * kPageSize, kPageSize);
}

void CheckReader::CheckHeader(std::vector<std::string>& problems, bool strict) const
{
    if (data_.size() % kPageSize != 0)
        problems.push_back("file size is not a multiple of 4096");
    Bytes h = Page(0);
    if (h.compare(0, 19, std::string("\x00\x01\x00\x00Standard Jet DB", 19)) != 0)
        problems.push_back("header magic wrong");
    if (GetU8(h, 0x14) != 1)
        problems.push_back("header version is not Jet 4");
    // The header region from 0x18 is masked with a 128-byte RC4 keystream; XOR with the same
    // stream unmasks the copy h before the fields below are read.
    const Bytes mask = Rc4Keystream({0xC7, 0xDA, 0x39, 0x6B}, 128);
    for (std::size_t i = 0; i < 128; ++i)
        h[0x18 + i] ^= mask[i];
    if (GetU32(h, 0x3E) != 0)
        problems.push_back("header: database key is not 0 (pages would be encrypted)");
    // The checks below run only in strict mode.
    if (!strict)
        return;
    if (GetU16(h, 0x3C) != 1252)
        problems.push_back("header: code page is not 1252");
    if (GetU32(h, 0x6E) != kGeneralSortOrder)
        problems.push_back("header: sort order is not General");
    double date;
    // The creation date is a double stored as two u32 halves at 0x72 and 0x76, low word first.
    std::uint64_t bits = GetU32(h, 0x72) | (static_cast<std::uint64_t>(GetU32(h, 0x76)) << 32);
    std::memcpy(&date, &bits, sizeof date);
    // An empty password decodes to the date's whole part, as an int32, in each of the ten words
    // from 0x42 to 0x66. E.g. a date of 40000.75 expects 40000 in each.
    const auto dateMask = static_cast<std::uint32_t>(static_cast<std::int32_t>(date));
    for (std::size_t at = 0x42; at < 0x6A; at += 4)
        if (GetU32(h, at) != dateMask) {
            problems.push_back("header: password area does not decode to an empty password");
            break;
        }
}

std::uint16_t CheckReader::RowCount(std::uint32_t page) const
{
    const Bytes p = Page(page);
    // A missing page counts as zero rows.
    return p.empty() ? 0 : GetU16(p, kDataRowCountOffset);
}

bool CheckReader::Row(std::uint32_t page, std::uint8_t row, Bytes* out) const
{
    for (std::uint32_t hop = 0; hop <= kMaxHops; ++hop) {
        const Bytes p = Page(page);
        // Fails on a missing page or on a slot number at or past the page's row count.
        if (p.empty() || row >= GetU16(p, kDataRowCountOffset))
            return false;
        const std::uint16_t entry = GetU16(p, kDataHeaderSize + 2 * row);
        // A slot with both top flag bits set has no row to return.
        if ((entry & 0xC000) == 0xC000)
            return false;
        // The low 13 bits are the row's offset in the page.
        const std::size_t start = entry & 0x1FFF;
        std::size_t end = kPageSize;
        // Rows fill the page from its end backwards, so a row ends where the previous slot's row
        // starts, and row 0 ends at the page end. The loop reads only slot row - 1. E.g. offsets
        // 4000 for row 0 and 3900 for row 1 give row 1 the bytes 3900 to 3999.
        for (int r = row - 1; r >= 0; --r) {
            end = GetU16(p, kDataHeaderSize + 2 * r) & 0x1FFF;
            break;
        }
        if (start > end || end > kPageSize)
            return false;
        // An overflow pointer: its first byte is the target row and the next three bytes the page,
        // which GetU32 >> 8 extracts from the same four bytes.
        if (entry & 0x4000) {
            row = GetU8(p, start);
            page = GetU32(p, start) >> 8;
            continue;
        }
        *out = p.substr(start, end - start);
        return true;
    }
    // Reached when the target of the one allowed hop is itself an overflow pointer.
    return false;
}

Status CheckReader::ReadTableDef(std::uint32_t tdefPage, ParsedTable* out) const
{
    Bytes def;
    std::uint32_t page = tdefPage;
    out->tdefPage = tdefPage;
    out->tdefPages.clear();
    // A zero next pointer ends the chain. The first page goes in whole and each continuation page
    // from byte 8; the next page number is at offset 4.
    while (page != 0) {
        const Bytes p = Page(page);
        if (p.empty() || GetU8(p, 0) != kPageTdef)
            return Status::Error("page " + std::to_string(page) + " is not a table definition");
        out->tdefPages.push_back(page);
        def += out->tdefPages.size() == 1 ? p : p.substr(8);
        page = GetU32(p, 4);
        // Stops after 64 pages, which also ends a chain that loops.
        if (out->tdefPages.size() > 64)
            return Status::Error("table definition chain too long");
    }
    const std::uint32_t len = GetU32(def, 8);
    // The declared length, read at offset 8, must lie within the gathered bytes.
    if (len > def.size())
        return Status::Error("table definition length beyond its pages");
    TableDef& t = out->def;
    t.rowCount = GetU32(def, 16);
    t.autoNumber = GetU32(def, 20);
    t.tableType = GetU8(def, 40);
    t.maxCols = GetU16(def, 41);
    t.numVarCols = GetU16(def, 43);
    const std::uint16_t numCols = GetU16(def, 45);
    const std::uint32_t numLidx = GetU32(def, 47);
    const std::uint32_t numRidx = GetU32(def, 51);
    t.ownedRef = GetU32(def, 55);
    t.freeRef = GetU32(def, 59);
    // From here the definition is read in its stored sequence: index counters, column entries,
    // column names, real indexes, logical indexes, their names, then long-value maps. Each block
    // starts where the previous one ended, so this order must not change.
    std::size_t at = kTdefHeader;
    t.real.assign(numRidx, {});
    out->realRowCounts.assign(numRidx, 0);
    for (std::uint32_t r = 0; r < numRidx; ++r, at += kRealCounter) {
        out->realRowCounts[r] = GetU32(def, at);
        t.real[r].distinctKeys = GetU32(def, at + 4);
    }
    for (std::uint16_t c = 0; c < numCols; ++c, at += kColumnSize) {
        ColumnDef col;
        col.type = static_cast<JetType>(GetU8(def, at));
        col.number = GetU16(def, at + 5);
        col.varIndex = GetU16(def, at + 7);
        col.ordinal = GetU16(def, at + 9);
        col.flags = GetU8(def, at + 15);
        col.extFlags = GetU8(def, at + 16);
        col.fixedOffset = GetU16(def, at + 21);
        col.length = GetU16(def, at + 23);
        t.columns.push_back(col);
    }
    for (ColumnDef& c : t.columns)
        c.name = ReadName(def, at);
    for (std::uint32_t r = 0; r < numRidx; ++r, at += kRealIndexSize) {
        RealIndexDef& ri = t.real[r];
        // A real index has ten column slots of 3 bytes each; a slot holding 0xFFFF is unused and
        // left out.
        for (std::size_t slot = 0; slot < 10; ++slot) {
            const std::uint16_t col = GetU16(def, at + 4 + 3 * slot);
            if (col != 0xFFFF)
                ri.columns.push_back({col, GetU8(def, at + 6 + 3 * slot) != 0});
        }
        ri.umapRef = GetU32(def, at + 34);
        ri.rootPage = GetU32(def, at + 38);
        ri.flags = GetU8(def, at + 46);
    }
    for (std::uint32_t l = 0; l < numLidx; ++l, at += kLogicalIndexSize) {
        LogicalIndexDef li;
        li.number = GetU32(def, at + 4);
        li.realNumber = GetU32(def, at + 8);
        li.type = GetU8(def, at + 23);
        t.logical.push_back(li);
    }
    for (LogicalIndexDef& li : t.logical)
        li.name = ReadName(def, at);
    // Long-value map entries of 10 bytes run until a 0xFFFF column marker or the declared length.
    while (at + 2 <= len && GetU16(def, at) != 0xFFFF) {
        LongValueMapsDef m;
        m.column = GetU16(def, at);
        m.ownedRef = GetU32(def, at + 2);
        m.freeRef = GetU32(def, at + 6);
        t.lvMaps.push_back(m);
        at += 10;
    }
    // The two bytes of the 0xFFFF marker must end exactly at the declared length, so any entry
    // size misread above surfaces here.
    if (at + 2 != len)
        return Status::Error("table definition on page " + std::to_string(tdefPage) +
                             " does not end where its length says");
    return Status::Ok();
}

Status CheckReader::MapPages(std::uint32_t rowPointer, std::vector<std::uint32_t>* pages,
                             std::vector<std::uint32_t>* bitmapPages) const
{
    pages->clear();
    Bytes row;
    // The row pointer carries the page in its upper 24 bits and the row number in its low byte.
    if (!Row(rowPointer >> 8, static_cast<std::uint8_t>(rowPointer & 0xFF), &row) || row.empty())
        return Status::Error("usage map row " + std::to_string(rowPointer & 0xFF) + " of page " +
                             std::to_string(rowPointer >> 8) + " is missing");
    // Type 0 is inline: a start page at byte 1, then a bitmap from byte 5 where bit b of byte i
    // marks page start + 8 x (i - 5) + b. E.g. start 100, byte 6, bit 2 is page 110.
    if (GetU8(row, 0) == 0) {
        const std::uint32_t start = GetU32(row, 1);
        for (std::size_t i = 5; i < row.size(); ++i)
            for (int b = 0; b < 8; ++b)
                if (GetU8(row, i) & (1 << b))
                    pages->push_back(start + static_cast<std::uint32_t>(8 * (i - 5) + b));
        return Status::Ok();
    }
    if (GetU8(row, 0) != 1)
        return Status::Error("usage map of unknown type");
    // Type 1 lists bitmap page numbers from byte 1. Entry k covers (kPageSize - 4) x 8 pages,
    // starting at k times that count, with its bits after a 4-byte page header. Zero entries cover
    // nothing and are skipped.
    for (std::size_t k = 0; 1 + 4 * k + 4 <= row.size(); ++k) {
        const std::uint32_t bp = GetU32(row, 1 + 4 * k);
        if (bp == 0)
            continue;
        // `bitmapPages` is optional and is only appended to, never cleared.
        if (bitmapPages)
            bitmapPages->push_back(bp);
        const Bytes p = Page(bp);
        if (p.empty() || GetU8(p, 0) != kPageUsageBitmap)
            return Status::Error("usage bitmap page " + std::to_string(bp) + " is not one");
        for (std::size_t i = 4; i < kPageSize; ++i)
            for (int b = 0; b < 8; ++b)
                if (GetU8(p, i) & (1 << b))
                    pages->push_back(static_cast<std::uint32_t>(k * (kPageSize - 4) * 8 + 8 * (i - 4) + b));
    }
    return Status::Ok();
}

Status CheckReader::GlobalFreePages(std::vector<bool>* freeFlags, std::vector<std::uint32_t>* bitmapPages,
                                    bool* pastEndListedFree) const
{
    std::vector<std::uint32_t> free;
    JET_RETURN_IF_ERROR(MapPages(RowPointer(kGlobalMapPage, 0), &free, bitmapPages));
    freeFlags->assign(PageCount(), false);
    std::size_t pastEnd = 0;
    for (std::uint32_t p : free) {
        // Listed pages beyond the file are counted instead of flagged.
        if (p < PageCount())
            (*freeFlags)[p] = true;
        else
            ++pastEnd;
    }
    // An inline map reaches start + 8 x bitmap bytes; a reference map whole bitmap pages.
    Bytes row;
    // MapPages above already failed if this row were missing, so the result is not checked again.
    Row(kGlobalMapPage, 0, &row);
    std::uint64_t reach = 0;
    if (!row.empty() && GetU8(row, 0) == 0)
        reach = GetU32(row, 1) + 8ull * (row.size() - 5);
    else
        reach =
            (bitmapPages->empty() ? 0
                                  : (static_cast<std::uint64_t>(bitmapPages->size())) * (kPageSize - 4) * 8);
    *pastEndListedFree = reach <= PageCount() || pastEnd == reach - PageCount();
    return Status::Ok();
}

Status CheckReader::LongValue(const Bytes& cell, Bytes* value, std::vector<std::uint32_t>* pages) const
{
    if (cell.size() < kLvDescriptorSize)
        return Status::Error("long-value descriptor shorter than 12 bytes");
    // A 12-byte descriptor: the low 30 bits of its first word are the length, the top two bits of
    // byte 3 the kind, then a row pointer at 4 and a stamp at 8.
    const std::uint32_t word = GetU32(cell, 0);
    const std::uint32_t length = word & 0x3FFFFFFF;
    const std::uint8_t kind = GetU8(cell, 3) & 0xC0;
    const std::uint32_t ptr = GetU32(cell, 4);
    value->clear();
    if (kind == kLvInline) {
        // An inline value follows the descriptor and must fill the cell exactly.
        if (cell.size() != kLvDescriptorSize + length)
            return Status::Error("inline long value length mismatch");
        *value = cell.substr(kLvDescriptorSize);
        return Status::Ok();
    }
    std::uint32_t page = ptr >> 8;
    std::uint8_t row = ptr & 0xFF;
    std::size_t hops = 0;
    while (true) {
        const Bytes p = Page(page);
        // Every page of the value must be a data page owned by kLvalOwner.
        if (p.empty() || GetU8(p, 0) != kPageData || GetU32(p, kDataOwnerOffset) != kLvalOwner)
            return Status::Error("long value points at page " + std::to_string(page) +
                                 ", which is not an LVAL page");
        // `pages` collects each page visited and is not cleared first.
        pages->push_back(page);
        Bytes r;
        if (!Row(page, row, &r))
            return Status::Error("long value row missing on page " + std::to_string(page));
        // A single-row value is the first `length` bytes of its one row; any bytes after it are
        // ignored.
        if (kind == kLvSingle) {
            if (r.size() < length)
                return Status::Error("single-row long value shorter than its length");
            *value = r.substr(0, length);
            return Status::Ok();
        }
        // Only the chain's first page is compared with the stamp in the descriptor.
        if (hops == 0 && GetU32(cell, 8) != GetU32(p, kDataStampOffset))
            return Status::Error("long-value chain stamp differs from its first page");
        *value += r.substr(4);
        // Each chained row starts with a pointer to the next row in the same page/row form,
        // followed by data; a zero pointer ends the chain.
        const std::uint32_t next = GetU32(r, 0);
        if (next == 0)
            break;
        page = next >> 8;
        row = next & 0xFF;
        // Caps the chain, so a loop ends in an error.
        if (++hops > 600000)
            return Status::Error("long-value chain does not end");
    }
    if (value->size() < length)
        return Status::Error("long-value chain shorter than its length");
    // The last row may carry more bytes than needed, so the value is cut to the declared length.
    value->resize(length);
    return Status::Ok();
}

}  // namespace jet::write::check
