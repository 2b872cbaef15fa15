#pragma once
// One cell's value as the library's callers see it: what the reader decodes
// from a row and what the writer is given for a row.  Its kinds are the
// caller's, not a column's: the writer converts each to the column's own type
// (see StoredValue), and the reader gives each column type's values one kind.
//
// A Value is meant to be refilled: the reader keeps one per column and refills
// it for every row, and a writer's caller may do the same, so the text keeps
// its capacity and neither side allocates per value once the first rows are
// done.

#include <cstdint>
#include <string>
#include <utility>

namespace jet {

struct Value {
    enum class Kind : uint8_t {
        Null,
        Int,       // integer: Byte (unsigned), Integer, Long, BigInt
        Double,    // real: Single (widened) or Double
        Currency,  // integer: the amount x 10 000, exact
        Bool,      // integer: 0 or 1
        DateTime,  // real: days since 1899-12-30 00:00, fraction = time of day;
                   // text: a Date/Time Extended value exactly (see
                   // FormatExtendedDateTime), empty for a plain Date/Time.
                   // The writer reads `real` only.
        Text,      // text: UTF-8 (Text, Memo)
        Bytes,     // text: raw bytes (Binary, OLE Object)
        Guid,      // text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
        Decimal,   // text: exact decimal, e.g. "-12.50"
    };

    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string text;

    bool IsNull() const { return kind == Kind::Null; }

    static Value Null() { return {}; }
    static Value Bool(bool b) { return {Kind::Bool, b ? 1 : 0, 0, {}}; }
    static Value Int(int64_t i) { return {Kind::Int, i, 0, {}}; }
    static Value Double(double d) { return {Kind::Double, 0, d, {}}; }
    static Value Currency(int64_t scaled) { return {Kind::Currency, scaled, 0, {}}; }
    static Value DateTime(double days) { return {Kind::DateTime, 0, days, {}}; }
    static Value Text(std::string utf8) { return {Kind::Text, 0, 0, std::move(utf8)}; }
    static Value Bytes(std::string raw) { return {Kind::Bytes, 0, 0, std::move(raw)}; }
};

__extension__ typedef unsigned __int128 Uint128;

// A value converted to its column's own type: the form the value codec
// (FixedBytes, the text and long-value encoders) and the sort-key encoder take,
// and the form DecodeStoredValue gives back.  Where a Value says what the
// caller has ("the text 12"), a StoredValue says what the column holds (the
// Integer 12, or a Decimal's magnitude at the column's scale); the writer makes
// one from the other with ConvertValue, the checker decodes stored bytes into
// one to rebuild the keys.
struct StoredValue {
    bool null = true;
    bool b = false;       // Boolean; Decimal: negative
    Uint128 decimal = 0;  // Decimal: the magnitude x 10^scale
    std::int64_t i = 0;   // Byte, Integer, Long, Currency (scaled)
    double d = 0;         // Single, Double, Date/Time
    std::u16string text;  // Text, Memo
    std::string bytes;    // Binary, OLE

    // Back to NULL, keeping the strings' room: one value is refilled row
    // after row.
    void Clear()
    {
        null = true;
        b = false;
        decimal = 0;
        i = 0;
        d = 0;
        text.clear();
        bytes.clear();
    }
};

// A Jet date split into calendar fields, to the millisecond.  Jet stores days
// since 1899-12-30; for dates before that the whole-day part is negative while
// the fraction still counts forward from midnight (-1.25 = 1899-12-29 06:00).
struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
DateTimeParts SplitDateTime(double jetDate);
// "YYYY-MM-DD HH:MM:SS", with ".mmm" appended when the milliseconds are not 0.
std::string FormatDateTime(double jetDate);
// A Date/Time Extended value, given as whole days since 0001-01-01 and the
// time of day in 100 ns ticks: "YYYY-MM-DD HH:MM:SS" followed by "." and the
// fraction's digits when it is not 0, without trailing zeros.
std::string FormatExtendedDateTime(int64_t days, int64_t ticks);
// The same value as a Jet day count, the nearest double.
double ExtendedToJetDate(int64_t days, int64_t ticks);
// "-12.3400": the scaled amount with four decimals.
std::string FormatCurrency(int64_t scaled);
// A readable form of any value (dump tool, tests): NULL as "NULL", bytes in hex.
std::string ValueToText(const Value& v);

}  // namespace jet
