/*
 * Loads a whole Jet 4 file into memory for checking. Open reads the bytes, takes the database key
 * and default sort order from the unmasked header, and decodes encoded pages in place. Page, Row
 * and RowCount give bounds-checked views that return empty or false instead of throwing.
 * ReadTableDef, MapPages, GlobalFreePages and LongValue follow table definitions, usage maps and
 * long-value chains, throwing Error on structural faults, while CheckHeader collects its findings
 * into a list. All layout offsets come from the one Jet 4 table.
 */
#include "jet/check/CheckReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "jet/format/LongValueRef.h"
#include "jet/format/Rc4.h"
#include "jet/format/RowOffsets.h"
#include "jet/format/UsageMapRow.h"
#include "jet/format/TextEncode.h"
#include "platform/Paths.h"

namespace jet::check {

namespace {

constexpr const Format& f = kJet4;
// Row follows at most one overflow pointer; a second overflow gives false.
constexpr std::uint32_t kMaxHops = 1;

// Whether the header names the engine `name` ("Standard Jet DB" ...).
bool NameIs(const Bytes& header, const char* name)
{
    return header.size() >= kHeaderNameOffset + kHeaderNameLength &&
           header.compare(kHeaderNameOffset, kHeaderNameLength, name) == 0;
}

// The header page with its masked region in clear.
Bytes Unmasked(Bytes h)
{
    // The header is taken by value, so the caller's bytes stay masked; a header shorter than the
    // region is returned unchanged.
    if (h.size() >= kHeaderMaskStart + kHeaderMaskLengthJet4)
        ApplyHeaderMask(reinterpret_cast<std::uint8_t*>(h.data()) + kHeaderMaskStart, kHeaderMaskLengthJet4);
    return h;
}

}  // namespace

void CheckReader::Open(const std::string& path)
{
    std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
    if (!in)
        throw Error(ErrorKind::Fault, "cannot open \"" + path + "\"");
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    version_ = GetU8(data_, kHeaderVersion);
    // A Jet 3 file returns here without its key being read or its pages decoded.
    jet3_ = version_ == kVersionJet3 && NameIs(data_, kHeaderJetName);
    if (jet3_)
        return;
    if (data_.size() < 3 * f.pageSize)
        throw Error("\"" + path + "\" is too short for a Jet database");
    const Bytes h = Unmasked(Page(kHeaderPage));
    databaseKey_ = GetU32(h, kHeaderDatabaseKey);
    defaultSortOrder_ = {GetU16(h, kHeaderSortOrder), GetU8(h, kHeaderSortOrder + kSortOrderVersion)};
    // Decoding works in place on data_, so every later Page call sees clear bytes; page 0 is never
    // decoded.
    if (databaseKey_ != 0) {
        // Every page after the header is RC4-encoded under the key XOR its number.
        for (std::uint32_t n = 1; n < PageCount(); ++n)
            ApplyPageKey(reinterpret_cast<std::uint8_t*>(data_.data()) + std::size_t(n) * f.pageSize,
                         f.pageSize, databaseKey_, n);
    }
}

Bytes CheckReader::Page(std::uint32_t page) const
{
    // Only whole pages are returned: a page that runs even one byte past the end of data_ gives an
    // empty result, which callers treat as missing.
    if (static_cast<std::size_t>(page) * f.pageSize + f.pageSize > data_.size())
        return {};
    return data_.substr(static_cast<std::size_t>(page) * f.pageSize, f.pageSize);
}

void CheckReader::CheckHeader(std::vector<std::string>& problems, bool strict) const
{
    if (data_.size() % f.pageSize != 0)
        problems.push_back("file size is not a multiple of " + std::to_string(f.pageSize));
    const Bytes h = Unmasked(Page(kHeaderPage));
    const bool ace = version_ == kVersionAce12 || version_ == kVersionAce14 || version_ == kVersionAce16 ||
                     version_ == kVersionAce17;
    const bool aceName = NameIs(h, kHeaderAceName);
    // In non-strict mode an ACE engine name and ACE version bytes are accepted and the check stops
    // after them; strict mode requires the Jet name and the Jet 4 version, then checks the
    // remaining header fields.
    if (h.compare(0, sizeof kHeaderMagic, reinterpret_cast<const char*>(kHeaderMagic), sizeof kHeaderMagic) !=
            0 ||
        !(NameIs(h, kHeaderJetName) || (aceName && !strict)))
        problems.push_back("header magic wrong");
    if (version_ != kVersionJet4 && !(ace && !strict))
        problems.push_back("header version " + std::to_string(version_) + " is not Jet 4");
    if (!strict)
        return;
    if (databaseKey_ != 0)
        problems.push_back("header: database key is not 0 (pages are encoded)");
    if (GetU16(h, kHeaderCodePage) != kCodePage1252)
        problems.push_back("header: code page is not 1252");
    if (GetU32(h, kHeaderSortOrder) != kGeneralSortOrder)
        problems.push_back("header: sort order is not General");
    double date;
    // The creation date is assembled from two little-endian u32 halves and reinterpreted as a
    // double.
    std::uint64_t bits = GetU32(h, kHeaderCreationDate) |
                         (static_cast<std::uint64_t>(GetU32(h, kHeaderCreationDate + 4)) << 32);
    std::memcpy(&date, &bits, sizeof date);
    const bool dateFits = date > -2147483648.0 && date < 2147483648.0;  // false for NaN too
    const auto dateMask = dateFits ? static_cast<std::uint32_t>(static_cast<std::int32_t>(date)) : 0u;
    // No password, or one NUL-padded UTF-16 password: after the first NUL
    // code unit every byte is 0.
    bool ended = false;
    for (std::size_t at = kHeaderPassword; at < kHeaderPassword + kHeaderPasswordLengthJet4; at += 2) {
        // The unit at byte offset k from the start of the area is XORed with the low 16 bits of
        // dateMask >> (8 * (k % 4)): k = 0 takes the low half and k = 2 the high half, repeating
        // every 4 bytes. With mask 0x00008EAE the units alternate between XOR 0x8EAE and XOR
        // 0x0000.
        const auto maskPart = static_cast<std::uint16_t>(dateMask >> (8 * ((at - kHeaderPassword) % 4)));
        const std::uint16_t unit = GetU16(h, at) ^ maskPart;
        // Once a zero unit has been seen, the first nonzero unit after it is reported once and the
        // scan stops.
        if (ended && unit != 0) {
            problems.push_back("header: password area does not decode to a NUL-padded password");
            break;
        }
        ended = ended || unit == 0;
    }
}

std::uint16_t CheckReader::RowCount(std::uint32_t page) const
{
    const Bytes p = Page(page);
    // A missing page counts as holding zero rows.
    return p.empty() ? 0 : DecodeRowCount(f, p);
}

bool CheckReader::Row(std::uint32_t page, std::uint8_t row, Bytes* out) const
{
    for (std::uint32_t hop = 0; hop <= kMaxHops; ++hop) {
        const Bytes p = Page(page);
        if (p.empty() || row >= DecodeRowCount(f, p))
            return false;
        const RowExtent e = DecodeRowExtent(f, p, row);
        // A row counts as deleted only when every bit of kRowDeleted is set.
        if ((e.flags & kRowDeleted) == kRowDeleted)
            return false;
        // Reversed or out-of-page extents are reported as a missing row instead of being thrown.
        if (e.start > e.end || e.end > f.pageSize)
            return false;
        if (e.flags & kRowOverflow) {
            // The overflow pointer is a u32 at the row start, with the row number in its low byte
            // and the page in its upper 24 bits.
            row = GetU8(p, e.start);
            page = GetU32(p, e.start) >> 8;
            continue;
        }
        *out = p.substr(e.start, e.end - e.start);
        return true;
    }
    return false;
}

void CheckReader::ReadTableDef(std::uint32_t tdefPage, ParsedTable* out) const
{
    Bytes def;
    std::uint32_t page = tdefPage;
    out->tdefPage = tdefPage;
    out->tdefPages.clear();
    while (page != 0) {
        const Bytes p = Page(page);
        if (p.empty() || GetU8(p, 0) != kPageTableDef)
            throw Error("page " + std::to_string(page) + " is not a table definition").AtPage(page);
        out->tdefPages.push_back(page);
        // The first page is kept whole so the definition's header offsets stay valid; continuation
        // pages add only the bytes after their own header.
        def += out->tdefPages.size() == 1 ? p : p.substr(kTdefContinuationHeader);
        page = GetU32(p, kTdefNextPage);
        // The test runs after the push, so the error is thrown once a 65th page has been added.
        if (out->tdefPages.size() > 64)
            throw Error("table definition chain too long");
    }
    DecodeTableDef(def, tdefPage, &out->def, &out->realRowCounts, &out->textSortOrders);
}

void CheckReader::MapPages(std::uint32_t rowPointer, std::vector<std::uint32_t>* pages,
                           std::vector<std::uint32_t>* bitmapPages) const
{
    pages->clear();
    Bytes row;
    // rowPointer packs page << 8 | row.
    if (!Row(rowPointer >> 8, static_cast<std::uint8_t>(rowPointer & 0xFF), &row) || row.empty())
        throw Error("usage map row " + std::to_string(rowPointer & 0xFF) + " of page " +
                    std::to_string(rowPointer >> 8) + " is missing");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.data());
    if (GetU8(row, 0) == kMapInline) {
        InlineMap map;
        // An inline map that fails to decode leaves the list empty without an error; otherwise bit
        // b marks page start + b.
        if (DecodeInlineMap(bytes, row.size(), &map))
            for (std::size_t bit = 0; bit < 8 * map.bitmap.size(); ++bit)
                if (MapBit(reinterpret_cast<const std::uint8_t*>(map.bitmap.data()), bit))
                    pages->push_back(map.start + static_cast<std::uint32_t>(bit));
        return;
    }
    std::vector<std::uint32_t> slots;
    if (!DecodeReferenceMap(bytes, row.size(), &slots))
        throw Error("usage map of unknown type");
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const std::uint32_t bp = slots[k];
        // A slot that holds no page of the file is empty, as 0 is (Access
        // leaves values such as 0xFFFFFF80 there).
        if (bp == 0 || bp >= PageCount())
            continue;
        // bitmapPages is only appended to, never cleared.
        if (bitmapPages)
            bitmapPages->push_back(bp);
        const Bytes p = Page(bp);
        if (p.empty() || GetU8(p, 0) != kPageUsageBitmap)
            throw Error("usage bitmap page " + std::to_string(bp) + " is not one").AtPage(bp);
        const auto* bits = reinterpret_cast<const std::uint8_t*>(p.data()) + kMapBitmapPageHeader;
        // Slot k covers the k-th run of PagesPerBitmapPage pages, so bit b of that bitmap marks
        // page k * PagesPerBitmapPage + b.
        for (std::size_t bit = 0; bit < PagesPerBitmapPage(f); ++bit)
            if (MapBit(bits, bit))
                pages->push_back(static_cast<std::uint32_t>(k * PagesPerBitmapPage(f) + bit));
    }
}

