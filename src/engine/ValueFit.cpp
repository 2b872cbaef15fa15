/*
 * Decides, for one stored source value, what to write into a column of a given kind in a Harrow or
 * Tessel map, and whether that is exact. FitStoredValue sends nulls straight through, then
 * dispatches by the written kind to the text, integer, real, date or Boolean fit. The integer,
 * real and date fits read numbers through StoredNumber, and the integer fit takes its bounds from
 * IntegerRange. Where a value does not fit, Unfitting sets the policy: a Tessel map keeps the
 * stored value in its own kind, while a Harrow map gets a changed value or none (the access
 * layer's conversion), marked inexact. HarrowIntegerWidenings gives the ladder that the table plan
 * widens integer columns through.
 */
#include "engine/ValueFit.h"

#include "db/sqlite/SqliteValues.h"
#include "engine/DefaultTranslation.h"
#include "util/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool IsIntegerKind(TFieldType kind)
{
    return kind == ftSmallint || kind == ftInteger || kind == ftWord || kind == ftLargeint;
}

bool IsDateKind(TFieldType kind)
{
    return kind == ftDate || kind == ftTime || kind == ftDateTime;
}

// Plain decimal notation (IsPlainNumber) without a "+" in front: no blanks,
// no hexadecimal, no "inf" or "nan".  `integral`: without a fraction or
// exponent.
bool IsDecimalNumberText(const std::string& text, bool& integral)
{
    // Integral is judged by the absence of '.', 'e' and 'E' alone, and means something only when
    // the function returns true.
    integral = text.find_first_of(".eE") == std::string::npos;
    // A text starting with '+' is refused here whatever IsPlainNumber makes of it.
    return !text.empty() && text.front() != '+' && IsPlainNumber(text);
}

Variant IntegerValue(std::int64_t value)
{
    // 70000 becomes varInteger; 3000000000 becomes varInt64.
    bool fits32 = value >= std::numeric_limits<std::int32_t>::min() &&
                  value <= std::numeric_limits<std::int32_t>::max();
    return Variant::FromInt(value, fits32 ? varInteger : varInt64);
}

// The Boolean a Boolean form stands for, or nothing for a value that is none.
std::optional<bool> BooleanOfForm(const Variant& stored)
{
    // Any non-NaN number stands for true when nonzero. A NaN real is no string, so it gives
    // nothing.
    if (stored.Type() == varBoolean || stored.IsInteger() ||
        (stored.IsFloat() && !std::isnan(stored.ToDouble())))
        return stored.ToDouble() != 0;
    if (!stored.IsString())
        return std::nullopt;
    struct Form {
        const char* text;
        bool value;
    };
    static const Form kForms[] = {{"y", true}, {"n", false}, {"yes", true},  {"no", false},
                                  {"t", true}, {"f", false}, {"true", true}, {"false", false}};
    const std::string& text = stored.RawText();
    // Matched by lower-casing the stored characters against lower-case forms, with lengths equal,
    // so "Yes" is true and "yess" matches nothing.
    for (const Form& form : kForms)
        if (text.size() == std::strlen(form.text) &&
            std::equal(text.begin(), text.end(), form.text,
                       [](char a, char b) { return AsciiLower(a) == b; }))
            return form.value;
    bool integral = false;
    // An integral number text is false only when it is made solely of '-' and '0' ("-00"). A
    // fractional text such as "0.5" is no form, though a stored real 0.5 is true.
    if (IsDecimalNumberText(text, integral) && integral)
        return text.find_first_not_of("-0") != std::string::npos;
    return std::nullopt;
}

// A value a Harrow column cannot hold, or only changed (to `changed`, or to
// the access layer's conversion); a Tessel column keeps it as it is.
TFittedValue Unfitting(MapFormat destination, const Variant& stored, std::optional<Variant> changed = {})
{
    // Tessel: the stored value, exact, in its own kind. Harrow: `changed`, or nothing for the
    // access layer's conversion, inexact.
    if (destination == kTesselFormat)
        return {stored, true, true};
    return {std::move(changed), false, false};
}

