/*
 * Exposes each TExplorerButton to Qt accessibility through a QAccessibleWidget subclass that reads
 * caption, hint, state and drop-down menu from the button on every query, so nothing is cached. A
 * factory registered once with QAccessible builds this interface only for objects whose class name
 * is TExplorerButton and that also cast to it. For every other object it answers nullptr, leaving
 * the object to other factories or Qt's defaults.
 */
#include "controls/ExplorerButtonAccessible.h"

#include <QAccessibleWidget>
#include <QKeySequence>

#include "controls/Accelerators.h"
#include "controls/explbtn.h"

namespace {

class TExplorerButtonAccessible : public QAccessibleWidget {
public:
    explicit TExplorerButtonAccessible(TExplorerButton* button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    {}

    // The name falls back in order: the widget's accessible name, then the caption with
    // accelerator marks stripped and trimmed, then the hint. A caption of blanks only therefore
    // yields the hint.
    QString text(QAccessible::Text t) const override
    {
        const TExplorerButton* b = button();
        switch (t) {
        case QAccessible::Name: {
            if (!b->accessibleName().isEmpty())
                return b->accessibleName();
            const QString caption = StripAccelerators(b->Caption()).trimmed();
            return caption.isEmpty() ? b->Hint() : caption;
        }
        case QAccessible::Description:
            return b->accessibleDescription().isEmpty() ? b->Hint() : b->accessibleDescription();
        case QAccessible::Accelerator:
            // Read from the raw caption, because the stripped caption no longer holds the mark the
            // key comes from.
            return QKeySequence::mnemonic(b->Caption()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const TExplorerButton* b = button();
        // Reported pressed only while the pointer is also inside, so dragging out of a held button
        // clears it.
        s.pressed = b->Pressed() && b->MouseInside();
        // A GroupIndex of 0 means ungrouped; checked needs both a group and Down.
        s.checkable = b->GroupIndex() != 0;
        s.checked = b->GroupIndex() != 0 && b->Down();
        s.hasPopup = b->DropDownMenu() != nullptr;
        return s;
    }

    QStringList actionNames() const override
    {
        // A disabled button offers no actions at all.
        if (!button()->isEnabled())
            return {};
        QStringList names{pressAction()};
        if (button()->DropDownMenu())
            names << showMenuAction();
        return names;
    }

    void doAction(const QString& action) override
    {
        // Both actions lead to the same keyboard press.
        if (action == pressAction() || action == showMenuAction())
            button()->PressFromKeyboard();
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        // Only the press action gets a binding, and only when the caption carries an accelerator.
        const QString accel = text(QAccessible::Accelerator);
        if (action == pressAction() && !accel.isEmpty())
            return {accel};
        return {};
    }

private:
    // The static_cast holds because the factory constructs this interface only for a
    // TExplorerButton.
    TExplorerButton* button() const { return static_cast<TExplorerButton*>(widget()); }
};

QAccessibleInterface* ExplorerButtonFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TExplorerButton"))
        if (auto* button = qobject_cast<TExplorerButton*>(object))
            return new TExplorerButtonAccessible(button);
    return nullptr;
}

}  // namespace

void InstallExplorerButtonAccessibility()
{
    // A function-local static is initialised once, even with concurrent callers, so installFactory
    // runs a single time.
    static const bool installed = [] {
        QAccessible::installFactory(ExplorerButtonFactory);
        return true;
    }();
    (void)installed;
}
