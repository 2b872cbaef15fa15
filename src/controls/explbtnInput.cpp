// TExplorerButton: pointer, mouse buttons and accelerator.
//
// The button does not hold the mouse: a release away from the button is not
// seen, so a press released outside stays in progress (Pressed) until a
// release reaches the button.  Qt sends a widget its enter and leave only
// after a held button is let go, so while the left button is held the
// crossings are worked out from the pointer moves.
//
// From the keyboard, Space (pressed look while held, pressed on release),
// Enter and the caption's accelerator press the button as its accelerator
// always has (DialogChar).
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>

#include "controls/Accelerators.h"
#include "controls/explbtn.h"

namespace {
// Name of the dynamic property through which a window offers a context menu.
constexpr const char* kFormPopupMenuProperty = "PopupMenu";
}  // namespace

void TExplorerButton::PointerEnter()
{
    if (FHoverReported)
        return;
    FHoverReported = true;
    FMouseInside = true;
    if (!FDown && isEnabled())
        Repaint();
    emit OnEnter();
}

void TExplorerButton::PointerLeave()
{
    if (!FHoverReported)
        return;
    FHoverReported = false;
    FMouseInside = false;
    if (!FDown && isEnabled())
        Repaint();
    emit OnExit();
}

void TExplorerButton::enterEvent(QEnterEvent*)
{
    PointerEnter();
}

void TExplorerButton::leaveEvent(QEvent*)
{
    PointerLeave();
}

void TExplorerButton::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (rect().contains(event->position().toPoint()))
            PointerEnter();
        else
            PointerLeave();
    }
    emit OnMouseMove(event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
}

void TExplorerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        LeftButtonDown(event->position().toPoint(), event->modifiers());
        return;
    }
    emit OnMouseDown(event->button(), event->modifiers(), event->position().toPoint().x(),
                     event->position().toPoint().y());
}

void TExplorerButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos))
        return;  // released away from the button: not ours to see
    if (event->button() == Qt::LeftButton) {
        LeftButtonUp(event->globalPosition().toPoint());
        return;
    }
    emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    if (event->button() == Qt::RightButton)
        RightButtonUp();
}

void TExplorerButton::LeftButtonDown(const QPoint& pos, Qt::KeyboardModifiers modifiers)
{
    QWidget* form = window();
    if (form != this && !form->isActiveWindow()) {
        form->raise();
        form->activateWindow();
    }
    if (isEnabled() && isVisible()) {
        bool handled = false;
        if (FDropDownMenu)
            emit OnAllowPopup(this, &handled);
        if (!handled) {
            FPressed = true;
            FMouseInside = true;
            Repaint();
            if (QMenu* menu = FDropDownMenu) {
                // Returns when the menu closes.
                menu->exec(mapToGlobal(QPoint(0, height())));
                if (QWidget* grabber = QWidget::mouseGrabber())
                    grabber->releaseMouse();
                RecheckPointer(QCursor::pos());
                FPressed = false;
                Repaint();
            }
        }
    }
    emit OnMouseDown(Qt::LeftButton, modifiers, pos.x(), pos.y());
}

void TExplorerButton::LeftButtonUp(const QPoint& globalPos)
{
    if (!isEnabled() || !isVisible() || !FPressed)
        return;
    FPressed = false;
    const bool wasInside = FMouseInside;
    if (wasInside && FGroupIndex != 0) {
        if (FDown) {
            if (FAllowAllUp)
                SetDown(false);
        } else {
            for (TExplorerButton* mate : GroupMates())
                if (mate->FDown)
                    mate->SetDown(false);
            SetDown(true);
        }
    }
    if (wasInside) {
        RecheckPointer(globalPos);
        update();
        if (!FDropDownMenu)
            Click();
    } else {
        update();
    }
}

void TExplorerButton::RightButtonUp()
{
    QMenu* formMenu = qobject_cast<QMenu*>(window()->property(kFormPopupMenuProperty).value<QObject*>());
    QMenu* menu = FPopupMenu ? FPopupMenu.data() : formMenu;
    if (!menu)
        return;
    menu->popup(QCursor::pos());
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber != menu)
        grabber->releaseMouse();
    RecheckPointer(QCursor::pos());
    FPressed = false;
    Repaint();
}

bool TExplorerButton::DialogChar(QChar ch)
{
    return IsAccel(ch, FCaption) && PressFromKeyboard();
}

bool TExplorerButton::PressFromKeyboard()
{
    if (!isEnabled() || !isVisible())
        return false;
    FMouseInside = true;
    FPressed = false;
    Repaint();
    QApplication::processEvents();
    LeftButtonDown(QPoint(), Qt::NoModifier);
    QApplication::processEvents();
    LeftButtonUp(QCursor::pos());
    if (!RecheckPointer(QCursor::pos()))
        Repaint();
    return true;
}

bool TExplorerButton::RecheckPointer(const QPoint& globalPos)
{
    bool inside;
    if (QWidget* parent = parentWidget()) {
        const QPoint p = parent->mapFromGlobal(globalPos);
        const QRect g = geometry();
        inside = g.left() < p.x() && p.x() < g.left() + g.width() && g.top() < p.y() &&
                 p.y() < g.top() + g.height();
    } else {
        const QPoint p = mapFromGlobal(globalPos);
        inside = 0 < p.x() && p.x() < width() && 0 < p.y() && p.y() < height();
    }
    if (!inside)
        FMouseInside = false;
    return inside;
}

// --- keyboard ----------------------------------------------------------------

namespace {
bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

void TExplorerButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Select) {
        if (!event->isAutoRepeat() && !FSpaceHeld) {
            // The pressed look while the key is held, as under a held pointer.
            FSpaceHeld = true;
            FPressed = true;
            FMouseInside = true;
            Repaint();
        }
        return;
    }
    if (IsEnterKey(key) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            PressFromKeyboard();
        return;
    }
    if (key == Qt::Key_Escape && FSpaceHeld) {
        FSpaceHeld = false;
        ResetState();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TExplorerButton::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Select) {
        if (!event->isAutoRepeat() && FSpaceHeld) {
            FSpaceHeld = false;
            PressFromKeyboard();
        }
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void TExplorerButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    Repaint();  // the focus mark
}

void TExplorerButton::focusOutEvent(QFocusEvent* event)
{
    if (FSpaceHeld) {
        // Focus went elsewhere with Space held: no press.
        FSpaceHeld = false;
        FPressed = false;
        FMouseInside = false;
    }
    QAbstractButton::focusOutEvent(event);
    Repaint();
}

void TExplorerButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        FSpaceHeld = false;
        ResetState();
    }
}

bool TExplorerButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // The caption's accelerator (registered by setText).
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            // Two controls share the letter: each press moves to the next.
            setFocus(Qt::ShortcutFocusReason);
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
        } else {
            PressFromKeyboard();
        }
        return true;
    }
    return QAbstractButton::event(event);
}
