/*
 * Header-only helpers that build Qt enter, leave and mouse events and deliver them with sendEvent.
 * Delivery is synchronous, so the widget has reacted by the time a call returns. Positions are
 * given in the widget's own coordinates, and each event also carries them mapped to the window and
 * to the screen.
 */
#pragma once
// Synthetic pointer events for the button tests.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

inline void SendEnter(QWidget* w, QPoint pos = {5, 5})
{
    QEnterEvent ev(QPointF(pos), QPointF(w->mapTo(w->window(), pos)), QPointF(w->mapToGlobal(pos)));
    QCoreApplication::sendEvent(w, &ev);
}

inline void SendLeave(QWidget* w)
{
    QEvent ev(QEvent::Leave);
    QCoreApplication::sendEvent(w, &ev);
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A release reports no buttons held, while a press reports the one button, which matches Qt's
    // rule that buttons() excludes the button being released.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent ev(type, QPointF(pos), QPointF(w->mapTo(w->window(), pos)), QPointF(w->mapToGlobal(pos)),
                   button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

inline void Press(QWidget* w, QPoint pos = {5, 5}, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, pos, b);
}

inline void Release(QWidget* w, QPoint pos = {5, 5}, Qt::MouseButton b = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonRelease, pos, b);
}

// Pointer in, press, release inside.
inline void ClickAt(QWidget* w, QPoint pos = {5, 5})
{
    SendEnter(w, pos);
    Press(w, pos);
    Release(w, pos);
}
