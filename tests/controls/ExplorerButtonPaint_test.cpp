// The button's picture, checked pixel by pixel.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMenu>
#include <memory>

#include "ButtonEvents.h"
#include "QtTestApp.h"
#include "controls/ButtonImages.h"
#include "controls/ExplorerButtonPainter.h"
#include "controls/explbtn.h"
#include "controls/qmPanel.h"

namespace {

// The host's fill colour. Wherever the button draws nothing, or a glyph's key colour leaves a
// hole, the rendered picture shows this colour.
const QColor kParentColor(200, 220, 240);
// KeyedImage puts this colour around a glyph, and pixels of it are left out when the glyph is
// drawn.
const QColor kKey(255, 0, 255);
// The fill colour of test glyphs. Pixels of exactly this colour locate the glyph in a picture.
const QColor kGlyph(220, 0, 0);

// The starting values are out of range, so right stays -1 and any() is false when no pixel
// matched.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

// Bounding box of pixels matching `pred` inside `area`.
template <typename Pred>
Ink Find(const QImage& img, Pred pred, QRect area = QRect())
{
    // A default QRect is null, so leaving out the area searches the whole image. The loops treat
    // right() and bottom() as inclusive, as QRect defines them.
    if (area.isNull())
        area = img.rect();
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pred(QColor(img.pixel(x, y)))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

class ButtonPaint : public ::testing::Test {
protected:
    // Every test gets a fresh host with a fixed window colour and an auto-filled background.
    // Pixels the button leaves unpainted therefore read as kParentColor.
    void SetUp() override
    {
        EnsureApp();
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        QPalette pal = host->palette();
        pal.setColor(QPalette::Window, kParentColor);
        host->setPalette(pal);
        host->resize(300, 200);
        // The host is the button's Qt parent, so the button is destroyed when the host's
        // unique_ptr is.
        button = new TExplorerButton(host.get());
        button->move(10, 10);
        // A font family may be substituted on a system that lacks it. For that reason the tests
        // work out text positions from QFontMetrics of the button's own font rather than from
        // fixed numbers.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setBold(true);
        button->setFont(f);
        host->show();
    }

    // The Go button: 28 x 45, 24 x 24 glyph above the bold caption "Go".
    void MakeGoButton()
    {
        // Margin 0 at 28 x 45 matches the go case of the layout test: the glyph sits at x = 2, and
        // glyph and caption are centred together vertically.
        button->resize(28, 45);
        button->SetBitmap(KeyedImage(24, 24, kKey, kGlyph));
        button->SetCaption(QStringLiteral("Go"));
        button->SetMargin(0);
        button->SetOptions(boPopupMark | boShowBevel | boShowBorder);
        // A blue unselected colour lets IsBlueText find the caption while the pointer is away.
        button->SetUnselectedFontColor(RGBColor(0, 0, 255));
    }

    static bool IsGlyph(QColor c) { return c == kGlyph; }
    // The text checks use loose colour bands rather than exact values, because anti-aliased text
    // edges blend with the background.
    static bool IsBlueText(QColor c) { return c.blue() > 120 && c.red() < 100 && c.green() < 100; }
    static bool IsDarkText(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }

    std::unique_ptr<QWidget> host;
    TExplorerButton* button = nullptr;
};

TEST_F(ButtonPaint, GoButtonPutsGlyphAtTwoAndCaptionDirectlyBelow)
{
    MakeGoButton();
    const QImage img = button->RenderPicture();
    const QFontMetrics fm(button->font());
    const int textH = fm.height();
    const int textW = fm.horizontalAdvance(QStringLiteral("Go"));
    // Glyph and caption stack 24 + textH high and are centred as one block in the 45 rows.
    const int glyphY = (45 - (textH + 24)) / 2;

    // The glyph's keyed border is left out: its fill spans x 3..24 (glyph at x = 2).
    const Ink glyph = Find(img, IsGlyph);
    ASSERT_TRUE(glyph.any());
    EXPECT_EQ(glyph.left, 3);
    EXPECT_EQ(glyph.right, 24);
    EXPECT_EQ(glyph.top, glyphY + 1);
    EXPECT_EQ(glyph.bottom, glyphY + 22);
    EXPECT_EQ(QColor(img.pixel(2, glyphY)), kParentColor);  // the key colour shows the parent

    // Pointer away: the caption in the unselected colour, right under the glyph.
    const Ink text = Find(img, IsBlueText);
    ASSERT_TRUE(text.any());
    EXPECT_GE(text.top, glyphY + 24);
    EXPECT_LT(text.bottom, glyphY + 24 + textH);
    // The caption is centred but kept at least 3 pixels from the left edge, the same rule the
    // layout test's go+mark case shows.
    const int textX = std::max(3, (28 - textW) / 2);
    EXPECT_GE(text.left, textX);
    EXPECT_LE(text.right, textX + textW);
    // With the pointer away, neither border nor bevel is drawn and the caption is blue, so no
    // pixel falls in the dark band.
    EXPECT_FALSE(Find(img, IsDarkText).any());
}

TEST_F(ButtonPaint, RepairButtonShowsItsBevelAlwaysAndGlyphLeftOfCaption)
{
    button->resize(67, 21);
    button->SetBitmap(KeyedImage(16, 16, kKey, kGlyph));
    button->SetCaption(QStringLiteral(" Repair"));
    button->SetLayout(blBitmapLeft);
    button->SetMargin(0);
    button->SetOptions(boPopupMark | boShowBevel | boShowBorder | boAlwaysBevel);
    const QImage img = button->RenderPicture();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));  // bevel with the pointer away
    EXPECT_EQ(img.pixel(1, 1), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(img.pixel(65, 10), ToQColor(clBtnShadow).rgb());

    // This repeats the layout rule for the expected caption width. It is cut to the 63 pixels
    // inside the bevel, then cut again so that the 16-pixel glyph fits beside it. Glyph and
    // caption are then centred as one block.
    int textW = QFontMetrics(button->font()).horizontalAdvance(QStringLiteral(" Repair"));
    textW = std::min(textW, 67 - 4);
    if (textW + 16 > 67 - 4)
        textW = 67 - 4 - 16;
    const int glyphX = (67 - (16 + textW)) / 2;
    const Ink glyph = Find(img, IsGlyph);
    // The + 1 steps over KeyedImage's one-pixel key border.
    EXPECT_EQ(glyph.left, glyphX + 1);
    EXPECT_EQ(glyph.top, (21 - 16) / 2 + 1);
    // The search stays inside the bevel, so the black border is not taken for caption ink.
    const Ink text = Find(img, IsDarkText, QRect(2, 2, 63, 17));
    ASSERT_TRUE(text.any());
    EXPECT_GE(text.left, glyphX + 16);  // caption right of the glyph, no spacing
}

TEST_F(ButtonPaint, SwapButtonIsGlyphOnly)
{
    button->resize(28, 28);
    button->SetBitmap(KeyedImage(24, 24, kKey, kGlyph));
    button->SetCaption(QStringLiteral("Swap"));
    button->SetLayout(blBitmapLeft);
    button->SetOptions(boIconOnly | boPopupMark | boShowBevel | boShowBorder);
    const QImage img = button->RenderPicture();
    const Ink glyph = Find(img, IsGlyph);
    // The 24 x 24 glyph is centred at 2 in 28 x 28, so its fill starts at 3. With boIconOnly the
    // caption appears only as the hint.
    EXPECT_EQ(glyph.left, 3);
    EXPECT_EQ(glyph.top, 3);
    EXPECT_EQ(glyph.right, 24);
    EXPECT_FALSE(Find(img, IsDarkText).any());
    EXPECT_EQ(button->Hint(), QStringLiteral("Swap"));
}

TEST_F(ButtonPaint, HoverRaisesTheBevelInsideTheBorder)
{
    MakeGoButton();
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb sh = ToQColor(clBtnShadow).rgb();
    const QImage away = button->RenderPicture();
    // Both the corner and the pixel inside it show the parent colour, so neither border nor bevel
    // is drawn while the pointer is away.
    EXPECT_EQ(QColor(away.pixel(0, 0)), kParentColor);
    EXPECT_EQ(QColor(away.pixel(1, 1)), kParentColor);

    // SendEnter delivers the event synchronously, so both MouseInside and the next picture already
    // reflect it.
    SendEnter(button);
    ASSERT_TRUE(button->MouseInside());
    const QImage over = button->RenderPicture();
    EXPECT_EQ(over.pixel(0, 0), qRgb(0, 0, 0));  // border
    EXPECT_EQ(over.pixel(27, 44), qRgb(0, 0, 0));
    EXPECT_EQ(over.pixel(1, 1), hi);  // raised: light top-left
    EXPECT_EQ(over.pixel(1, 42), hi);
    EXPECT_EQ(over.pixel(26, 1), sh);  // dark bottom-right
    EXPECT_EQ(over.pixel(5, 43), sh);
    // The caption takes the font's own colour while the pointer is over it.
    EXPECT_TRUE(Find(over, IsDarkText, QRect(0, 20, 28, 25)).any());
    EXPECT_FALSE(Find(over, IsBlueText).any());
}

TEST_F(ButtonPaint, PressedLookSinksBevelAndShiftsGlyphAndCaption)
{
    MakeGoButton();
    SendEnter(button);
    const QImage over = button->RenderPicture();
    // The press follows the enter, as in a real click. The picture taken under the pointer is the
    // reference for the shifts.
    Press(button);
    ASSERT_TRUE(button->Pressed());
    const QImage pressed = button->RenderPicture();
    EXPECT_EQ(pressed.pixel(1, 1), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(pressed.pixel(26, 5), ToQColor(clBtnHighlight).rgb());
    const Ink a = Find(over, IsGlyph), b = Find(pressed, IsGlyph);
    EXPECT_EQ(b.left, a.left + 1);
    EXPECT_EQ(b.top, a.top + 1);
    // This box, x 2..25 and y 29..42, keeps inside the bevel and below the glyph, so only caption
    // pixels are found.
    const Ink ta = Find(over, IsDarkText, QRect(2, 29, 24, 14));
    const Ink tb = Find(pressed, IsDarkText, QRect(2, 29, 24, 14));
    ASSERT_TRUE(ta.any());
    EXPECT_EQ(tb.left, ta.left + 1);
    EXPECT_EQ(tb.top, ta.top + 1);
}

TEST_F(ButtonPaint, GaugeExtent)
{
    const QColor green(0, 200, 0);
    auto isGreen = [&](QColor c) { return c == green; };
    button->SetOptions(boGauge);
    button->SetGaugeColor(FromQColor(green));
    button->resize(102, 20);

    button->SetGaugeMax(1000);
    button->SetGaugeVal(500);
    Ink g = Find(button->RenderPicture(), isGreen);
    // Without border or bevel the span is the full 102 pixels. 500 of 1000 fills 51 of them, x 0
    // to 50, over every row.
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.right, 50);
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.bottom, 19);

