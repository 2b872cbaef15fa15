/*
 * Builds, refills, converts, adds and compares Variant values, and does the calendar arithmetic
 * behind their dates. Each kind keeps its value in one field: i_ for integer codes, Boolean and
 * scaled currency, d_ for floats and day counts, and s_ for texts, bytes and a date's exact text.
 * The conversions switch on type_ to read that field. When a conversion has no answer it calls
 * Fail, which throws EVariantError naming the numeric type code. Date text runs through
 * FormatDateTime, DecodeDateTime and CivilFromDays, offset by kEpoch1899.
 */
#include "util/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Variant Variant::FromInt(std::int64_t value, VarType type)
{
    Variant v;
    v.type_ = type;
    v.i_ = value;
    return v;
}

Variant Variant::FromDouble(double value, VarType type)
{
    Variant v;
    v.type_ = type;
    v.d_ = value;
    return v;
}

Variant Variant::FromCurrency(std::int64_t scaled)
{
    Variant v;
    v.type_ = varCurrency;
    v.i_ = scaled;
    v.d_ = static_cast<double>(scaled) / 10000.0;
    return v;
}

Variant Variant::FromBool(bool value)
{
    Variant v;
    v.type_ = varBoolean;
    v.i_ = value ? -1 : 0;
    return v;
}

Variant Variant::FromDate(double days, std::string exactText)
{
    Variant v = FromDouble(days, varDate);
    v.s_ = std::move(exactText);
    return v;
}

Variant Variant::FromString(std::string text, VarType type)
{
    Variant v;
    v.type_ = type;
    v.s_ = std::move(text);
    return v;
}

Variant Variant::FromBytes(std::string bytes)
{
    Variant v;
    v.type_ = varByteArray;
    v.s_ = std::move(bytes);
    return v;
}

void Variant::SetNull()
{
    type_ = varNull;
    i_ = 0;
    d_ = 0;
    s_.clear();
}

void Variant::SetInt(std::int64_t value, VarType type)
{
    // Clearing first leaves no field of the earlier kind behind, such as a date's exact text in
    // s_.
    SetNull();
    type_ = type;
    i_ = value;
}

void Variant::SetDouble(double value, VarType type)
{
    SetNull();
    type_ = type;
    d_ = value;
}

void Variant::SetBool(bool value)
{
    SetInt(value ? -1 : 0, varBoolean);
}

void Variant::SetDate(double days, std::string_view exactText)
{
    SetDouble(days, varDate);
    s_.assign(exactText);
}

void Variant::SetString(std::string_view text, VarType type)
{
    // Clears the numbers itself instead of calling SetNull; assign then overwrites s_, with the
    // same outcome.
    type_ = type;
    i_ = 0;
    d_ = 0;
    s_.assign(text);
}

namespace {

std::string CurrencyText(std::int64_t scaled)
{
    bool negative = scaled < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN from overflowing. For example, -12500 gives
    // whole part "1" and fraction "2500", trimmed to "-1.25", and 5 gives "0.0005".
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = std::to_string(magnitude / 10000);
    std::uint64_t fraction = magnitude % 10000;
    if (fraction) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(fraction));
        std::string f = digits;
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        text += "." + f;
    }
    return negative ? "-" + text : text;
}

bool ParseDouble(const std::string& text, double& out)
{
    std::size_t b = 0, e = text.size();
    // Only spaces and tabs are trimmed, so a CR or LF makes the parse fail.
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    const char* first = text.data() + b;
    // from_chars does not take a leading "+", so one is skipped; the whole trimmed span must be
    // consumed, so "1.5x" fails.
    if (*first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, text.data() + e, out);
    return ec == std::errc() && ptr == text.data() + e;
}

[[noreturn]] void Fail(const Variant& v, const char* target)
{
    // Being [[noreturn]] lets the switches call Fail in a case with no return and no fall-through
    // into the next case.
    throw EVariantError("Could not convert variant of type (" + std::to_string(v.Type()) + ") into type (" +
                        target + ")");
}

}  // namespace