TFittedValue FitInteger(TFieldType kind, MapFormat destination, const Variant& stored)
{
    std::optional<TIntegerRange> range = IntegerRange(kind, destination);
    if (stored.IsInteger()) {  // what nearly every integer column holds
        std::int64_t whole = stored.ToInt64();
        // Example: 40000 into a Harrow ftSmallint is out of range, so it is inexact and left to
        // conversion. A Tessel map keeps 40000 as stored.
        if (range && whole >= range->Min && whole <= range->Max)
            return {IntegerValue(whole), true, false};
        return Unfitting(destination, stored);
    }
    // A real or a number text gets here. A real counts only if it is integral and inside the
    // 64-bit bounds, which keeps the cast defined: "12" gives 12 exactly, 4.9 does not fit.
    std::optional<Variant> number = StoredNumber(stored);
    if (number && range) {
        std::optional<std::int64_t> whole;
        if (number->IsInteger()) {
            whole = number->RawInt();
        } else {
            double d = number->RawDouble();
            if (d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                whole = static_cast<std::int64_t>(d);
        }
        if (whole && *whole >= range->Min && *whole <= range->Max)
            return {IntegerValue(*whole), true, false};
    }
    return Unfitting(destination, stored);
}

TFittedValue FitReal(MapFormat destination, const Variant& stored)
{
    if (stored.IsFloat() && std::isfinite(stored.ToDouble()))
        return {stored, true, false};
    std::optional<Variant> number = StoredNumber(stored);
    if (!number) {
        if (stored.IsFloat())  // NaN: no store here holds it
            return {Variant::Null(), false, false};
        return Unfitting(destination, stored);
    }
    // An integer is exact as a double only within ±2^53. Beyond that a Harrow map gets the rounded
    // double, marked inexact, and a Tessel map gets the stored integer.
    if (number->IsInteger()) {
        std::int64_t whole = number->RawInt();
        auto value = Variant::FromDouble(static_cast<double>(whole));
        if (whole >= -kLargestExactDoubleInteger && whole <= kLargestExactDoubleInteger)
            return {value, true, false};
        return Unfitting(destination, stored, value);
    }
    double d = number->RawDouble();
    // Only an infinite stored real reaches here non-finite, since number texts must be finite. A
    // Tessel map writes it as it is.
    if (!std::isfinite(d) && destination == kHarrowFormat)
        return {Variant::Null(), false, false};  // a Harrow map keeps finite numbers only
    return {Variant::FromDouble(d), true, false};
}

// A Harrow map's dates lie in the years 100 to 9999 (outside them its rows
// cannot be read): another date is no value of its kind there, and becomes
// day 0.
TFittedValue InHarrowYears(MapFormat destination, TFittedValue fit)
{
    // kEnd is the day after the last day, so every time on that day is inside. The negated test
    // also rejects NaN.
    static const double kFirst = EncodeDateTime(100, 1, 1), kEnd = EncodeDateTime(9999, 12, 31) + 1;
    double days = fit.Value->ToDouble();
    if (destination == kHarrowFormat && !(days >= kFirst && days < kEnd))
        return {Variant::FromDate(0), false, false};
    return fit;
}

TFittedValue FitDate(MapFormat destination, const Variant& stored)
{
    // A date variant is exact as it is, and a number becomes that day count. A text is read only
    // in ReadExactDateTime's forms, never as a day number.
    if (stored.Type() == varDate)
        return InHarrowYears(destination, {stored, true, false});
    if (stored.IsString()) {
        if (std::optional<double> days = ReadExactDateTime(stored.RawText()))
            return InHarrowYears(destination, {Variant::FromDate(*days), true, false});
    } else if (std::optional<Variant> number = StoredNumber(stored)) {
        return InHarrowYears(destination, {Variant::FromDate(number->ToDouble()), true, false});
    }
    return Unfitting(destination, stored);
}

// Booleans keep their normalisation in both stores: a text that is no
// Boolean form reads as false, as the access layer reads it.
TFittedValue FitBoolean(const Variant& stored)
{
    if (std::optional<bool> flag = BooleanOfForm(stored))
        return {Variant::FromBool(*flag), true, false};
    // Always inexact: a text that is no form goes through ReadStoredBoolean, and any other value,
    // NaN included, becomes false.
    return {Variant::FromBool(stored.IsString() && ReadStoredBoolean(stored.RawText())), false, false};
}

}  // namespace

std::vector<TFieldType> HarrowIntegerWidenings()
{
    std::vector<TFieldType> kinds{ftSmallint, ftInteger};
    // The Large Number kind is on the ladder only where FieldKind gives it a column shape; DOUBLE
    // always comes last.
    if (FieldKind(ftLargeint).shape != ColumnTypeShape::None)
        kinds.push_back(ftLargeint);
    kinds.push_back(ftFloat);
    return kinds;
}

