#pragma once
// The explorer button's picture, built from a plain description of the
// button (no widget involved): glyph and caption layout, bevels, down
// pattern, gauge, drop-down mark, frame and the disabled look.
//
// The caller supplies the parent's background through `copyParentBackground`
// (it paints the area behind the button into the painter, in button
// coordinates); painting then runs on the caller's off-screen image.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

#include "controls/ExplorerButtonLayout.h"
#include "controls/ExplorerButtonTypes.h"
#include "util/ColorRoutines.h"

class QPainter;
class TImageList;

struct ExplorerButtonPaintState {
    QSize size;
    QFont font;
    QColor fontColor;  // colour of the button's font
    QString caption;
    TAlignment alignment = taCenter;
    TExplorerButtonLayout layout = blBitmapTop;
    TExplorerButtonOptions options;
    TBevelStyle bevelStyle = bsRaised;
    bool wordWrap = false;
    int margin = 2;
    bool enabled = true;
    bool focused = false;  // keyboard focus: the hot look and a dotted focus mark
    bool down = false;
    bool pressed = false;
    bool mouseInside = false;
    bool showDownPattern = true;
    bool hasDropDownMenu = false;
    TColor buttonColor = 0;
    TColor gaugeColor = 0;
    TColor borderColor = 0;
    TColor unselectedFontColor = 0;
    int gaugeMax = 0;
    int gaugeVal = 0;
    QImage bitmap;
    QImage noFocusBitmap;
    QImage disabledBitmap;
    QImage shadedImage;
    const TImageList* images = nullptr;
    int imageIndex = -1;
    std::function<void(QPainter&)> copyParentBackground;
};

// Positions worked out for one paint (exposed for tests and hit tests).
struct ExplorerButtonGeometry {
    bool hasText = false;
    bool hasGlyph = false;
    int spacing = 0;
    int textW = 0, textH = 0;
    int glyphW = 0, glyphH = 0;
    int popupW = 0;
    ButtonLayout layout;
    QRect captionRect;
};

// Measures and places glyph and caption with the painter's current font.
ExplorerButtonGeometry MeasureExplorerButton(QPainter& p, const ExplorerButtonPaintState& s);

// The gauge rectangle of a button of `size` (horizontal when wider than
// high, else vertical, filling from the bottom).
QRect GaugeRect(QSize size, int gaugeInset, int gaugeMax, int gaugeVal);

// Paints the whole button into `p` (the target is the button's size).
// Answers InnerRect: the area inside the inset edge (enabled paints only).
QRect PaintExplorerButton(QPainter& p, const ExplorerButtonPaintState& s);
