/*
 * Paints the parts of an explorer button with a QPainter: bevels, frames, the drop-down triangle,
 * captions, a shared checkered fill image and integer gauge scaling. DrawBevel and DrawFrame build
 * on DrawPolyline, and DrawEmbossedCaption draws DrawCaption twice. CalcCaptionRect uses the same
 * TextFlags as DrawCaption, so wrapped text is measured with the alignment and wrapping it is
 * drawn with. The down pattern is built on the first call and kept until ReleaseDownPattern drops
 * it.
 */
#include "controls/ButtonDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <optional>

#include "controls/Accelerators.h"
#include "controls/SystemColors.h"

namespace {

constexpr int kDownPatternSize = 8;

int HorizontalFlag(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// TextShowMnemonic draws "&x" as an underlined x, and a doubled "&&" as a single "&".
int TextFlags(TAlignment alignment, bool wordWrap)
{
    return HorizontalFlag(alignment) | Qt::AlignTop | Qt::TextShowMnemonic |
           (wordWrap ? Qt::TextWordWrap : 0);
}

// A function-local static: DownPattern fills it on demand and ReleaseDownPattern empties it.
std::optional<QImage>& SharedPattern()
{
    static std::optional<QImage> pattern;
    return pattern;
}

}  // namespace

void DrawPolyline(QPainter& p, std::initializer_list<QPoint> points, const QColor& color)
{
    if (points.size() < 2)
        return;
    const QPoint* prev = points.begin();
    for (const QPoint* cur = prev + 1; cur != points.end(); prev = cur, ++cur) {
        // From *prev up to, but not including, *cur.
        const int dx = (cur->x() > prev->x()) - (cur->x() < prev->x());
        const int dy = (cur->y() > prev->y()) - (cur->y() < prev->y());
        if (dx == 0 && dy == 0)
            continue;
        const QPoint last(cur->x() - dx, cur->y() - dy);
        const QRect seg(QPoint(std::min(prev->x(), last.x()), std::min(prev->y(), last.y())),
                        QPoint(std::max(prev->x(), last.x()), std::max(prev->y(), last.y())));
        p.fillRect(seg, color);
    }
}

void DrawBevel(QPainter& p, QSize size, bool sunken, int n, TExplorerButtonOptions options,
               TBevelStyle bevelStyle)
{
    if (!options.testFlag(boShowBevel))
        return;
    const int w = size.width();
    const int h = size.height();
    if (options.testFlag(boShowBorder)) {
        // The closing point repeats the first point, and end pixels are left out, so each corner
        // is painted exactly once.
        DrawPolyline(p, {{n, h - 1 - n}, {n, n}, {w - 1 - n, n}, {w - 1 - n, h - 1 - n}, {n, h - 1 - n}},
                     Qt::black);
        ++n;
    }
    const bool highlightTopLeft = sunken ? bevelStyle == bsLowered : bevelStyle == bsRaised;
    const QColor hi = ToQColor(clBtnHighlight);
    const QColor sh = ToQColor(clBtnShadow);
    // Neither line covers the bottom-left corner (n, h-1-n): the first line starts one row above
    // it, and the second leaves out its end pixel. The top-right corner takes the second colour.
    DrawPolyline(p, {{n, h - n - 2}, {n, n}, {w - 1 - n, n}}, highlightTopLeft ? hi : sh);
    DrawPolyline(p, {{w - 1 - n, n}, {w - 1 - n, h - 1 - n}, {n, h - 1 - n}}, highlightTopLeft ? sh : hi);
}

void DrawFrame(QPainter& p, QSize size, const QColor& color)
{
    const int w = size.width();
    const int h = size.height();
    DrawPolyline(p, {{0, h - 1}, {0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}, color);
}

void DrawPopupMark(QPainter& p, int x, int y, const QColor& color)
{
    // Rows of 7, 5, 3 and 1 pixels, each one pixel further in on both sides. With x = 10, the rows
    // span 10..16, 11..15, 12..14 and 13.
    p.fillRect(QRect(x, y - 1, 7, 1), color);
    p.fillRect(QRect(x + 1, y, 5, 1), color);
    p.fillRect(QRect(x + 2, y + 1, 3, 1), color);
    p.fillRect(QRect(x + 3, y + 2, 1, 1), color);
}

QRect CalcCaptionRect(QPainter& p, const QString& text, const QRect& rect, TAlignment alignment,
                      bool wordWrap)
{
    const QFontMetrics fm = p.fontMetrics();
    QRect out = rect;
    if (wordWrap) {
        // The width is at least 1, and the area is very tall so that only the width limits
        // wrapping. A quarter of INT_MAX keeps top plus height within int range.
        const QRect area(rect.left(), rect.top(), std::max(1, rect.width()), INT_MAX / 4);
        const QRect r = fm.boundingRect(area, TextFlags(alignment, true), text + QLatin1Char(' '));
        out.setWidth(r.width());
        out.setHeight(r.height());
    } else {
        // The width is measured on the stripped text, because each mark is shown as an underline
        // and takes no room.
        out.setWidth(fm.horizontalAdvance(StripAccelerators(text)));
        out.setHeight(fm.height());
    }
    return out;
}

void DrawCaption(QPainter& p, const QRect& rect, const QString& text, TAlignment alignment, bool wordWrap,
                 const QColor& color)
{
    p.save();
    p.setPen(color);
    p.setBrush(Qt::NoBrush);
    // IntersectClip narrows any clip the caller has set. The save/restore pair puts the pen, brush
    // and clip back afterwards.
    p.setClipRect(rect, Qt::IntersectClip);
    const QFontMetrics fm = p.fontMetrics();
    const QString plain = StripAccelerators(text);
    if (!wordWrap && fm.horizontalAdvance(plain) > rect.width()) {
        // Too wide: end in an ellipsis (the accelerator underline goes with it).
        const QString elided = fm.elidedText(plain, Qt::ElideRight, rect.width());
        // The elided text is drawn left-aligned and without TextShowMnemonic, because its marks
        // were already stripped.
        p.drawText(rect, HorizontalFlag(taLeftJustify) | Qt::AlignTop, elided);
    } else {
        p.drawText(rect, TextFlags(alignment, wordWrap), text);
    }
    p.restore();
}

void DrawEmbossedCaption(QPainter& p, const QRect& rect, const QString& text, TAlignment alignment,
                         bool wordWrap)
{
    // The highlight copy is drawn first, so the shadow drawn on top covers most of it and leaves a
    // light edge offset one pixel right and down.
    DrawCaption(p, rect.translated(1, 1), text, alignment, wordWrap, ToQColor(clBtnHighlight));
    DrawCaption(p, rect, text, alignment, wordWrap, ToQColor(clBtnShadow));
}

const QImage& DownPattern()
{
    auto& pattern = SharedPattern();
    // The system colours are read only when the pattern is built, so a later colour change shows
    // only after ReleaseDownPattern.
    if (!pattern) {
        QImage img(kDownPatternSize, kDownPatternSize, QImage::Format_RGB32);
        const QRgb face = ToQColor(clBtnFace).rgb();
        const QRgb light = ToQColor(clBtnHighlight).rgb();
        for (int y = 0; y < kDownPatternSize; ++y)
            for (int x = 0; x < kDownPatternSize; ++x)
                img.setPixel(x, y, (x % 2) == (y % 2) ? light : face);
        pattern = img;
    }
    return *pattern;
}

void ReleaseDownPattern()
{
    SharedPattern().reset();
}

std::int64_t GaugeScale(std::int64_t value, std::int64_t span, std::int64_t maximum)
{
    // Checking zero first keeps the division below from dividing by zero.
    if (maximum == 0)
        return 0;
    if (value >= maximum)
        return span;
    if (value <= 0)
        return 0;
    // (value x 100 x span) div (maximum x 100) equals (value x span) div
    // maximum; the shorter form cannot pass 64 bits for 32-bit inputs, where
    // value x 100 x span can.
    const std::int64_t q = (value * span) / maximum;
    if (q == span)
        return span - 1;
    // A small positive value always shows: value 1 of maximum 1000 over a 100-pixel span gives q =
    // 0, which is raised to 1.
    if (q == 0)
        return 1;
    return q;
}
