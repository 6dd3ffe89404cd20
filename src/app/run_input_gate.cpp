#include "run_input_gate.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace kt540 {

namespace {

bool isOperatorInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

RunInputGate::RunInputGate(QWidget *window, QAbstractButton *runButton, QObject *parent)
    : QObject(parent), window_(window), runButton_(runButton)
{
}

RunInputGate::~RunInputGate()
{
    if (installed_)
        QCoreApplication::instance()->removeEventFilter(this);
}

void RunInputGate::start()
{
    if (installed_)
        return;
    installed_ = true;
    mode_ = Mode::Open;
    runButtonPressed_ = false;
    QCoreApplication::instance()->installEventFilter(this);
}

void RunInputGate::stop()
{
    if (!installed_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
    mode_ = Mode::Open;
    deliverKept();
}

void RunInputGate::deliverKept()
{
    // Taken out first: a handler run by one of these may wait out a row and keep more input.
    std::vector<Kept> kept = std::exchange(kept_, {});
    for (Kept &entry : kept) {
        if (entry.receiver)
            QCoreApplication::sendEvent(entry.receiver, entry.event.get());
    }
}

bool RunInputGate::eventFilter(QObject *watched, QEvent *event)
{
    switch (cancelGesture(watched, event)) {
    case Gesture::Cancel:
        if (mode_ != Mode::Closing)
            emit cancelGiven();
        return true;
    case Gesture::Part:
        return true;
    case Gesture::None:
        break;
    }
    if (mode_ == Mode::Open || !isOperatorInput(event->type()))
        return false;
    kept_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

RunInputGate::Gesture RunInputGate::cancelGesture(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        // The run button's access key: taken here, so Qt's delayed click never comes.
        return watched == runButton_ ? Gesture::Cancel : Gesture::None;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || !belongsToWindow(watched) || !window_->isActiveWindow())
            return Gesture::None;
        return event->type() == QEvent::KeyPress ? Gesture::Cancel : Gesture::Part;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton
            || widgetUnderMouse(watched, event) != runButton_)
            return Gesture::None;
        runButtonPressed_ = true;
        return Gesture::Part;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return Gesture::None;
        const bool clicked = std::exchange(runButtonPressed_, false);
        if (widgetUnderMouse(watched, event) != runButton_)
            return Gesture::None;
        return clicked ? Gesture::Cancel : Gesture::Part;
    }
    default:
        return Gesture::None;
    }
}

QWidget *RunInputGate::widgetUnderMouse(QObject *watched, QEvent *event) const
{
    // The window system hands a press to the main window's native window first; a test or a
    // kept event may hand it to the widget itself.
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget;
    if (watched == window_->windowHandle())
        return window_->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    return nullptr;
}

bool RunInputGate::belongsToWindow(QObject *watched) const
{
    if (watched == window_->windowHandle())
        return true;
    const auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == window_;
}

} // namespace kt540
