/*
 * Implements the docking control and the site that hosts it while floating. The control is a
 * margin-free single-column container for its client. Floating puts it inside a TaqFloatingSite
 * within a tool window, and IsFloating and FloatingForm detect that state by the site being the
 * parent. MakeFloating reuses an existing floating window or builds one after detaching from any
 * docked target, then applies the stored rectangle.
 */
#include "controls/DockingControl.h"

#include <QVBoxLayout>

#include "controls/DockingManager.h"

namespace {

QVBoxLayout* FillLayout(QWidget* w)
{
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

TaqFloatingSite::TaqFloatingSite(QWidget* floatingForm) : QWidget(floatingForm)
{
    // When the floating window has a layout, the site adds itself to it and so fills the window.
    FillLayout(this);
    if (floatingForm && floatingForm->layout())
        floatingForm->layout()->addWidget(this);
}

TaqDockingControl::TaqDockingControl(QWidget* parent, TaqDockingManager* manager)
    : QWidget(parent), FManager(manager)
{
    FillLayout(this);
}

void TaqDockingControl::SetCaption(const QString& value)
{
    FCaption = value;
    setWindowTitle(value);
}

bool TaqDockingControl::DockOver(QObject* source, QPoint coord, int state)
{
    bool allow = true;
    if (OnDockOver)
        OnDockOver(this, source, coord, state, allow);
    return allow;
}

void TaqDockingControl::SetId(const QUuid& id)
{
    // Setting the same id does nothing, so the manager hears only of real changes, together with
    // the old id.
    if (id == FId)
        return;
    const QUuid old = FId;
    FId = id;
    if (FManager)
        FManager->IdChanged(this, old);
}

void TaqDockingControl::SetClient(QWidget* client)
{
    if (!client)
        return;
    // Visibility is read before reparenting, because setParent hides a widget; it is restored
    // afterwards.
    const bool shown = !client->isHidden();
    client->setParent(this);
    layout()->addWidget(client);
    if (shown)
        client->show();
}

bool TaqDockingControl::IsFloating() const
{
    return qobject_cast<TaqFloatingSite*>(parentWidget()) != nullptr;
}

QWidget* TaqDockingControl::FloatingForm() const
{
    auto* site = qobject_cast<TaqFloatingSite*>(parentWidget());
    return site ? site->parentWidget() : nullptr;
}

void TaqDockingControl::ApplyFloatingPosition()
{
    QWidget* form = FloatingForm();
    if (!form)
        return;
    // Right and bottom are exclusive, so width and height are plain differences: left 10 and right
    // 110 give a width of 100.
    form->setGeometry(FFloatRect.left, FFloatRect.top, FFloatRect.right - FFloatRect.left,
                      FFloatRect.bottom - FFloatRect.top);
}

void TaqDockingControl::MakeFloating(const QRect& rect)
{
    // Stored exclusive: a 300 x 200 QRect at (10,20) keeps right 310 and bottom 220.
    FFloatRect = {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    QWidget* form = FloatingForm();
    if (!form) {
        // The floating window belongs to the docking control's own window, so
        // it closes with it.
        QWidget* owner = window() != this ? window() : nullptr;
        form = new QWidget(owner, Qt::Tool);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        FillLayout(form);
        auto* site = new TaqFloatingSite(form);
        DetachFromDockSite(this);
        setParent(site);
        site->layout()->addWidget(this);
    }
    form->setWindowTitle(FCaption);
    ApplyFloatingPosition();
    form->setWindowState(Qt::WindowNoState);
    show();
    form->show();
}
