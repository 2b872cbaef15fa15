#pragma once
// The docking manager of a window: it creates the window's docking controls
// (each with a unique object name), docks them into targets and keeps an
// update bracket.  It lives as a child object of the window it manages.
//
// Docking is deliberately small: a control docked "inside" a target fills the
// target (the last one docked lies on top); a control docked at a side takes
// that half of the target's area in the target's parent.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include "controls/DockingControl.h"

class QWidget;

class TaqDockingManager : public QObject {
    Q_OBJECT
public:
    // `form` is the managed window; the manager becomes its child.
    explicit TaqDockingManager(QWidget* form);

    QWidget* Form() const;

    // Creates a new docking control on the managed window, hidden, named
    // "aqDockingControl<n>" with the first free n.
    TaqDockingControl* CreateItem();
    QList<TaqDockingControl*> Items() const;

    // Docks `control` into `target` (a widget) at `region`.  Throws
    // std::invalid_argument for a target that is not a widget or region drtNone.
    void DockControl(TaqDockingControl* control, QObject* target, TaqDockingRegionType region);

    // Update bracket: while the depth is above zero the manager is busy.
    void BeginUpdate() { ++FUpdateDepth; }
    void EndUpdate();
    int UpdateDepth() const { return FUpdateDepth; }

    // Called by a docking control whose identifier changed.
    void IdChanged(TaqDockingControl* control, const QUuid& oldId);
    // The control carrying `id`, or nullptr.
    TaqDockingControl* FindById(const QUuid& id) const;

private:
    QList<QPointer<TaqDockingControl>> FItems;
    int FUpdateDepth = 0;
};

// Docks `control` into `target` as TaqDockingManager::DockControl describes;
// usable without a manager.
void DockControlInto(TaqDockingControl* control, QObject* target, TaqDockingRegionType region);

// Releases `control` from the target it was docked inside (if any).
void DetachFromDockSite(TaqDockingControl* control);