    button->SetGaugeVal(1);
    g = Find(button->RenderPicture(), isGreen);
    // 1 of 1000 over 102 pixels truncates to zero, and the gauge shows one pixel instead.
    EXPECT_EQ(g.right, 0);  // one pixel, never none
    button->SetGaugeVal(0);
    EXPECT_FALSE(Find(button->RenderPicture(), isGreen).any());
    button->SetGaugeVal(2000);
    // A value above the maximum fills the whole span, and so does a maximum of 0, as GaugeScale's
    // table expects.
    EXPECT_EQ(Find(button->RenderPicture(), isGreen).right, 101);
    button->SetGaugeMax(0);
    EXPECT_EQ(Find(button->RenderPicture(), isGreen).right, 101);

    // Always-bevel with border: the gauge moves two pixels in.
    button->SetOptions(boGauge | boAlwaysBevel | boShowBorder | boShowBevel);
    button->SetGaugeMax(1000);
    button->SetGaugeVal(500);
    g = Find(button->RenderPicture(), isGreen);
    // Border and bevel take two pixels on each side, leaving a span of 98. Half of it is 49 pixels
    // from x = 2, over rows 2 to 17.
    EXPECT_EQ(g.left, 2);
    EXPECT_EQ(g.top, 2);
    EXPECT_EQ(g.right, 2 + 49 - 1);
    EXPECT_EQ(g.bottom, 17);

