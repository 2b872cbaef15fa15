#pragma once
// Long values (Memo, OLE Object).  The row holds a 12-byte descriptor:
//
//   0  3  length of the value in bytes (bits 0-29 of the u32 at 0)
//   3  1  kind: 0x80 inline, 0x40 one LVAL row, 0x00 chain of LVAL rows
//   4  1  row number  (kinds 0x40 / 0x00)
//   5  3  page number (kinds 0x40 / 0x00)
//   8  4  zero, or a stamp (chains)
//   12 .. the value itself (kind 0x80)
//
// A chain row is: next row (1), next page (3), payload; the last row has
// next page 0.

#include <cstddef>
#include <cstdint>
#include <string>

#include "jet/format/Format.h"

namespace jet {

class Store;

// The cell a long value belongs to, put into words only for a message.
struct CellName {
    const std::string* table;
    const std::string* column;
    uint32_t page;
    uint32_t row;
    std::string Text() const;
};

// Replaces `out` with the bytes of the long value whose descriptor is
// [p, p + n).  Bounded by the file size; a chain that loops or breaks off
// fails naming `cell`.
void ReadLongValue(const Store& store, const uint8_t* p, size_t n, std::string& out, const CellName& cell);

}  // namespace jet
