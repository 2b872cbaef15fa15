// Row layout (Jet 4), offsets from the row start:
//   column count (u16) = max_cols
//   fixed area: each fixed column at 2 + fixed offset (Booleans take no bytes)
//   variable data, concatenated in var-index order
//   EOD (u16): offset of the first byte after the variable data
//   var offsets (u16 each) in reverse order: var k at row_len - mask_len - 4 - 2k
//   var count (u16) = num_var_cols
//   null mask, ceil(column count / 8) bytes, bit c = column c present (Booleans: the value)
// A table without variable columns stores only count, fixed area and null mask.

#include "jet/write/RowEncoder.h"

#include <cstring>

namespace jet::write {

Bytes EncodeRow(const TableDef& def, const std::vector<Cell>& cells)
{
    // Laid out in one buffer of the row's final length.
    const std::size_t size = EncodedRowSize(def, cells);
    const std::size_t maskLength = (def.maxCols + 7) / 8;
    Bytes row(size, '\0');
    auto put16 = [&row](std::size_t at, std::size_t value) {
        row[at] = static_cast<char>(value & 0xFF);
        row[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    put16(0, def.maxCols);
    const Cell* vars[256] = {};  // by var index (a table has at most 255 columns)
    char* mask = row.data() + size - maskLength;
    for (const ColumnDef& c : def.columns) {
        const Cell& cell = cells.at(c.number);
        if (cell.present)
            mask[c.number / 8] = static_cast<char>(mask[c.number / 8] | (1 << (c.number % 8)));
        if (!c.fixed())
            vars[c.varIndex] = &cell;
        else if (c.type != JetType::Boolean && cell.present)
            std::memcpy(row.data() + 2 + c.fixedOffset, cell.data.data(), cell.data.size());
    }
    if (def.numVarCols > 0) {
        const std::size_t count = size - maskLength - 2;  // where the var count goes
        std::size_t at = count - 2 * def.numVarCols - 2;  // EOD, after the var data
        for (std::size_t k = 0; k < def.numVarCols; ++k)
            if (vars[k] != nullptr && vars[k]->present)
                at -= vars[k]->data.size();
        for (std::size_t k = 0; k < def.numVarCols; ++k) {
            put16(count - 2 * (k + 1), at);  // offsets in reverse order, var 0 next to the count
            if (vars[k] != nullptr && vars[k]->present) {
                std::memcpy(row.data() + at, vars[k]->data.data(), vars[k]->data.size());
                at += vars[k]->data.size();
            }
        }
        put16(at, at);  // EOD
        put16(count, def.numVarCols);
    }
    return row;
}

std::size_t EncodedRowSize(const TableDef& def, const std::vector<Cell>& cells)
{
    std::size_t size = 2 + def.FixedAreaSize() + (def.maxCols + 7) / 8;
    if (def.numVarCols > 0) {
        size += 2 + 2 * std::size_t{def.numVarCols} + 2;  // EOD, offsets, count
        for (const ColumnDef& c : def.columns)
            if (!c.fixed() && cells.at(c.number).present)
                size += cells.at(c.number).data.size();
    }
    return size;
}

}  // namespace jet::write
