/*
 * Builds, at compile time, one facts row per field-kind ordinal from the short list of kinds that
 * have facts, and looks a kind up in it. Index stamps every slot with its own kind and default
 * facts, then copies each listed row into its kind's slot; FieldKind answers from that array or
 * from a shared default row.
 */
#include "db/FieldType.h"

#include <array>

namespace {

using S = ColumnTypeShape;

// clang-format off
constexpr FieldKindInfo kKinds[] = {
    // kind        text   float/date sized  shape         Harrow        Tessel
    {ftString,     true,  false,     true,  S::Character},
    {ftWideString, true,  false,     true,  S::Character},
    {ftFixedChar,  true,  false,     false, S::FixedChar},
    {ftMemo,       true,  false,     false, S::Plain,     "MEMO",       "TEXT"},
    {ftFmtMemo,    true,  false,     false, S::Plain,     "MEMO",       "TEXT"},
    {ftWideMemo,   true,  false,     false, S::Plain,     "MEMO",       "TEXT"},
    {ftSmallint,   false, false,     false, S::Plain,     "SMALLINT",   "SMALLINT"},
    {ftInteger,    false, false,     false, S::Plain,     "INTEGER",    "INTEGER"},
    {ftWord,       false, false,     false, S::Plain,     "INTEGER",    "INTEGER"},
    {ftAutoInc,    false, false,     false, S::Identity},
    // Jet 4 has no 64-bit integer: a Decimal of 19 digits holds each exactly.
    {ftLargeint,   false, false,     false, S::Plain,     "DECIMAL(19,0)", "INTEGER"},
    {ftBoolean,    false, false,     false, S::Plain,     "BIT",        "BOOLEAN"},
    {ftFloat,      false, true,      false, S::Plain,     "DOUBLE",     "FLOAT"},
    {ftCurrency,   false, true,      false, S::Plain,     "CURRENCY",   "CURRENCY"},
    {ftDate,       false, true,      false, S::Plain,     "TIMESTAMP",  "TIMESTAMP"},
    {ftTime,       false, true,      false, S::Plain,     "TIMESTAMP",  "TIMESTAMP"},
    {ftDateTime,   false, true,      false, S::Plain,     "TIMESTAMP",  "TIMESTAMP"},
    {ftBytes,      false, false,     true,  S::Plain,     "LONGBINARY", "BLOB"},
    {ftVarBytes,   false, false,     false, S::Plain,     "LONGBINARY", "BLOB"},
    {ftBlob,       false, false,     false, S::Plain,     "LONGBINARY", "BLOB"},
    {ftGraphic,    false, false,     false, S::Plain,     "LONGBINARY", "BLOB"},
};
// clang-format on

constexpr std::size_t kKindCount = ftOraInterval + 1;

constexpr std::array<FieldKindInfo, kKindCount> Index()
{
    std::array<FieldKindInfo, kKindCount> byKind{};
    for (std::size_t k = 0; k < kKindCount; ++k)
        byKind[k].kind = static_cast<TFieldType>(k);
    for (const FieldKindInfo& row : kKinds)
        byKind[static_cast<std::size_t>(row.kind)] = row;
    return byKind;
}

// Slots run from ftUnknown (0) to ftOraInterval (41), 42 in all.
constexpr std::array<FieldKindInfo, kKindCount> kByKind = Index();
constexpr FieldKindInfo kNoKind{};

}  // namespace

const FieldKindInfo& FieldKind(TFieldType kind)
{
    const auto k = static_cast<std::size_t>(kind);
    // A negative ordinal wraps to a huge size_t in the cast, so it too falls to kNoKind, whose
    // kind is ftUnknown.
    return k < kKindCount ? kByKind[k] : kNoKind;
}
