#pragma once

#include <QProcess>
#include <QStringList>

namespace kt540::test {

// Asks a child process to end, and kills it when it does not within a few seconds.
void stopChildProcess(QProcess &process);

// The simulated board as a child process: its pseudo-terminal is what the program opens,
// its trace is what the test reads to see what reached the board and when.
class BoardSimProcess {
public:
    explicit BoardSimProcess(QStringList arguments = {});
    ~BoardSimProcess();
    BoardSimProcess(const BoardSimProcess &) = delete;
    BoardSimProcess &operator=(const BoardSimProcess &) = delete;

    // Starts the board and waits for its device path; false when it did not come up.
    bool start();
    QString device() const { return device_; }

    // Every trace line so far, and the codes of the frames received, in order.
    QStringList trace();
    QStringList frames();
    // Waits until at least n frames were received; false on time-out.
    bool waitForFrames(int n, int timeoutMs = 5000);
    // Waits until a trace line contains the text; false on time-out.
    bool waitForTrace(const QString &text, int timeoutMs = 5000);

    void stop();
    bool isRunning() const;

private:
    void collect(int waitMs);

    QStringList arguments_;
    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
    QString device_;
};

} // namespace kt540::test
