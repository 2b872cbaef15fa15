#pragma once
// A small, strict reader of Jet 4 files used by the consistency checker.  It
// parses pages on its own (from the format's layout, not from the writer's
// structures) so that the checker re-derives what the writer meant.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jet/Format.h"
#include "jet/write/Bytes.h"
#include "jet/write/Status.h"
#include "jet/write/TableDef.h"

namespace jet::check {

// What the checker takes from the writer: byte access, the Status type and the
// plain structures a table definition is parsed into.  Its reading of pages is
// its own.
using write::Bytes;
using write::ColumnDef;
using write::GetU16;
using write::GetU32;
using write::GetU32BE;
using write::GetU8;
using write::IndexColumn;
using write::LogicalIndexDef;
using write::LongValueMapsDef;
using write::RealIndexDef;
using write::RowPointer;
using write::Status;
using write::TableDef;

struct ParsedTable {
    std::uint32_t tdefPage = 0;
    std::vector<std::uint32_t> tdefPages;      // first and continuation pages
    TableDef def;                              // columns, indexes (real + logical), map refs, counters
    std::vector<std::uint32_t> realRowCounts;  // first word of each real-index counter block
};

struct RowRef {
    std::uint32_t page = 0;
    std::uint8_t row = 0;
};

class CheckReader {
public:
    Status Open(const std::string& path);

    std::uint32_t PageCount() const { return static_cast<std::uint32_t>(data_.size() / kJet4.pageSize); }
    // Page contents (empty when out of range).
    Bytes Page(std::uint32_t page) const;

    // The header after un-masking; fills `problems` with what is wrong in it.
    // `strict`: also demand what our writer produces (code page 1252, General
    // sort order, no password or a NUL-padded one).
    void CheckHeader(std::vector<std::string>& problems, bool strict) const;

    Status ReadTableDef(std::uint32_t tdefPage, ParsedTable* out) const;

    // Row `row` of a data page, following one overflow pointer; empty optional
    // (returns false) for deleted rows.
    bool Row(std::uint32_t page, std::uint8_t row, Bytes* out) const;
    // Number of row slots on a data page.
    std::uint16_t RowCount(std::uint32_t page) const;

    // Pages listed in a usage map referenced by a row pointer.
    Status MapPages(std::uint32_t rowPointer, std::vector<std::uint32_t>* pages,
                    std::vector<std::uint32_t>* bitmapPages = nullptr) const;
    // Free pages according to the global map (page 1, row 0).  `pastEndListedFree`
    // tells whether every page the map reaches beyond the end of the file is free.
    Status GlobalFreePages(std::vector<bool>* freeFlags, std::vector<std::uint32_t>* bitmapPages,
                           bool* pastEndListedFree) const;

    // Reads a long value from its descriptor; checks the chain as it goes.
    Status LongValue(const Bytes& cell, Bytes* value, std::vector<std::uint32_t>* pages) const;

private:
    Bytes data_;
};

}  // namespace jet::check