    // Taller than wide: fills upwards from the bottom, one pixel in from the left.
    button->SetOptions(boGauge);
    button->resize(20, 102);
    // The 102 rows form the span. Half of them, rows 51 to 101, fill from the bottom.
    g = Find(button->RenderPicture(), isGreen);
    EXPECT_EQ(g.left, 1);
    EXPECT_EQ(g.right, 19);
    EXPECT_EQ(g.top, 51);
    EXPECT_EQ(g.bottom, 101);

    // No gauge without boGauge.
    button->SetOptions({});
    EXPECT_FALSE(Find(button->RenderPicture(), isGreen).any());
}

TEST_F(ButtonPaint, PopupMarkRowsOnlyWithADropDownMenu)
{
    button->resize(60, 21);
    button->SetCaption(QStringLiteral("Ab"));
    button->SetOptions(boPopupMark);
    button->SetUnselectedFontColor(RGBColor(0, 0, 255));
    const int textH = QFontMetrics(button->font()).height();
    // The caption is centred vertically, and this is its middle row. The mark's widest row turns
    // out one row above it.
    const int row = (21 - textH) / 2 + textH / 2;  // caption middle row
    const QRect markArea(48, 0, 12, 21);

    // The mark would fall in the right 12 columns. With boPopupMark alone and no menu, that area
    // stays free of blue.
    EXPECT_FALSE(Find(button->RenderPicture(), IsBlueText, markArea).any());

    QMenu menu;
    button->SetDropDownMenu(&menu);
    const QImage img = button->RenderPicture();
    auto rowInk = [&](int y) { return Find(img, IsBlueText, QRect(48, y, 12, 1)); };
    // The widest row runs from 49 to 55, seven pixels in the caption's colour. Each row below
    // loses a pixel at each end, the same shape as in the DrawPopupMark drawing test.
    EXPECT_EQ(rowInk(row - 1).left, 49);
    EXPECT_EQ(rowInk(row - 1).right, 55);
    EXPECT_EQ(rowInk(row).left, 50);
    EXPECT_EQ(rowInk(row).right, 54);
    EXPECT_EQ(rowInk(row + 1).left, 51);
    EXPECT_EQ(rowInk(row + 1).right, 53);
    EXPECT_EQ(rowInk(row + 2).left, 52);
    EXPECT_EQ(rowInk(row + 2).right, 52);
    EXPECT_FALSE(rowInk(row - 2).any());
    EXPECT_FALSE(rowInk(row + 3).any());
}

