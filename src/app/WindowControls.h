#pragma once
// The window's panels and explorer-style buttons, made and handled through
// these few functions so that the window does not depend on the details of
// the control classes behind them (TqmPanel and TExplorerButton).

#include <QPixmap>
#include <QString>
#include <functional>

class QObject;
class QWidget;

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
QWidget* NewExplorerButton(QWidget* Parent, const QString& Name, const TButtonLook& Look, QSize Size);
// Runs `Handler` on every click of a button made by NewExplorerButton.
void OnButtonClick(QWidget* Button, QObject* Context, std::function<void()> Handler);
// The button's own enabled state (a disabled one ignores clicks).
void SetButtonEnabled(QWidget* Button, bool Enabled);
bool ButtonEnabled(const QWidget* Button);
QString ButtonCaption(const QWidget* Button);
QString ButtonHint(const QWidget* Button);
