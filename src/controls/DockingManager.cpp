/*
 * Places docking controls inside or beside target widgets, and tracks the controls a manager
 * creates. Docking inside reparents the control into the target and attaches an InsideFiller that
 * keeps it at the target's size. Docking beside splits the target's geometry and parents the
 * control to the target's parent. Any earlier floating window is deleted once the control has
 * moved. The manager keeps weak references, so destroyed controls drop out of Items and FindById.
 */
#include "controls/DockingManager.h"

#include <QEvent>
#include <QWidget>
#include <stdexcept>

namespace {

constexpr const char* kFillerName = "qmDockFiller";
constexpr const char* kItemPrefix = "aqDockingControl";

// Keeps a docked control filling its target whenever the target resizes.
class InsideFiller : public QObject {
public:
    // The filler is parented to the control, so it is destroyed with it. Its object name lets
    // DetachFromDockSite find it.
    InsideFiller(TaqDockingControl* control, QWidget* target)
        : QObject(control), FControl(control), FTarget(target)
    {
        setObjectName(QString::fromLatin1(kFillerName));
        target->installEventFilter(this);
    }
    ~InsideFiller() override
    {
        if (FTarget)
            FTarget->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FTarget && event->type() == QEvent::Resize && FControl)
            FControl->setGeometry(FTarget->rect());
        // Returns false, so the target still handles its own resize.
        return false;
    }

private:
    QPointer<TaqDockingControl> FControl;
    QPointer<QWidget> FTarget;
};

// Splits `target`'s area: answers the part for the docked control and
// shrinks the target to the rest.
QRect SplitTarget(QWidget* target, TaqDockingRegionType region)
{
    QRect g = target->geometry();
    QRect part = g;
    switch (region) {
    case drtLeft:
    case drtDetachedLeft:
        // The halves are integers: a width of 101 gives the docked part 50 and leaves 51 to the
        // target.
        part.setWidth(g.width() / 2);
        g.setLeft(part.right() + 1);
        break;
    case drtRight:
    case drtDetachedRight:
        // On the right the docked part also gets the smaller half: with width 101 it starts 51 in
        // and is 50 wide.
        part.setLeft(g.left() + g.width() - g.width() / 2);
        g.setRight(part.left() - 1);
        break;
    case drtTop:
    case drtDetachedTop:
        part.setHeight(g.height() / 2);
        g.setTop(part.bottom() + 1);
        break;
    // Any other region lands here. DockControlInto sends only the bottom and detached-bottom
    // regions to this branch.
    default:  // bottom
        part.setTop(g.top() + g.height() - g.height() / 2);
        g.setBottom(part.top() - 1);
        break;
    }
    target->setGeometry(g);
    return part;
}

}  // namespace

void DetachFromDockSite(TaqDockingControl* control)
{
    // Deleting the filler lets its destructor remove the event filter. With no filler, findChild
    // answers nullptr and the delete does nothing.
    delete control->findChild<QObject*>(QString::fromLatin1(kFillerName), Qt::FindDirectChildrenOnly);
}

void DockControlInto(TaqDockingControl* control, QObject* target, TaqDockingRegionType region)
{
    auto* widget = qobject_cast<QWidget*>(target);
    if (!control || !widget || widget == control)
        throw std::invalid_argument("docking target is not a widget");
    if (region == drtNone)
        throw std::invalid_argument("no docking region given");

    // Read before the move, because afterwards the control no longer has the floating window as an
    // ancestor.
    QWidget* oldFloatingForm = control->FloatingForm();
    DetachFromDockSite(control);
    if (region == drtInside || region == drtInsideBefore) {
        control->setParent(widget);
        control->setGeometry(widget->rect());
        new InsideFiller(control, widget);
    } else {
        QWidget* host = widget->parentWidget();
        if (!host)
            throw std::invalid_argument("docking target has no parent to dock beside it");
        control->setParent(host);
        control->setGeometry(SplitTarget(widget, region));
    }
    control->show();
    if (region == drtInside)
        control->raise();
    else if (region == drtInsideBefore)
        control->lower();
    if (oldFloatingForm)
        oldFloatingForm->deleteLater();
}

TaqDockingManager::TaqDockingManager(QWidget* form) : QObject(form) {}

QWidget* TaqDockingManager::Form() const
{
    return qobject_cast<QWidget*>(parent());
}

TaqDockingControl* TaqDockingManager::CreateItem()
{
    QWidget* form = Form();
    auto* control = new TaqDockingControl(form, this);
    control->hide();
    // Counts up from 1 until no object under the form has the name, so if aqDockingControl1 is
    // taken the control gets aqDockingControl2. Without a form, the first name is used.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(kItemPrefix)).arg(n);
        if (!form || !form->findChild<QObject*>(name)) {
            control->setObjectName(name);
            break;
        }
    }
    FItems.append(control);
    return control;
}

QList<TaqDockingControl*> TaqDockingManager::Items() const
{
    QList<TaqDockingControl*> out;
    for (const auto& item : FItems)
        if (item)
            out.append(item);
    return out;
}

void TaqDockingManager::DockControl(TaqDockingControl* control, QObject* target, TaqDockingRegionType region)
{
    DockControlInto(control, target, region);
}

void TaqDockingManager::EndUpdate()
{
    // The depth never goes below zero, so an unmatched EndUpdate does nothing.
    if (FUpdateDepth > 0)
        --FUpdateDepth;
}

void TaqDockingManager::IdChanged(TaqDockingControl*, const QUuid&)
{
    // Identifiers are looked up on demand (FindById); nothing is cached.
}

TaqDockingControl* TaqDockingManager::FindById(const QUuid& id) const
{
    for (const auto& item : FItems)
        if (item && item->Id() == id)
            return item;
    return nullptr;
}
