#pragma once
// The stored bytes of fixed and text values, and reading them back from a row.

#include "jet/format/ByteString.h"
#include "jet/format/TableDef.h"
#include "jet/format/Value.h"

namespace jet {

// Stored bytes of a non-null fixed-width value (not Boolean).
Bytes FixedBytes(const ColumnDef& column, const StoredValue& v);

// Decodes the fixed or Text value of `column` from an encoded row (null when
// the column is NULL in that row).  Memo/OLE are not decoded.
StoredValue DecodeColumn(const ColumnDef& column, const Bytes& row);

// Decodes text as stored in a Text column (compressed or plain UTF-16LE).
std::u16string DecodeStoredText(const Bytes& stored);

// The value of a present, non-Boolean cell from its stored bytes: numbers and
// dates of the fixed types, text decoded, anything else as its bytes.
void DecodeStoredValue(JetType type, const Bytes& bytes, StoredValue* v);

}  // namespace jet