TEST_F(ButtonPaint, FrameAndSolidFace)
{
    button->resize(30, 20);
    button->SetOptions({});
    button->SetButtonColor(RGBColor(0, 128, 0));
    button->SetBorderColor(RGBColor(255, 0, 0));
    const QImage img = button->RenderPicture();
    // The border colour covers the outer one-pixel ring, including all four corners. The button
    // colour fills the face inside it.
    for (QPoint p : {QPoint(0, 0), QPoint(29, 0), QPoint(29, 19), QPoint(0, 19), QPoint(15, 0)})
        EXPECT_EQ(img.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(15, 10), qRgb(0, 128, 0));
}

TEST_F(ButtonPaint, LongCaptionIsCutWithEllipsis)
{
    const QString caption = QStringLiteral("A rather long caption");
    button->resize(40, 20);
    button->SetOptions({});
    button->SetUnselectedFontColor(RGBColor(0, 0, 255));
    button->SetCaption(caption);
    const QImage img = button->RenderPicture();
    const Ink text = Find(img, IsBlueText);
    ASSERT_TRUE(text.any());
    EXPECT_GE(text.left, 3);
    EXPECT_LT(text.right, 3 + 36);  // inside width - 4 from x = 3

    // The picture shows the caption cut to 36 pixels and ending in "...".
    const QFontMetrics fm(button->font());
    // The expected picture is built with the same font, elidedText and drawText. That makes a
    // whole-image comparison exact without fixed pixel data, whatever font is substituted. U+2026
    // is the single ellipsis character that elidedText ends with.
    const QString elided = fm.elidedText(caption, Qt::ElideRight, 36);
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    QImage expected(img.size(), QImage::Format_RGB32);
    expected.fill(kParentColor);
    {
        QPainter p(&expected);
        p.setFont(button->font());
        p.setPen(QColor(0, 0, 255));
        // The caption is expected top-left aligned in a box 36 wide at x = 3 and centred
        // vertically by (20 - height) / 2.
        p.drawText(QRect(3, (20 - fm.height()) / 2, 36, fm.height()), Qt::AlignLeft | Qt::AlignTop, elided);
    }
    EXPECT_EQ(img, expected);
}

