/*
 * Paints a panel: a face filled flat or with a gradient, a bevelled border of one or two rings,
 * and a centred caption. PaintPanel insets the face by the border width from BorderWidthOf and
 * fills it unless the panel is transparent. It then draws the border over the full rectangle and
 * the caption last. GradientColorsFor picks the gradient colours by colour style. PaintGradient
 * hands the linear directions to QLinearGradient and builds the other shapes pixel by pixel from
 * BoxFraction and Blend.
 */
#include "controls/PanelPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/SystemColors.h"

namespace {

// Office-like blue scheme: light top, darker bottom.
const QColor kOfficeStart(221, 236, 254);
const QColor kOfficeStop(129, 169, 226);

// gcsSystem: a light tint of the button face running into a slightly darker one.
constexpr double kSystemTint = 0.6;  // share of white in the start colour
// QColor::darker divides brightness by factor/100, so the stop colour has its value divided by
// 1.12.
constexpr int kSystemDarker = 112;   // QColor::darker factor of the stop colour

QColor Blend(const QColor& a, const QColor& b, double t)
{
    // The result is always opaque, and channels are rounded. Black toward white at 0.6 gives 153
    // per channel.
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// Fraction (0 = start colour, 1 = stop colour) at pixel (x, y) of a w x h
// area for the shapes that are not plain linear gradients.
double BoxFraction(TGradientDirection d, int x, int y, int w, int h)
{
    // A one-pixel extent yields 0 rather than dividing by zero.
    const double fx = w > 1 ? double(x) / (w - 1) : 0.0;
    const double fy = h > 1 ? double(y) / (h - 1) : 0.0;
    // For w 11: x 0 gives fx 0 and cx 1; x 5 gives fx 0.5 and cx 0.
    const double cx = std::abs(fx - 0.5) * 2.0;  // 0 at the middle, 1 at the edges
    const double cy = std::abs(fy - 0.5) * 2.0;
    switch (d) {
    case gdHorizontalCenter:
        return cy;  // start in the middle row
    case gdHorizontalBox:
        return 1.0 - cy;  // start at top and bottom
    case gdVerticalCenter:
        return cx;
    case gdVerticalBox:
        return 1.0 - cx;
    case gdSquareBox: {  // start at the edges, rings inwards
        // Distance to the nearest edge over half the smaller side, capped at 1. In 10x6, pixel
        // (2,3) has edge 2 and half 3, giving about 0.67. half is at least 1.
        const double half = std::max(1.0, std::min(w, h) / 2.0);
        const double edge = std::min({double(x), double(y), double(w - 1 - x), double(h - 1 - y)});
        return std::min(1.0, edge / half);
    }
    case gdBigSquareBox:
        return std::max(cx, cy);  // start in the centre
    // Any other direction falls back to a top-to-bottom run.
    default:
        return fy;
    }
}

void FillLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // Corners are normalised, so endpoints may come in either order and the line is one pixel
    // thick.
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
               c);
}

// One ring of a border: top-left lines in `tl`, bottom-right lines in `br`.
void Ring(QPainter& p, const QRect& r, const QColor& tl, const QColor& br)
{
    // Bottom-right lines are drawn last, so their colour wins at the top-right and bottom-left
    // corners.
    FillLine(p, r.left(), r.top(), r.right(), r.top(), tl);
    FillLine(p, r.left(), r.top(), r.left(), r.bottom(), tl);
    FillLine(p, r.right(), r.top(), r.right(), r.bottom(), br);
    FillLine(p, r.left(), r.bottom(), r.right(), r.bottom(), br);
}

}  // namespace

GradientColors GradientColorsFor(const PanelLook& look)
{
    switch (look.gradientColorStyle) {
    case gcsMSOffice:
        return {kOfficeStart, kOfficeStop};
    case gcsCustom: {
        // A custom stop of clNone falls back to the panel colour.
        const TColor stop = look.gradientColorStop == clNone ? look.color : look.gradientColorStop;
        return {ToQColor(look.gradientColorStart), ToQColor(stop)};
    }
    case gcsSystem:
    default: {
        const QColor face = ToQColor(look.color);
        // The start colour lies 60% of the way from the face to white; the stop is the face
        // darkened.
        return {Blend(face, Qt::white, kSystemTint), face.darker(kSystemDarker)};
    }
    }
}

