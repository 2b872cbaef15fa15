/*
 * Builds the window's gradient panels and explorer-style buttons from a few plain settings, so
 * callers never set TqmPanel or TExplorerButton options themselves. Each function creates the
 * widget under its parent, applies the settings and returns it; a button's properties are all set
 * between BeginLoading and Loaded.
 */
#include "app/WindowControls.h"

#include "controls/explbtn.h"
#include "controls/qmPanel.h"

namespace {

// The thin sunken frame is one pixel wide; the panel's children stay inside it.
constexpr int kStatusFrameWidth = 1;

}  // namespace

QWidget* NewPanel(QWidget* Parent, const QString& Name, bool Transparent, TPanelBorder Border)
{
    auto* panel = new TqmPanel(Parent);
    panel->setObjectName(Name);
    panel->SetVisualStyle(vsGradient);
    panel->SetGradientColorStyle(gcsMSOffice);
    panel->SetDockAlign(drtInside);
    panel->SetTransparent(Transparent);
    // Only the Status border gets the sunken frame, and only then are the contents margins widened
    // by the frame's width so the children stay off it.
    panel->SetBorderOuter(Border == TPanelBorder::Status ? fsStatus : fsNone);
    if (Border == TPanelBorder::Status)
        panel->setContentsMargins(kStatusFrameWidth, kStatusFrameWidth, kStatusFrameWidth, kStatusFrameWidth);
    return panel;
}

TExplorerButton* NewExplorerButton(QWidget* Parent, const QString& Name, const TButtonLook& Look, QSize Size)
{
    auto* button = new TExplorerButton(Parent);
    button->setObjectName(Name);
    // Every setter below stays between BeginLoading and this button's Loaded call.
    button->BeginLoading();
    // The popup mark, bevel and border are on for every button; AlwaysBevel and IconOnly only add
    // their flags.
    TExplorerButtonOptions options = boPopupMark | boShowBevel | boShowBorder;
    if (Look.AlwaysBevel)
        options |= boAlwaysBevel;
    if (Look.Layout == TGlyphLayout::IconOnly)
        options |= boIconOnly;
    button->SetOptions(options);
    button->SetLayout(Look.Layout == TGlyphLayout::Top ? blBitmapTop : blBitmapLeft);
    button->SetMargin(Look.Margin);
    button->SetBitmap(Look.Glyph.toImage());
    if (Look.BoldCaption) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    button->SetCaption(Look.Caption);
    button->SetHint(Look.Hint);
    // The hint is switched on only when its text is non-empty.
    button->SetShowHint(!Look.Hint.isEmpty());
    button->setFixedSize(Size);
    button->Loaded();
    return button;
}
