// TExplorerButton: the double-buffered paint and the parent's background.
#include <QPainter>

#include "controls/ExplorerButtonPainter.h"
#include "controls/explbtn.h"
#include "controls/qmPanel.h"

namespace {

// A widget whose own painting covers its area (so nothing behind it shows).
bool PaintsOwnBackground(const QWidget* w)
{
    if (w->isWindow() || w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    if (auto* panel = qobject_cast<const TqmPanel*>(w))
        return !panel->Transparent();
    return false;
}

// Paints `area` (in `target`'s coordinates) of `target`'s background, without
// its children, at the painter's origin; see-through widgets show what lies
// behind them first.
void RenderBackground(QWidget* target, QPainter& p, const QRect& area)
{
    if (!PaintsOwnBackground(target) && target->parentWidget())
        RenderBackground(target->parentWidget(), p, area.translated(target->pos()));
    target->setProperty(kPaintingCopyProperty, true);
    // Only widgets that fill their background get it drawn: for the others
    // the palette colour would hide what lies behind them.
    const bool fills = target->isWindow() || target->autoFillBackground();
    target->render(&p, QPoint(0, 0), QRegion(area),
                   fills ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    target->setProperty(kPaintingCopyProperty, QVariant());
}

}  // namespace

void CopyParentBackground(QWidget* control, QPainter& p)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    QPoint offset = control->pos();
    // A form hosted in a panel shows the panel's background.
    if (parent->property(kHostedFormProperty).toBool() && parent->parentWidget()) {
        offset += parent->pos();
        parent = parent->parentWidget();
    }
    p.save();
    p.setClipRect(QRect(QPoint(0, 0), control->size()));
    RenderBackground(parent, p, QRect(offset, control->size()));
    p.restore();
}

void TExplorerButton::FillPaintState(ExplorerButtonPaintState& s)
{
    s.size = size();
    s.font = font();
    s.fontColor = palette().color(QPalette::WindowText);
    s.caption = FCaption;
    s.alignment = FAlignment;
    s.layout = FLayout;
    s.options = FOptions;
    s.bevelStyle = FBevelStyle;
    s.wordWrap = FWordWrap;
    s.margin = FMargin;
    s.enabled = isEnabled();
    s.focused = hasFocus();
    s.down = FDown;
    s.pressed = FPressed;
    s.mouseInside = FMouseInside;
    s.showDownPattern = FShowDownPattern;
    s.hasDropDownMenu = FDropDownMenu != nullptr;
    s.buttonColor = FButtonColor;
    s.gaugeColor = FGaugeColor;
    s.borderColor = FBorderColor;
    s.unselectedFontColor = FUnselectedFontColor;
    s.gaugeMax = FGaugeMax;
    s.gaugeVal = FGaugeVal;
    s.bitmap = FBitmap;
    s.noFocusBitmap = FNoFocusBitmap;
    s.disabledBitmap = FDisabledBitmap;
    s.shadedImage = FShadedImage;
    s.images = FImages;
    s.imageIndex = FImageIndex;
    s.copyParentBackground = [this](QPainter& p) { CopyParentBackground(this, p); };
}

QImage TExplorerButton::RenderPicture()
{
    // Built at the screen's own resolution, so that caption and glyph stay
    // sharp on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    QImage picture(size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(ToQColor(clBtnFace));
    ExplorerButtonPaintState state;
    FillPaintState(state);
    QPainter p(&picture);
    const QRect inner = PaintExplorerButton(p, state);
    if (isEnabled())
        FInnerRect = inner;
    return picture;
}

void TExplorerButton::Paint()
{
    if (FPainting)
        return;
    FPainting = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{FPainting};
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    const QImage picture = RenderPicture();
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

void TExplorerButton::paintEvent(QPaintEvent*)
{
    Paint();
}
