#pragma once
// The layout of a stored row, shared by the code that writes rows and the
// code that reads them.
//
// Jet 4 row (offsets from the row start, n = row length):
//   0        2   column count the row was written with
//   2        ..  fixed area: each fixed column at 2 + fixed offset (Booleans
//                take no bytes)
//   ..       ..  variable data, in var-index order
//   ..       2   EOD: offset of the end of the variable data
//   ..       2k  var offsets, reversed: entry k at n - mask - 4 - 2k
//   n-mask-2 2   var count (absent, with EOD and offsets, when the table
//                has no variable columns)
//   n-mask   mask  null mask, bit per column number, 1 = present; for a
//                Boolean the bit is the value
// Jet 3: the counts and offsets are 1 byte; rows of 256 bytes and more carry
// a jump table between the var offsets and the var count: one byte per
// 256-byte boundary naming the first var entry past it.
//
// The positions below are the Jet 4 ones, counted from `maskAt`, the start
// of the null mask; they do not check bounds.

#include <cstddef>
#include <cstdint>

#include "jet/format/Format.h"

namespace jet {

// Bytes of the null mask of a row written with `columnCount` columns.
constexpr std::size_t NullMaskLength(std::size_t columnCount)
{
    return (columnCount + 7) / 8;
}
inline bool NullMaskBit(const std::uint8_t* mask, std::size_t column)
{
    return (mask[column / 8] >> (column % 8)) & 1;
}
inline void SetNullMaskBit(std::uint8_t* mask, std::size_t column)
{
    mask[column / 8] = std::uint8_t(mask[column / 8] | (1u << (column % 8)));
}

// Where a fixed column starts: after the column count.
constexpr std::size_t FixedColumnPosition(const Format& f, std::size_t fixedOffset)
{
    return f.rowCountWidth + fixedOffset;
}

// Jet 4: where the var count lies.
constexpr std::size_t VarCountPosition(std::size_t maskAt)
{
    return maskAt - 2;
}
// Jet 4: where var offset entry `k` lies; entry `varCount` is the EOD.
constexpr std::size_t VarOffsetPosition(std::size_t maskAt, std::size_t k)
{
    return maskAt - 4 - 2 * k;
}
// Jet 4: bytes of the variable-column table (var count, offsets and EOD).
constexpr std::size_t VarTableLength(std::size_t varCount)
{
    return 2 + 2 * (varCount + 1);
}

}  // namespace jet
