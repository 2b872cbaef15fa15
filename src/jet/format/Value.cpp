/*
 * Turns Jet day counts, Date/Time Extended day-and-tick pairs and scaled currency amounts into
 * calendar fields and text, and renders any Value in readable form. Both date paths map a count of
 * days since 1970-01-01 to a proleptic Gregorian date through CivilFromDays. The time of day is
 * worked out separately, from the fraction or from the ticks.
 */
#include "jet/format/Value.h"

#include <cmath>
#include <cstdio>

#include "jet/format/Format.h"

namespace jet {
namespace {

constexpr int64_t kMillisPerDay = 86400000;
// 1899-12-30 counted in days from 1970-01-01.
constexpr int64_t kJetEpochFromUnix = -25569;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int kFractionDigits = 7;

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    // Day 0 is moved to 0000-03-01 so that each leap day ends its year, and eras are 400-year
    // cycles of 146097 days. For example, z = 0 gives era 4, doe 135080, yoe 369, doy 306 and mp
    // 10, which is 1970-01-01.
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2 ? 1 : 0));
}

}  // namespace

DateTimeParts SplitDateTime(double jetDate)
{
    DateTimeParts parts;
    // Non-finite input, or more than three million days either way, returns the default parts,
    // 1899-12-30 00:00.
    if (!std::isfinite(jetDate) || std::fabs(jetDate) > 3.0e6)
        return parts;
    double whole = std::trunc(jetDate);
    double fraction = std::fabs(jetDate - whole);
    int64_t days = int64_t(whole);
    // Rounded to the millisecond from the fraction's absolute value: -1.25 gives days -1 and 21
    // 600 000 ms, which is 1899-12-29 06:00.
    int64_t millis = int64_t(std::llround(fraction * double(kMillisPerDay)));
    if (millis >= kMillisPerDay) {
        // Rounded up to the next midnight, which lies on the far side of zero
        // days for negative dates.
        millis -= kMillisPerDay;
        // For example, -1.9999999999 rounds up to a full day and becomes day -2 at midnight.
        days += jetDate < 0 ? -1 : 1;
    }
    CivilFromDays(days + kJetEpochFromUnix, parts.year, parts.month, parts.day);
    parts.hour = int(millis / 3600000);
    parts.minute = int(millis / 60000 % 60);
    parts.second = int(millis / 1000 % 60);
    parts.millisecond = int(millis % 1000);
    return parts;
}

std::string FormatDateTime(double jetDate)
{
    DateTimeParts p = SplitDateTime(jetDate);
    char buf[48];
    if (p.millisecond)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second, p.millisecond);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                      p.minute, p.second);
    return buf;
}

std::string FormatExtendedDateTime(int64_t days, int64_t ticks)
{
    int y = 0, m = 0, d = 0;
    CivilFromDays(days + kExtDateFirstJetDay + kJetEpochFromUnix, y, m, d);
    int64_t seconds = ticks / kTicksPerSecond;
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, int(seconds / 3600),
                          int(seconds / 60 % 60), int(seconds % 60));
    int64_t fraction = ticks % kTicksPerSecond;
    if (fraction != 0) {
        int digits = kFractionDigits;
        // Trailing zeros are dropped and the width shrinks with them, while %0* keeps the leading
        // zeros: 5 000 000 ticks gives .5, and 50 ticks gives .000005.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        std::snprintf(buf + n, sizeof buf - size_t(n), ".%0*lld", digits, static_cast<long long>(fraction));
    }
    return buf;
}

double ExtendedToJetDate(int64_t days, int64_t ticks)
{
    // Before 1899-12-30 the whole days count down while the time of day still
    // counts forward from midnight.
    int64_t jetDays = days + kExtDateFirstJetDay;
    double time = double(ticks) / double(kExtDateTicksPerDay);
    // For example, jetDays -1 with a quarter day of ticks gives -1.25.
    return jetDays < 0 ? double(jetDays) - time : double(jetDays) + time;
}

std::string FormatCurrency(int64_t scaled)
{
    // Negated in unsigned arithmetic so that the most negative int64 also has a magnitude. For
    // example, -5 gives -0.0005.
    uint64_t magnitude = scaled < 0 ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", scaled < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000),
                  static_cast<unsigned long long>(magnitude % 10000));
    return buf;
}

std::string ValueToText(const Value& v)
{
    char buf[64];
    switch (v.kind) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::Int:
        return std::to_string(v.integer);
    case Value::Kind::Bool:
        return v.integer ? "True" : "False";
    case Value::Kind::Currency:
        return FormatCurrency(v.integer);
    case Value::Kind::Double:
        // Seventeen significant digits are enough to read back the same double.
        std::snprintf(buf, sizeof buf, "%.17g", v.real);
        return buf;
    case Value::Kind::DateTime:
        // An Extended value carries its exact text; a plain one is formatted from real.
        return v.text.empty() ? FormatDateTime(v.real) : v.text;
    case Value::Kind::Bytes: {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(v.text.size() * 2);
        for (unsigned char c : v.text) {
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        return out;
    }
    case Value::Kind::Text:
    case Value::Kind::Guid:
    case Value::Kind::Decimal:
        return v.text;
    }
    return {};
}

}  // namespace jet
