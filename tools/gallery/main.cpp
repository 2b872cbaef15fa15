// Gallery of the custom controls: every explorer-button state and every panel
// style side by side, for a person to look at.
//
//   qm_gallery            shows the window
//   qm_gallery shot.png   writes a picture of the window and quits
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "GalleryGlyphs.h"
#include "controls/explbtn.h"
#include "controls/qmPanel.h"

namespace {

// Sends a synthetic enter event at local point (5, 5), with the global position taken from
// mapToGlobal, so the widget gets the same event as when the pointer moves onto it; no leave event
// ever follows.
void Hover(QWidget* w)
{
    const QPointF p(5, 5);
    QEnterEvent ev(p, p, w->mapToGlobal(p));
    QCoreApplication::sendEvent(w, &ev);
}

// Hovers first, then sends a left-button press at the same point; no release is ever sent, so the
// button stays in the middle of a click for as long as the window is shown.
void HoldPressed(QWidget* w)
{
    Hover(w);
    const QPointF p(5, 5);
    QMouseEvent ev(QEvent::MouseButtonPress, p, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

// Labels are centred and use a 7-point copy of the font inherited from the parent.
QLabel* Label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(7);
    l->setFont(f);
    return l;
}

// Every gallery button gets a fixed size, then its glyph, caption and options in that order; the
// default options give popup mark, bevel and border, and callers pass their own set for other
// looks.
TExplorerButton* Button(QWidget* parent, int w, int h, const QString& caption, const QImage& glyph,
                        TExplorerButtonOptions options = boPopupMark | boShowBevel | boShowBorder)
{
    auto* b = new TExplorerButton(parent);
    b->setFixedSize(w, h);
    b->SetBitmap(glyph);
    b->SetCaption(caption);
    b->SetOptions(options);
    return b;
}

// A gradient panel holding one row of labelled buttons.
TqmPanel* ButtonRow(QWidget* parent, const QString& title,
                    const QList<std::pair<QString, TExplorerButton*>>& (*build)(QWidget*))
{
    // The title spans both grid rows in column 0; each button goes in row 0 and its name in row 1
    // of the next column from 1 on. build fills the shared g_cells and returns a reference to it,
    // so the list is read here at once, before another builder clears it.
    auto* panel = new TqmPanel(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(Label(title, panel), 0, 0, 2, 1);
    const auto& cells = build(panel);
    int col = 1;
    for (const auto& [name, button] : cells) {
        grid->addWidget(button, 0, col, Qt::AlignCenter);
        grid->addWidget(Label(name, panel), 1, col, Qt::AlignCenter);
        ++col;
    }
    return panel;
}

// Shared result of the row builders; each builder clears it first, so it only holds the cells of
// the latest call.
QList<std::pair<QString, TExplorerButton*>> g_cells;
// Menu for the drop-down button; null until main creates it.
QMenu* g_menu = nullptr;

const QList<std::pair<QString, TExplorerButton*>>& StateRow(QWidget* p)
{
    g_cells.clear();
    const QImage glyph = ArrowGlyph(24, QColor(30, 150, 60));
    auto add = [&](const QString& name, TExplorerButton* b) { g_cells.append({name, b}); };
    add("away", Button(p, 28, 45, "Go", glyph));
    // "hover" and "pressed" start like "away"; their look comes from the events sent by the timer
    // below.
    auto* hover = Button(p, 28, 45, "Go", glyph);
    add("hover", hover);
    auto* pressed = Button(p, 28, 45, "Go", glyph);
    add("pressed", pressed);
    auto* down = Button(p, 28, 45, "Go", glyph);
    // The latched "down" state uses group index 1, which is set before SetDown(true).
    down->SetGroupIndex(1);
    down->SetDown(true);
    add("down", down);
    auto* disabled = Button(p, 28, 45, "Go", glyph);
    disabled->SetEnabled(false);
    add("disabled", disabled);
    // The palette glyph is shown enabled here and disabled in the next cell, so 8-bit images are
    // drawn in both states.
    auto* pal = Button(p, 28, 45, "Go", PaletteGlyph(24));
    add("8-bit", pal);
    auto* palOff = Button(p, 28, 45, "Go", PaletteGlyph(24));
    palOff->SetEnabled(false);
    add("8-bit dis.", palOff);
    auto* mono = Button(p, 28, 45, "Go", glyph, boMonoDisplay | boShowBevel | boShowBorder);
    add("mono", mono);
    add("swap",
        Button(p, 28, 28, "Swap", SwapGlyph(24), boIconOnly | boPopupMark | boShowBevel | boShowBorder));
    // A wider, shorter button with the glyph on the left and zero margin; the caption starts with
    // a space and has an ampersand before the R.
    auto* repair = Button(p, 67, 21, " &Repair", ArrowGlyph(16, QColor(180, 60, 40)),
                          boPopupMark | boShowBevel | boShowBorder | boAlwaysBevel);
    repair->SetLayout(blBitmapLeft);
    repair->SetMargin(0);
    add("repair", repair);
    // A zero-delay timer only fires once app.exec runs, which is after window.show() has laid the
    // buttons out, so mapToGlobal gives real positions when the events are sent.
    QTimer::singleShot(0, [hover, pressed] {
        Hover(hover);
        HoldPressed(pressed);
    });
    return g_cells;
}

const QList<std::pair<QString, TExplorerButton*>>& FeatureRow(QWidget* p)
{
    g_cells.clear();
    const QImage glyph = ArrowGlyph(16, QColor(40, 90, 200));
    auto add = [&](const QString& name, TExplorerButton* b) { g_cells.append({name, b}); };
    auto* menu = Button(p, 70, 24, "Menu", glyph);
    menu->SetLayout(blBitmapLeft);
    // FeatureRow is only called after main has created g_menu; called earlier, this would pass
    // null.
    menu->SetDropDownMenu(g_menu);
    add("drop-down", menu);
    // The gauge has no glyph; value 60 against a maximum of 100 is the fill named in the "gauge
    // 60%" label.
    auto* gauge = Button(p, 90, 24, "Gauge", QImage(), boGauge | boShowBevel | boShowBorder | boAlwaysBevel);
    gauge->SetGaugeColor(RGBColor(120, 200, 120));
    gauge->SetGaugeMax(100);
    gauge->SetGaugeVal(60);
    add("gauge 60%", gauge);
    // 24 x 45 px, taller than wide and without a caption, filled to 35 of 100.
    auto* vgauge = Button(p, 24, 45, "", QImage(), boGauge | boShowBevel);
    vgauge->SetGaugeColor(RGBColor(230, 160, 60));
    vgauge->SetGaugeMax(100);
    vgauge->SetGaugeVal(35);
    add("vertical", vgauge);
    auto* colour = Button(p, 70, 24, "Colour", glyph, boShowBevel | boAlwaysBevel);
    colour->SetLayout(blBitmapLeft);
    colour->SetButtonColor(RGBColor(255, 240, 200));
    colour->SetBorderColor(RGBColor(200, 0, 0));
    add("colour+frame", colour);
    auto* inset = Button(p, 70, 24, "Inset", glyph, boInset | boShowBevel | boAlwaysBevel);
    inset->SetLayout(blBitmapRight);
    inset->SetButtonColor(clBtnFace);
    add("inset", inset);
    add("text only", Button(p, 70, 24, "Text only", glyph, boTextOnly | boShowBevel | boAlwaysBevel));
    auto* bottom = Button(p, 40, 45, "Bot", glyph, boShowBevel | boAlwaysBevel);
    bottom->SetLayout(blBitmapBottom);
    add("glyph below", bottom);
    // The 60 px width is narrower than this caption, which gives the case labelled "ellipsis".
    auto* longer = Button(p, 60, 24, "A much longer caption", QImage(), boShowBevel | boAlwaysBevel);
    add("ellipsis", longer);
    auto* two = Button(p, 60, 24, "", glyph, boTwoIcons | boShowBevel | boAlwaysBevel);
    // With boTwoIcons a second, red glyph is given as the disabled bitmap.
    two->SetDisabledBitmap(ArrowGlyph(16, QColor(200, 40, 40)));
    add("two icons", two);
    return g_cells;
}

TqmPanel* PanelCell(QWidget* parent, const QString& name, TRzGradientColorStyle style,
                    TGradientDirection direction, TFrameStyle border)
{
    auto* panel = new TqmPanel(parent);
    panel->setFixedSize(92, 56);
    panel->SetGradientColorStyle(style);
    panel->SetGradientDirection(direction);
    panel->SetBorderOuter(border);
    // Start and stop colours are only set for gcsCustom; the other styles keep their own colours.
    if (style == gcsCustom) {
        panel->SetGradientColorStart(RGBColor(255, 250, 230));
        panel->SetGradientColorStop(RGBColor(230, 150, 60));
    }
    panel->SetCaption(name);
    return panel;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls gallery"));
    // Sized in pixels, not points, so the text does not scale with the screen's DPI setting.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    window.setFont(font);
    // Must exist before the feature row is built, since FeatureRow hands g_menu to its drop-down
    // button; its parent is the window, so it is deleted with it.
    g_menu = new QMenu(&window);
    g_menu->addAction(QStringLiteral("First"));

    auto* root = new QVBoxLayout(&window);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);
    root->addWidget(ButtonRow(&window, QStringLiteral("states"), StateRow));
    root->addWidget(ButtonRow(&window, QStringLiteral("features"), FeatureRow));

    auto* panels = new QWidget(&window);
    auto* grid = new QGridLayout(panels);
    grid->setSpacing(4);
    // Row 0 has one Office-style, borderless panel per gradient direction, ten columns in all.
    const std::pair<const char*, TGradientDirection> directions[] = {
        {"HorzEnd", gdHorizontalEnd}, {"HorzCenter", gdHorizontalCenter}, {"HorzBox", gdHorizontalBox},
        {"VertEnd", gdVerticalEnd},   {"VertCenter", gdVerticalCenter},   {"VertBox", gdVerticalBox},
        {"DiagUp", gdDiagonalUp},     {"DiagDown", gdDiagonalDown},       {"Square", gdSquareBox},
        {"BigSquare", gdBigSquareBox}};
    int col = 0;
    for (const auto& [name, dir] : directions)
        grid->addWidget(PanelCell(panels, name, gcsMSOffice, dir, fsNone), 0, col++);
    // Row 1 shows colour styles and border styles; col restarts at 0, and after these seven
    // entries the flat and transparent cells take columns 7 and 8.
    const std::tuple<const char*, TRzGradientColorStyle, TFrameStyle> styles[] = {
        {"Office", gcsMSOffice, fsNone},   {"System", gcsSystem, fsNone},
        {"Custom", gcsCustom, fsNone},     {"fsStatus", gcsMSOffice, fsStatus},
        {"fsRaised", gcsSystem, fsRaised}, {"fsLowered", gcsSystem, fsLowered},
        {"fsGroove", gcsCustom, fsGroove}};
    col = 0;
    for (const auto& [name, style, border] : styles)
        grid->addWidget(PanelCell(panels, name, style, gdHorizontalEnd, border), 1, col++);
    auto* flat = PanelCell(panels, QStringLiteral("vsWinXP"), gcsSystem, gdHorizontalEnd, fsFlat);
    flat->SetUseGradients(false);
    grid->addWidget(flat, 1, col++);
    // A transparent status-framed panel on a gradient one, as in the main window.
    auto* outer = PanelCell(panels, QString(), gcsMSOffice, gdHorizontalEnd, fsNone);
    // Placing the 76 x 40 child at (8, 8) in the 92 x 56 cell leaves 8 px on every side: (92 - 76)
    // / 2 = 8 and (56 - 40) / 2 = 8.
    auto* inner = new TqmPanel(outer);
    inner->setGeometry(8, 8, 76, 40);
    inner->SetTransparent(true);
    inner->SetBorderOuter(fsStatus);
    inner->SetCaption(QStringLiteral("transparent"));
    grid->addWidget(outer, 1, col++);
    root->addWidget(panels);

    window.show();
    // The picture is taken 300 ms after the loop starts, after the zero-delay hover and press
    // timer has run. The window is captured by reference, which holds because it outlives
    // app.exec. save picks the format from the file extension, and quit makes exec return.
    if (argc > 1) {
        const QString file = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(300, [&window, file] {
            window.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
