#pragma once
// The pieces of the table-definition stage that other stages and the tests
// reach: the per-table default table and the column type map.

#include "db/FieldType.h"
#include "engine/DBConvert.h"

#include <optional>
#include <string>
#include <vector>

// One column's default as the source's metadata gives it, read as a value
// (see DefaultLiteralValue).  Present exactly when Text is not empty.
struct TColumnDefault {
    std::string Text;
    bool Present = false;
};

// Entry i belongs to the field at index i, the column at "ORDINAL_POSITION"
// i + 1.  The caller sizes it (one entry per field); metadata rows whose
// position falls outside it are ignored.
using TColumnDefaults = std::vector<TColumnDefault>;

// Fills `Defaults` from the column listing of `TableName` on the source.
void ReadColumnDefaults(ConversionContext& Context, const std::string& TableName, TColumnDefaults& Defaults);

// The IDENTITY seed of an ftAutoInc field on the source's last row: one
// more than its value there, or 1 for a table without rows.
int IdentitySeed(const TField& Field);

// The destination column type for a field kind, or nothing for a kind the
// map does not know.  `Seed` is used for ftAutoInc only.
std::optional<std::string> ColumnTypeText(TFieldType Type, int Size, MapFormat Format, int Seed);
