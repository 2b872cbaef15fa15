// The fit of a stored value to the column written for it: which values a
// column holds exactly, and what the others become.

#include "engine/ValueFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ValueFit, NumbersAreReadOnlyFromPlainDecimalNotation)
{
    struct Case {
        Variant stored;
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

TEST(ValueFit, AHarrowColumnTakesWhatItHoldsExactlyAndNamesTheRest)
{
    struct Case {
        TFieldType kind;
        Variant stored;
        Variant converted;  // as the access layer reads it
        bool exact;
        Variant written;
    };
    const double big = 9007199254740993.0;  // 2^53 + 1 rounds to 2^53
    const Case cases[] = {
        {ftSmallint, Variant::FromInt(32767), Variant(32767), true, Variant(32767)},
        {ftSmallint, Variant::FromInt(32768), Variant(32768), false, Variant(32768)},
        {ftInteger, Variant(7.0), Variant(7), true, Variant(7)},
        {ftInteger, Variant(4.9), Variant(4), false, Variant(4)},
        {ftInteger, Variant("12abc"), Variant(12), false, Variant(12)},
        {ftFloat, Variant::FromInt(9007199254740992), Variant(0.0), true, Variant(9007199254740992.0)},
        {ftFloat, Variant::FromInt(9007199254740993), Variant(0.0), false, Variant(big)},
        {ftFloat, Variant(std::numeric_limits<double>::infinity()), Variant(0.0), false, Variant::Null()},
        {ftFloat, Variant(std::nan("")), Variant(0.0), false, Variant::Null()},
        {ftDateTime, Variant("14:30"), Variant::FromDate(0), true, Variant::FromDate(14.5 / 24)},
        {ftDateTime, Variant("2009-02-30"), Variant::FromDate(0), false, Variant::FromDate(0)},
        {ftDate, Variant::FromInt(40000), Variant::FromDate(40000), true, Variant::FromDate(40000)},
        {ftBoolean, Variant("Yes"), Variant(true), true, Variant(true)},
        {ftBoolean, Variant("maybe"), Variant(false), false, Variant(false)},
        {ftString, Variant::FromInt(5), Variant("5"), true, Variant("5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.stored.ToString());
        TFittedValue fit = FitStoredValue(c.kind, kHarrowFormat, c.stored, c.converted);
        EXPECT_EQ(fit.Exact, c.exact);
        EXPECT_FALSE(fit.OwnKind);
        EXPECT_EQ(fit.Value.IsNull(), c.written.IsNull());
        if (!c.written.IsNull())
            EXPECT_EQ(fit.Value.ToString(), c.written.ToString());
    }
}

// A Tessel column keeps what it cannot hold in its kind as it is stored.
TEST(ValueFit, ATesselColumnKeepsTheStoredValue)
{
    for (const Variant& stored : {Variant(4.9), Variant("12abc"), Variant("soon")}) {
        for (TFieldType kind : {ftInteger, ftDateTime}) {
            if (kind == ftDateTime && stored.IsFloat())
                continue;  // a number in a date column is a day count
            TFittedValue fit = FitStoredValue(kind, kTesselFormat, stored, Variant(0));
            EXPECT_TRUE(fit.Exact) << stored.ToString();
            EXPECT_TRUE(fit.OwnKind) << stored.ToString();
            EXPECT_EQ(fit.Value.ToString(), stored.ToString());
        }
    }
}

}  // namespace
