#pragma once
// Column defaults carried from a source table into the destination's CREATE
// TABLE.  A default comes from the map file, so it is treated as a literal
// value: read out of its quotes, and written again as a literal of the
// column's kind.  A default that is no plain literal of a numeric or date
// column is left out rather than spliced into the statement.

#include "db/FieldType.h"
#include "engine/MapFormat.h"

#include <optional>
#include <string>

// The value of a metadata default text ("COLUMN_DEF"): outer quote pairs
// removed as StripQuotes does, and inside each pair the doubled quote
// ('' or "") read back as one quote.  "'it''s'" gives it's, "'5'" gives 5.
std::string DefaultLiteralValue(const std::string& ColumnDef);

// Text in single quotes with every "'" doubled: 'it''s'.
std::string SqlStringLiteral(const std::string& Text);

// True for a plain decimal number: an optional sign, digits with an optional
// fraction (or a fraction alone), and an optional exponent.
bool IsPlainNumber(const std::string& Text);

// The Boolean rules: repair names, then TRUE/FALSE (a "false" in any letter
// case kept as it is), then 1/0 for a Harrow destination.
std::string TranslateBooleanDefault(const std::string& FieldName, const std::string& Value, MapFormat Format,
                                    bool Repair);

// The DEFAULT clause text for a column of kind `Type` whose default value is
// `Value` (not empty): Booleans by the rules above, numbers and dates as the
// plain literal they are, everything else as a quoted text.  Nothing when
// the value is no plain literal of a numeric or date column.
std::optional<std::string> TranslateDefault(TFieldType Type, const std::string& FieldName,
                                            const std::string& Value, MapFormat Format, bool Repair);
