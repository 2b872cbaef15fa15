#pragma once
// The window's panels and explorer-style buttons, made with the window's
// settings: panels are plain widgets to the window (TqmPanel behind them),
// buttons are TExplorerButtons.

#include <QPixmap>
#include <QString>

class QWidget;
class TExplorerButton;

// The outer border of a panel: none, or the thin sunken status-panel frame.
enum class TPanelBorder { None, Status };

// A gradient panel in the Office look.  A transparent one shows its
// parent's background.
QWidget* NewPanel(QWidget* Parent, const QString& Name, bool Transparent, TPanelBorder Border);

// Where a button's glyph stands; IconOnly shows no caption.
enum class TGlyphLayout { Top, Left, IconOnly };

struct TButtonLook {
    QString Caption;
    QPixmap Glyph;
    TGlyphLayout Layout = TGlyphLayout::Top;
    bool BoldCaption = false;
    bool AlwaysBevel = false;  // raised also while the pointer is away
    int Margin = 0;            // between glyph and caption
    QString Hint;
};

// An explorer-style button of a fixed size.
TExplorerButton* NewExplorerButton(QWidget* Parent, const QString& Name, const TButtonLook& Look, QSize Size);