bool IsBooleanForm(const Variant& Stored)
{
    return BooleanOfForm(Stored).has_value();
}

std::string DateTimeText(double Days)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(Days, y, mo, d, h, mi, s, ms);
    std::string text = FormatDateTime(Days);
    // Milliseconds come from the decode, and the ".zzz" part is appended only when they are
    // nonzero.
    if (ms != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03d", ms);
        text += fraction;
    }
    return text;
}

bool IsFittedKind(TFieldType Kind)
{
    return IsIntegerKind(Kind) || IsDateKind(Kind) || Kind == ftFloat || Kind == ftBoolean;
}

bool IsFittedText(TFieldType Kind, MapFormat Destination)
{
    return IsTextFieldType(Kind) && Destination == kHarrowFormat;
}

std::optional<Variant> StoredNumber(const Variant& stored)
{
    // Every integer variant comes back through FromInt, as a 64-bit value.
    if (stored.IsInteger())
        return Variant::FromInt(stored.ToInt64());
    if (stored.IsFloat()) {
        double d = stored.ToDouble();
        if (std::isnan(d))
            return std::nullopt;
        return Variant::FromDouble(d);
    }
    if (!stored.IsString())
        return std::nullopt;
    const std::string& text = stored.RawText();
    bool integral = false;
    if (!IsDecimalNumberText(text, integral))
        return std::nullopt;
    const char* end = text.data() + text.size();
    // An integral text is parsed as int64 only. On overflow it is not retried as a double, so a
    // 20-digit text gives nothing.
    if (integral) {
        std::int64_t value = 0;
        auto [at, error] = std::from_chars(text.data(), end, value);
        if (error == std::errc() && at == end)
            return Variant::FromInt(value);
        return std::nullopt;  // beyond 64 bits
    }
    double value = 0;
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, and out-of-range or non-finite results give nothing.
    if (error == std::errc() && at == end && std::isfinite(value))
        return Variant::FromDouble(value);
    return std::nullopt;
}

std::optional<TIntegerRange> IntegerRange(TFieldType Kind, MapFormat Destination)
{
    using L = std::numeric_limits<std::int64_t>;
    // A Tessel map holds the full 64-bit range in every integer kind, and nothing for other kinds.
    if (Destination == kTesselFormat)
        return IsIntegerKind(Kind) ? std::optional<TIntegerRange>({L::min(), L::max()}) : std::nullopt;
    switch (Kind) {
    case ftSmallint:
        return TIntegerRange{std::numeric_limits<std::int16_t>::min(),
                             std::numeric_limits<std::int16_t>::max()};
    case ftInteger:
    // ftWord gets the same signed 32-bit range as ftInteger.
    case ftWord:
        return TIntegerRange{std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()};
    case ftLargeint:  // DECIMAL(19,0): every 64-bit integer
        return TIntegerRange{L::min(), L::max()};
    default:
        return std::nullopt;
    }
}

// Jet reads the bytes FF FE at the start of a text as its compression mark,
// which is U+FEFF stored: a Harrow map holds no text that starts with it.
TFittedValue FitText(MapFormat destination, const Variant& stored)
{
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    // Without the leading mark, or for another destination or a non-text value, the result is
    // exact with no value, so the conversion stands. Repeated marks are all stripped, the text
    // keeps its stored type, and the change is marked inexact.
    if (destination != kHarrowFormat || !stored.IsString() || stored.RawText().rfind(kByteOrderMark, 0) != 0)
        return {std::nullopt, true, false};
    std::string text = stored.RawText();
    while (text.rfind(kByteOrderMark, 0) == 0)
        text.erase(0, kByteOrderMark.size());
    return {Variant::FromString(std::move(text), stored.Type()), false, false};
}

TFittedValue FitStoredValue(TFieldType WrittenKind, MapFormat Destination, const Variant& Stored)
{
    // A null is exact for every kind.
    if (Stored.IsNull())
        return {Stored, true, false};
    if (IsTextFieldType(WrittenKind))
        return FitText(Destination, Stored);
    if (IsIntegerKind(WrittenKind))
        return FitInteger(WrittenKind, Destination, Stored);
    if (WrittenKind == ftFloat)
        return FitReal(Destination, Stored);
    if (IsDateKind(WrittenKind))
        return FitDate(Destination, Stored);
    if (WrittenKind == ftBoolean)
        return FitBoolean(Stored);
    // A value of any other kind arrives as converted, counted exact.
    return {std::nullopt, true, false};
}
