/*
 * Checks PaintPanel and GradientColorsFor by painting a PanelLook onto a small image and sampling
 * single pixels. Paint pre-fills the image with a marker colour, so any pixel still holding it
 * after painting was never touched. Each test calls EnsureApp first, so system colours such as
 * clBtnShadow resolve through the one application's fixed style.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "QtTestApp.h"
#include "controls/PanelPainter.h"
#include "controls/SystemColors.h"

namespace {

// The default 40 x 30 size gives columns 0..39 and rows 0..29, which the pixel coordinates below
// rely on.
QImage Paint(const PanelLook& look, QSize size = {40, 30})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    QPainter p(&img);
    PaintPanel(p, img.rect(), look);
    return img;
}

TEST(PanelPainter, HorizontalEndRunsFromStartAtTopToStopAtBottom)
{
    EnsureApp();
    PanelLook look;
    look.gradientColorStyle = gcsCustom;
    look.gradientColorStart = RGBColor(255, 0, 0);
    look.gradientColorStop = RGBColor(0, 0, 255);
    const QImage img = Paint(look);
    // With the default direction, row 0 is near the start red and row 29 near the stop blue; the
    // 240 bound leaves room for interpolation.
    EXPECT_GT(qRed(img.pixel(5, 0)), 240);
    EXPECT_GT(qBlue(img.pixel(5, 29)), 240);
    EXPECT_EQ(img.pixel(0, 10), img.pixel(39, 10));  // bands across
    look.gradientDirection = gdVerticalEnd;
    const QImage v = Paint(look);
    EXPECT_GT(qRed(v.pixel(0, 5)), 240);
    EXPECT_GT(qBlue(v.pixel(39, 5)), 240);
}

TEST(PanelPainter, EveryDirectionFillsTheFace)
{
    EnsureApp();
    PanelLook look;
    // Casts each integer in this inclusive range, so every enumerator from gdDiagonalUp to
    // gdBigSquareBox is painted once.
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        look.gradientDirection = static_cast<TGradientDirection>(d);
        const QImage img = Paint(look);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_NE(img.pixel(x, y), qRgb(1, 2, 3)) << "direction " << d;
    }
}

TEST(PanelPainter, StatusBorderIsThinAndSunken)
{
    EnsureApp();
    PanelLook look;
    look.visualStyle = vsClassic;
    look.color = RGBColor(10, 20, 30);
    look.borderOuter = fsStatus;
    const QImage img = Paint(look);
    // A status border is one pixel wide: shadow on the left and top, highlight on the right and
    // bottom, and (1, 1) is already the face colour.
    EXPECT_EQ(img.pixel(0, 0), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(img.pixel(0, 15), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(img.pixel(39, 15), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(img.pixel(20, 29), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(img.pixel(1, 1), qRgb(10, 20, 30));
}

TEST(PanelPainter, TransparentPanelLeavesTheBackground)
{
    EnsureApp();
    PanelLook look;
    look.transparent = true;
    const QImage img = Paint(look);
    EXPECT_EQ(img.pixel(20, 15), qRgb(1, 2, 3));
}

TEST(PanelPainter, OfficeSchemeIgnoresCustomColours)
{
    EnsureApp();
    PanelLook look;
    look.gradientColorStart = RGBColor(255, 0, 0);
    look.gradientColorStop = RGBColor(0, 255, 0);
    const GradientColors c = GradientColorsFor(look);
    // Without gcsCustom the start and stop fields are ignored and the scheme's own colours are
    // used.
    EXPECT_NE(c.start, QColor(255, 0, 0));
    EXPECT_GT(c.start.lightness(), c.stop.lightness());  // light top, darker bottom
    look.gradientColorStyle = gcsCustom;
    EXPECT_EQ(GradientColorsFor(look).start, QColor(255, 0, 0));
    look.gradientColorStop = clNone;  // no stop colour: the panel colour
    look.color = RGBColor(9, 9, 9);
    EXPECT_EQ(GradientColorsFor(look).stop, QColor(9, 9, 9));
}

}  // namespace
