#pragma once
// The stored bytes of fixed and text values, and reading them back from a row.

#include <string_view>

#include "jet/format/ByteString.h"
#include "jet/format/TableDef.h"
#include "jet/format/Value.h"

namespace jet {

// Stored bytes of a non-null fixed-width value (not Boolean).
Bytes FixedBytes(const ColumnDef& column, const StoredValue& v);
// The same into `out` (replacing what it held, keeping its room).
void FixedBytes(const ColumnDef& column, const StoredValue& v, Bytes& out);

// Decodes the fixed or Text value of `column` from an encoded row (null when
// the column is NULL in that row) into `v`, which keeps the room of its text
// and bytes.  Memo/OLE are not decoded.
void DecodeColumn(const ColumnDef& column, std::string_view row, StoredValue* v);

// Decodes text as stored in a Text column (compressed or plain UTF-16LE) into
// `out` (replacing what it held, keeping its room).
void DecodeStoredText(std::string_view stored, std::u16string& out);

// The value of a present, non-Boolean cell from its stored bytes: numbers and
// dates of the fixed types, text decoded, anything else as its bytes.
void DecodeStoredValue(JetType type, std::string_view bytes, StoredValue* v);

}  // namespace jet
