#pragma once
// A small, strict reader of Jet 4 files used by the consistency checker.  It
// reads pages through the format's codecs only, never through the writer's
// code, so that the checker re-derives what the writer meant.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jet/format/Format.h"
#include "jet/format/ByteString.h"
#include "jet/format/Error.h"
#include "jet/format/TableDef.h"

namespace jet::check {

struct ParsedTable {
    std::uint32_t tdefPage = 0;
    std::vector<std::uint32_t> tdefPages;      // first and continuation pages
    TableDef def;                              // columns, indexes (real + logical), map refs, counters
    std::vector<std::uint32_t> realRowCounts;  // first word of each real-index counter block
    std::map<std::uint16_t, SortOrder> textSortOrders;  // Text and Memo columns by number, as stored
};

struct RowRef {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
};

// A page or structure it cannot make sense of throws jet::Error (Damaged)
// with a message naming the page.
class CheckReader {
public:
    // Reads the file; the pages of an encoded file are decoded.
    void Open(const std::string& path);
    // A Jet 3 (Access 97) file, whose layout this reader does not know.
    bool Jet3() const { return jet3_; }
    // The database's default sort order, which a column's LCID 0 stands for.
    SortOrder DefaultSortOrder() const { return defaultSortOrder_; }

    std::uint32_t PageCount() const { return static_cast<std::uint32_t>(data_.size() / kJet4.pageSize); }
    // Page contents (empty when out of range).
    Bytes Page(std::uint32_t page) const;

    // The header after un-masking; fills `problems` with what is wrong in it.
    // `strict`: also demand what our writer produces (Jet 4, not encoded, code
    // page 1252, General sort order, no password or a NUL-padded one);
    // otherwise ACE's versions and encoded pages are accepted.
    void CheckHeader(std::vector<std::string>& problems, bool strict) const;

    void ReadTableDef(std::uint32_t tdefPage, ParsedTable* out) const;

    // Row `row` of a data page, following one overflow pointer; false for a
    // deleted row, and for one that is missing or lies outside its page.
    bool Row(std::uint32_t page, std::uint8_t row, Bytes* out) const;
    // Number of row slots on a data page.
    std::uint16_t RowCount(std::uint32_t page) const;

    // Pages listed in a usage map referenced by a row pointer.
    void MapPages(std::uint32_t rowPointer, std::vector<std::uint32_t>* pages,
                  std::vector<std::uint32_t>* bitmapPages = nullptr) const;
    // Free pages according to the global map (page 1, row 0).  `pastEndListedFree`
    // tells whether every page the map reaches beyond the end of the file is free.
    void GlobalFreePages(std::vector<bool>* freeFlags, std::vector<std::uint32_t>* bitmapPages,
                         bool* pastEndListedFree) const;

    // Reads a long value from its descriptor; checks the chain as it goes.
    void LongValue(const Bytes& cell, Bytes* value, std::vector<std::uint32_t>* pages) const;

private:
    Bytes data_;
    std::uint8_t version_ = kVersionJet4;
    bool jet3_ = false;
    std::uint32_t databaseKey_ = 0;
    SortOrder defaultSortOrder_ = kGeneralLegacy;
};

}  // namespace jet::check
