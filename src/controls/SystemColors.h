#pragma once
// Colour values of the custom controls and their resolution to Qt colours.
//
// Controls keep colours as TColor (see util/ColorRoutines.h): an RGB value, a
// system colour (negative: $FF000000 or'ed with the system colour index) or
// clNone.  System colours resolve through the application's QPalette, so the
// controls follow the desktop theme.

#include <QColor>

#include "util/ColorRoutines.h"

// "No colour given": properties holding it switch the matching drawing off or
// to its automatic choice.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// System colours.  The index in the low byte follows the classic desktop
// colour numbering; TColor is signed, so the values are negative.
constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);
constexpr TColor SystemColor(int index)
{
    return kSystemColorFlag | index;
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr bool IsSystemColor(TColor c)
{
    return c < 0;
}

// Resolves a colour to its RGB value: system colours become the current
// colour of their palette role in the application palette.  clNone and
// clDefault resolve to black, as no colour can stand for them.
TColor ColorToRGB(TColor color);

// The Qt colour for a TColor (system colours resolved as above).
QColor ToQColor(TColor color);

// The TColor (an RGB value) for a Qt colour; the alpha channel is dropped.
TColor FromQColor(const QColor& color);
