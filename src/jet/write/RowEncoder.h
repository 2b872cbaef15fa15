#pragma once
// Encodes one row of a table from already-encoded cells.

#include <vector>

#include "jet/format/ByteString.h"
#include "jet/format/TableDef.h"

namespace jet::write {

// The stored form of one column's value.  For Booleans `present` is the value
// itself and `data` is empty; for fixed columns `data` has the column's width;
// for variable columns it is the stored bytes (a 12-byte descriptor, plus the
// value when inline, for Memo/OLE).
struct Cell {
    bool present = false;
    Bytes data;
};

// `cells` is indexed by column number (size max_cols).
Bytes EncodeRow(const TableDef& def, const std::vector<Cell>& cells);
// The same into the `size` bytes at `out`, where `size` is EncodedRowSize(def, cells).
void EncodeRow(const TableDef& def, const std::vector<Cell>& cells, std::size_t size, char* out);
// The length of EncodeRow(def, cells), without building the row.
std::size_t EncodedRowSize(const TableDef& def, const std::vector<Cell>& cells);

}  // namespace jet::write
