#pragma once
// The physical definition of one table, as stored in its TDEF page(s), and its
// codec.  The same structure describes system tables and user tables, for the
// reader, the writer and the checker; the order of the vectors is the order
// stored in the file, except where the reader sorts its columns by number.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jet/format/ColumnTypes.h"
#include "jet/format/ByteString.h"
#include "jet/format/Format.h"

namespace jet {

struct ColumnDef {
    std::string name;  // UTF-8
    JetType type = JetType::Long;
    std::uint16_t number = 0;       // null-mask bit, identity used by indexes
    std::uint16_t varIndex = 0;     // variable: position among var columns; fixed: var columns before it
    std::uint16_t fixedOffset = 0;  // fixed (non-Boolean): position in the fixed area
    std::uint16_t length = 0;       // bytes (Text: 2 x characters; Memo/OLE: 0)
    std::uint16_t ordinal = 0;      // descriptor bytes 9-10
    std::uint16_t codePage = 0;     // Jet 3 text; 0 = the database's
    std::uint8_t flags = kColAlways;
    std::uint8_t extFlags = 0;   // Jet 4 and later
    std::uint8_t precision = 0;  // Decimal: digits in all, of them after the point
    std::uint8_t scale = 0;

    // Stored in the fixed area (Booleans: in the null mask).
    bool fixed() const { return (flags & kColFixed) != 0; }
    bool isLongValue() const { return TypeInfo(type).longValue; }
    // A calculated column: every value sits behind a header (Format.h).
    bool Calculated() const { return (extFlags & kColExtCalculated) != 0; }
};

struct IndexColumnDef {
    std::uint16_t column = 0;  // column number
    bool ascending = true;
};

struct RealIndexDef {
    std::vector<IndexColumnDef> columns;  // at most 10
    std::uint8_t flags = kIdxJet4;
    std::uint32_t umapRef = 0;  // row pointer of the index's owned-pages map
    std::uint32_t rootPage = 0;
    std::uint32_t distinctKeys = 0;
};

struct LogicalIndexDef {
    std::string name;
    std::uint32_t number = 0;
    std::uint32_t realNumber = 0;
    std::uint8_t type = kLogicalNormal;
};

struct LongValueMapsDef {
    std::uint16_t column = 0;  // column number of the Memo/OLE column
    std::uint32_t ownedRef = 0;
    std::uint32_t freeRef = 0;
};

struct TableDef {
    std::uint32_t page = 0;        // of the first TDEF page, when read from a file
    std::string name;              // when read from a file
    std::uint8_t tableType = 'N';  // 'N' user table, 'S' system table
    std::uint16_t maxCols = 0;
    std::uint16_t numVarCols = 0;
    std::vector<ColumnDef> columns;        // descriptor order
    std::vector<RealIndexDef> real;        // index number order
    std::vector<LogicalIndexDef> logical;  // stored order: sorted by name
    std::vector<LongValueMapsDef> lvMaps;  // stored order
    std::uint32_t rowCount = 0;
    std::uint32_t autoNumber = 0;  // last AutoNumber handed out
    std::uint32_t ownedRef = 0;
    std::uint32_t freeRef = 0;

    const ColumnDef* Column(std::uint16_t number) const;
    // Index of the column with number `number` in `columns`, or -1.
    int FindColumn(std::uint16_t number) const;
    std::uint16_t FixedAreaSize() const;
};

// A text column's sort order: the LCID and its version (descriptor bytes 11-12
// and 14; the header's default at 0x6E-0x6F and 0x71).
struct SortOrder {
    std::uint16_t lcid = 0;
    std::uint8_t version = 0;
    bool operator==(const SortOrder&) const = default;
};
inline constexpr SortOrder kGeneralLegacy{kGeneralSortOrder, 0};

// The logical definition bytes (header through the final FF FF), without page splits.
Bytes SerializeTableDef(const TableDef& def);

// How DecodeTableDef reads a definition.
struct TableDefDecoding {
    const Format* format = &kJet4;  // the version's offsets: Jet 3 or Jet 4
    // Decodes a stored name's bytes (after its length); UTF-16LE when unset.
    std::function<std::string(const std::uint8_t*, std::size_t)> decodeName;
    // A definition this library wrote: its stored length lies within the bytes
    // given, and the definition ends there with its Memo/OLE map pairs and
    // FF FF.  Otherwise (a file from anywhere) it is read as far as its parts
    // go, the map pairs up to FF FF or its stored length, and it fails where a
    // part runs past the bytes given.
    bool exactLength = true;
    std::string table;  // named in messages when set
};

// Reads logical definition bytes back (the pages' continuation headers
// removed), as far as a damaged definition allows; fails with a Damaged
// jet::Error, at page `tdefPage`, when its counts or its length do not fit.
// Also gives what TableDef does not keep, each when asked for: the first word
// of each real index's counter block (`realRowCounts`) and the stored sort
// order of each Jet 4 Text and Memo column by number (`textSortOrders`).
void DecodeTableDef(const Bytes& definition, std::uint32_t tdefPage, const TableDefDecoding& how,
                    TableDef* out, std::vector<std::uint32_t>* realRowCounts = nullptr,
                    std::map<std::uint16_t, SortOrder>* textSortOrders = nullptr);

// The same for a definition this library wrote.
void DecodeTableDef(const Bytes& definition, std::uint32_t tdefPage, TableDef* out,
                    std::vector<std::uint32_t>* realRowCounts,
                    std::map<std::uint16_t, SortOrder>* textSortOrders);

// Number of pages the definition occupies.
std::uint32_t TdefPageCount(std::size_t definitionLength);

// Splits a definition over its first page and continuation pages `next`
// (one entry per continuation page), filling the free-space and link fields.
std::vector<Bytes> BuildTdefPages(const Bytes& definition, const std::vector<std::uint32_t>& next);

// Sorts logical index entries by name as the engine stores them.
void SortLogicalIndexes(std::vector<LogicalIndexDef>& logical);

}  // namespace jet
