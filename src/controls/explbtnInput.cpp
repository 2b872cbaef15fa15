// TExplorerButton: pointer, mouse buttons and accelerator.
//
// The button does not hold the mouse: a release away from the button is not
// seen, so a press released outside stays in progress (Pressed) until a
// release reaches the button.  Qt sends a widget its enter and leave only
// after a held button is let go, so while the left button is held the
// crossings are worked out from the pointer moves.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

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
    if (!FDown && FEnabled)
        Repaint();
    emit OnEnter();
}

void TExplorerButton::PointerLeave()
{
    if (!FHoverReported)
        return;
    FHoverReported = false;
    FMouseInside = false;
    if (!FDown && FEnabled)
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
    if (FEnabled && isVisible()) {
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
    if (!FEnabled || !isVisible() || !FPressed)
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
    if (!IsAccel(ch, FCaption) || !FEnabled || !isVisible())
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
