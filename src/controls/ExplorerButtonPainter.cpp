/*
 * Paints an explorer button from an ExplorerButtonPaintState alone. PaintExplorerButton first lays
 * the down pattern and sets the font. MeasureExplorerButton then measures the caption with that
 * font, sizes the glyph and runs LayoutButton. The resulting geometry goes to PaintEnabled (inset
 * edge, face, gauge, bevel, caption, glyphs, drop-down mark, frame and focus mark) or to
 * PaintDisabled (face, optional pressed bevel, greyed glyph and embossed caption). Glyphs come
 * from the image list when it has an index of at least 0, otherwise from the bitmaps.
 */
#include "controls/ExplorerButtonPainter.h"

#include <QPainter>

#include "controls/ButtonDrawing.h"
#include "controls/ButtonImages.h"
#include "controls/ImageList.h"
#include "controls/SystemColors.h"

namespace {

// Room between caption and button edges: captions are measured in width - 4.
constexpr int kCaptionRoom = 4;
// Spacing used when Margin is negative.
constexpr int kDefaultSpacing = 2;
// Gap between the first and the second glyph with boTwoIcons.
constexpr int kTwoIconsGap = 4;
// The drop-down mark stands this far left of the right edge.
constexpr int kPopupMarkRight = 11;
// The focus mark stands this far inside the bevel.
constexpr int kFocusMarkGap = 2;

// When this holds, the image list wins over every bitmap field for drawing and measuring.
bool UsesImages(const ExplorerButtonPaintState& s)
{
    return s.images && s.imageIndex >= 0;
}

void FillFace(QPainter& p, const ExplorerButtonPaintState& s, const QRect& area)
{
    // With clNone and no callback the area is left as it is, so the down pattern or earlier paint
    // shows through.
    if (s.buttonColor != clNone)
        p.fillRect(area, ToQColor(s.buttonColor));
    else if (s.copyParentBackground)
        s.copyParentBackground(p);
}

// A dotted rectangle inside the bevel, one dot on, one off.
void DrawFocusMark(QPainter& p, const ExplorerButtonPaintState& s, int inset, const QColor& color)
{
    // The mark clears the inset, the border and one bevel line, plus the gap. With no inset and
    // boShowBorder on, edge = 4, so a 40x24 button gets a mark at (4,4) sized 31x15. Buttons too
    // small for a mark get none.
    const int edge = inset + (s.options.testFlag(boShowBorder) ? 1 : 0) + 1 + kFocusMarkGap;
    const QRect mark(edge, edge, s.size.width() - 1 - 2 * edge, s.size.height() - 1 - 2 * edge);
    if (mark.width() < 1 || mark.height() < 1)
        return;
    QPen pen(color, 1);
    pen.setDashPattern({1, 1});
    // Save and restore keep the caller's pen and brush for the following paint steps.
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(mark);
    p.restore();
}

void PaintEnabled(QPainter& p, const ExplorerButtonPaintState& s, const ExplorerButtonGeometry& g,
                  QRect& innerRect)
{
    const int w = s.size.width();
    const int h = s.size.height();
    const auto opt = s.options;

    // Inset edge.
    int inset = 0;
    if (opt.testFlag(boInset)) {
        // Shadow at top-left and highlight at bottom-right give a sunken one-pixel edge.
        DrawPolyline(p, {{0, h - 1}, {0, 0}, {w - 1, 0}}, ToQColor(clBtnShadow));
        DrawPolyline(p, {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}, ToQColor(clBtnHighlight));
        inset = 1;
    }
    // The gauge also keeps clear of the always-drawn bevel and the border, so it does not paint
    // over them.
    int gaugeInset = inset;
    if (opt.testFlag(boAlwaysBevel)) {
        ++gaugeInset;
        if (opt.testFlag(boShowBorder))
            ++gaugeInset;
    }
    // Returned to the caller through PaintExplorerButton.
    innerRect = QRect(QPoint(inset, inset), QPoint(w - inset - 1, h - inset - 1));

    // Face and gauge.
    FillFace(p, s, innerRect);
    // Both a gauge colour other than clNone and boGauge are required.
    if (s.gaugeColor != clNone && opt.testFlag(boGauge))
        p.fillRect(GaugeRect(s.size, gaugeInset, s.gaugeMax, s.gaugeVal), ToQColor(s.gaugeColor));

    QColor fontColor = s.fontColor;
    QRect captionRect = g.captionRect;
    const int gx = g.layout.glyphX;
    const int gy = g.layout.glyphY;
    int markRow;

    // Pressed look: held while the pointer is inside (or always-bevel is on), or latched Down.
    // Never for separators.
    const bool pressedLook = ((s.pressed && (s.mouseInside || opt.testFlag(boAlwaysBevel))) || s.down) &&
                             !opt.testFlag(boSeperator);
    if (pressedLook) {
        DrawBevel(p, s.size, true, inset, opt, s.bevelStyle);
        // A raised bevel shifts the caption one pixel down-right; glyphs below shift for every
        // bevel style.
        if (s.bevelStyle == bsRaised)
            captionRect.translate(1, 1);
        if (g.hasText)
            DrawCaption(p, captionRect, s.caption, s.alignment, s.wordWrap, fontColor);
        if (g.hasGlyph) {
            if (UsesImages(s)) {
                s.images->Draw(p, gx + 1, gy + 1, s.imageIndex, true);
            } else {
                DrawMaskedBitmap(p, s.bitmap, gx + 1, gy + 1);
                if (opt.testFlag(boTwoIcons))
                    DrawMaskedBitmap(p, s.disabledBitmap, gx + 1 + GlyphSize(s.bitmap).width() + kTwoIconsGap,
                                     gy + 1);
            }
        }
        // Vertical middle of the glyph, or of the caption without one. The +1 follows the pressed
        // shift.
        markRow = g.hasGlyph ? gy + g.glyphH / 2 + 1 : g.layout.textY + g.textH / 2 + 1;
    } else {
        // Keyboard focus shows the look the pointer gives.
        const bool hot = s.mouseInside || s.focused;
        if (hot || opt.testFlag(boAlwaysBevel))
            DrawBevel(p, s.size, false, inset, opt, s.bevelStyle);
        else if (!opt.testFlag(boSeperator))
            fontColor = ToQColor(s.unselectedFontColor);
        // Lowered buttons shift the caption even when not pressed.
        if (s.bevelStyle == bsLowered && !opt.testFlag(boSeperator))
            captionRect.translate(1, 1);
        if (g.hasText)
            DrawCaption(p, captionRect, s.caption, s.alignment, s.wordWrap, fontColor);
        if (g.hasGlyph) {
            p.save();
            // The clip keeps the glyph off the inset edge.
            p.setClipRect(innerRect);
            if (UsesImages(s)) {
                s.images->Draw(p, gx, gy, s.imageIndex, true);
            } else {
                // Mono display applies only while not hot; it uses NoFocusBitmap, or the shaded
                // image when that is null.
                if (hot || !opt.testFlag(boMonoDisplay))
                    DrawMaskedBitmap(p, s.bitmap, gx, gy);
                else if (s.noFocusBitmap.isNull())
                    DrawMaskedBitmap(p, s.shadedImage, gx, gy);
                else
                    DrawMaskedBitmap(p, s.noFocusBitmap, gx, gy);
                if (opt.testFlag(boTwoIcons))
                    DrawMaskedBitmap(p, s.disabledBitmap, gx + GlyphSize(s.bitmap).width() + kTwoIconsGap,
                                     gy);
            }
            p.restore();
        }
        markRow = g.hasGlyph ? gy + g.glyphH / 2 : g.layout.textY + g.textH / 2;
    }

    // The mark uses the current caption colour, so it follows the unselected colour too.
    if (opt.testFlag(boPopupMark) && s.hasDropDownMenu)
        DrawPopupMark(p, w - kPopupMarkRight, markRow, fontColor);
    // Drawn after face, bevel and glyphs so the frame lies on top.
    if (s.borderColor != clNone)
        DrawFrame(p, s.size, ToQColor(s.borderColor));
    if (s.focused)
        DrawFocusMark(p, s, inset, s.fontColor);
}

void PaintDisabled(QPainter& p, const ExplorerButtonPaintState& s, const ExplorerButtonGeometry& g)
{
    // The disabled face covers the whole button with no inset edge, and innerRect is left
    // untouched.
    FillFace(p, s, QRect(QPoint(0, 0), s.size));
    if (s.down)
        DrawBevel(p, s.size, true, 0, s.options, s.bevelStyle);
    const int gx = g.layout.glyphX;
    const int gy = g.layout.glyphY;
    if (!s.options.testFlag(boTextOnly)) {
        if (UsesImages(s))
            s.images->Draw(p, gx, gy, s.imageIndex, false);
        else if (!s.options.testFlag(boTwoIcons) && !s.disabledBitmap.isNull())
            DrawMaskedBitmap(p, s.disabledBitmap, gx, gy);
        else
            DrawDisabledBitmap(p, gx, gy, s.bitmap);
    }
    if (g.hasText)
        DrawEmbossedCaption(p, g.captionRect, s.caption, s.alignment, s.wordWrap);
}

}  // namespace

