#pragma once
// Converting caller values to a column's type, the stored bytes of fixed and
// text values, and reading them back from a row this writer encoded.

#include "jet/write/Bytes.h"
#include "jet/Error.h"
#include "jet/write/TableDef.h"
#include "jet/write/Value.h"

namespace jet::write {

// Converts `in` to the type of `column`; fails with a message naming the column
// when the value does not fit.
void ConvertValue(const ColumnDef& column, const Value& in, TypedValue* out);

// Stored bytes of a non-null fixed-width value (not Boolean).
Bytes FixedBytes(const ColumnDef& column, const TypedValue& v);

// Decodes the fixed or Text value of `column` from an encoded row (null when
// the column is NULL in that row).  Memo/OLE are not decoded.
TypedValue DecodeColumn(const ColumnDef& column, const Bytes& row);

// Decodes text as stored in a Text column (compressed or plain UTF-16LE).
std::u16string DecodeStoredText(const Bytes& stored);

// The value of a present, non-Boolean cell from its stored bytes: numbers and
// dates of the fixed types, text decoded, anything else as its bytes.
void DecodeStoredValue(JetType type, const Bytes& bytes, TypedValue* v);

}  // namespace jet::write
