/*
 * Checks the button drawing helpers by painting onto small RGB32 images and reading the pixels
 * back. Each image starts filled with one unlikely background colour, so any pixel that differs
 * from it was drawn. InkRange reduces one row to its first and last drawn pixel, which lets a
 * shape be checked row by row. The gauge arithmetic is checked from tables of inputs, and the
 * tests that read system colours through ToQColor call EnsureApp first.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "QtTestApp.h"
#include "controls/ButtonDrawing.h"
#include "controls/ExplorerButtonPainter.h"
#include "controls/SystemColors.h"

namespace {

// Any pixel that differs from this colour counts as ink. If a routine drew in this exact colour,
// its pixels would go unseen.
const QRgb kBack = qRgb(1, 2, 3);

QImage Canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kBack);
    return img;
}

// The x range [first, last] of pixels in `row` that are not the background.
std::pair<int, int> InkRange(const QImage& img, int row)
{
    // The pair (-1, -1) means the row holds no ink, as in the rows just above and below the popup
    // mark.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, row) != kBack) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(GaugeScale, EndsAndMiddle)
{
    struct Case {
        std::int64_t value, span, maximum, expected;
    };
    // Worked cases: 3 of maximum 4 over a span of 7 is 21 / 4 = 5.25, which truncates to 5. 999 of
    // 1000 over 100 gives 99.9, which truncates to 99. The last case multiplies 2147483646 by
    // 2147483647, a product far beyond 32 bits, before dividing by the maximum.
    const Case cases[] = {
        {5, 100, 0, 0},  // no maximum
        {1000, 100, 1000, 100},
        {5000, 100, 1000, 100},  // full at or above the maximum
        {0, 100, 1000, 0},
        {-3, 100, 1000, 0},    // empty at or below zero
        {1, 100, 1000, 1},     // rounds down to 0 but shows 1
        {999, 100, 1000, 99},  // one short of full
        {500, 100, 1000, 50},
        {3, 7, 4, 5},
        {2147483647 - 1, 2147483647, 2147483647, 2147483646},  // 64-bit products
    };
    // The stream adds the failing inputs to the message, because the table loop itself gives no
    // case name.
    for (const Case& c : cases)
        EXPECT_EQ(GaugeScale(c.value, c.span, c.maximum), c.expected)
            << c.value << "/" << c.maximum << " of " << c.span;
}

TEST(GaugeRect, HorizontalFromTheLeftVerticalFromTheBottom)
{
    // Horizontal: 102 wide, inset 1 -> span 100.
    EXPECT_EQ(GaugeRect({102, 20}, 1, 1000, 1), QRect(1, 1, 1, 18));
    // 999 of 1000 over the span of 100 gives 99 pixels from x = 1. The height of 18 is 20 less the
    // inset of 1 on each side.
    EXPECT_EQ(GaugeRect({102, 20}, 1, 1000, 999), QRect(1, 1, 99, 18));
    EXPECT_EQ(GaugeRect({102, 20}, 1, 0, 0), QRect(1, 1, 100, 18));  // no maximum: all
    EXPECT_EQ(GaugeRect({102, 20}, 1, 1000, 0).width(), 0);
    // Vertical (not wider than high): fills upwards, one pixel in from the left.
    EXPECT_EQ(GaugeRect({20, 102}, 1, 1000, 500), QRect(2, 51, 17, 50));
    // Vertically the span is the 100 rows inside the inset. Half of it, 50 rows, ends at the
    // bottom edge, so it starts at 1 + 100 - 50 = 51. The width of 17 is 20 less the inset on both
    // sides and one more pixel on the left.
    EXPECT_EQ(GaugeRect({20, 102}, 1, 0, 0), QRect(2, 1, 17, 100));
}

TEST(DrawPopupMark, FourRowsOfADownwardTriangle)
{
    QImage img = Canvas(20, 20);
    {
        QPainter p(&img);
        DrawPopupMark(p, 5, 10, Qt::black);
    }
    // Called with x = 5 and y = 10, the widest row is one above y and runs seven pixels from x =
    // 5. Each row below loses a pixel at each end, down to a single pixel at x = 8.
    EXPECT_EQ(InkRange(img, 9), std::make_pair(5, 11));
    EXPECT_EQ(InkRange(img, 10), std::make_pair(6, 10));
    EXPECT_EQ(InkRange(img, 11), std::make_pair(7, 9));
    EXPECT_EQ(InkRange(img, 12), std::make_pair(8, 8));
    EXPECT_EQ(InkRange(img, 8), std::make_pair(-1, -1));
    EXPECT_EQ(InkRange(img, 13), std::make_pair(-1, -1));
}

TEST(DrawBevel, ColoursFollowStateAndStyle)
{
    EnsureApp();
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb sh = ToQColor(clBtnShadow).rgb();
    ASSERT_NE(hi, sh);
    struct Case {
        bool sunken;
        TBevelStyle style;
        QRgb topLeft;
    };
    const Case cases[] = {
        {false, bsRaised, hi}, {true, bsRaised, sh}, {false, bsLowered, sh}, {true, bsLowered, hi}};
    for (const Case& c : cases) {
        QImage img = Canvas(10, 8);
        {
            QPainter p(&img);
            DrawBevel(p, img.size(), c.sunken, 0, boShowBevel, c.style);
        }
        // On this 10 x 8 canvas the top-left colour covers the top row up to x = 8 and the left
        // column down to y = 6. The other colour covers the whole right column and the bottom row
        // from x = 1.
        const QRgb other = c.topLeft == hi ? sh : hi;
        EXPECT_EQ(img.pixel(0, 0), c.topLeft);
        EXPECT_EQ(img.pixel(0, 6), c.topLeft);  // left line runs from height - 2
        EXPECT_EQ(img.pixel(8, 0), c.topLeft);
        EXPECT_EQ(img.pixel(9, 0), other);  // right line starts at the top
        EXPECT_EQ(img.pixel(9, 7), other);
        EXPECT_EQ(img.pixel(1, 7), other);
        EXPECT_EQ(img.pixel(0, 7), kBack);  // the bottom-left corner stays open
        EXPECT_EQ(img.pixel(4, 4), kBack);
    }
}

TEST(DrawBevel, BorderGoesOutsideAndNothingWithoutShowBevel)
{
    EnsureApp();
    QImage img = Canvas(10, 8);
    {
        QPainter p(&img);
        DrawBevel(p, img.size(), false, 1, boShowBevel | boShowBorder, bsRaised);
    }
    // Border width 1 moves everything one pixel in. The black outline therefore runs around x 1..8
    // and y 1..6, and the bevel sits inside it from (2, 2).
    EXPECT_EQ(img.pixel(0, 0), kBack);  // inset 1
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 6), qRgb(0, 0, 0));  // the black outline is closed
    EXPECT_EQ(img.pixel(8, 6), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(img.pixel(7, 5), ToQColor(clBtnShadow).rgb());

    // Only boShowBorder is set here, and the result must equal a fresh canvas in every pixel.
    QImage none = Canvas(10, 8);
    {
        QPainter p(&none);
        DrawBevel(p, none.size(), false, 0, boShowBorder, bsRaised);
    }
    EXPECT_EQ(none, Canvas(10, 8));
}

TEST(DrawFrame, ClosedOutline)
{
    QImage img = Canvas(6, 5);
    {
        QPainter p(&img);
        DrawFrame(p, img.size(), Qt::red);
    }
    int red = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            red += img.pixel(x, y) == qRgb(255, 0, 0);
    // A closed one-pixel outline of 6 x 5 has two full rows of 6 and two columns of 3 between
    // them.
    EXPECT_EQ(red, 2 * 6 + 2 * 3);
    EXPECT_EQ(img.pixel(0, 4), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 2), kBack);
}

TEST(DownPattern, CheckeredFaceAndHighlight)
{
    EnsureApp();
    ReleaseDownPattern();
    // ReleaseDownPattern is called first, so the pattern checked is the one DownPattern builds
    // here. The samples show highlight where x + y is even and face where it is odd.
    const QImage& pattern = DownPattern();
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb face = ToQColor(clBtnFace).rgb();
    EXPECT_EQ(pattern.pixel(0, 0), hi);
    EXPECT_EQ(pattern.pixel(1, 1), hi);
    EXPECT_EQ(pattern.pixel(1, 0), face);
    EXPECT_EQ(pattern.pixel(6, 7), face);
}

}  // namespace
