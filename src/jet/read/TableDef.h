#pragma once
// Table definitions (TDEF pages, type 0x02).  The definition is one logical
// byte string: the whole first page, then bytes 8.. of each continuation page
// (8-byte header 02 01 <free u16> <next u32>).  Layout, Jet 4 (Jet 3 offsets
// in Format):
//
//   header (63)         row count @16, last AutoNumber @20, type @40,
//                       max_cols @41, num_var_cols @43, num_cols @45,
//                       num_lidx @47, num_ridx @51, owned map @55, free map @59
//   num_ridx x 12       real-index counters
//   num_cols x 25       column descriptors (type @0, number @5, var index @7,
//                       precision/scale @11/12, flags @15, extended flags
//                       @16, fixed offset @21,
//                       length @23)
//   num_cols names      u16 byte length + UTF-16LE (Jet 3: u8 + code page)
//   num_ridx x 52       real indexes: 10 x (column u16, order u8) @4,
//                       root page @38, flags @46
//   num_lidx x 28       logical indexes: number @4, real index @8, type @23
//   num_lidx names
//   Memo/OLE map pairs, FF FF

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
