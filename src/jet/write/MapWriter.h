#pragma once
// Writes the usage maps of tables onto their holder page, and the global map.

#include <cstdint>
#include <vector>

#include "jet/write/PageFile.h"
#include "jet/format/Error.h"
#include "jet/write/Table.h"

namespace jet::write {

// Rows per table, in this order: owned pages, free-space pages, for each
// Memo/OLE column (by column number) its owned and free-space pages, then one
// per index.  Sets the row pointers in each table's definition.  Maps too
// large for the page become reference maps with bitmap pages of their own.
void WriteMapHolder(PageFile& file, std::uint32_t holderPage, const std::vector<Table*>& tables);

// Page 1: the global map (set bit = page free) covering every page of the
// file, and the second, empty map row.  Call last: it fixes the page count.
void WriteGlobalUsageMap(PageFile& file);

}  // namespace jet::write
