/*
 * Checks Variant dates and its standard conversions. A date is a count of days, whose whole part
 * picks the day and whose fraction gives the time of day. The checks encode and decode that count,
 * format it as text, and convert Variants of several kinds to text, integers and Booleans.
 */
#include "util/Variant.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Variant, DatesRoundTripIncludingBeforeTheEpoch)
{
    struct Case {
        int y, mo, d, h, mi, s;
        double days;
    };
    // Day 0 is 1899-12-30. For a negative count the whole part still picks the day and the
    // fraction's size gives the time: -1.25 is day -1, 1899-12-29, at 0.25 of a day, 06:00. 2.5 is
    // noon on 1900-01-01.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1899, 12, 29, 6, 0, 0, -1.25},
        {1900, 1, 1, 12, 0, 0, 2.5},       {2009, 3, 5, 14, 30, 0, 39877.0 + 14.5 / 24},
        {1800, 1, 1, 18, 0, 0, -36522.75},
    };
    for (const Case& c : cases) {
        double days = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_NEAR(days, c.days, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        int y, mo, d, h, mi, s, ms;
        DecodeDateTime(days, y, mo, d, h, mi, s, ms);
        EXPECT_EQ(std::make_tuple(y, mo, d, h, mi, s), std::make_tuple(c.y, c.mo, c.d, c.h, c.mi, c.s));
    }
    // Dates are formatted as year, month, day, hour, minute and second, each zero-padded.
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2009, 3, 5, 14, 30, 0)), "2009-03-05 14:30:00");
    // Damaged day counts stay within the calendar instead of overflowing.
    EXPECT_EQ(FormatDateTime(-6.7e205), "0001-01-01 00:00:00");
    EXPECT_EQ(FormatDateTime(1e300), "9999-12-31 00:00:00");
    // A NaN count formats like the lowest date.
    EXPECT_EQ(FormatDateTime(std::nan("")), "0001-01-01 00:00:00");
}

TEST(Variant, StandardConversions)
{
    // A currency integer counts ten-thousandths: -12345 is -1.2345. 50000 is 5, with its trailing
    // zeros dropped.
    EXPECT_EQ(Variant::FromCurrency(-12345).ToString(), "-1.2345");
    EXPECT_EQ(Variant::FromCurrency(50000).ToString(), "5");
    EXPECT_EQ(Variant("17").ToInt32(), 17);
    EXPECT_EQ(Variant::FromBool(true).ToInt64(), -1);
    EXPECT_TRUE(Variant("True").ToBool());
    EXPECT_EQ(Variant::FromInt(41).Add(1).ToInt64(), 42);
    EXPECT_THROW(Variant::Null().ToInt64(), EVariantError);
    EXPECT_THROW(Variant("abc").ToInt64(), EVariantError);
    EXPECT_EQ(Variant().ToInt64(), 0);  // unassigned converts to zero
    // Fifteen significant digits: 0.1 prints without binary noise, and 1/3 gives fifteen threes.
    EXPECT_EQ(FormatFloat15(0.1), "0.1");
    EXPECT_EQ(FormatFloat15(1.0 / 3), "0.333333333333333");
}
