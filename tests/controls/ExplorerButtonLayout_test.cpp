/*
 * Table test of LayoutButton, which places the caption and glyph inside a button and says how wide
 * the caption may be. Input fills a ButtonLayoutInput from positional arguments in a fixed order.
 * Every case carries its name so that a failed field can be traced to its case. The cases cover
 * the four glyph positions, the three alignments, a reserved popup mark, negative margins marked
 * pinned, a caption that must be cut, and buttons with no glyph.
 */
#include <gtest/gtest.h>

#include "controls/ExplorerButtonLayout.h"

namespace {

struct LayoutCase {
    const char* name;
    ButtonLayoutInput in;
    ButtonLayout expected;
};

// hasGlyph defaults to true. Only the text-only cases pass false, and they also pass a zero glyph
// size.
ButtonLayoutInput Input(int w, int h, int textW, int textH, int glyphW, int glyphH, int popupW, int spacing,
                        int margin, TAlignment a, TExplorerButtonLayout l, bool hasGlyph = true)
{
    ButtonLayoutInput in;
    in.width = w;
    in.height = h;
    in.textW = textW;
    in.textH = textH;
    in.glyphW = glyphW;
    in.glyphH = glyphH;
    in.popupW = popupW;
    in.spacing = spacing;
    in.margin = margin;
    in.alignment = a;
    in.layout = l;
    in.hasGlyph = hasGlyph;
    return in;
}

TEST(LayoutButton, Cases)
{
    // Traced from the go case: glyph, gap and caption stack 24 + 0 + 13 = 37 high, so the glyph
    // sits at (45 - 37) / 2 = 4 and the caption at 4 + 24 = 28. Horizontally they sit at (28 - 24)
    // / 2 = 2 and (28 - 14) / 2 = 7. In the cut case the caption keeps 50 - 4 - 16 - 2 = 28
    // pixels, and the block lands at (50 - 46) / 2 = 2. Justified captions keep 3 pixels from the
    // edge, as in 60 - 20 - 3 = 37. A reserved mark of 12 shrinks the centring width, as in (80 -
    // 12 - 20) / 2 = 24.
    const LayoutCase cases[] = {
        // The Go button: 28 x 45, 24 x 24 glyph, two letters (14 x 13), margin 0:
        // glyph at x = 2, caption directly below it.
        {"go", Input(28, 45, 14, 13, 24, 24, 0, 0, 0, taCenter, blBitmapTop), {7, 28, 2, 4, 14}},
        // Same with a drop-down mark reserved.
        {"go+mark", Input(28, 45, 14, 13, 24, 24, 12, 0, 0, taCenter, blBitmapTop), {3, 28, -4, 4, 14}},
        {"top left", Input(60, 50, 20, 13, 16, 16, 0, 2, 2, taLeftJustify, blBitmapTop), {3, 27, 3, 9, 20}},
        {"top right",
         Input(60, 50, 20, 13, 16, 16, 0, 2, 2, taRightJustify, blBitmapTop),
         {37, 27, 41, 9, 20}},
        {"top pinned", Input(60, 50, 20, 13, 16, 16, 0, 2, -5, taCenter, blBitmapTop), {20, 27, 22, -13, 20}},
        {"bottom", Input(60, 50, 20, 13, 16, 16, 0, 2, 2, taCenter, blBitmapBottom), {20, 9, 22, 24, 20}},
        {"bottom pinned",
         Input(60, 50, 20, 13, 16, 16, 0, 2, -5, taCenter, blBitmapBottom),
         {20, 9, 22, 47, 20}},
        // The Repair button: 67 x 21, 16 x 16 glyph left of " Repair".
        {"repair", Input(67, 21, 40, 13, 16, 16, 0, 0, 0, taCenter, blBitmapLeft), {21, 4, 5, 2, 40}},
        {"left, caption cut",
         Input(50, 21, 60, 13, 16, 16, 0, 2, 2, taCenter, blBitmapLeft),
         {20, 4, 2, 2, 28}},
        {"left right-aligned",
         Input(80, 21, 20, 13, 16, 16, 12, 2, 2, taRightJustify, blBitmapLeft),
         {45, 4, 27, 2, 20}},
        {"left pinned",
         Input(80, 21, 20, 13, 16, 16, 0, 2, -6, taLeftJustify, blBitmapLeft),
         {21, 4, -12, 2, 20}},
        {"right", Input(80, 21, 20, 13, 16, 16, 0, 2, 2, taLeftJustify, blBitmapRight), {3, 4, 25, 2, 20}},
        {"right centred",
         Input(80, 21, 20, 13, 16, 16, 0, 2, 2, taCenter, blBitmapRight),
         {21, 4, 43, 2, 20}},
        {"right pinned",
         Input(80, 21, 20, 13, 16, 16, 0, 2, -6, taRightJustify, blBitmapRight),
         {39, 4, 76, 2, 20}},
        {"text only centred",
         Input(80, 21, 20, 13, 0, 0, 12, 2, 2, taCenter, blBitmapTop, false),
         {24, 4, 0, 0, 20}},
        {"text only right",
         Input(80, 21, 20, 13, 0, 0, 0, 2, 2, taRightJustify, blBitmapTop, false),
         {57, 4, 0, 0, 20}},
        {"text only too wide",
         Input(30, 21, 26, 13, 0, 0, 12, 2, 2, taCenter, blBitmapTop, false),
         {3, 4, 0, 0, 26}},
    };
    // Each field is compared on its own, so a failure names the field as well as the case.
    for (const LayoutCase& c : cases) {
        const ButtonLayout got = LayoutButton(c.in);
        EXPECT_EQ(got.textX, c.expected.textX) << c.name;
        EXPECT_EQ(got.textY, c.expected.textY) << c.name;
        EXPECT_EQ(got.glyphX, c.expected.glyphX) << c.name;
        EXPECT_EQ(got.glyphY, c.expected.glyphY) << c.name;
        EXPECT_EQ(got.textW, c.expected.textW) << c.name;
    }
}

}  // namespace
