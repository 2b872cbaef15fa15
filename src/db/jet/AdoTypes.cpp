/*
 * Holds the driver's type mapping as constant tables searched in order. AdoTypeOf finds a Jet
 * type's row in kJetAdoTypes, chooses the fixed or variable ADO type by the column's fixedLength
 * flag, and derives the defined size from the row's Defined rule. KindOfAdoType then maps that ADO
 * type to a field kind through kAdoKinds and clamps the size to an int. FindJetSqlType serves the
 * writer's parser by mapping type words to Jet types. Each lookup takes the first matching row,
 * and types without a row fall back to variable bytes or ftString.
 */
#include "db/jet/AdoTypes.h"

#include <algorithm>
#include <iterator>

namespace {

using T = jet::JetType;

// How the provider's DefinedSize follows from the column.
enum class Defined : std::uint8_t {
    Constant,    // `size`
    Bytes,       // the stored length
    Characters,  // the length in characters
};

// What is reported for one Jet type: the ADO type for fixed and for variable columns, and how
// DefinedSize is found. `size` is read only for Defined::Constant.
struct JetAdoType {
    T jet;
    int fixedType;     // fixed-length columns
    int variableType;  // the rest
    Defined defined;
    std::int64_t size = 0;
};

constexpr std::int64_t kMemoDefinedSize = 536870910;
constexpr std::int64_t kOleDefinedSize = 1073741823;

// clang-format off
constexpr JetAdoType kJetAdoTypes[] = {
    {T::Boolean,     adBoolean,         adBoolean,         Defined::Constant, 2},
    {T::Byte,        adUnsignedTinyInt, adUnsignedTinyInt, Defined::Constant, 1},
    {T::Integer,     adSmallInt,        adSmallInt,        Defined::Constant, 2},
    {T::Long,        adInteger,         adInteger,         Defined::Constant, 4},
    {T::Currency,    adCurrency,        adCurrency,        Defined::Constant, 8},
    {T::Single,      adSingle,          adSingle,          Defined::Constant, 4},
    {T::Double,      adDouble,          adDouble,          Defined::Constant, 8},
    {T::DateTime,    adDate,            adDate,            Defined::Constant, 8},
    {T::Binary,      adBinary,          adVarBinary,       Defined::Bytes},
    {T::Text,        adWChar,           adVarWChar,        Defined::Characters},
    {T::Ole,         adLongVarBinary,   adLongVarBinary,   Defined::Constant, kOleDefinedSize},
    {T::Memo,        adLongVarWChar,    adLongVarWChar,    Defined::Constant, kMemoDefinedSize},
    {T::Guid,        adGUID,            adGUID,            Defined::Constant, 16},
    {T::Decimal,     adNumeric,         adNumeric,         Defined::Constant, 19},
    {T::Complex,     adInteger,         adInteger,         Defined::Constant, 4},
    {T::BigInt,      adBigInt,          adBigInt,          Defined::Constant, 8},
    {T::ExtDateTime, adDBTimeStamp,     adDBTimeStamp,     Defined::Constant, 16},
};
// Any other type: its bytes.
constexpr JetAdoType kOtherJetType{T{0}, adVarBinary, adVarBinary, Defined::Bytes};

// One ADO type paired with a field kind; an ADO type missing from kAdoKinds is reported as
// ftString.
struct AdoKind {
    int ado;
    TFieldType kind;
};

constexpr AdoKind kAdoKinds[] = {
    {adSmallInt, ftSmallint}, {adTinyInt, ftSmallint}, {adUnsignedTinyInt, ftSmallint},
    {adUnsignedSmallInt, ftSmallint},
    {adInteger, ftInteger}, {adUnsignedInt, ftInteger},
    {adSingle, ftFloat}, {adDouble, ftFloat}, {adCurrency, ftFloat}, {adDecimal, ftFloat},
    {adNumeric, ftFloat}, {adVarNumeric, ftFloat},
    // Dates are reported as date-times, not dates: a date field would drop the
    // time of day of every value.
    {adDate, ftDateTime}, {adDBDate, ftDateTime}, {adFileTime, ftDateTime}, {adDBTimeStamp, ftDateTime},
    {adBoolean, ftBoolean},
    {adBigInt, ftLargeint}, {adUnsignedBigInt, ftLargeint},
    {adBinary, ftBlob}, {adVarBinary, ftBlob}, {adLongVarBinary, ftBlob},
    {adWChar, ftWideString}, {adVarWChar, ftWideString}, {adLongVarWChar, ftWideString},
    {adDBTime, ftTime},
    {adLongVarChar, ftMemo},
};

// An entry without `sized` takes no "(n)"; VARCHAR and CHAR differ only in fixedText. DECIMAL is
// not sized, and the parser reads its precision and scale by its type instead.
constexpr JetSqlType kJetSqlTypes[] = {
    {"VARCHAR",    T::Text,     true, false},
    {"CHAR",       T::Text,     true, true},
    {"MEMO",       T::Memo},
    {"SMALLINT",   T::Integer},
    {"INTEGER",    T::Long},
    {"BIT",        T::Boolean},
    {"DOUBLE",     T::Double},
    {"CURRENCY",   T::Currency},
    {"TIMESTAMP",  T::DateTime},
    {"LONGBINARY", T::Ole},
    {"DECIMAL",    T::Decimal},  // DECIMAL(precision,scale)
};
// clang-format on

const JetAdoType& JetAdoTypeOf(T type)
{
    // A linear search; a type missing from the table gets kOtherJetType, so every column still
    // gets a report, as variable bytes.
    for (const JetAdoType& t : kJetAdoTypes)
        if (t.jet == type)
            return t;
    return kOtherJetType;
}

}  // namespace

AdoColumnType AdoTypeOf(const jet::Column& column)
{
    const JetAdoType& t = JetAdoTypeOf(column.type);
    AdoColumnType out;
    // Example: a fixed Text column gives adWChar and a variable one adVarWChar; for most rows the
    // two types are equal, so the flag changes nothing.
    out.type = column.fixedLength ? t.fixedType : t.variableType;
    switch (t.defined) {
    case Defined::Constant:
        out.definedSize = t.size;
        break;
    case Defined::Bytes:
        out.definedSize = column.size;
        break;
    case Defined::Characters:
        // Text columns report their length in characters, not the bytes they take.
        out.definedSize = column.characters;
        break;
    }
    return out;
}

AdoFieldKind KindOfAdoType(int adoType, long long definedSize)
{
    AdoFieldKind k;
    const auto* row = std::find_if(std::begin(kAdoKinds), std::end(kAdoKinds),
                                   [adoType](const AdoKind& a) { return a.ado == adoType; });
    k.type = row == std::end(kAdoKinds) ? ftString : row->kind;
    if (FieldTypeHasSize(k.type))
        k.size = definedSize < 0 ? 0 : static_cast<int>(definedSize > 0x7FFFFFFF ? 0x7FFFFFFF : definedSize);
    return k;
}

const JetSqlType* FindJetSqlType(const std::string& word)
{
    // The comparison is exact, so the word must already be upper case, as the writer's lexer gives
    // it.
    for (const JetSqlType& t : kJetSqlTypes)
        if (word == t.word)
            return &t;
    return nullptr;
}
