#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QEvent;
class QWidget;

namespace kt540 {

// Stands between the operator's input and the main window while a replay runs. The cancel
// gesture (a click on a stop button, its access key, Esc in the active main window or another
// window that can stop the run) is taken at once, wherever it comes; during a row's wait every
// other input event is kept, in its order, for the row's event point. A box or dialog open in
// front of the windows is not held: whoever opened it waits for its answer. Installed on the
// application for the run only.
class RunInputGate : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Open,     // a row's event point: input goes through
        Holding,  // a row's wait: input is kept
        Closing,  // the rows are over: input is kept, a late cancel has nothing left to cancel
    };

    RunInputGate(QWidget *window, QAbstractButton *runButton, QObject *parent = nullptr);
    ~RunInputGate() override;

    // Another window from which the run can be stopped: Esc there, a click on its stop button or
    // the stop button's access key (or its action's shortcut) cancels the run.
    void addStopPlace(QWidget *window, QAbstractButton *stopButton, QObject *stopAction);
    // An action whose shortcut acts at once during a row's wait, as the cancel does (中断, 次の行);
    // at an event point it acts as any input does, and after the rows it has nothing to act on.
    void addRunAction(QAction *action);

    void start();
    // Ends the gate and hands the input it kept to the window.
    void stop();
    void setMode(Mode mode) { mode_ = mode; }
    // Sends the kept input to its receivers, in the order it came.
    void deliverKept();

signals:
    void cancelGiven();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Gesture { None, Part, Cancel };
    Gesture cancelGesture(QObject *watched, QEvent *event);
    QWidget *widgetUnderMouse(QObject *watched, QEvent *event) const;
    bool isStopButton(const QWidget *widget) const;
    // The window among those that can stop the run that this receiver belongs to, if any.
    QWidget *stopWindowOf(QObject *watched) const;
    // Input for a box or dialog in front of the windows: it goes through.
    static bool belongsToModalBox(QObject *watched);

    struct Kept {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    struct StopPlace {
        QPointer<QWidget> window;
        QPointer<QAbstractButton> button;
        QPointer<QObject> action;
    };

    std::vector<StopPlace> stopPlaces_; // the main window and its run button first
    std::vector<QPointer<QAction>> runActions_;
    Mode mode_ = Mode::Open;
    bool installed_ = false;
    bool runButtonPressed_ = false; // its press was taken; the release completes the click
    std::vector<Kept> kept_;
};

} // namespace kt540
