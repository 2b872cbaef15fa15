// The fit of a stored value to the column written for it: which values a
// column holds exactly, and what the others become.

#include "engine/ValueFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Text counts as a number only in plain decimal form: "-4.5e3" gives -4500 and ".5" gives 0.5,
// while "+5", " 5" and "0x10" give none. Bytes "12" give none though they spell the same digits as
// the text "12".
TEST(ValueFit, NumbersAreReadOnlyFromPlainDecimalNotation)
{
    struct Case {
        Variant stored;
        // A nullptr here means StoredNumber must return no value at all.
        const char* number;  // the number's text, or nullptr for none
    };
    const Case cases[] = {
        {Variant::FromInt(5000000000), "5000000000"},
        {Variant(4.5), "4.5"},
        {Variant("12"), "12"},
        {Variant("-4.5e3"), "-4500"},
        {Variant(".5"), "0.5"},
        {Variant("99999999999999999999"), nullptr},  // beyond 64 bits: no exact integer
        {Variant("+5"), nullptr},
        {Variant(" 5"), nullptr},
        {Variant("12abc"), nullptr},
        {Variant("0x10"), nullptr},
        {Variant("1,5"), nullptr},
        {Variant("inf"), nullptr},
        {Variant("nan"), nullptr},
        {Variant("-"), nullptr},
        {Variant(""), nullptr},
        {Variant(std::nan("")), nullptr},
        {Variant::FromBytes("12"), nullptr},
    };
    for (const Case& c : cases) {
        std::optional<Variant> number = StoredNumber(c.stored);
        SCOPED_TRACE(c.stored.ToString());
        ASSERT_EQ(number.has_value(), c.number != nullptr);
        if (number)
            EXPECT_EQ(number->IsInteger() ? std::to_string(number->RawInt()) : number->ToString(), c.number);
    }
}

// Exact says whether the written value holds the stored one unchanged, and an empty Value leaves
// the conversion to the access layer. A Harrow column never reports OwnKind in any case here.
TEST(ValueFit, AHarrowColumnTakesWhatItHoldsExactlyAndNamesTheRest)
{
    struct Case {
        TFieldType kind;
        Variant stored;
        bool exact;
        std::optional<Variant> written;  // nothing: the access layer's conversion
    };
    // 2^53 + 1 has no double of its own, so the ftFloat case below writes 2^53 and is not exact.
    const double big = 9007199254740993.0;  // 2^53 + 1 rounds to 2^53
    // Worked edges: 32767 is the top of 16 bits and 32768 one past it; "14:30" is 14.5 hours, so
    // 14.5 / 24 of a day. Infinity and NaN are written as Null; "maybe" is written false and not
    // exact; -1 is an exact true.
    const Case cases[] = {
        {ftSmallint, Variant::FromInt(32767), true, Variant(32767)},
        {ftSmallint, Variant::FromInt(32768), false, std::nullopt},
        {ftInteger, Variant(7.0), true, Variant(7)},
        {ftInteger, Variant(4.9), false, std::nullopt},
        {ftInteger, Variant("12abc"), false, std::nullopt},
        {ftFloat, Variant::FromInt(9007199254740992), true, Variant(9007199254740992.0)},
        {ftFloat, Variant::FromInt(9007199254740993), false, Variant(big)},
        {ftFloat, Variant(std::numeric_limits<double>::infinity()), false, Variant::Null()},
        {ftFloat, Variant(std::nan("")), false, Variant::Null()},
        {ftDateTime, Variant("14:30"), true, Variant::FromDate(14.5 / 24)},
        {ftDateTime, Variant("2009-02-30"), false, std::nullopt},
        {ftDate, Variant::FromInt(40000), true, Variant::FromDate(40000)},
        {ftBoolean, Variant("Yes"), true, Variant(true)},
        {ftBoolean, Variant("maybe"), false, Variant(false)},
        {ftBoolean, Variant::FromInt(-1), true, Variant(true)},
        {ftString, Variant::FromInt(5), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.stored.ToString());
        TFittedValue fit = FitStoredValue(c.kind, kHarrowFormat, c.stored);
        EXPECT_EQ(fit.Exact, c.exact);
        EXPECT_FALSE(fit.OwnKind);
        ASSERT_EQ(fit.Value.has_value(), c.written.has_value());
        if (c.written) {
            // A written value is compared both by whether it is null and by its text.
            EXPECT_EQ(fit.Value->IsNull(), c.written->IsNull());
            EXPECT_EQ(fit.Value->ToString(), c.written->ToString());
        }
    }
}

// A Tessel column keeps what it cannot hold in its kind as it is stored.
TEST(ValueFit, ATesselColumnKeepsTheStoredValue)
{
    for (const Variant& stored : {Variant(4.9), Variant("12abc"), Variant("soon")}) {
        for (TFieldType kind : {ftInteger, ftDateTime}) {
            // Three stored values times two kinds, minus this one skip, make five checks.
            if (kind == ftDateTime && stored.IsFloat())
                continue;  // a number in a date column is a day count
            // Toward Tessel every value is exact, keeps its own kind and keeps its text.
            TFittedValue fit = FitStoredValue(kind, kTesselFormat, stored);
            EXPECT_TRUE(fit.Exact) << stored.ToString();
            EXPECT_TRUE(fit.OwnKind) << stored.ToString();
            ASSERT_TRUE(fit.Value);
            EXPECT_EQ(fit.Value->ToString(), stored.ToString());
        }
    }
}

}  // namespace
