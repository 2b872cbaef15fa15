/*
 * Maps each column type code to its description from one constant table. `Index` fills a 256-slot
 * array at compile time, one slot per possible code byte, and `TypeInfo` looks a code up in it.
 * Codes with no row in `kTypes` fall back to `kUnknown`.
 */
#include "jet/format/ColumnTypes.h"

#include <array>
#include <limits>

namespace jet {
namespace {

using C = JetValueClass;
using T = JetType;

// Widened to int64 because the rows' `min` and `max` fields are int64, so each Integer-class
// type's range fits one field type; BigInt takes the whole int64 range.
constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// clang-format off
constexpr JetTypeInfo kTypes[] = {
    // type           name          class         size  long   writable  min        max
    {T::Boolean,     "BIT",        C::Boolean,   0,    false, true},
    {T::Byte,        "BYTE",       C::Integer,   1,    false, true,      0,         255},
    {T::Integer,     "SHORT",      C::Integer,   2,    false, true,      kInt16Min, kInt16Max},
    {T::Long,        "LONG",       C::Integer,   4,    false, true,      kInt32Min, kInt32Max},
    {T::Currency,    "CURRENCY",   C::Currency,  8,    false, true},
    {T::Single,      "SINGLE",     C::Real,      4,    false, true},
    {T::Double,      "DOUBLE",     C::Real,      8,    false, true},
    {T::DateTime,    "DATETIME",   C::DateTime,  8,    false, true},
    {T::Binary,      "BINARY",     C::Binary,    0,    false, true},
    {T::Text,        "TEXT",       C::Text,      0,    false, true},
    {T::Ole,         "LONGBINARY", C::Binary,    0,    true,  true},
    {T::Memo,        "LONGTEXT",   C::Text,      0,    true,  true},
    {T::Guid,        "GUID",       C::Guid,      16,   false, false},
    {T::Decimal,     "DECIMAL",    C::Decimal,   17,   false, true},
    {T::Complex,     "UNKNOWN",    C::Integer,   4,    false, false,     kInt32Min, kInt32Max},
    {T::BigInt,      "UNKNOWN",    C::Integer,   8,    false, false,     kInt64Min, kInt64Max},
    {T::ExtDateTime, "UNKNOWN",    C::Other,     0,    false, false},
};
// clang-format on

constexpr JetTypeInfo kUnknown{T{0}, "UNKNOWN", C::Other, 0, false, false};

// Rows by type code.
constexpr std::array<const JetTypeInfo*, 256> Index()
{
    // Value-initialised, so every code that `kTypes` does not list stays null. If a code were
    // listed twice, its later row would win.
    std::array<const JetTypeInfo*, 256> byCode{};
    for (const JetTypeInfo& t : kTypes)
        byCode[static_cast<uint8_t>(t.type)] = &t;
    return byCode;
}

// Built during constant initialisation, so the table is complete before any lookup.
constexpr std::array<const JetTypeInfo*, 256> kByCode = Index();

}  // namespace

const JetTypeInfo& TypeInfo(JetType type)
{
    // For example, `JetType::Unknown0D` (0x0D) has no row, so its slot is null and the lookup
    // returns `kUnknown`: class Other, size 0, not writable.
    const JetTypeInfo* row = kByCode[static_cast<uint8_t>(type)];
    if (row == nullptr)
        return kUnknown;
    return *row;
}

}  // namespace jet