TEST_F(ButtonPaint, MonoDisplayShowsShadedGlyphWhileAway)
{
    const QColor mid(100, 100, 100);  // sum 300: highlight with stMedium
    button->resize(40, 40);
    button->SetOptions(boMonoDisplay);
    button->SetBitmap(KeyedImage(16, 16, kKey, mid));
    // The shaded copy already exists after SetBitmap, before any picture is taken.
    ASSERT_FALSE(button->ShadedImage().isNull());
    const QImage away = button->RenderPicture();
    // (20, 20) lies inside the 16 x 16 glyph centred in 40 x 40. While the pointer is away it
    // shows the shaded copy, and under the pointer it shows the glyph's own colour.
    EXPECT_EQ(QColor(away.pixel(20, 20)), ToQColor(clBtnHighlight));
    SendEnter(button);
    EXPECT_EQ(QColor(button->RenderPicture().pixel(20, 20)), mid);
}

TEST_F(ButtonPaint, DisabledPaletteGlyphTurnsGreyTowardButtonFace)
{
    // An indexed glyph whose colour table entry 0 is the key colour, so the border filled with 0
    // stays transparent.
    QImage glyph(8, 8, QImage::Format_Indexed8);
    glyph.setColorTable({kKey.rgb(), qRgb(40, 40, 90), qRgb(250, 240, 230)});
    glyph.fill(0);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            glyph.setPixel(x, y, x < 4 ? 1 : 2);
    button->resize(30, 30);
    button->SetOptions({});
    button->SetBitmap(glyph);
    button->SetEnabled(false);
    const QImage img = button->RenderPicture();
    // Without a caption the glyph is centred alone, at (11, 11).
    const int gx = (30 - 8) / 2, gy = (30 - 8) / 2;

    int h, faceL, s;
    ColorToHLS(ColorToRGB(clBtnFace), h, faceL, s);
    auto expectedGrey = [&](QRgb c) {
        int hh, l, ss;
        ColorToHLS(RGBColor(qRed(c), qGreen(c), qBlue(c)), hh, l, ss);
        // A colour darker than the face moves three quarters of the way to the face's lightness,
        // and a lighter one moves halfway. For example, lightness 40 against a face at 200 gives
        // 200 - 160 / 4 = 160. Saturation 0 then makes the result grey.
        l = l < faceL ? faceL - (faceL - l) / 4 : faceL + (l - faceL) / 2;
        const TColor g = HLSToRGB(hh, l, 0);
        return qRgb(RedOf(g), GreenOf(g), BlueOf(g));
    };
    EXPECT_EQ(img.pixel(gx + 2, gy + 2), expectedGrey(qRgb(40, 40, 90)));
    EXPECT_EQ(img.pixel(gx + 5, gy + 5), expectedGrey(qRgb(250, 240, 230)));
    EXPECT_EQ(QColor(img.pixel(gx, gy)), kParentColor);  // transparent corner
}

