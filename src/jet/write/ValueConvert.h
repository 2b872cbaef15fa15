#pragma once
// Converting caller values to a column's type.

#include "jet/format/Error.h"
#include "jet/format/TableDef.h"
#include "jet/format/Value.h"

namespace jet::write {

// Converts `in` to the type of `column`; fails with a message naming the column
// when the value does not fit.
void ConvertValue(const ColumnDef& column, const Value& in, StoredValue* out);

}  // namespace jet::write
