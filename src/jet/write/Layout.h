#pragma once
// Assigns column numbers, variable-column indexes and fixed offsets.

#include <string>
#include <vector>

#include "jet/format/TableDef.h"

namespace jet::write {

struct ColumnShape {
    std::string name;
    JetType type;
    std::uint16_t length;  // bytes; 0 for Memo/OLE
    std::uint8_t flags;    // kColFixed etc.; kColAlways is added
    std::uint8_t extFlags = 0;
    std::uint8_t precision = 0;  // Decimal
    std::uint8_t scale = 0;
};

// Columns are numbered in the given order; fixed columns (not Boolean) are laid
// out contiguously in that order.  `ordinalIsNumber`: descriptor bytes 9-10
// repeat the column number (Access) or stay 0 (the engine's system tables).
void LayOutColumns(TableDef& def, const std::vector<ColumnShape>& shapes, bool ordinalIsNumber);

// Re-orders the descriptors by name, as the engine stores its system tables.
void SortDescriptorsByName(TableDef& def);

}  // namespace jet::write