TEST_F(ButtonPaint, DisabledTrueColourGlyphAndCaptionAreEmbossed)
{
    QImage glyph(10, 10, QImage::Format_RGB32);
    glyph.fill(kKey);
    QPainter(&glyph).fillRect(3, 3, 4, 4, QColor(20, 20, 20));
    button->resize(60, 40);
    button->SetOptions({});
    button->SetMargin(2);
    button->SetBitmap(glyph);
    button->SetCaption(QStringLiteral("Hi"));
    button->SetEnabled(false);
    const QImage img = button->RenderPicture();
    const QFontMetrics fm(button->font());
    // The 2 in the height is the margin set above, here the gap between glyph and caption, all
    // centred vertically as one block.
    const int glyphY = (40 - (fm.height() + 10 + 2)) / 2;
    const int glyphX = (60 - 10) / 2;
    const QRgb hi = ToQColor(clBtnHighlight).rgb();
    const QRgb sh = ToQColor(clBtnShadow).rgb();
    // The glyph's dark square covers x and y 3..6 and is drawn in the shadow colour. A highlight
    // copy sits one pixel right and down, so (7, 7), just past the square, shows highlight alone.
    EXPECT_EQ(img.pixel(glyphX + 3, glyphY + 3), sh);
    EXPECT_EQ(img.pixel(glyphX + 6, glyphY + 6), sh);
    EXPECT_EQ(img.pixel(glyphX + 7, glyphY + 7), hi);  // highlight one pixel right and down
    EXPECT_EQ(QColor(img.pixel(glyphX + 1, glyphY + 1)), kParentColor);

    // The caption band starts 12 rows below the glyph's top, 10 for the glyph plus the margin of
    // 2. Both emboss colours must appear there, and no plain dark text.
    const QRect captionArea(0, glyphY + 12, 60, fm.height() + 1);
    EXPECT_TRUE(Find(
                    img, [&](QColor c) { return c.rgb() == sh; }, captionArea)
                    .any());
    EXPECT_TRUE(Find(
                    img, [&](QColor c) { return c.rgb() == hi; }, captionArea)
                    .any());
    EXPECT_FALSE(Find(img, IsDarkText, captionArea).any());
}

TEST_F(ButtonPaint, FaceCopiesTheParentPanelsGradient)
{
    // The panels and the button are parented to the host and are destroyed with it.
    auto* panel = new TqmPanel(host.get());
    panel->setGeometry(0, 0, 200, 150);
    panel->SetGradientColorStyle(gcsCustom);
    panel->SetGradientColorStart(RGBColor(255, 0, 0));
    panel->SetGradientColorStop(RGBColor(0, 0, 255));
    auto* inner = new TqmPanel(panel);  // transparent: shows the outer panel
    inner->SetTransparent(true);
    inner->setGeometry(20, 30, 150, 100);
    auto* b = new TExplorerButton(inner);
    b->setGeometry(10, 40, 40, 30);
    b->SetOptions({});
    panel->show();

    b->hide();  // the panel's own picture, without the button on it
    const QImage panelImg = panel->grab().toImage();
    b->show();
    const QImage img = b->RenderPicture();
    for (QPoint p : {QPoint(1, 1), QPoint(20, 15), QPoint(38, 28)}) {
        // The button's origin in the outer panel is the inner panel's (20, 30) plus the button's
        // (10, 40), giving (30, 70).
        const QPoint inPanel = p + QPoint(30, 70);
        EXPECT_EQ(img.pixel(p), panelImg.pixel(inPanel)) << p.x() << "," << p.y();
    }
    EXPECT_NE(img.pixel(1, 1), img.pixel(1, 28));  // a gradient, not one colour
}

TEST(ButtonImagesTest, ShadedImageThresholds)
{
    EnsureApp();
    QImage src(5, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, kKey.rgb());
    src.setPixel(1, 0, qRgb(200, 200, 200));  // 600
    src.setPixel(2, 0, qRgb(100, 100, 100));  // 300
    src.setPixel(3, 0, qRgb(30, 20, 20));     // 70
    src.setPixel(4, 0, qRgb(10, 10, 10));     // 30
    const QRgb W = qRgb(255, 255, 255), H = ToQColor(clBtnHighlight).rgb(), S = ToQColor(clBtnShadow).rgb(),
               B = qRgb(0, 0, 0);
    struct Case {
        TExplorerButtonShadingType type;
        QRgb expected[4];
    };
    // Per type, the sums 600, 300, 70 and 30 become white, highlight or shadow, or black. A sum of
    // 300 turns white under stLight but highlight otherwise, and 70 turns black under stDark but
    // shadow otherwise.
    const Case cases[] = {{stLight, {W, W, S, B}}, {stMedium, {W, H, S, B}}, {stDark, {W, H, B, B}}};
    for (const Case& c : cases) {
        const QImage out = GenerateShadedImage(src, c.type);
        EXPECT_EQ(out.pixel(0, 0), kKey.rgb());  // the transparent colour stays
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.pixel(i + 1, 0), c.expected[i]) << "type " << c.type << " pixel " << i;
    }
}

