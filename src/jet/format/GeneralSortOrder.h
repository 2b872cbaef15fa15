#pragma once
// Text index keys under the "General (legacy)" sort order (LCID 1033,
// version 0), the sort order of every Jet 4 .mdb text column.

#include <string>

#include "jet/format/ByteString.h"
#include "jet/format/Error.h"

namespace jet {

// Appends the collation bytes of `text` (without the column's flag byte and
// without the final 00).  Every UTF-16 code unit has a key, the halves of a
// character outside the Basic Multilingual Plane included.
void AppendGeneralSortKey(const std::u16string& text, Bytes& out);

// The same, every character taken through the whole rule: what
// AppendGeneralSortKey gives for any text, which it reaches sooner for a text
// of characters that have primary bytes only (most names).
void AppendGeneralSortKeyByRule(const std::u16string& text, Bytes& out);

}  // namespace jet