void CheckReader::GlobalFreePages(std::vector<bool>* freeFlags, std::vector<std::uint32_t>* bitmapPages,
                                  bool* pastEndListedFree) const
{
    freeFlags->assign(PageCount(), false);
    std::vector<std::uint32_t> free;
    MapPages(RowPointer(kGlobalMapPage, 0), &free, bitmapPages);
    std::size_t pastEnd = 0;
    // Pages listed past the end of the file are counted here instead of being flagged.
    for (std::uint32_t p : free) {
        if (p < PageCount())
            (*freeFlags)[p] = true;
        else
            ++pastEnd;
    }
    // An inline map reaches start + 8 x bitmap bytes; a reference map whole bitmap pages.
    Bytes row;
    // The result is not checked because MapPages above has already thrown if this row is missing.
    Row(kGlobalMapPage, 0, &row);
    std::uint64_t reach = 0;
    InlineMap map;
    if (DecodeInlineMap(reinterpret_cast<const std::uint8_t*>(row.data()), row.size(), &map))
        reach = map.start + 8ull * map.bitmap.size();
    else
        reach = static_cast<std::uint64_t>(bitmapPages->size()) * PagesPerBitmapPage(f);
    *pastEndListedFree = reach <= PageCount() || pastEnd == reach - PageCount();
}

