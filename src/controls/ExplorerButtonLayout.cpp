/*
 * Works out where an explorer button's caption and glyph go from their measured sizes, without
 * painting. LayoutButton handles a caption without a glyph on its own. For top and bottom layouts
 * it stacks glyph and caption vertically and lets PlaceColumn pick their horizontal spots. For
 * left and right layouts it first shortens the caption so everything fits, then places glyph and
 * caption side by side. The popupW room for the drop-down mark is subtracted at the right in every
 * horizontal placement.
 */
#include "controls/ExplorerButtonLayout.h"

#include "util/ColorRoutines.h"

namespace {

// Horizontal placement shared by the top and bottom layouts.
void PlaceColumn(const ButtonLayoutInput& in, ButtonLayout& out)
{
    // Glyph and caption are placed independently, each within the width left of the popup room.
    // Only the caption's X is clamped at kButtonEdge. Centred, with width 40, popupW 0 and textW
    // 50: (40-50)/2 = -5, so textX becomes 3.
    switch (in.alignment) {
    case taLeftJustify:
        out.textX = kButtonEdge;
        out.glyphX = kButtonEdge;
        break;
    case taRightJustify:
        out.textX = IntMax(kButtonEdge, in.width - in.popupW - out.textW - kButtonEdge);
        out.glyphX = in.width - in.popupW - in.glyphW - kButtonEdge;
        break;
    case taCenter:
        out.glyphX = (in.width - in.popupW - in.glyphW) / 2;
        out.textX = IntMax(kButtonEdge, (in.width - in.popupW - out.textW) / 2);
        break;
    }
}

}  // namespace

ButtonLayout LayoutButton(const ButtonLayoutInput& in)
{
    ButtonLayout out;
    out.textW = in.textW;
    const int spacing = in.spacing;
    // A margin of -2 or less overrides the glyph coordinate after the centred placement; -1 and
    // above leave the glyph centred with the caption.
    const bool pinned = in.margin < -1;

    if (!in.hasGlyph) {
        // Without a glyph the caption is centred vertically; horizontal rules match the caption
        // rules of PlaceColumn.
        out.textY = (in.height - in.textH) / 2;
        switch (in.alignment) {
        case taLeftJustify:
            out.textX = kButtonEdge;
            break;
        case taRightJustify:
            out.textX = IntMax(kButtonEdge, in.width - in.popupW - out.textW - kButtonEdge);
            break;
        case taCenter:
            out.textX = IntMax(kButtonEdge, (in.width - in.popupW - out.textW) / 2);
            break;
        }
        return out;
    }

    switch (in.layout) {
    case blBitmapTop:
        // The glyph, spacing and caption block is centred vertically. With height 40, textH 12,
        // glyphH 16 and spacing 2: glyphY = (40-30)/2 = 5 and textY = 5+16+2 = 23.
        out.glyphY = (in.height - (in.textH + in.glyphH + spacing)) / 2;
        out.textY = out.glyphY + in.glyphH + spacing;
        if (pinned)
            out.glyphY = -in.margin - 2 - in.glyphH;
        PlaceColumn(in, out);
        break;
    case blBitmapBottom:
        // Mirror of the top layout: the caption leads and the glyph follows below it.
        out.textY = (in.height - (in.textH + in.glyphH + spacing)) / 2;
        out.glyphY = out.textY + in.textH + spacing;
        if (pinned)
            out.glyphY = in.height + in.margin + 2;
        PlaceColumn(in, out);
        break;
    case blBitmapLeft:
    case blBitmapRight: {
        // Shorten the caption so that glyph, caption and mark fit.
        if (out.textW + in.glyphW + in.popupW + spacing > in.width - 4)
            out.textW = in.width - 4 - spacing - in.glyphW - in.popupW;
        out.glyphY = (in.height - in.glyphH) / 2;
        out.textY = (in.height - in.textH) / 2;
        // Uses the possibly shortened caption width, so centring matches what will be drawn.
        const int total = in.glyphW + out.textW + in.popupW + spacing;
        if (in.layout == blBitmapLeft) {
            switch (in.alignment) {
            case taLeftJustify:
                out.glyphX = kButtonEdge;
                out.textX = kButtonEdge + in.glyphW + spacing;
                break;
            case taRightJustify:
                // The caption sits flush against the popup room with the glyph before it. Only the
                // glyph is clamped at the edge, so a long caption can still push to the left.
                out.textX = in.width - in.popupW - out.textW - kButtonEdge;
                out.glyphX = IntMax(kButtonEdge, out.textX - in.glyphW - spacing);
                break;
            case taCenter:
                // The whole row is centred. With width 60 and total 56, glyphX = 2 and the caption
                // follows after glyph and spacing.
                out.glyphX = (in.width - total) / 2;
                out.textX = out.glyphX + in.glyphW + spacing;
                break;
            }
            if (pinned)
                out.glyphX = -in.margin - 2 - in.glyphW;
        } else {
            switch (in.alignment) {
            case taLeftJustify:
                out.textX = kButtonEdge;
                // Left-justified mirror: the caption starts at the edge and the glyph follows it.
                out.glyphX = kButtonEdge + out.textW + spacing;
                break;
            case taRightJustify:
                out.glyphX = in.width - in.popupW - in.glyphW - kButtonEdge;
                // The glyph sits against the popup room and the caption is placed before it,
                // clamped at kButtonEdge.
                out.textX = IntMax(kButtonEdge, out.glyphX - out.textW - spacing);
                break;
            case taCenter:
                out.textX = (in.width - total) / 2;
                out.glyphX = out.textX + out.textW + spacing;
                break;
            }
            if (pinned)
                out.glyphX = in.width + in.margin + 2;
        }
        break;
    }
    }
    return out;
}