// The two-ring styles take 2 pixels, fsNone none, and every other style one ring.
int BorderWidthOf(TFrameStyle style)
{
    switch (style) {
    case fsNone:
        return 0;
    case fsGroove:
    case fsBump:
    case fsButtonDown:
    case fsButtonUp:
        return 2;
    default:
        return 1;
    }
}

void PaintGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& stop,
                   TGradientDirection direction)
{
    // An empty rectangle paints nothing and skips building the image.
    if (rect.isEmpty())
        return;
    switch (direction) {
    case gdHorizontalEnd:
    case gdVerticalEnd:
    case gdDiagonalUp:
    case gdDiagonalDown: {
        QLinearGradient g;
        // gdHorizontalEnd varies down the rectangle (horizontal bands) and gdVerticalEnd varies
        // across it.
        if (direction == gdHorizontalEnd)
            g = QLinearGradient(rect.topLeft(), rect.bottomLeft());
        else if (direction == gdVerticalEnd)
            g = QLinearGradient(rect.topLeft(), rect.topRight());
        else if (direction == gdDiagonalUp)
            g = QLinearGradient(rect.bottomLeft(), rect.topRight());
        else
            g = QLinearGradient(rect.topLeft(), rect.bottomRight());
        g.setColorAt(0.0, start);
        g.setColorAt(1.0, stop);
        painter.fillRect(rect, g);
        return;
    }
    default:
        break;
    }
    // An opaque RGB32 image, filled with one Blend per pixel and drawn in a single call.
    QImage img(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = Blend(start, stop, BoxFraction(direction, x, y, img.width(), img.height())).rgb();
    }
    painter.drawImage(rect.topLeft(), img);
}

void PaintBorder(QPainter& painter, const QRect& rect, TFrameStyle style)
{
    const QColor hi = ToQColor(clBtnHighlight);
    const QColor sh = ToQColor(clBtnShadow);
    const QColor dk = ToQColor(cl3DDkShadow);
    // The second ring of the two-ring styles, one pixel inside the outer one.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    switch (style) {
    case fsNone:
        break;
    case fsFlat:
        Ring(painter, rect, sh, sh);
        break;
    case fsLowered:
    case fsStatus:
        Ring(painter, rect, sh, hi);
        break;
    case fsRaised:
    case fsPopup:
        Ring(painter, rect, hi, sh);
        break;
    case fsGroove:
        Ring(painter, rect, sh, hi);
        Ring(painter, inner, hi, sh);
        break;
    case fsBump:
        Ring(painter, rect, hi, sh);
        Ring(painter, inner, sh, hi);
        break;
    case fsButtonDown:
        Ring(painter, rect, dk, hi);
        Ring(painter, inner, sh, hi);
        break;
    case fsButtonUp:
        Ring(painter, rect, hi, dk);
        Ring(painter, inner, hi, sh);
        break;
    }
}

void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look)
{
    const int bw = BorderWidthOf(look.borderOuter);
    // A 100x40 panel with fsGroove gets a 96x36 face at (2,2), so the fill never overlaps the
    // border.
    const QRect face = rect.adjusted(bw, bw, -bw, -bw);
    // A transparent panel skips only the fill; border and caption are still drawn.
    if (!look.transparent) {
        if (look.visualStyle == vsGradient) {
            const GradientColors c = GradientColorsFor(look);
            PaintGradient(painter, face, c.start, c.stop, look.gradientDirection);
        } else {
            painter.fillRect(face, ToQColor(look.color));
        }
    }
    PaintBorder(painter, rect, look.borderOuter);
    if (!look.caption.isEmpty()) {
        painter.setPen(look.fontColor);
        // TextShowMnemonic renders an ampersand as an underline of the next character instead of
        // printing it.
        painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, look.caption);
    }
}
