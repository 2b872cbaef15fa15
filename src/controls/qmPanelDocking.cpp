// TqmPanel: docking, floating and the floating bounds.
#include "controls/DockingManager.h"
#include "controls/qmPanel.h"

// A non-widget object on the way is passed through by its QObject parent. When the chain ends
// before any window is reached there is no manager, and only a manager that is a direct child of
// that window counts.
TaqDockingManager* TqmPanel::FindDockingManager() const
{
    // Climb from the owner to the window that holds it.
    QObject* o = FOwner;
    while (o) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow())
            break;
        o = w ? w->parentWidget() : o->parent();
    }
    if (!o)
        return nullptr;
    return o->findChild<TaqDockingManager*>(QString(), Qt::FindDirectChildrenOnly);
}

void TqmPanel::EnsureDockingControl()
{
    if (FDockingControl)
        return;
    // DockID is saved first because AttachDockingControl overwrites it with the new control's Id;
    // SetId then hands the saved id to the control, and DockID gets it back.
    const QUuid id = DockID;
    TaqDockingControl* control = nullptr;
    if (TaqDockingManager* manager = FindDockingManager())
        control = manager->CreateItem();
    else
        control = new TaqDockingControl();
    // The new control takes the panel's place, so attaching it moves nothing.
    const bool shown = !isHidden();
    control->setParent(parentWidget());
    control->setGeometry(geometry());
    AttachDockingControl(control);
    control->SetId(id);
    DockID = id;
    if (shown)
        control->show();
}

void TqmPanel::AttachDockingControl(TaqDockingControl* control)
{
    FDockingControl = control;
    // FAllowDock is read each time a dock-over is asked, so changing it later takes effect without
    // attaching again.
    control->OnDockOver = [this](QObject*, QObject*, QPoint, int, bool& allow) { allow = FAllowDock; };
    control->SetCaption(FCaption);
    DockID = control->Id();
    control->SetTag(this);
    control->SetShowCaption(FShowCaption ? bvDefault : bvFalse);
    control->SetImageIndex(FImageIndex);
    control->SetClient(this);
}

// Docks the docking control into DockTo at DockAlign when the manager (if
// any) is idle; a refused request is swallowed.
void TqmPanel::DockIntoTarget()
{
    TaqDockingManager* manager = FDockingControl->Manager();
    // During a manager update the call returns without docking or showing the control, and FDocked
    // stays as the caller set it.
    if (manager && manager->UpdateDepth() != 0)
        return;
    try {
        DockControlInto(FDockingControl, FDockTo, FDockAlign);
    } catch (const std::exception&) {
        // Docking is best effort: the panel counts as docked regardless.
    }
    FDockingControl->setVisible(true);
}

void TqmPanel::SetDockTo(QObject* value)
{
    EnsureDockingControl();
    FFloat = false;
    // A null target only clears FDocked; FDockTo keeps its previous value and the control is not
    // moved.
    if (!value) {
        FDocked = false;
        return;
    }
    FDocked = true;
    FDockTo = value;
    DockIntoTarget();
}

void TqmPanel::SetDocked(bool value)
{
    // Without a docking control this does nothing. Otherwise it only flips the two flags, keeping
    // them opposite; it neither docks nor floats the control.
    if (value == FDocked || !FDockingControl)
        return;
    FDocked = value;
    FFloat = !value;
}

void TqmPanel::SetFloat(bool value)
{
    if (value == FFloat)
        return;
    FFloat = value;
    // With no control yet, these getters give the stored floating bounds when FFloatWidth is 0 or
    // more, and the panel's own geometry otherwise.
    const QRect rect(FloatLeft(), FloatTop(), FloatWidth(), FloatHeight());
    EnsureDockingControl();
    if (value) {
        FDockingControl->MakeFloating(rect);
        FDocked = false;
        if (QWidget* form = FloatingForm())
            form->setWindowTitle(Caption());
    } else {
        // FFloat is already false here, so this only sets FDocked to true, unless it already was.
        SetDocked(true);
        // Back from floating: return to the docking target, when there is one.
        if (FDockTo && FDockingControl->IsFloating())
            DockIntoTarget();
    }
    FDockingControl->setVisible(true);
}

QWidget* TqmPanel::FloatingForm() const
{
    return FDockingControl ? FDockingControl->FloatingForm() : nullptr;
}

QString TqmPanel::Caption() const
{
    return FDockingControl ? FDockingControl->Caption() : FCaption;
}

void TqmPanel::SetCaption(const QString& value)
{
    // With a control, the caption lives there and FCaption is left untouched; Caption() then reads
    // it back from the control.
    if (FDockingControl) {
        FDockingControl->SetCaption(value);
        if (QWidget* form = FloatingForm())
            form->setWindowTitle(value);
        return;
    }
    if (FCaption == value)
        return;
    FCaption = value;
    update();
}

void TqmPanel::SetImageIndex(int value)
{
    FImageIndex = value;
    if (FDockingControl)
        FDockingControl->SetImageIndex(value);
}

void TqmPanel::SetShowCaption(bool value)
{
    FShowCaption = value;
    if (FDockingControl)
        FDockingControl->SetShowCaption(value ? bvDefault : bvFalse);
}

// --- floating bounds -------------------------------------------------------

int TqmPanel::FloatLeft() const
{
    if (FDockingControl)
        return FDockingControl->FloatingLeft();
    // A negative FFloatWidth marks the stored bounds as unset for all four getters: with
    // FFloatWidth -1 and x() 10, this returns 10 whatever FFloatLeft holds.
    return FFloatWidth >= 0 ? FFloatLeft : x();
}

int TqmPanel::FloatTop() const
{
    if (FDockingControl)
        return FDockingControl->FloatingTop();
    return FFloatWidth >= 0 ? FFloatTop : y();
}

int TqmPanel::FloatWidth() const
{
    if (FDockingControl)
        return FDockingControl->FloatingRight() - FDockingControl->FloatingLeft();
    return FFloatWidth >= 0 ? FFloatWidth : width();
}

int TqmPanel::FloatHeight() const
{
    if (FDockingControl)
        return FDockingControl->FloatingBottom() - FDockingControl->FloatingTop();
    return FFloatWidth >= 0 ? FFloatHeight : height();
}

void TqmPanel::SetFloatLeft(int value)
{
    if (!FDockingControl) {
        FFloatLeft = value;
        return;
    }
    // Only the left edge moves and the right stays, so the width changes: with left 100 and right
    // 350, SetFloatLeft(150) gives a width of 200.
    FDockingControl->SetFloatingLeft(value);
    FDockingControl->ApplyFloatingPosition();
}

void TqmPanel::SetFloatTop(int value)
{
    if (!FDockingControl) {
        FFloatTop = value;
        return;
    }
    FDockingControl->SetFloatingTop(value);
    FDockingControl->ApplyFloatingPosition();
}

void TqmPanel::SetFloatWidth(int value)
{
    if (!FDockingControl) {
        FFloatWidth = value;
        return;
    }
    // The right edge is placed from the current left, so set the left before the width: left 100
    // and width 250 put the right at 350.
    FDockingControl->SetFloatingRight(FDockingControl->FloatingLeft() + value);
    FDockingControl->ApplyFloatingPosition();
}

void TqmPanel::SetFloatHeight(int value)
{
    if (!FDockingControl) {
        FFloatHeight = value;
        return;
    }
    FDockingControl->SetFloatingBottom(FDockingControl->FloatingTop() + value);
    FDockingControl->ApplyFloatingPosition();
}
