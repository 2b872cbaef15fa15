#pragma once
// Long values (Memo, OLE Object), read from the descriptor a row holds
// (jet/format/LongValueRef.h) through their LVAL rows.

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
