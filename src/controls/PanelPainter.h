#pragma once
// Painting of the gradient panel's face and border, free of any widget: it
// draws into a QPainter from a plain description of the panel's look.

#include <QColor>
#include <QRect>
#include <QString>

#include "controls/PanelStyles.h"
#include "util/ColorRoutines.h"

class QPainter;

struct PanelLook {
    TRzVisualStyle visualStyle = vsGradient;
    TRzGradientColorStyle gradientColorStyle = gcsMSOffice;
    TGradientDirection gradientDirection = gdHorizontalEnd;
    TColor color = 0;               // panel colour (flat styles, gcsSystem)
    TColor gradientColorStart = 0;  // gcsCustom only
    TColor gradientColorStop = 0;   // gcsCustom only; clNone uses `color`
    TFrameStyle borderOuter = fsNone;
    bool transparent = false;  // leave the face to what lies beneath
    QString caption;
    QColor fontColor;
};

// The two colours of a gradient in the given colour style.
struct GradientColors {
    QColor start;
    QColor stop;
};
GradientColors GradientColorsFor(const PanelLook& look);

// Width of the border in pixels on each side (0, 1 or 2).
int BorderWidthOf(TFrameStyle style);

// Fills `rect` with a gradient from `start` to `stop` in the given shape.
void PaintGradient(QPainter& painter, const QRect& rect, const QColor& start, const QColor& stop,
                   TGradientDirection direction);

// Draws the outer border inside `rect`.
void PaintBorder(QPainter& painter, const QRect& rect, TFrameStyle style);

// Paints a whole panel: face (unless transparent), border, centred caption.
void PaintPanel(QPainter& painter, const QRect& rect, const PanelLook& look);
