#pragma once

#include <QObject>

class QSocketNotifier;

namespace kt540 {

// Turns SIGTERM, SIGHUP and SIGINT (log-out, shut-down, kill, Ctrl+C in the terminal) into a
// Qt signal, through a pipe the handler writes one byte to: the only thing a signal handler may
// safely do. One instance at a time; the default handling comes back when it is destroyed.
// Where the system has no such signals (Windows) nothing is watched.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // A program run from a terminal and piped into others (the window-less player) also takes
    // Ctrl+Z (SIGTSTP) as a request, stopping itself with suspend() once the arm stands still,
    // and a reader that went away (SIGPIPE) is a failed write, never the end of the process.
    enum class Watch { TerminationOnly, TerminalToo };

    explicit TerminationSignals(Watch watch = Watch::TerminationOnly, QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe could not be made: the signals then end the program as before.
    bool watching() const { return notifier_ != nullptr; }

    // Stops the process as Ctrl+Z does, and returns once it is continued (fg, bg); a termination
    // signal that came meanwhile is received before this returns.
    void suspend();

signals:
    void received(int signalNumber);
    // Ctrl+Z (with Watch::TerminalToo): the process goes on until suspend() is called.
    void suspendAsked();

private:
    void readPipe();

    QSocketNotifier *notifier_ = nullptr;
    Watch watch_;
};

} // namespace kt540
