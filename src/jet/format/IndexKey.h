#pragma once
// Index keys: the byte strings index entries are sorted by.

#include "jet/format/ByteString.h"
#include "jet/format/Format.h"
#include "jet/format/Error.h"
#include "jet/format/Value.h"

namespace jet {

// Appends one key column (flag byte + value bytes) for a value of `type`.
// Fails only for a type that cannot be indexed.
void AppendKeyColumn(Bytes& key, JetType type, const StoredValue& value, bool ascending);

// True if the type can be part of an index.
bool IsIndexableType(JetType type);

}  // namespace jet
