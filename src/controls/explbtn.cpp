// TExplorerButton: construction, properties and their setter rules, groups.
#include "controls/explbtn.h"

#include <stdexcept>

#include "controls/Accelerators.h"
#include "controls/ButtonDrawing.h"
#include "controls/ButtonImages.h"
#include "controls/ExplorerButtonAccessible.h"
#include "controls/explbtnActionLink.h"

namespace {
// The constructor applies this size through resize(); the size policy does not set it.
constexpr int kDefaultWidth = 50;
constexpr int kDefaultHeight = 40;
// ReadStoredProperties skips a stored property of this name without setting anything.
constexpr const char* kLegacyBitmapProperty = "IBitmap";
}  // namespace

TExplorerButton::TExplorerButton(QWidget* parent) : QAbstractButton(parent)
{
    InstallExplorerButtonAccessibility();
    // The button covers its whole area itself: no background erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches it; a click leaves the keyboard focus where it was, as on
    // a toolbar.
    setFocusPolicy(Qt::TabFocus);
    // Sized by whoever places it, as a plain widget is (not fixed in height
    // as Qt's push buttons are).
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::PushButton));
    resize(kDefaultWidth, kDefaultHeight);
}

TExplorerButton::~TExplorerButton()
{
    // The button owns the link, which is deleted here and in SetAction. The action itself is only
    // watched through a QPointer and is not owned.
    delete FActionLink;
    ReleaseDownPattern();
}

// Image setters skipped shaded-glyph generation while loading. This catches up once, using the
// same test as ShouldGenerateShadedImage, now that loading is off.
void TExplorerButton::Loaded()
{
    FLoading = false;
    if (!FBitmap.isNull() && FNoFocusBitmap.isNull())
        GenerateShadedImage();
}

void TExplorerButton::ReadStoredProperties(const QList<std::pair<QString, QVariant>>& values)
{
    // Values are applied in the given order. An unknown name throws partway through, and the
    // properties before it stay set.
    for (const auto& [name, value] : values) {
        if (name == QLatin1String(kLegacyBitmapProperty))
            continue;  // legacy glyph data: read and discarded
        const QByteArray key = name.toLatin1();
        if (metaObject()->indexOfProperty(key.constData()) < 0)
            throw std::invalid_argument("Property " + name.toStdString() + " does not exist");
        setProperty(key.constData(), value);
    }
}

// update() queues a paint, and repaint() paints at once; a hidden button only gets the queued
// update.
void TExplorerButton::Repaint()
{
    update();
    if (isVisible())
        repaint();
}

void TExplorerButton::GenerateShadedImage()
{
    FShadedImage = ::GenerateShadedImage(FBitmap, FShadingType);
}

// A shaded copy is needed only when there is a glyph and no explicit pointer-away image, and no
// load is in progress.
bool TExplorerButton::ShouldGenerateShadedImage() const
{
    return !FBitmap.isNull() && FNoFocusBitmap.isNull() && !FLoading;
}

// --- properties --------------------------------------------------------------

void TExplorerButton::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Repaint();
}

void TExplorerButton::SetBevelStyle(TBevelStyle value)
{
    FBevelStyle = value;
    Repaint();
}

void TExplorerButton::SetAllowAllUp(bool value)
{
    // The value is written straight into the mates' fields, so mates neither repaint nor copy it
    // on again. With GroupIndex 0 only this button changes.
    FAllowAllUp = value;
    if (FGroupIndex != 0)
        for (TExplorerButton* mate : GroupMates())
            mate->FAllowAllUp = value;
}

void TExplorerButton::SetBitmap(const QImage& value)
{
    FBitmap = value;
    BitmapChanged();
}

void TExplorerButton::BitmapChanged()
{
    if (ShouldGenerateShadedImage())
        GenerateShadedImage();
    Repaint();
}

void TExplorerButton::SetNoFocusBitmap(const QImage& value)
{
    FNoFocusBitmap = value;
    NoFocusBitmapChanged();
}

void TExplorerButton::NoFocusBitmapChanged()
{
    if (ShouldGenerateShadedImage())
        GenerateShadedImage();
    Repaint();
}

void TExplorerButton::SetDisabledBitmap(const QImage& value)
{
    FDisabledBitmap = value;
    DisabledBitmapChanged();
    // A disabled button with boTwoIcons is repainted twice: once in DisabledBitmapChanged and once
    // here.
    if (FOptions.testFlag(boTwoIcons))
        Repaint();
}

void TExplorerButton::DisabledBitmapChanged()
{
    if (!isEnabled())
        Repaint();
}

void TExplorerButton::SetCaption(const QString& value)
{
    FCaption = value;
    setText(value);  // the accessible name and the accelerator (Alt + the marked letter)
    // With boIconOnly the caption, with its "&" marks removed, becomes the hint, and the setter
    // returns without repainting.
    if (FOptions.testFlag(boIconOnly)) {
        SetHint(StripAccelerators(value));
        return;
    }
    Repaint();
}

void TExplorerButton::SetGroupIndex(int value)
{
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    // Leaving a group releases Down, because SetDown ignores ungrouped buttons and could not
    // release it later.
    if (value == 0 && FDown) {
        FDown = false;
        Repaint();
    }
}

