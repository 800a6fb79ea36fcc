/*
 * Sends synthetic left-button mouse events straight to a widget through sendEvent, so its handlers
 * run at once without the event loop.
 */
#pragma once
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Presses and releases the left button on a widget, as the window system would.
inline void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global = widget->mapToGlobal(local);
    // Only a press holds the button; a release reports no buttons held, though its changed button
    // is still Left.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    // local is also passed as the window position, which matches only for a top-level widget.
    QMouseEvent event(type, local, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void mousePress(QWidget* widget, const QPoint& at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at);
}
inline void mouseRelease(QWidget* widget, const QPoint& at)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}
inline void mouseClick(QWidget* widget, const QPoint& at)
{
    // Press, then release at the same point, the order a click needs.
    mousePress(widget, at);
    mouseRelease(widget, at);
}