TEST(ButtonImagesTest, MaskedDrawingLeavesOutTheCornerColour)
{
    QImage target(6, 6, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        DrawMaskedBitmap(p, KeyedImage(4, 4, kKey, Qt::black), 1, 1);
    }
    // (1, 1) and (4, 4) are the bitmap's opposite corners, both key colour, so they keep the white
    // target. The inside is drawn black.
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255));
}

// On a doubled screen the picture has twice the pixels each way, and a glyph
// made for that screen lands pixel for pixel in the same place (in the
// button's units) as its single-size original: nothing is blown up.
TEST(ButtonHighDpi, GlyphOfADoubledScreenIsDrawnPixelForPixel)
{
    EnsureApp();
    // 24 x 24 units at ratio 2: a keyed border two pixels wide, inside a
    // checkerboard of single pixels that any scaling would smear.
    QImage glyph(48, 48, QImage::Format_RGB32);
    glyph.fill(kKey);
    for (int y = 2; y < 46; ++y)
        for (int x = 2; x < 46; ++x)
            glyph.setPixel(x, y, (x + y) % 2 ? qRgb(250, 250, 250) : qRgb(0, 0, 40));
    // At ratio 2 the 48-pixel image counts as 24 units, which is what GlyphSize must report.
    glyph.setDevicePixelRatio(2);
    EXPECT_EQ(GlyphSize(glyph), QSize(24, 24));

    ExplorerButtonPaintState s;
    s.size = QSize(28, 45);
    s.options = boMonoDisplay | boShowBevel | boShowBorder;
    s.margin = 0;
    s.buttonColor = RGBColor(200, 220, 240);
    s.bitmap = glyph;
    s.shadedImage = GenerateShadedImage(glyph, stMedium);
    // Glyph only, centred: at (2, 10) in units, (4, 20) in pixels.
    const QPoint at(4, 20);
    struct Look {
        const char* name;
        bool mouseInside, enabled;
    };
    for (const Look look : {Look{"under the pointer", true, true}, Look{"pointer away (shaded)", false, true},
                            Look{"disabled (embossed)", false, false}}) {
        // One paint state is reused for every look, and only the pointer and enabled flags change
        // between them.
        s.mouseInside = look.mouseInside;
        s.enabled = look.enabled;
        // 56 x 90 pixels at ratio 2 is the 28 x 45 button in units.
        QImage picture(56, 90, QImage::Format_RGB32);
        picture.setDevicePixelRatio(2);
        picture.fill(qRgb(200, 220, 240));
        {
            QPainter p(&picture);
            PaintExplorerButton(p, s);
        }
        // Where the glyph's pixels went, in the columns the glyph covers
        // (away from the bevel): they end 48 pixels below its corner (plus
        // the embossed copy's one unit), not 96.
        Ink ink = Find(
            picture, [](QColor c) { return c != QColor(200, 220, 240); }, QRect(6, 4, 44, 82));
        ASSERT_TRUE(ink.any()) << look.name;
        EXPECT_GE(ink.top, at.y()) << look.name;
        EXPECT_LE(ink.bottom, at.y() + 47 + (look.enabled ? 0 : 2)) << look.name;
        if (look.mouseInside) {
            // Every seventh checkerboard row is compared with the source pixel for pixel. Under
            // the pointer the glyph is drawn unchanged, so any scaling would show up as a
            // mismatch.
            for (int y = 2; y < 46; y += 7)
                for (int x = 2; x < 46; ++x)
                    ASSERT_EQ(picture.pixel(at.x() + x, at.y() + y), glyph.pixel(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
