// The row layout is described in jet/format/RowLayout.h.

#include "jet/write/RowEncoder.h"

#include <cstring>

#include "jet/format/RowLayout.h"

namespace jet::write {

// Two passes: it first computes the exact size, then fills a zeroed buffer of that size.
Bytes EncodeRow(const TableDef& def, const std::vector<Cell>& cells)
{
    const std::size_t size = EncodedRowSize(def, cells);
    Bytes row(size, '\0');
    EncodeRow(def, cells, size, row.data());
    return row;
}

void EncodeRow(const TableDef& def, const std::vector<Cell>& cells, std::size_t size, char* row)
{
    // Laid out in place over zeros (the gaps of the fixed area and the mask stay zero).
    const std::size_t maskAt = size - NullMaskLength(def.maxCols);
    // The buffer is zeroed here, so a caller may pass room that holds old bytes, such as space
    // taken from a data page.
    std::memset(row, 0, size);
    auto put16 = [row](std::size_t at, std::size_t value) {
        row[at] = static_cast<char>(value & 0xFF);
        row[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    put16(0, def.maxCols);       // the column count
    // Filled by `varIndex`. `cells.at` throws when `cells` has fewer entries than the column
    // numbers need.
    const Cell* vars[256] = {};  // by var index (a table has at most 255 columns)
    auto* mask = reinterpret_cast<std::uint8_t*>(row) + maskAt;
    for (const ColumnDef& c : def.columns) {
        const Cell& cell = cells.at(c.number);
        // For a Boolean this bit is the value itself; for any other column it marks the value as
        // not NULL.
        if (cell.present)
            SetNullMaskBit(mask, c.number);
        if (!c.fixed())
            vars[c.varIndex] = &cell;
        else if (c.type != JetType::Boolean && cell.present)
            std::memcpy(row + FixedColumnPosition(kFormat, c.fixedOffset), cell.data.data(),
                        cell.data.size());
    }
    if (def.numVarCols > 0) {
        // Variable data sits just before the offset table and ends at EOD, so its start is EOD
        // less the present sizes. Example: EOD at 100 with present cells of 5 and 3 bytes gives
        // offsets 92 and 97 and EOD 100. A NULL column's offset equals the next start, giving a
        // length of zero.
        std::size_t at = VarOffsetPosition(maskAt, def.numVarCols);  // EOD, after the var data
        for (std::size_t k = 0; k < def.numVarCols; ++k)
            if (vars[k] != nullptr && vars[k]->present)
                at -= vars[k]->data.size();
        for (std::size_t k = 0; k < def.numVarCols; ++k) {
            put16(VarOffsetPosition(maskAt, k), at);
            if (vars[k] != nullptr && vars[k]->present) {
                std::memcpy(row + at, vars[k]->data.data(), vars[k]->data.size());
                at += vars[k]->data.size();
            }
        }
        put16(VarOffsetPosition(maskAt, def.numVarCols), at);  // EOD
        put16(VarCountPosition(maskAt), def.numVarCols);
    }
}

std::size_t EncodedRowSize(const TableDef& def, const std::vector<Cell>& cells)
{
    // Must agree with EncodeRow: fixed area, null mask, variable offset table, and the bytes of
    // the variable cells that are present.
    std::size_t size = FixedColumnPosition(kFormat, def.FixedAreaSize()) + NullMaskLength(def.maxCols);
    if (def.numVarCols > 0) {
        size += VarTableLength(def.numVarCols);
        for (const ColumnDef& c : def.columns)
            if (!c.fixed() && cells.at(c.number).present)
                size += cells.at(c.number).data.size();
    }
    return size;
}

}  // namespace jet::write