void CheckReader::LongValue(const Bytes& cell, Bytes* value, std::vector<std::uint32_t>* pages) const
{
    if (cell.size() < kLvDescriptorSize)
        throw Error("long-value descriptor shorter than 12 bytes");
    const LongValueRef ref = DecodeLongValueRef(cell);
    const std::uint32_t length = ref.length;
    const std::uint8_t kind = ref.kind;
    value->clear();
    if (kind == kLvInline) {
        // An inline value must fill the cell exactly, with no bytes after it.
        if (cell.size() != kLvDescriptorSize + length)
            throw Error("inline long value length mismatch");
        *value = cell.substr(kLvDescriptorSize);
        return;
    }
    std::uint32_t page = ref.page;
    std::uint8_t row = ref.row;
    std::size_t hops = 0;
    std::set<std::uint32_t> visited;
    while (true) {
        if (!visited.insert(RowPointer(page, row)).second)
            throw Error("long-value chain returns to row " + std::to_string(row) + " of page " +
                        std::to_string(page))
                .AtPage(page);
        const Bytes p = Page(page);
        // Every page of the value must be a data page owned by kLvalOwner, and each one is
        // appended to pages in the order visited.
        if (p.empty() || GetU8(p, 0) != kPageData || GetU32(p, kDataOwner) != kLvalOwner)
            throw Error("long value points at page " + std::to_string(page) + ", which is not an LVAL page")
                .AtPage(page);
        pages->push_back(page);
        Bytes r;
        if (!Row(page, row, &r))
            throw Error("long value row missing on page " + std::to_string(page)).AtPage(page);
        // A single row may hold more than length bytes; only the first length are kept.
        if (kind == kLvSingle) {
            if (r.size() < length)
                throw Error("single-row long value shorter than its length");
            *value = r.substr(0, length);
            return;
        }
        // Only the first page's stamp is compared with the descriptor's.
        if (hops == 0 && ref.stamp != GetU32(p, kDataStamp))
            throw Error("long-value chain stamp differs from its first page");
        if (r.size() < kLvChainHeader)
            throw Error("long-value chain row on page " + std::to_string(page) + " is too short")
                .AtPage(page);
        *value += r.substr(kLvChainHeader);
        // The gathered bytes may run up to one page size past length before this is a fault; the
        // resize at the end cuts any excess.
        if (value->size() > length + f.pageSize)
            throw Error("long-value chain longer than its length");
        // The next pointer is the row's first u32, packed as page << 8 | row; 0 ends the chain.
        const std::uint32_t next = GetU32(r, 0);
        if (next == 0)
            break;
        page = next >> 8;
        row = next & 0xFF;
        ++hops;
    }
    if (value->size() < length)
        throw Error("long-value chain shorter than its length");
    value->resize(length);
}

}  // namespace jet::check
