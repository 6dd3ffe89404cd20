/*
 * Runs the simulated board binary as a child process and parses its standard output line by line.
 * collect reads whatever has arrived, splits off complete lines, takes the first "PTY " line as
 * the device path and keeps every other line as trace. Call start before device() means anything.
 * trace, frames and both waits pull fresh output through collect, and stop drains what the child
 * printed while ending.
 */
#include "board_sim_process.h"

#include <QDeadlineTimer>

namespace kt540::test {

BoardSimProcess::BoardSimProcess(QStringList arguments) : arguments_(std::move(arguments)) {}

BoardSimProcess::~BoardSimProcess()
{
    stop();
}

bool BoardSimProcess::start()
{
    process_.setProgram(QStringLiteral(KT540_BOARD_SIM));
    process_.setArguments(arguments_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(5000))
        return false;
    // Polls in 50 ms steps and stops early if the child exits, so a crashed board returns false
    // without using up the whole five seconds.
    const QDeadlineTimer deadline(5000);
    while (device_.isEmpty() && !deadline.hasExpired() && process_.state() == QProcess::Running)
        collect(50);
    return !device_.isEmpty();
}

void BoardSimProcess::collect(int waitMs)
{
    // Waits only while the child runs; after it exits, output still buffered is read anyway.
    if (process_.state() == QProcess::Running)
        process_.waitForReadyRead(waitMs);
    pending_ += process_.readAllStandardOutput();
    int newline;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(newline)).trimmed();
        // Bytes after the last newline stay in pending_ until a later read completes their line.
        pending_.remove(0, newline + 1);
        // Only the first PTY line sets the device; any later one is kept as trace.
        if (device_.isEmpty() && line.startsWith(QLatin1String("PTY ")))
            device_ = line.mid(4).trimmed();
        else
            lines_.append(line);
    }
}

QStringList BoardSimProcess::trace()
{
    collect(0);
    return lines_;
}

QStringList BoardSimProcess::frames()
{
    QStringList codes;
    for (const QString &line : trace()) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A received frame's line has RX as its second field and the frame code as its third;
        // other lines are skipped.
        if (fields.size() >= 3 && fields.at(1) == QLatin1String("RX"))
            codes.append(fields.at(2));
    }
    return codes;
}

bool BoardSimProcess::waitForFrames(int n, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Counts from the whole trace, so frames received before the call count toward n.
    while (frames().size() < n) {
        if (deadline.hasExpired())
            return false;
        collect(20);
    }
    return true;
}

bool BoardSimProcess::waitForTrace(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (const QString &line : trace()) {
            if (line.contains(text))
                return true;
        }
        // The trace is checked before the deadline, so even a zero timeout looks once.
        if (deadline.hasExpired())
            return false;
        collect(20);
    }
}

void stopChildProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void BoardSimProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    stopChildProcess(process_);
    // Output the board flushed while ending is read here, so trace() after stop still has it.
    collect(0);
}

bool BoardSimProcess::isRunning() const
{
    return process_.state() == QProcess::Running;
}

} // namespace kt540::test
