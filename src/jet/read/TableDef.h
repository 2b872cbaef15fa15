#pragma once
// The reader's view of a table definition (TDEF pages, type 0x02): the
// definition is one logical byte string, the whole first page, then bytes 8..
// of each continuation page (8-byte header 02 01 <free u16> <next u32>).
// ReadTableDef gathers those bytes and decodes them with the format's
// DecodeTableDef (format/TableDef.h, which gives the layout); the columns
// here are in number order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/format/Format.h"

namespace jet {

class Store;

struct ColumnDef {
    std::string name;
    JetType type = JetType{};  // a calculated column: its result type (see Database)
    uint8_t flags = 0;
    uint8_t extFlags = 0;  // Jet 4 and later
    uint8_t precision = 0;
    uint8_t scale = 0;
    uint16_t number = 0;       // null-mask bit, identity in indexes
    uint16_t varIndex = 0;     // variable columns: slot in the var offset table
    uint16_t fixedOffset = 0;  // fixed columns: position in the fixed area
    uint16_t length = 0;       // bytes (Text: 2 x characters in Jet 4)
    uint16_t codePage = 0;     // Jet 3 text; 0 = the database's
    bool fixed = false;        // stored in the fixed area (Booleans: in the null mask)

    // A calculated column: every value sits behind a header (Format.h).
    bool Calculated() const { return (extFlags & kColExtCalculated) != 0; }
};

struct IndexColumnDef {
    uint16_t number = 0;
    bool ascending = true;
};

struct RealIndexDef {
    std::vector<IndexColumnDef> columns;
    uint32_t rootPage = 0;
    uint8_t flags = 0;
};

struct LogicalIndexDef {
    std::string name;
    uint32_t number = 0;
    uint32_t realIndex = 0;
    uint8_t type = 0;  // kLogicalNormal, kLogicalPrimary, kLogicalForeign
};

struct TableDef {
    uint32_t page = 0;
    std::string name;
    uint32_t rowCount = 0;
    uint32_t autoNumber = 0;
    uint8_t tableType = 0;
    uint16_t maxCols = 0;
    uint16_t numVarCols = 0;
    uint32_t ownedMap = 0;
    uint32_t freeMap = 0;
    std::vector<ColumnDef> columns;  // sorted by column number
    std::vector<RealIndexDef> realIndexes;
    std::vector<LogicalIndexDef> logicalIndexes;  // as stored (by name)

    // Index of the column with number `number` in `columns`, or -1.
    int FindColumn(uint16_t number) const;
};

// Reads the definition on page `page`; `name` is used in messages.
std::shared_ptr<const TableDef> ReadTableDef(Store& store, uint32_t page, const std::string& name);

}  // namespace jet
