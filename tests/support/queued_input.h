#pragma once

// Input queued as the window system queues what a person does while the program is busy: it
// reaches the program only when the program next takes in events.

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kt540::test {

// A left click on the widget's centre: its press and its release.
inline void queueClick(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, held,
                                                            Qt::NoModifier));
    }
}

// What the window system makes of an action's key (F6, say): its shortcut event, queued.
inline void queueShortcut(QAction *action)
{
    QCoreApplication::postEvent(action, new QShortcutEvent(action->shortcut(), 0));
}

// A key pressed and let go.
inline void queueKey(QWidget *widget, Qt::Key key)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(widget, new QKeyEvent(type, key, Qt::NoModifier));
}

} // namespace kt540::test
