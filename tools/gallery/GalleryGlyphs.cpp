/*
 * Draws small square icons into QImages. Each glyph starts as a size-by-size image filled with
 * kGlyphKey, and its shapes use coordinates that are fractions of size, so one outline serves any
 * size. ArrowGlyph and SwapGlyph paint paths with QPainter, while PaletteGlyph sets the palette
 * indices of an 8-bit image pixel by pixel.
 */
#include "GalleryGlyphs.h"

#include <QPainter>
#include <QPainterPath>

QImage ArrowGlyph(int size, QColor color)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(kGlyphKey);
    QPainter p(&img);
    const double s = size;
    QPainterPath path;
    // A right-pointing arrow: the shaft runs from 12% to 55% across, between 38% and 62% down, and
    // the head's tip is at 92% across, halfway down. At size 32 the tip is at (29.44, 16).
    path.moveTo(s * 0.12, s * 0.38);
    path.lineTo(s * 0.55, s * 0.38);
    path.lineTo(s * 0.55, s * 0.15);
    path.lineTo(s * 0.92, s * 0.5);
    path.lineTo(s * 0.55, s * 0.85);
    path.lineTo(s * 0.55, s * 0.62);
    path.lineTo(s * 0.12, s * 0.62);
    path.closeSubpath();
    p.fillPath(path, color);
    // The outline is drawn in a darker shade of the fill colour, on top of the fill.
    p.setPen(color.darker(170));
    p.drawPath(path);
    return img;
}

QImage SwapGlyph(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(kGlyphKey);
    QPainter p(&img);
    const double s = size;
    auto arrow = [&](double y, bool right, QColor color) {
        // The arrow runs from base to tip across 8% to 92% of the width, and right == false
        // mirrors it. The shaft is 16% of the size tall and the head 40%.
        const double tip = right ? s * 0.92 : s * 0.08;
        const double base = right ? s * 0.08 : s * 0.92;
        const double neck = right ? s * 0.6 : s * 0.4;
        QPainterPath path;
        path.moveTo(base, y - s * 0.08);
        path.lineTo(neck, y - s * 0.08);
        path.lineTo(neck, y - s * 0.2);
        path.lineTo(tip, y);
        path.lineTo(neck, y + s * 0.2);
        path.lineTo(neck, y + s * 0.08);
        path.lineTo(base, y + s * 0.08);
        path.closeSubpath();
        p.fillPath(path, color);
    };
    // The upper arrow points right at 28% down, and the lower one points left at 72% down.
    arrow(s * 0.28, true, QColor(40, 110, 200));
    arrow(s * 0.72, false, QColor(200, 120, 30));
    return img;
}

QImage PaletteGlyph(int size)
{
    QImage img(size, size, QImage::Format_Indexed8);
    // Index 0 holds kGlyphKey, so fill(0) gives the background. Indices 1 to 3 are the disc's
    // colours.
    img.setColorTable({kGlyphKey.rgb(), qRgb(30, 60, 140), qRgb(120, 170, 240), qRgb(250, 250, 250)});
    img.fill(0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2;
            const int d2 = dx * dx + dy * dy;
            // With integer halves at size 16: the centre is (8, 8) and r is 7. Pixels within 3 of
            // the centre (r / 2) get index 3. The rest of the disc gets index 1 where (x + y) % 5
            // is 0 and index 2 elsewhere, and pixels outside stay the key.
            const int r = size / 2 - 1;
            if (d2 <= r * r)
                img.setPixel(x, y, d2 <= (r / 2) * (r / 2) ? 3 : (x + y) % 5 == 0 ? 1 : 2);
        }
    return img;
}
