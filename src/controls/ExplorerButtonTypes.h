#pragma once
// Value sets of the explorer-style button (TExplorerButton) and its painter.

#include <QFlags>
#include <QMetaType>

// Horizontal placement of glyph and caption.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Which way the bevel is lit: raised buttons have the highlight top-left.
enum TBevelStyle { bsLowered, bsRaised };

// Where the glyph stands relative to the caption.
enum TExplorerButtonLayout { blBitmapTop, blBitmapBottom, blBitmapLeft, blBitmapRight };

// Thresholds of the generated shaded ("no focus") glyph.
enum TExplorerButtonShadingType { stLight, stMedium, stDark };

// Button options (a set).
enum TExplorerButtonOption {
    boMonoDisplay = 1 << 0,  // pointer away: show NoFocusBitmap or the shaded glyph
    boIconOnly = 1 << 1,     // no caption; the caption becomes the hint
    boPopupMark = 1 << 2,    // with a drop-down menu: a down-arrow mark at the right
    boShowBevel = 1 << 3,    // draw the bevel at all
    boShowBorder = 1 << 4,   // black one-pixel frame around the bevel
    boAlwaysBevel = 1 << 5,  // raised bevel also while the pointer is away
    boTextOnly = 1 << 6,     // no glyph
    boInset = 1 << 7,        // one-pixel sunken edge around the whole button
    boSeperator = 1 << 8,    // no down pattern, pressed look or unselected colour
    boTwoIcons = 1 << 9,     // DisabledBitmap drawn as a second glyph
    boGauge = 1 << 10,       // draw the gauge in GaugeColor
};
Q_DECLARE_FLAGS(TExplorerButtonOptions, TExplorerButtonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExplorerButtonOptions)

Q_DECLARE_METATYPE(TAlignment)
Q_DECLARE_METATYPE(TBevelStyle)
Q_DECLARE_METATYPE(TExplorerButtonLayout)
Q_DECLARE_METATYPE(TExplorerButtonShadingType)
