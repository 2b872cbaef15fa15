#pragma once
// Table, column and index names come from map files: they are quoted for the
// destination's dialect, never spliced raw.  Plain names keep the forms the
// clients' own files use (bare table and index names, bracketed columns).

#include "engine/MapFormat.h"

#include <string>

// A table or index name: bare when it is a plain identifier, quoted otherwise.
std::string QuoteTableName(MapFormat Format, const std::string& Name);
// A column name: "[" name "]", or SQLite's "..." form when the name holds "]".
std::string QuoteColumnName(MapFormat Format, const std::string& Name);
// True when a name can appear bare: letters, digits and "_", not starting
// with a digit, and not an SQL keyword.
bool IsPlainName(const std::string& Name);