std::string Variant::ToString() const
{
    switch (type_) {
    case varEmpty:
    case varNull:
        return {};
    case varBoolean:
        return i_ ? "True" : "False";
    case varCurrency:
        return CurrencyText(i_);
    case varSingle:
    case varDouble:
        return FormatFloat15(d_);
    case varDate:
        // Reads only d_, so a date's exact text never shows here.
        return FormatDateTime(d_);
    case varUInt64:
        // Reads i_'s bits as unsigned, so values from 2^63 up print as positive.
        return std::to_string(static_cast<std::uint64_t>(i_));
    case varOleStr:
    case varStrArg:
    case varString:
    case varByteArray:
        return s_;
    default:
        return std::to_string(i_);
    }
}

std::int64_t Variant::ToInt64() const
{
    switch (type_) {
    case varEmpty:
        return 0;
    case varNull:
    case varByteArray:
        Fail(*this, "Int64");
    case varSingle:
    case varDouble:
    case varDate:
        // 9.2e18 stays under INT64_MAX (about 9.22e18), so the cast stays in range; NaN and
        // infinities fail too.
        if (!std::isfinite(d_) || std::fabs(d_) > 9.2e18)
            Fail(*this, "Int64");
        return static_cast<std::int64_t>(std::nearbyint(d_));  // banker's rounding
    case varCurrency:
        // Unscales before rounding the same way: 25000 gives 2 and 35000 gives 4.
        return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(i_) / 10000.0));
    case varOleStr:
    case varStrArg:
    case varString: {
        std::int64_t n = 0;
        auto b = s_.data(), e = s_.data() + s_.size();
        if (b != e && *b == '+')
            ++b;
        // The exact integer parse runs first, so large values keep every digit; " 5", "12.5" and
        // "1e3" fall back to ParseDouble and give 5, 12 and 1000.
        auto [ptr, ec] = std::from_chars(b, e, n);
        if (ec == std::errc() && ptr == e)
            return n;
        double d;
        if (ParseDouble(s_, d) && std::fabs(d) < 9.2e18)
            return static_cast<std::int64_t>(std::nearbyint(d));
        Fail(*this, "Int64");
    }
    default:
        // Integer codes and Boolean, where true gives -1.
        return i_;
    }
}

std::int32_t Variant::ToInt32() const
{
    std::int64_t n = ToInt64();
    // For example, 3000000000 or the text "3e9" raises EVariantError with target Integer.
    if (n < INT32_MIN || n > INT32_MAX)
        Fail(*this, "Integer");
    return static_cast<std::int32_t>(n);
}

double Variant::ToDouble() const
{
    switch (type_) {
    case varEmpty:
        return 0;
    case varNull:
    case varByteArray:
        Fail(*this, "Double");
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency:
        return d_;
    case varUInt64:
        return static_cast<double>(static_cast<std::uint64_t>(i_));
    case varOleStr:
    case varStrArg:
    case varString: {
        double d;
        if (ParseDouble(s_, d))
            return d;
        Fail(*this, "Double");
    }
    default:
        return static_cast<double>(i_);
    }
}

bool Variant::ToBool() const
{
    switch (type_) {
    case varEmpty:
        return false;
    case varNull:
    case varByteArray:
        Fail(*this, "Boolean");
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency:
        return d_ != 0;
    case varOleStr:
    case varStrArg:
    case varString: {
        std::string upper;
        for (char c : s_)
            upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (upper == "TRUE")
            return true;
        if (upper == "FALSE")
            return false;
        double d;
        // Numbers decide by being non-zero: "0.0" gives false and "2" gives true, while "yes"
        // raises EVariantError.
        if (ParseDouble(s_, d))
            return d != 0;
        Fail(*this, "Boolean");
    }
    default:
        return i_ != 0;
    }
}

