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

namespace jet::write {

Bytes EncodeRow(const TableDef& def, const std::vector<Cell>& cells)
{
    const std::uint16_t fixedSize = def.FixedAreaSize();
    Bytes row;
    PutU16(row, def.maxCols);
    row.append(fixedSize, '\0');

    std::vector<const ColumnDef*> vars(def.numVarCols, nullptr);
    for (const ColumnDef& c : def.columns) {
        const Cell& cell = cells.at(c.number);
        if (c.fixed()) {
            if (c.type != JetType::Boolean && cell.present)
                row.replace(2 + c.fixedOffset, cell.data.size(), cell.data);
        } else {
            vars.at(c.varIndex) = &c;
        }
    }
    const std::size_t maskLength = (def.maxCols + 7) / 8;
    Bytes mask(maskLength, '\0');
    for (const ColumnDef& c : def.columns)
        if (cells.at(c.number).present)
            mask[c.number / 8] = static_cast<char>(mask[c.number / 8] | (1 << (c.number % 8)));

    if (def.numVarCols > 0) {
        std::vector<std::uint16_t> offsets(def.numVarCols);
        for (std::size_t k = 0; k < vars.size(); ++k) {
            offsets[k] = static_cast<std::uint16_t>(row.size());
            if (vars[k] != nullptr) {
                const Cell& cell = cells.at(vars[k]->number);
                if (cell.present)
                    row += cell.data;
            }
        }
        PutU16(row, static_cast<std::uint16_t>(row.size()));  // EOD
        for (std::size_t k = offsets.size(); k-- > 0;)
            PutU16(row, offsets[k]);
        PutU16(row, def.numVarCols);
    }
    row += mask;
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
