#pragma once
// One decoded cell of a Jet row.  A cursor keeps one Value per column and
// refills it for every row, so the strings keep their capacity and reading a
// table does not allocate per value once the first rows are read.

#include <cstdint>
#include <string>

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
                   // FormatExtendedDateTime), empty for a plain Date/Time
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
