/*
 * Turns TColor values into RGB values and QColors. A system colour (negative) maps its low byte
 * through a fixed table to a palette group and role, then reads that colour from the application
 * palette at call time, so the result follows the current theme. A plain RGB value is masked to
 * its low 24 bits. ToQColor goes through ColorToRGB, and FromQColor packs a QColor back into a
 * TColor with RGBColor, which ColorToRGB also uses for palette colours.
 */
#include "controls/SystemColors.h"

#include <QApplication>
#include <QPalette>

namespace {

// The palette colour group and role that one system colour index reads from.
struct RoleOf {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Which palette role stands for each system colour index.
RoleOf PaletteRoleFor(int index)
{
    using P = QPalette;
    // Several indices share one role; for example 0, 10 and 15 all read the active Button colour.
    switch (index) {
    case 0:
        return {P::Active, P::Button};  // clScrollBar
    case 1:
        return {P::Active, P::Window};  // clBackground
    case 2:
        return {P::Active, P::Highlight};  // clActiveCaption
    case 3:
        return {P::Inactive, P::Highlight};  // clInactiveCaption
    case 4:
        return {P::Active, P::Window};  // clMenu
    case 5:
        return {P::Active, P::Base};  // clWindow
    case 6:
        return {P::Active, P::Shadow};  // clWindowFrame
    case 7:
        return {P::Active, P::WindowText};  // clMenuText
    case 8:
        return {P::Active, P::WindowText};  // clWindowText
    case 9:
        return {P::Active, P::HighlightedText};  // clCaptionText
    case 10:
        return {P::Active, P::Button};  // clActiveBorder
    case 11:
        return {P::Inactive, P::Button};  // clInactiveBorder
    case 12:
        return {P::Active, P::Mid};  // clAppWorkSpace
    case 13:
        return {P::Active, P::Highlight};  // clHighlight
    case 14:
        return {P::Active, P::HighlightedText};  // clHighlightText
    case 15:
        return {P::Active, P::Button};  // clBtnFace
    case 16:
        return {P::Active, P::Dark};  // clBtnShadow
    case 17:
        return {P::Disabled, P::Text};  // clGrayText
    case 18:
        return {P::Active, P::ButtonText};  // clBtnText
    case 19:
        return {P::Inactive, P::HighlightedText};  // clInactiveCaptionText
    case 20:
        return {P::Active, P::Light};  // clBtnHighlight
    case 21:
        return {P::Active, P::Shadow};  // cl3DDkShadow
    case 22:
        return {P::Active, P::Midlight};  // cl3DLight
    case 23:
        return {P::Active, P::ToolTipText};  // clInfoText
    case 24:
        return {P::Active, P::ToolTipBase};  // clInfoBk
    // Indices with no entry read the active Button colour, the same as clBtnFace.
    default:
        return {P::Active, P::Button};
    }
}

}  // namespace

TColor ColorToRGB(TColor color)
{
    // clNone and clDefault are positive, so they must be caught before the system-colour test;
    // otherwise masking would turn clNone (0x1FFFFFFF) into 0xFFFFFF, which is white.
    if (color == clNone || color == clDefault)
        return clBlack;
    // Masking drops any high byte, so 0x12345678 resolves to 0x345678.
    if (!IsSystemColor(color))
        return color & 0xFFFFFF;
    // Only the low byte is the index: clBtnFace is 0xFF00000F, which gives 15 and so the active
    // Button colour. The palette is read on every call, with no caching.
    const RoleOf r = PaletteRoleFor(color & 0xFF);
    return FromQColor(QApplication::palette().color(r.group, r.role));
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // The three-component QColor constructor gives full opacity.
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

TColor FromQColor(const QColor& color)
{
    return RGBColor(color.red(), color.green(), color.blue());
}
