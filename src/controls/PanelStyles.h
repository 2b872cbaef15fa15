#pragma once
// Value sets of the gradient panel's look (TqmPanel and its painter).

#include <QMetaType>

// How the panel's face is filled.
enum TRzVisualStyle {
    vsClassic,   // flat fill in the panel colour
    vsWinXP,     // flat fill in the panel colour (themed look of the desktop)
    vsGradient,  // a gradient, see TRzGradientColorStyle
};

// Where the gradient's two colours come from.
enum TRzGradientColorStyle {
    gcsSystem,    // derived from the palette's button-face colour
    gcsMSOffice,  // an Office-like blue scheme
    gcsCustom,    // GradientColorStart to GradientColorStop
};

// The shape of the gradient.  "Horizontal" kinds run in bands across the
// panel (the colour changes from top to bottom), "vertical" kinds in columns.
enum TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,     // start colour at the top, stop colour at the bottom
    gdHorizontalCenter,  // start colour at top and bottom, stop colour in the middle
    gdHorizontalBox,
    gdVerticalEnd,  // start colour at the left, stop colour at the right
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox,
};

// The panel's outer border.
enum TFrameStyle {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,  // thin sunken frame of a status-bar panel
    fsPopup,
};

Q_DECLARE_METATYPE(TRzVisualStyle)
Q_DECLARE_METATYPE(TRzGradientColorStyle)
Q_DECLARE_METATYPE(TGradientDirection)
Q_DECLARE_METATYPE(TFrameStyle)
