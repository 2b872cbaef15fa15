// Stored forms (little-endian): Byte u8; Integer int16; Long int32; Currency
// int64 = value x 10 000; Single/Double IEEE; Date/Time double days since
// 1899-12-30; Text UTF-16LE or compressed (FF FE + Latin-1 bytes); Boolean only
// in the null mask; Decimal a sign byte (0x80 negative) and the magnitude x
// 10^scale as four u32 words, most significant word first.

#include "jet/write/ValueConvert.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "jet/format/ColumnTypes.h"
#include "jet/format/TextEncode.h"
#include "util/AsciiCase.h"

namespace jet::write {
namespace {

[[noreturn]] void Fail(const ColumnDef& column, const std::string& why)
{
    throw Error(ErrorKind::Misuse, "value for column [" + column.name + "] " + why);
}

// A value held as text (a Guid and a Decimal too), which a Text column takes as it is.
bool HasOwnText(Value::Kind kind)
{
    return kind == Value::Kind::Text || kind == Value::Kind::Bytes || kind == Value::Kind::Guid ||
           kind == Value::Kind::Decimal;
}

void ToInteger(const ColumnDef& column, const Value& in, std::int64_t lo, std::int64_t hi, std::int64_t* out)
{
    switch (in.kind) {
    case Value::Kind::Bool:
        *out = in.integer != 0 ? -1 : 0;
        break;
    case Value::Kind::Int:
        *out = in.integer;
        break;
    case Value::Kind::Currency:
        *out = static_cast<std::int64_t>(std::llround(static_cast<double>(in.integer) / 10000.0));
        break;
    case Value::Kind::Double:
    case Value::Kind::DateTime:
        if (!std::isfinite(in.real) || in.real < static_cast<double>(lo) - 0.5 ||
            in.real > static_cast<double>(hi) + 0.5)
            Fail(column, "is out of range");
        *out = static_cast<std::int64_t>(std::nearbyint(in.real));
        break;
    case Value::Kind::Text:
    case Value::Kind::Decimal: {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(in.text.c_str(), &end, 10);
        if (in.text.empty() || *end != '\0' || errno != 0)
            Fail(column, "\"" + in.text + "\" is not a whole number");
        *out = v;
        break;
    }
    default:
        Fail(column, "cannot be stored in a number column");
    }
    if (*out < lo || *out > hi)
        Fail(column, std::to_string(*out) + " is out of range");
}

void ToDouble(const ColumnDef& column, const Value& in, double* out)
{
    switch (in.kind) {
    case Value::Kind::Bool:
        *out = in.integer != 0 ? -1 : 0;
        return;
    case Value::Kind::Int:
        *out = static_cast<double>(in.integer);
        return;
    case Value::Kind::Currency:
        *out = static_cast<double>(in.integer) / 10000.0;
        return;
    case Value::Kind::Double:
    case Value::Kind::DateTime:
        *out = in.real;
        return;
    case Value::Kind::Text:
    case Value::Kind::Decimal: {
        char* end = nullptr;
        *out = std::strtod(in.text.c_str(), &end);
        if (in.text.empty() || *end != '\0')
            Fail(column, "\"" + in.text + "\" is not a number");
        return;
    }
    default:
        Fail(column, "cannot be stored in a number column");
    }
}

// A Double beyond this has more than 28 digits before the point.
constexpr double kDecimalDoubleLimit = 1e28;
constexpr std::size_t kDecimalTextSize = 80;  // 28 digits, a point and up to 28 decimals, sign

// 10^n for n up to 38.
Uint128 PowerOfTen(int n)
{
    Uint128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Exact decimal text ("-12.50", "7", ".5") to magnitude x 10^scale; fails on
// other text, on more digits than the column's precision and on non-zero
// digits beyond its scale.
void DecimalFromText(const ColumnDef& column, const std::string& text, StoredValue* out)
{
    std::size_t at = 0;
    out->b = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        out->b = text[at++] == '-';
    const Uint128 limit = PowerOfTen(column.precision);
    Uint128 m = 0;
    int digits = 0, fraction = -1;  // fraction digits taken, -1 before the point
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && fraction < 0) {
            fraction = 0;
            continue;
        }
        if (c < '0' || c > '9')
            Fail(column, "\"" + text + "\" is not a number");
        ++digits;
        if (fraction == column.scale) {
            if (c != '0')
                Fail(column, "\"" + text + "\" has more than " + std::to_string(column.scale) +
                                 " digits after the point");
            continue;
        }
        m = m * 10 + Uint128(c - '0');
        if (m >= limit)
            Fail(column, "\"" + text + "\" has more than " + std::to_string(column.precision) + " digits");
        if (fraction >= 0)
            ++fraction;
    }
    if (digits == 0)
        Fail(column, "\"" + text + "\" is not a number");
    for (int k = fraction < 0 ? 0 : fraction; k < column.scale; ++k) {
        m *= 10;
        if (m >= limit)
            Fail(column, "\"" + text + "\" has more than " + std::to_string(column.precision - column.scale) +
                             " digits before the point");
    }
    out->decimal = m;
}

// An amount x 10 000 as its exact text, "-12.3400".
std::string CurrencyText(std::int64_t scaled)
{
    const std::uint64_t m =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", scaled < 0 ? "-" : "",
                  static_cast<unsigned long long>(m / 10000), static_cast<unsigned long long>(m % 10000));
    return buf;
}