// With gaugeMax 0 the gauge takes the full length without calling GaugeScale. For a 100x20 button
// with inset 1 that gives (1,1,98,18). A vertical gauge grows upward from the bottom with its left
// side one pixel further in. A 20x100 button with inset 1 gives (2,1,17,98).
QRect GaugeRect(QSize size, int gaugeInset, int gaugeMax, int gaugeVal)
{
    const int w = size.width();
    const int h = size.height();
    if (w > h) {
        const int right =
            gaugeMax == 0 ? w - gaugeInset
                          : gaugeInset + static_cast<int>(GaugeScale(gaugeVal, w - 2 * gaugeInset, gaugeMax));
        return QRect(gaugeInset, gaugeInset, right - gaugeInset, h - 2 * gaugeInset);
    }
    const int top = gaugeMax == 0 ? gaugeInset
                                  : (h - gaugeInset) -
                                        static_cast<int>(GaugeScale(gaugeVal, h - 2 * gaugeInset, gaugeMax));
    return QRect(gaugeInset + 1, top, w - gaugeInset - (gaugeInset + 1), h - gaugeInset - top);
}

ExplorerButtonGeometry MeasureExplorerButton(QPainter& p, const ExplorerButtonPaintState& s)
{
    ExplorerButtonGeometry g;
    const int w = s.size.width();
    const int h = s.size.height();
    const auto opt = s.options;

    // Spacing is set only when there is a caption, so a glyph-only button lays out with spacing 0.
    g.hasText = !opt.testFlag(boIconOnly) && !s.caption.isEmpty();
    if (g.hasText) {
        // A negative margin means the default spacing of 2.
        g.spacing = s.margin < 0 ? kDefaultSpacing : s.margin;
        // Measured in the width less 4 with zero height. QRect right and bottom are inclusive,
        // hence the +1.
        const QRect r =
            CalcCaptionRect(p, s.caption, QRect(0, 0, w - kCaptionRoom, 0), s.alignment, s.wordWrap);
        g.textW = r.right() + 1;
        g.textH = r.bottom() + 1;
    }
    // Clamped even without a caption; 0 stays 0 unless the button is narrower than 4.
    g.textW = IntMin(g.textW, w - kCaptionRoom);

    if (UsesImages(s)) {
        g.glyphW = s.images->Width();
        g.glyphH = s.images->Height();
    } else if (!s.bitmap.isNull()) {
        g.glyphW = GlyphSize(s.bitmap).width();
        g.glyphH = GlyphSize(s.bitmap).height();
    }
    g.popupW = opt.testFlag(boPopupMark) && s.hasDropDownMenu ? kPopupReserve : 0;
    // Two 16-pixel icons count as one glyph 16+4+16 = 36 wide for layout.
    if (opt.testFlag(boTwoIcons) && !s.disabledBitmap.isNull())
        g.glyphW += GlyphSize(s.disabledBitmap).width() + kTwoIconsGap;
    // Under boTextOnly the size is still measured but no glyph is placed or drawn.
    g.hasGlyph = (!s.bitmap.isNull() || UsesImages(s)) && !opt.testFlag(boTextOnly);

    ButtonLayoutInput in;
    in.width = w;
    in.height = h;
    in.textW = g.textW;
    in.textH = g.textH;
    in.glyphW = g.glyphW;
    in.glyphH = g.glyphH;
    in.popupW = g.popupW;
    in.spacing = g.spacing;
    in.margin = s.margin;
    in.hasGlyph = g.hasGlyph;
    in.alignment = s.alignment;
    in.layout = s.layout;
    g.layout = LayoutButton(in);
    int textW = g.layout.textW;

    // A wrapped caption keeps 5 pixels plus the popup room free at the right. With w 80, textX 3,
    // textW 80 and popupW 12: 83 > 63, so textW becomes 60.
    if (s.wordWrap && g.layout.textX + textW > w - 5 - g.popupW)
        textW = w - g.layout.textX - 5 - g.popupW;
    g.layout.textW = textW;

    const int left = g.layout.textX;
    // With the glyph to the right of the caption, the caption stops at the glyph. Otherwise it
    // stops at the popup room.
    const int right = (s.layout == blBitmapRight && g.layout.glyphX > left)
                          ? IntMin(left + textW, g.layout.glyphX)
                          : IntMin(left + textW, w - g.popupW);
    // QRect corners are inclusive, so the exclusive right edge and height lose one.
    g.captionRect = QRect(QPoint(left, g.layout.textY), QPoint(right - 1, g.layout.textY + g.textH - 1));
    return g;
}

QRect PaintExplorerButton(QPainter& p, const ExplorerButtonPaintState& s)
{
    const QRect whole(QPoint(0, 0), s.size);
    // Laid first, so a face colour other than clNone paints over it and only a face without colour
    // lets it show.
    if (s.down && s.showDownPattern && !s.options.testFlag(boSeperator))
        p.fillRect(whole, QBrush(DownPattern()));
    p.setBrush(Qt::NoBrush);
    p.setFont(s.font);

    // Must follow setFont, because the caption size depends on the painter's font.
    const ExplorerButtonGeometry g = MeasureExplorerButton(p, s);
    QRect innerRect;
    if (s.enabled)
        PaintEnabled(p, s, g, innerRect);
    else
        PaintDisabled(p, s, g);
    // A disabled paint answers an empty QRect.
    return innerRect;
}
