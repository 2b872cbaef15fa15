// TqmPanel: hosting a form created by class name, and passing the focus on.
#include <QCloseEvent>
#include <QCoreApplication>

#include "controls/SuspendRedraw.h"
#include "controls/WidgetClassRegistry.h"
#include "controls/qmPanel.h"

namespace {

// Prefix of the class names under which hostable forms are registered.
const QString kClassPrefix = QStringLiteral("T");

bool IsHostedForm(const QWidget* w)
{
    return w->property(kHostedFormProperty).toBool();
}

// Runs the widget's close handling without closing it: answers whether it
// would accept being closed.
bool CloseQuery(QWidget* form)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(form, &event);
    return event.isAccepted();
}

}  // namespace

bool TqmPanel::CanReplaceHostedForm()
{
    if (FLoading || !FHostedForm)
        return true;
    return CloseQuery(FHostedForm);
}

QWidget* TqmPanel::CreateNamedForm()
{
    if (FFormName.isEmpty())
        return nullptr;
    return CreateWidgetByClassName(kClassPrefix + FFormName, FormOwner);
}

void TqmPanel::SetFormName(const QString& value)
{
    if (!CanReplaceHostedForm())
        return;
    FFormName = value;
    if (!value.isEmpty())
        FSavedFormName = value;
    if (FLoading)
        return;
    // (Qt widgets need no native window before they take children.)
    SetHostedForm(value.isEmpty() ? nullptr : CreateNamedForm());
}

void TqmPanel::FreeHostedForm(bool immediately)
{
    QWidget* old = FHostedForm;
    FHostedForm = nullptr;
    if (!old)
        return;
    if (immediately) {
        delete old;
        return;
    }
    // The form may be running one of its own handlers (it may have asked for
    // its replacement): free it once control is back in the event loop.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}

void TqmPanel::SetHostedForm(QWidget* form)
{
    if (form == FHostedForm)
        return;
    SuspendRedraw(this, true, true);
    struct Resume {
        TqmPanel* panel;
        ~Resume() { SuspendRedraw(panel, false, true); }
    } resume{this};

    if (QPointer<QWidget> old = FHostedForm.data()) {
        if (old->isVisible()) {
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(old, &deactivate);
            old->hide();
        }
        if (old)
            old->close();
        if (old)
            FreeHostedForm(false);
    }
    FHostedForm = nullptr;

    if (form) {
        SetFloatWidth(form->width());
        SetFloatHeight(form->height());
        // A form hosted in the panel loses its frame and fills the panel.
        form->setParent(this, Qt::Widget);
        form->setProperty(kHostedFormProperty, true);
        form->setGeometry(rect());
        if (ActivateHostedForm) {
            form->show();
            if (AutoFocusChild)
                form->setFocus();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(form, &activate);
        }
        FHostedForm = form;
        if (Caption().isEmpty())
            SetCaption(form->windowTitle());
    } else if (FDockingControl) {
        FDockingControl->SetActiveControl(nullptr);
    }
}

// --- focus -----------------------------------------------------------------

void TqmPanel::SetFocus()
{
    setFocus();
    if (AutoFocusChild)
        FocusFirstChild(this);
}

void TqmPanel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (AutoFocusChild)
        FocusFirstChild(this);
}

QWidget* TqmPanel::FindFirstFocusChild(QWidget* container)
{
    if (!container)
        return nullptr;
    const QObjectList& children = container->children();
    for (qsizetype i = 0; i < children.size(); ++i) {  // size re-read each step
        auto* child = qobject_cast<QWidget*>(children.at(i));
        if (!child || child->isWindow() || child->isHidden() || !child->isEnabled())
            continue;
        const bool isForm = IsHostedForm(child);
        const bool isPanel = qobject_cast<TqmPanel*>(child) != nullptr;
        const bool tabStop = (child->focusPolicy() & Qt::TabFocus) != 0;
        if (!tabStop && !isForm && !isPanel)
            continue;
        QWidget* found = nullptr;
        if (isForm) {
            QWidget* active = child->focusWidget();
            found = active && child->isAncestorOf(active) ? active : FindFirstFocusChild(child);
        } else if (isPanel) {
            found = FindFirstFocusChild(child);
        } else {
            found = child;
        }
        if (found)
            return found;
    }
    return nullptr;
}

bool TqmPanel::FocusFirstChild(QWidget* container)
{
    QWidget* target = FindFirstFocusChild(container);
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}
