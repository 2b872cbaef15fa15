/*
 * Converts between RGB colours and an integer hue, lightness and saturation scale of 0 to 240.
 * ColorToHLS rounds each division by adding half the divisor. HLSToRGB computes two bounds from
 * lightness and saturation, then feeds each channel's hue, offset by a third of the circle, to
 * HueToRGB. HueToRGB follows a ramp between those bounds, with arithmetic in wrapping unsigned
 * 16-bit values.
 */
#include "util/ColorRoutines.h"

namespace {

// One sixth of the hue circle.
constexpr int kHueSixth = kHlsMax / 6;  // 40

}  // namespace

void ColorToHLS(TColor color, int& hue, int& lightness, int& saturation)
{
    const int r = RedOf(color);
    const int g = GreenOf(color);
    const int b = BlueOf(color);
    const int cMax = IntMax(IntMax(r, g), b);
    const int cMin = IntMin(IntMin(r, g), b);
    const int sum = cMax + cMin;
    // The mean of max and min is scaled to 240 with rounding. White gives (510*240+255)/510 = 240,
    // and pure red (255,0,0) gives 120.
    lightness = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);

    // A grey has no hue or saturation.
    if (cMax == cMin) {
        saturation = 0;
        hue = kUndefinedHue;
        return;
    }

    const int delta = cMax - cMin;
    // Saturation is delta over sum below mid-lightness and over 510-sum above it. Pure red gives
    // (255*240+127)/255 = 240.
    if (lightness <= kHlsMax / 2)
        saturation = (delta * kHlsMax + sum / 2) / sum;
    else
        saturation = (delta * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);

    // Each channel's distance from the maximum is scaled to a sixth of the circle (40). For pure
    // red, rd=0 and gd=bd=40.
    const int rd = ((cMax - r) * kHueSixth + delta / 2) / delta;
    const int gd = ((cMax - g) * kHueSixth + delta / 2) / delta;
    const int bd = ((cMax - b) * kHueSixth + delta / 2) / delta;

    int h;
    // Hue is measured from the sector of the largest channel: red at 0, green at 80, blue at 160.
    // Pure red gives h = 40-40 = 0.
    if (r == cMax)
        h = bd - gd;
    else if (g == cMax)
        h = kHlsMax / 3 + rd - bd;
    else
        h = 2 * kHlsMax / 3 + gd - rd;

    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    hue = h;
}

std::uint16_t HueToRGB(std::uint16_t magic1, std::uint16_t magic2, std::uint16_t hue)
{
    // A hue above 240 is brought back onto the circle by one turn.
    if (hue > kHlsMax)
        hue = static_cast<std::uint16_t>(hue - kHlsMax);
    // The arithmetic is unsigned 16-bit throughout, as the callers rely on.
    const auto span = static_cast<std::uint16_t>(magic2 - magic1);
    // Below 40 the value rises from magic1 toward magic2. From 40 to 120 it holds at magic2, and
    // from 120 to 160 it falls back. At 160 and above it stays at magic1.
    if (hue < kHueSixth)
        return static_cast<std::uint16_t>(
            magic1 + static_cast<std::uint16_t>((span * hue + kHueSixth / 2) / kHueSixth));
    if (hue < kHlsMax / 2)
        return magic2;
    if (hue < 2 * kHlsMax / 3)
        return static_cast<std::uint16_t>(
            magic1 +
            static_cast<std::uint16_t>((span * (2 * kHlsMax / 3 - hue) + kHueSixth / 2) / kHueSixth));
    return magic1;
}

TColor HLSToRGB(int hue, int lightness, int saturation)
{
    int r, g, b;
    if (saturation == 0) {
        r = g = b = (lightness * kRgbMax) / kHlsMax;
    } else {
        std::uint16_t magic2;
        // magic2 is the upper bound and magic1 = 2L - magic2 the lower. For L=120 and S=240,
        // magic2 = 240 and magic1 = 0.
        if (lightness <= kHlsMax / 2)
            magic2 = static_cast<std::uint16_t>((lightness * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax);
        else
            magic2 = static_cast<std::uint16_t>(lightness + saturation -
                                                (lightness * saturation + kHlsMax / 2) / kHlsMax);
        const auto magic1 = static_cast<std::uint16_t>(2 * lightness - magic2);
        auto channel = [&](int h) {
            const int v = HueToRGB(magic1, magic2, static_cast<std::uint16_t>(h));
            // The channel is scaled from 240 to 255 with rounding, so 240 becomes 255.
            return (v * kRgbMax + kHlsMax / 2) / kHlsMax;
        };
        // Red reads the hue a third of the circle ahead and blue a third behind. For hue 0, L 120
        // and S 240, red reads hue 80 and gets 255, and green reads hue 0 and gets 0.
        r = channel(hue + kHlsMax / 3);
        g = channel(hue);
        b = channel(hue - kHlsMax / 3);
    }
    return RGBColor(r, g, b);
}
