// Stand-ins for the gradient panel and the explorer-style button: a frame
// that paints the Office-style gradient, and a flat tool button.
#include "app/WindowControls.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {

// The Office look's gradient, top to bottom.
const QColor kGradientTop(0xFF, 0xFF, 0xFF);
const QColor kGradientBottom(0xC4, 0xD8, 0xF2);

class TPanelStandIn : public QWidget {
public:
    TPanelStandIn(QWidget* Parent, bool Transparent, TPanelBorder Border)
        : QWidget(Parent), transparent_(Transparent), border_(Border)
    {
        if (border_ == TPanelBorder::Status)
            setContentsMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!transparent_) {
            QLinearGradient fill(0, 0, 0, height());
            fill.setColorAt(0, kGradientTop);
            fill.setColorAt(1, kGradientBottom);
            p.fillRect(rect(), fill);
        }
        if (border_ == TPanelBorder::Status) {
            const QRect r = rect().adjusted(0, 0, -1, -1);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }

private:
    bool transparent_;
    TPanelBorder border_;
};

class TButtonStandIn : public QToolButton {
public:
    TButtonStandIn(QWidget* Parent, bool AlwaysBevel) : QToolButton(Parent)
    {
        setAutoRaise(!AlwaysBevel);
    }
};

} // namespace

QWidget* NewPanel(QWidget* Parent, const QString& Name, bool Transparent, TPanelBorder Border)
{
    auto* panel = new TPanelStandIn(Parent, Transparent, Border);
    panel->setObjectName(Name);
    return panel;
}

QWidget* NewExplorerButton(QWidget* Parent, const QString& Name, const TButtonLook& Look, QSize Size)
{
    auto* button = new TButtonStandIn(Parent, Look.AlwaysBevel);
    button->setObjectName(Name);
    button->setText(Look.Caption);
    button->setIcon(Look.Glyph);
    button->setIconSize(Look.Glyph.size());
    switch (Look.Layout) {
    case TGlyphLayout::Top:
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case TGlyphLayout::Left:
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        break;
    case TGlyphLayout::IconOnly:
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    }
    if (Look.BoldCaption) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    button->setToolTip(Look.Hint);
    button->setFixedSize(Size);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void OnButtonClick(QWidget* Button, QObject* Context, std::function<void()> Handler)
{
    QObject::connect(static_cast<QToolButton*>(Button), &QToolButton::clicked, Context,
                     [Handler = std::move(Handler)] { Handler(); });
}

QString ButtonCaption(const QWidget* Button)
{
    return static_cast<const QToolButton*>(Button)->text();
}
