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
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe could not be made: the signals then end the program as before.
    bool watching() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace kt540