Variant Variant::Add(std::int64_t n) const
{
    // The result is always varInt64: true plus 1 gives 0, and unassigned plus 3 gives 3.
    if (IsInteger() || type_ == varBoolean || type_ == varEmpty)
        return FromInt(ToInt64() + n);
    if (IsString()) {
        std::int64_t whole;
        auto b = s_.data(), e = s_.data() + s_.size();
        // There is no "+" skip or trimming here, so "7" plus 1 gives Int64 8, while "+7" and "7.5"
        // fall through to doubles 8 and 8.5.
        auto [ptr, ec] = std::from_chars(b, e, whole);
        if (ec == std::errc() && ptr == e)
            return FromInt(whole + n);
    }
    return FromDouble(ToDouble() + static_cast<double>(n), type_ == varDate ? varDate : varDouble);
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds must match exactly, so Int32 5 differs from Int64 5, and varString text differs from
    // the same varOleStr text.
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case varEmpty:
    case varNull:
        return true;
    case varSingle:
    case varDouble:
    case varDate:
        return d_ == other.d_;
    case varOleStr:
    case varStrArg:
    case varString:
    case varByteArray:
        return s_ == other.s_;
    default:
        // Currency, Boolean and integer codes compare i_.
        return i_ == other.i_;
    }
}

// --- dates ---------------------------------------------------------------

namespace {

// Days from 0001-01-01 to the given date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // Counting years from March puts the leap day last; an era is 400 years of 146097 days. The
    // result is 0 at 1970-01-01, and only its difference from kEpoch1899 is used.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // Reverses DaysFromCivil, so 0 gives 1970-01-01; z is first moved to count from 0000-03-01.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// EncodeDateTime subtracts this and DecodeDateTime adds it back, which makes 1899-12-30 day 0.
const std::int64_t kEpoch1899 = DaysFromCivil(1899, 12, 30);

}  // namespace

bool IsValidDate(int year, int month, int day)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The Gregorian rule makes 2000 a leap year but not 1900, so 1900-02-29 fails.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // Inputs are not checked; for example, 1900-01-01 12:00 gives 2 + 0.5 = 2.5.
    double date = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch1899);
    double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    // Before the epoch the time of day counts away from zero: -1.25 is
    // 1899-12-29 06:00.
    return date < 0 ? date - time : date + time;
}

void DecodeDateTime(double days, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond)
{
    // Day counts beyond the years 1 to 9999 (damaged values) are held at the
    // nearest end rather than overflowing.
    constexpr double kFirstDay = -693593.0;  // 0001-01-01
    constexpr double kLastDay = 2958465.0;   // 9999-12-31
    // The check is written negated so that NaN, which compares false, is also held at the first
    // day.
    if (!(days >= kFirstDay))
        days = kFirstDay;
    else if (days >= kLastDay + 1)
        days = kLastDay;
    double whole = std::trunc(days);
    // The time comes from the distance to zero, so -0.5 truncates to day 0 and reads 1899-12-30
    // 12:00, as 0.5 does.
    double fraction = std::fabs(days - whole);
    auto ms = static_cast<std::int64_t>(std::llround(fraction * 86400000.0));
    // Rounding can reach a whole day: a fraction of 0.9999999999 gives 86400000 ms, so the day
    // steps away from zero at 00:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += days < 0 ? -1 : 1;
    }
    CivilFromDays(static_cast<std::int64_t>(whole) + kEpoch1899, year, month, day);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

std::string FormatDateTime(double days)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(days, y, mo, d, h, mi, s, ms);
    char text[32];
    // Years held to 1..9999 keep this within 32 bytes; milliseconds are dropped, not rounded into
    // seconds.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return text;
}

std::string FormatFloat15(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char text[40];
    // %G drops trailing zeros and uses exponent form below 1e-4 or from 1e15 up, so 0.1 gives
    // "0.1" and 1e20 gives "1E+20".
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}