void ToDecimal(const ColumnDef& column, const Value& in, StoredValue* out)
{
    switch (in.kind) {
    case Value::Kind::Bool:
    case Value::Kind::Int: {
        const std::int64_t v = in.kind == Value::Kind::Bool ? (in.integer != 0 ? -1 : 0) : in.integer;
        out->b = v < 0;
        // INT64_MIN has no int64 magnitude: negate as unsigned.
        const std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        out->decimal = Uint128(m) * PowerOfTen(column.scale);
        break;
    }
    case Value::Kind::Currency:
        DecimalFromText(column, CurrencyText(in.integer), out);
        break;
    case Value::Kind::Text:
    case Value::Kind::Decimal:
        DecimalFromText(column, in.text, out);
        break;
    case Value::Kind::Double:
    case Value::Kind::DateTime: {
        // Rounded to the column's scale, as a Decimal column takes a Double.
        if (!std::isfinite(in.real) || std::fabs(in.real) >= kDecimalDoubleLimit)
            Fail(column, "is out of range");
        char buf[kDecimalTextSize];
        std::snprintf(buf, sizeof buf, "%.*f", int(column.scale), in.real);
        DecimalFromText(column, buf, out);
        break;
    }
    default:
        Fail(column, "cannot be stored in a number column");
    }
    if (out->decimal >= PowerOfTen(column.precision))
        Fail(column, "has more than " + std::to_string(column.precision) + " digits");
    if (out->decimal == 0)
        out->b = false;  // no negative zero
}

}  // namespace

void ConvertValue(const ColumnDef& column, const Value& in, StoredValue* out)
{
    out->Clear();  // a writer converts row after row into the same values
    const JetTypeInfo& type = TypeInfo(column.type);
    if (in.IsNull()) {
        if (type.valueClass == JetValueClass::Boolean)
            out->null = false;  // a Boolean is never NULL: False
        return;
    }
    out->null = false;
    if (!type.writable)
        Fail(column, "has a type this writer does not store");
    switch (type.valueClass) {
    case JetValueClass::Boolean:
        if (in.kind == Value::Kind::Text) {
            out->b = !(in.text.empty() || in.text == "0" || AsciiLower(in.text) == "false");
        } else {
            double d = 0;
            ToDouble(column, in, &d);
            out->b = d != 0;
        }
        return;
    case JetValueClass::Integer:
        ToInteger(column, in, type.min, type.max, &out->i);
        return;
    case JetValueClass::Currency: {
        if (in.kind == Value::Kind::Currency) {
            out->i = in.integer;
            return;
        }
        if (in.kind == Value::Kind::Int) {
            if (in.integer > std::numeric_limits<std::int64_t>::max() / 10000 ||
                in.integer < std::numeric_limits<std::int64_t>::min() / 10000)
                Fail(column, "is out of range");
            out->i = in.integer * 10000;
            return;
        }
        double d = 0;
        ToDouble(column, in, &d);
        if (!std::isfinite(d) || std::fabs(d) > 922337203685477.0)
            Fail(column, "is out of range");
        out->i = std::llround(d * 10000.0);
        return;
    }
    case JetValueClass::Real:
    case JetValueClass::DateTime:
        ToDouble(column, in, &out->d);
        if (!std::isfinite(out->d))
            Fail(column, "is not a finite number");
        // A Date/Time Extended value may lie before the year 100, where a
        // Date/Time cannot: stored, it would make the row unreadable.
        if (type.valueClass == JetValueClass::DateTime && !IsJetDate(out->d))
            Fail(column, "is a date outside the years 100 to 9999");
        return;
    case JetValueClass::Text: {
        const bool limited = !type.longValue;  // Text, not Memo
        // The text of a value that is not text.
        std::string utf8;
        if (in.kind == Value::Kind::Int) {
            utf8 = std::to_string(in.integer);
        } else if (in.kind == Value::Kind::Bool) {
            utf8 = in.integer != 0 ? "True" : "False";
        } else if (!HasOwnText(in.kind)) {
            double d = 0;
            ToDouble(column, in, &d);
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.15g", d);
            utf8 = buf;
        }
        Utf8ToUtf16(HasOwnText(in.kind) ? in.text : utf8, out->text);
        if (limited && out->text.size() * 2 > column.length)
            Fail(column, "is longer than the column's " + std::to_string(column.length / 2) + " characters");
        if (limited && column.fixed())
            out->text.resize(column.length / 2, u' ');
        if (!out->text.empty() && out->text.front() == 0xFEFF)
            Fail(column, "starts with U+FEFF, which Jet would read as a compression mark");
        return;
    }
    case JetValueClass::Decimal:
        ToDecimal(column, in, out);
        return;
    case JetValueClass::Binary:
        if (in.kind != Value::Kind::Bytes && in.kind != Value::Kind::Text)
            Fail(column, "is not binary data");
        out->bytes = in.text;
        if (!type.longValue && out->bytes.size() > column.length)
            Fail(column, "is longer than the column's " + std::to_string(column.length) + " bytes");
        return;
    default:
        break;
    }
    Fail(column, "has a type this writer does not store");
}

}  // namespace jet::write
