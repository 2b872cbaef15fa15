// TqmPanel: construction, look, look and feel, painting and remembered size.
#include "controls/qmPanel.h"

#include <QPainter>
#include <QResizeEvent>

TqmPanel::TqmPanel(QWidget* owner) : QWidget(owner), FOwner(owner)
{
    // Base panel defaults.
    FLook.color = clBtnFace;
    FLook.borderOuter = fsRaised;
    FLook.visualStyle = vsWinXP;
    FLook.gradientColorStyle = gcsSystem;
    // The initial height is the first remembered float height; FFloatWidth stays -1 until a
    // nonzero width is remembered.
    FFloatHeight = height();

    FLookAndFeel = new TcxLookAndFeel(this);
    // Every OnChanged of the owned object re-chooses the gradient colour style through
    // LookAndFeelChanged.
    connect(
        FLookAndFeel, &TcxLookAndFeel::OnChanged, this,
        [this](TcxLookAndFeel* sender, TcxLookAndFeelValues values) { LookAndFeelChanged(sender, values); });
    // The look set above is partly overwritten once the look-and-feel object exists: the panel
    // starts without a border, as a vsGradient face in gcsMSOffice running gdHorizontalEnd from
    // clWhite, with no stop colour (clNone).
    FLook.borderOuter = fsNone;
    FormOwner = this;
    FLook.visualStyle = vsGradient;
    FLook.gradientColorStyle = gcsMSOffice;
    FLook.gradientDirection = gdHorizontalEnd;
    FLook.gradientColorStart = clWhite;
    FLook.gradientColorStop = clNone;
}

TqmPanel::~TqmPanel()
{
    // Freed immediately rather than from the event loop, since the panel is being destroyed.
    FreeHostedForm(true);
    delete FLookAndFeel;
    FLookAndFeel = nullptr;
}

void TqmPanel::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    RememberSize(width, height);
}

void TqmPanel::RememberSize(int width, int height)
{
    // Zero sizes are not remembered: SetBounds(0, 0, 0, 150) sets FFloatHeight to 150 and keeps
    // FFloatWidth.
    if (height != 0)
        FFloatHeight = height;
    if (width != 0)
        FFloatWidth = width;
}

void TqmPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RememberSize(event->size().width(), event->size().height());
    if (FHostedForm)
        FHostedForm->setGeometry(rect());  // the hosted form fills the panel
}

// --- look ------------------------------------------------------------------

void TqmPanel::SetColor(TColor value)
{
    // Each look setter ignores an unchanged value, and update() only queues a repaint.
    if (FLook.color == value)
        return;
    FLook.color = value;
    update();
}

void TqmPanel::SetVisualStyle(TRzVisualStyle value)
{
    if (FLook.visualStyle == value)
        return;
    FLook.visualStyle = value;
    update();
}

void TqmPanel::SetGradientColorStyle(TRzGradientColorStyle value)
{
    if (FLook.gradientColorStyle == value)
        return;
    FLook.gradientColorStyle = value;
    update();
}

void TqmPanel::SetGradientColorStart(TColor value)
{
    if (FLook.gradientColorStart == value)
        return;
    FLook.gradientColorStart = value;
    update();
}

void TqmPanel::SetGradientColorStop(TColor value)
{
    if (FLook.gradientColorStop == value)
        return;
    FLook.gradientColorStop = value;
    update();
}

void TqmPanel::SetGradientDirection(TGradientDirection value)
{
    if (FLook.gradientDirection == value)
        return;
    FLook.gradientDirection = value;
    update();
}

void TqmPanel::SetBorderOuter(TFrameStyle value)
{
    if (FLook.borderOuter == value)
        return;
    FLook.borderOuter = value;
    update();
}

void TqmPanel::SetTransparent(bool value)
{
    if (FLook.transparent == value)
        return;
    FLook.transparent = value;
    update();
}

void TqmPanel::SetUseGradients(bool value)
{
    if (UseGradients() == value)
        return;
    SetVisualStyle(value ? vsGradient : vsWinXP);
    // While loading, or when turning gradients off, the colour style is left as it is.
    if (FLoading || !value)
        return;
    // A stop colour other than clNone selects gcsCustom; otherwise lfOffice11 gives gcsMSOffice
    // and any other kind gives gcsSystem.
    if (FLook.gradientColorStop != clNone)
        SetGradientColorStyle(gcsCustom);
    else
        SetGradientColorStyle(FLookAndFeel->Kind() == lfOffice11 ? gcsMSOffice : gcsSystem);
}

// --- look and feel ---------------------------------------------------------

void TqmPanel::SetLookAndFeel(TcxLookAndFeel* value)
{
    if (value && value != FLookAndFeel)
        FLookAndFeel->Assign(*value);
}

void TqmPanel::SetUseLookAndFeel(bool value)
{
    if (FUseLookAndFeel == value)
        return;
    FUseLookAndFeel = value;
    // Re-applies the look at once; when turning it off, LookAndFeelChanged returns without
    // touching the style.
    LookAndFeelChanged(FLookAndFeel, {});
}

void TqmPanel::LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues)
{
    if (!FUseLookAndFeel || !sender)
        return;
    update();
    // Gradients are switched on first so every branch starts from vsGradient; for example, a
    // non-native look of another kind with stop colour clNone ends with SetUseGradients(false),
    // that is vsWinXP.
    SetUseGradients(true);
    if (sender->NativeStyle()) {
        SetGradientColorStyle(gcsSystem);
    } else if (sender->Kind() == lfOffice11) {
        SetGradientColorStyle(gcsMSOffice);
    } else if (FLook.gradientColorStop == clNone) {
        SetUseGradients(false);
    } else {
        SetGradientColorStyle(gcsCustom);
    }
}

// --- painting --------------------------------------------------------------

void TqmPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A copy, so the caption and text colour added for painting never enter the stored look.
    PanelLook look = FLook;
    look.caption = FCaption;
    look.fontColor = palette().color(QPalette::WindowText);
    PaintPanel(painter, rect(), look);
}
