/*
 * Checks the HLS conversions, whose hue, lightness and saturation run from 0 to 240, along with
 * the hue helper and small integer helpers. TColor keeps red in its low byte, as the red case
 * 0x0000FF shows. Each round-trip case first compares the three converted values, then converts
 * them back to a colour. That colour may differ from the input by one step of rounding, as in the
 * grey and face cases.
 */
#include <gtest/gtest.h>

#include "util/ColorRoutines.h"

namespace {

struct HlsCase {
    const char* name;
    TColor color;
    int h, l, s;
    TColor back;  // HLSToRGB of the three values
};

class HlsRoundTrip : public ::testing::TestWithParam<HlsCase> {};

TEST_P(HlsRoundTrip, ConvertsBothWays)
{
    const HlsCase c = GetParam();
    // The outputs start at -1, so a value that ColorToHLS leaves unset fails its comparison.
    int h = -1, l = -1, s = -1;
    ColorToHLS(c.color, h, l, s);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(s, c.s);
    EXPECT_EQ(HLSToRGB(h, l, s), c.back);
}

INSTANTIATE_TEST_SUITE_P(
    ListedColours, HlsRoundTrip,
    ::testing::Values(HlsCase{"red", 0x0000FF, 0, 120, 240, 0x0000FF},
                      HlsCase{"green", 0x00FF00, 80, 120, 240, 0x00FF00},
                      HlsCase{"blue", 0xFF0000, 160, 120, 240, 0xFF0000},
                      HlsCase{"white", 0xFFFFFF, 160, 240, 0, 0xFFFFFF},
                      HlsCase{"black", 0x000000, 160, 0, 0, 0x000000},
                      HlsCase{"grey_rounds_down", 0x808080, 160, 120, 0, 0x7F7F7F},
                      HlsCase{"face", RGBColor(212, 208, 200), 27, 194, 29, RGBColor(213, 208, 200)},
                      HlsCase{"brown", RGBColor(153, 102, 51), 20, 96, 120, RGBColor(153, 102, 51)}),
    [](const ::testing::TestParamInfo<HlsCase>& info) { return std::string(info.param.name); });

TEST(HLSToRGB, SaturationZeroGivesGreysWithoutRounding)
{
    const std::pair<int, TColor> cases[] = {
        {0, 0x000000}, {60, 0x3F3F3F}, {120, 0x7F7F7F}, {180, 0xBFBFBF}, {240, 0xFFFFFF}};
    for (const auto& [lightness, grey] : cases)
        EXPECT_EQ(HLSToRGB(123, lightness, 0), grey) << "lightness " << lightness;
}

TEST(HLSToRGB, HuesBelowEightyGiveBlueTheLowValue)
{
    // For H < 80, H - 80 wraps as an unsigned 16-bit hue; blue must come out
    // as a hue of H + 160 would give it.
    for (int h = 0; h < 80; h += 7) {
        const TColor c = HLSToRGB(h, 100, 200);
        const TColor viaShift = HLSToRGB(h + 240, 100, 200);  // same hue, one turn on
        EXPECT_EQ(BlueOf(c), BlueOf(viaShift)) << "hue " << h;
        // Hues from 0 to 79 lie between red and green, so blue must be the smallest channel there.
        EXPECT_LE(BlueOf(c), RedOf(c)) << "hue " << h;
    }
}

TEST(HueToRGB, FollowsTheSixthsOfTheCircle)
{
    // With 10 and 50, hue 20 gives 10 + (40 * 20 + 20) / 40 = 30, and hue 150 gives 10 + (40 * 10
    // + 20) / 40 = 20 in integer arithmetic. Hue 100 lies on the flat part at the second value,
    // and hue 200 on the flat part at the first.
    EXPECT_EQ(HueToRGB(10, 50, 0), 10);
    EXPECT_EQ(HueToRGB(10, 50, 20), 10 + (40 * 20 + 20) / 40);
    EXPECT_EQ(HueToRGB(10, 50, 100), 50);
    EXPECT_EQ(HueToRGB(10, 50, 150), 10 + (40 * 10 + 20) / 40);
    EXPECT_EQ(HueToRGB(10, 50, 200), 10);
    EXPECT_EQ(HueToRGB(10, 50, 260), HueToRGB(10, 50, 20));  // above 240: one turn back
    EXPECT_EQ(HueToRGB(10, 50, 65535), 10);                  // wrapped negative hue
}

TEST(IntMaxMin, CompareSignedAndAnswerEqualValues)
{
    // Negative arguments show that the comparison is signed. Equal pairs show that either argument
    // may come back.
    EXPECT_EQ(IntMax(-5, 3), 3);
    EXPECT_EQ(IntMin(-5, 3), -5);
    EXPECT_EQ(IntMax(7, 7), 7);
    EXPECT_EQ(IntMin(-7, -7), -7);
    EXPECT_EQ(IntMax(-1, -2), -1);
    EXPECT_EQ(IntMin(-1, -2), -2);
}

TEST(ColorToHLS, ReadsOnlyTheLowTwentyFourBits)
{
    int h1, l1, s1, h2, l2, s2;
    ColorToHLS(RGBColor(10, 200, 30), h1, l1, s1);
    ColorToHLS(RGBColor(10, 200, 30) | 0x12000000, h2, l2, s2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(s1, s2);
}

}  // namespace