void TExplorerButton::SetDown(bool value)
{
    // AllowAllUp is not checked here, so a grouped button can always be set up. Going down
    // releases each down mate through SetDown(false); that call does not recurse further, since it
    // only acts when going down.
    if (value == FDown || FGroupIndex == 0)
        return;
    FDown = value;
    Repaint();
    if (value)
        for (TExplorerButton* mate : GroupMates())
            if (mate->FDown)
                mate->SetDown(false);
}

QList<TExplorerButton*> TExplorerButton::GroupMates() const
{
    QList<TExplorerButton*> out;
    if (!parentWidget() || FGroupIndex == 0)
        return out;
    // Mates are direct children of the same parent, so buttons with the same index in another
    // container form a separate group.
    for (QObject* o : parentWidget()->children()) {
        auto* b = qobject_cast<TExplorerButton*>(o);
        if (b && b != this && b->FGroupIndex == FGroupIndex)
            out.append(b);
    }
    return out;
}

void TExplorerButton::SetDropDownMenu(QMenu* value)
{
    FDropDownMenu = value;
    if (FOptions.testFlag(boPopupMark))
        Repaint();
}

void TExplorerButton::ResetState()
{
    // A grouped button's Down is the group's selection and survives a reset; only an ungrouped
    // button is released.
    if (FGroupIndex == 0)
        FDown = false;
    FPressed = false;
    FMouseInside = false;
    Repaint();
}

void TExplorerButton::SetOptions(TExplorerButtonOptions value)
{
    FOptions = value;
    const QString plain = StripAccelerators(FCaption);
    // For example, the caption "&Go" gives the hint "Go". Turning boIconOnly off removes the hint
    // only while it still equals the plain caption, so a hint set by hand stays.
    if (value.testFlag(boIconOnly) && FHint.isEmpty()) {
        SetHint(plain);
        SetShowHint(true);
    } else if (!value.testFlag(boIconOnly) && FHint == plain) {
        SetHint(QString());
        SetShowHint(false);
    }
    Repaint();
}

void TExplorerButton::SetShadingType(TExplorerButtonShadingType value)
{
    if (FShadingType == value)
        return;
    FShadingType = value;
    // The button repaints only when a new shaded image was built.
    if (ShouldGenerateShadedImage()) {
        GenerateShadedImage();
        Repaint();
    }
}

// Setters that store a changed value and repaint.
#define QM_STORE_AND_REPAINT(Setter, Type, Field)                                                            \
    void TExplorerButton::Setter(Type value)                                                                 \
    {                                                                                                        \
        if (Field == value)                                                                                  \
            return;                                                                                          \
        Field = value;                                                                                       \
        Repaint();                                                                                           \
    }
// Each generated setter returns early when the value is unchanged, so setting the same value does
// not repaint.
QM_STORE_AND_REPAINT(SetBorderColor, TColor, FBorderColor)
QM_STORE_AND_REPAINT(SetImageIndex, int, FImageIndex)
QM_STORE_AND_REPAINT(SetLayout, TExplorerButtonLayout, FLayout)
QM_STORE_AND_REPAINT(SetShowDownPattern, bool, FShowDownPattern)
QM_STORE_AND_REPAINT(SetUnselectedFontColor, TColor, FUnselectedFontColor)
QM_STORE_AND_REPAINT(SetWordWrap, bool, FWordWrap)
QM_STORE_AND_REPAINT(SetButtonColor, TColor, FButtonColor)
QM_STORE_AND_REPAINT(SetGaugeColor, TColor, FGaugeColor)
QM_STORE_AND_REPAINT(SetGaugeMax, int, FGaugeMax)
QM_STORE_AND_REPAINT(SetGaugeVal, int, FGaugeVal)
#undef QM_STORE_AND_REPAINT

void TExplorerButton::SetHint(const QString& value)
{
    FHint = value;
    UpdateToolTip();
}

void TExplorerButton::SetShowHint(bool value)
{
    FShowHint = value;
    UpdateToolTip();
}

void TExplorerButton::UpdateToolTip()
{
    // SetHint and SetShowHint both end here; the hint is the tool tip only while ShowHint is on.
    setToolTip(FShowHint ? FHint : QString());
}

// --- action ----------------------------------------------------------------

void TExplorerButton::SetAction(QAction* value)
{
    if (value == FAction)
        return;
    // The old link is deleted before a new one is made, and nullptr just detaches. ActionChange
    // gets FLoading as checkDefaults, so during a load it fills only the values still at their
    // defaults.
    delete FActionLink;
    FActionLink = nullptr;
    FAction = value;
    if (value) {
        FActionLink = new TExplorerButtonActionLink(value);
        FActionLink->AssignClient(this);
        ActionChange(value, FLoading);
    }
}

void TExplorerButton::ActionChange(QAction* sender, bool checkDefaults)
{
    if (!sender)
        return;
    // What every control takes from its action.
    if (!checkDefaults || FHint.isEmpty())
        SetHint(sender->toolTip());
    if (!checkDefaults || !isHidden()) {
        if (!sender->isVisible())
            hide();
        else if (parentWidget())
            show();  // a button without a parent is never made a window here
    }
    // The button's own share.
    if (!(checkDefaults && FDown))
        SetDown(sender->isChecked());
    SetEnabled(sender->isEnabled());
}

void TExplorerButton::Click()
{
    // A disabled button emits nothing. Otherwise OnClick comes first, then clicked(false), then
    // the action's trigger.
    if (!isEnabled())
        return;
    emit OnClick();
    emit clicked(false);
    if (FAction)
        FAction->trigger();
}
