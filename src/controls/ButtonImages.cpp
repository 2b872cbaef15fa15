/*
 * Builds and draws glyph variants for an explorer button from QImage data. DrawMaskedBitmap drops
 * every pixel whose colour matches the top-left pixel. DrawDisabledBitmap chooses its route by
 * format: palette images go through GreyedPaletteImage and then WithoutColor, and other images go
 * through MonochromeMask and then StampMask. GenerateShadedImage maps each pixel to one of four
 * colours, using thresholds that ThresholdsFor picks from the shading type.
 */
#include "controls/ButtonImages.h"

#include <QPainter>

#include "controls/SystemColors.h"
#include "util/ColorRoutines.h"

namespace {

constexpr int kPaletteSize = 256;

// Thresholds on red + green + blue for the shaded image: above the first
// white, above the second highlight, above the third shadow, else black.
struct ShadeThresholds {
    // Each threshold is compared with a strict greater-than against a channel sum between 0 and
    // 765.
    int white, highlight, shadow;
};
constexpr ShadeThresholds kLight{205, 127, 68};
constexpr ShadeThresholds kMedium{553, 231, 57};
constexpr ShadeThresholds kDark{335, 274, 175};

ShadeThresholds ThresholdsFor(TExplorerButtonShadingType shading)
{
    switch (shading) {
    case stLight:
        return kLight;
    case stDark:
        return kDark;
    default:
        return kMedium;
    }
}

// `img` in 32-bit form with the pixels of colour `key` made transparent.
QImage WithoutColor(const QImage& img, QRgb key)
{
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    // The key's alpha is cleared, and every comparison ORs in an opaque alpha, so only red, green
    // and blue decide a match. Each matching pixel becomes fully transparent (0).
    key = qRgb(qRed(key), qGreen(key), qBlue(key));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                line[x] = 0;
    }
    return out;
}

// Paints the brush where `mask` is black and leaves the target elsewhere
// (raster operation $E20746 with text colour black, background white).
void StampMask(QPainter& p, const QImage& mask, int x, int y, const QColor& brush)
{
    QImage ink(mask.size(), QImage::Format_ARGB32);
    // The ink image takes the mask's device pixel ratio, so it covers the same on-screen area as
    // the glyph.
    ink.setDevicePixelRatio(mask.devicePixelRatio());
    ink.fill(Qt::transparent);
    const QRgb c = brush.rgb();
    for (int yy = 0; yy < mask.height(); ++yy)
        for (int xx = 0; xx < mask.width(); ++xx)
            if (mask.pixelIndex(xx, yy) == 0)
                ink.setPixel(xx, yy, c);
    p.drawImage(x, y, ink);
}

}  // namespace

QSize GlyphSize(const QImage& bitmap)
{
    return bitmap.deviceIndependentSize().toSize();
}

void DrawMaskedBitmap(QPainter& p, const QImage& bitmap, int x, int y)
{
    if (bitmap.isNull())
        return;
    // Whatever colour sits at (0,0) is dropped everywhere in the glyph.
    const QRgb maskColor = bitmap.pixel(0, 0);
    const QImage masked = WithoutColor(bitmap, maskColor);
    if (masked.isNull()) {
        // Could not build the masked copy: leave a block in the mask colour.
        p.fillRect(QRect(QPoint(x, y), GlyphSize(bitmap)), QColor::fromRgb(maskColor));
        return;
    }
    p.drawImage(x, y, masked);
}

QImage GreyedPaletteImage(const QImage& bitmap)
{
    QImage copy = bitmap;
    int hue, faceLightness, sat;
    ColorToHLS(ColorToRGB(clBtnFace), hue, faceLightness, sat);
    QList<QRgb> table = copy.colorTable();
    // Padding to 256 entries lets the loop below index every entry. A non-palette image has an
    // empty table and gets 256 black entries.
    while (table.size() < kPaletteSize)
        table.append(qRgb(0, 0, 0));
    const int keep = copy.pixelIndex(copy.width() - 1, copy.height() - 1);
    for (int i = 0; i < kPaletteSize; ++i) {
        if (i == keep)
            continue;
        const QRgb e = table[i];
        int h, l, s;
        ColorToHLS(RGBColor(qRed(e), qGreen(e), qBlue(e)), h, l, s);
        // Example: with a face lightness of 200, an entry of lightness 120 becomes 200 - 80/4 =
        // 180, and one of 240 becomes 200 + 40/2 = 220. Saturation 0 then turns the entry grey.
        if (l < faceLightness)
            l = faceLightness - (faceLightness - l) / 4;
        else
            l = faceLightness + (l - faceLightness) / 2;
        const TColor grey = HLSToRGB(h, l, 0);
        table[i] = qRgb(RedOf(grey), GreenOf(grey), BlueOf(grey));
    }
    copy.setColorTable(table);
    return copy;
}

QImage MonochromeMask(const QImage& bitmap)
{
    QImage mono(bitmap.size(), QImage::Format_Mono);
    mono.setDevicePixelRatio(bitmap.devicePixelRatio());
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Alpha is forced opaque on both sides of each comparison, so translucency never affects a
    // match.
    const QRgb background = bitmap.pixel(0, 0) | 0xFF000000u;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb c = bitmap.pixel(x, y) | 0xFF000000u;
            // Background and white pixels become index 1 (white, no ink). Every other pixel
            // becomes index 0 (black, ink).
            mono.setPixel(x, y, (c == background || c == white) ? 1 : 0);
        }
    return mono;
}

void DrawDisabledBitmap(QPainter& p, int x, int y, const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    if (bitmap.format() == QImage::Format_Indexed8) {
        const QImage grey = GreyedPaletteImage(bitmap);
        // The automatic transparent colour: the bottom-left pixel.
        p.drawImage(x, y, WithoutColor(grey, grey.pixel(0, grey.height() - 1)));
        return;
    }
    const QImage mono = MonochromeMask(bitmap);
    StampMask(p, mono, x + 1, y + 1, ToQColor(clBtnHighlight));
    // The shadow is stamped second, so it covers the part where it overlaps the highlight.
    StampMask(p, mono, x, y, ToQColor(clBtnShadow));
}

QImage GenerateShadedImage(const QImage& source, TExplorerButtonShadingType shading)
{
    if (source.isNull())
        return QImage();
    // The target starts as an opaque copy, so pixels of the transparent colour, which are skipped
    // below, keep their source colour.
    QImage target = source.convertToFormat(QImage::Format_RGB32);
    const ShadeThresholds t = ThresholdsFor(shading);
    const QRgb transparent = source.pixel(0, 0) | 0xFF000000u;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb highlight = ToQColor(clBtnHighlight).rgb();
    const QRgb shadow = ToQColor(clBtnShadow).rgb();
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb c = source.pixel(x, y) | 0xFF000000u;
            if (c == transparent)
                continue;
            // Example: with stLight, (60, 50, 40) sums to 150. That is not above 205 but is above
            // 127, so the pixel becomes the highlight colour.
            const int sum = qRed(c) + qGreen(c) + qBlue(c);
            target.setPixel(x, y,
                            sum > t.white       ? white
                            : sum > t.highlight ? highlight
                            : sum > t.shadow    ? shadow
                                                : black);
        }
    return target;
}
