/*
 * Filters every event of the application while a run is on, sorting it into a cancel gesture, a
 * run action's shortcut, input to keep, or input to let through. start installs the filter and
 * stop removes it, then posts whatever was kept. In between, setMode decides whether ordinary
 * input passes (Open) or is kept (Holding, Closing). runButtonPressed_ carries a stop click from
 * its press over to its release.
 */
#include "run_input_gate.h"

#include "pad_jog_event.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace kt540 {

namespace {

// Covers mouse, wheel, key, shortcut, context-menu, touch and tablet events, plus the pad's jog
// event; paint, timer and focus events always pass, even while input is kept.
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
        return type == PadJogEvent::kind();
    }
}

} // namespace

// The main window's place has no action, but its run button counts as a stop button in every
// check, so clicking it during the run cancels.
RunInputGate::RunInputGate(QWidget *window, QAbstractButton *runButton, QObject *parent)
    : QObject(parent), stopPlaces_{{window, runButton, nullptr}}
{
}

void RunInputGate::addStopPlace(QWidget *window, QAbstractButton *stopButton, QObject *stopAction)
{
    stopPlaces_.push_back({window, stopButton, stopAction});
}

void RunInputGate::addRunAction(QAction *action)
{
    runActions_.emplace_back(action);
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

// The filter comes off before the kept events are posted, so they cannot be caught and kept again
// on their way in.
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
    // Posted, not sent: each acts from the event loop, after whoever hands them on has returned.
    std::vector<Kept> kept = std::exchange(kept_, {});
    // kept_ is swapped out first, so a second call never posts an event twice. Events for
    // receivers destroyed meanwhile are freed with the local list, and postEvent takes ownership
    // of the rest, hence the release.
    for (Kept &entry : kept) {
        if (entry.receiver)
            QCoreApplication::postEvent(entry.receiver, entry.event.release());
    }
}

bool RunInputGate::eventFilter(QObject *watched, QEvent *event)
{
    // Cancel gestures are checked first, in every mode, and both halves are swallowed, so the stop
    // button itself never sees the click.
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
    // A run action's shortcut acts at once while Holding and is only swallowed while Closing; when
    // Open it goes on like any input.
    if (event->type() == QEvent::Shortcut && mode_ != Mode::Open) {
        for (const QPointer<QAction> &action : runActions_) {
            if (action && watched == action) {
                if (mode_ == Mode::Holding)
                    action->trigger();
                return true;
            }
        }
    }
    // Non-input and input for a modal box always pass, as does everything when Open. Otherwise a
    // clone is kept in arrival order and the original is swallowed.
    if (mode_ == Mode::Open || !isOperatorInput(event->type()) || belongsToModalBox(watched))
        return false;
    kept_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

RunInputGate::Gesture RunInputGate::cancelGesture(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut: {
        // A stop button's access key or its action's shortcut: taken here, so Qt's delayed click
        // never comes.
        const bool stop = std::any_of(stopPlaces_.begin(), stopPlaces_.end(), [watched](const StopPlace &place) {
            return (place.button && watched == place.button) || (place.action && watched == place.action);
        });
        return stop ? Gesture::Cancel : Gesture::None;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Esc counts, and only when the window it was sent to can stop the run and is active;
        // any other key falls through to be kept or passed.
        const QWidget *window = key->key() == Qt::Key_Escape ? stopWindowOf(watched) : nullptr;
        if (!window || !window->isActiveWindow())
            return Gesture::None;
        return event->type() == QEvent::KeyPress ? Gesture::Cancel : Gesture::Part;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton
            || !isStopButton(widgetUnderMouse(watched, event)))
            return Gesture::None;
        runButtonPressed_ = true;
        return Gesture::Part;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return Gesture::None;
        // The flag is cleared on every left release, wherever it lands, so a press dragged off a
        // stop button cannot turn a later release into a cancel.
        const bool clicked = std::exchange(runButtonPressed_, false);
        if (!isStopButton(widgetUnderMouse(watched, event)))
            return Gesture::None;
        return clicked ? Gesture::Cancel : Gesture::Part;
    }
    default:
        return Gesture::None;
    }
}

QWidget *RunInputGate::widgetUnderMouse(QObject *watched, QEvent *event) const
{
    // The window system hands a press to the window's native window first; a test or a kept
    // event may hand it to the widget itself.
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget;
    // Only the stop places' windows are looked into; a press handed to any other native window
    // gives null and never counts as a stop click.
    for (const StopPlace &place : stopPlaces_) {
        if (place.window && watched == place.window->windowHandle())
            return place.window->childAt(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    return nullptr;
}

bool RunInputGate::isStopButton(const QWidget *widget) const
{
    return widget && std::any_of(stopPlaces_.begin(), stopPlaces_.end(), [widget](const StopPlace &place) {
               return place.button && widget == place.button;
           });
}

QWidget *RunInputGate::stopWindowOf(QObject *watched) const
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    for (const StopPlace &place : stopPlaces_) {
        if (place.window && (watched == place.window->windowHandle() || (widget && widget->window() == place.window)))
            return place.window;
    }
    return nullptr;
}

bool RunInputGate::belongsToModalBox(QObject *watched)
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box)
        return false;
    if (watched == box->windowHandle())
        return true;
    const auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == box;
}

} // namespace kt540
