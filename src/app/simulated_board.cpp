#include "simulated_board.h"

#include "texts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <utility>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace kt540 {

namespace {

constexpr char kProgramName[] = "kt540-board-sim";
// The board's first line names its device; it comes within milliseconds on an idle machine.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 3000;

// The simulator's own window draws the arm; the real line's pace makes a replay take as long
// as on the arm.
QStringList arguments(QPoint windowAt)
{
    return {QStringLiteral("--show"), QStringLiteral("--show-at"),
            QStringLiteral("%1,%2").arg(windowAt.x()).arg(windowAt.y()), QStringLiteral("--line-rate"),
            QStringLiteral("9600")};
}

} // namespace

QString simulatedBoardChoice()
{
    return QStringLiteral("simulated-board");
}

SimulatedBoard::SimulatedBoard(QString programFolder, QObject *parent)
    : QObject(parent), programFolder_(std::move(programFolder))
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // Ended with this program however it ends: the End button leaves at once, and a crash or
    // a kill runs no destructor.
    const pid_t parentPid = getpid();
    process_.setChildProcessModifier([parentPid] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parentPid)
            _exit(EXIT_FAILURE);
    });
#endif
    // Where the system has no parent-death signal, the board ends through stop(), from the
    // destructor, as QProcess ends its process.
    connect(&process_, &QProcess::readyReadStandardOutput, this, &SimulatedBoard::readTrace);
    connect(&process_, &QProcess::finished, this, &SimulatedBoard::noteFinished);
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { std::fputs(process_.readAllStandardError().constData(), stderr); });
}

SimulatedBoard::~SimulatedBoard()
{
    stop();
}

QString SimulatedBoard::program() const
{
    return QDir(programFolder_).filePath(QLatin1String(kProgramName));
}

bool SimulatedBoard::isRunning() const
{
    return process_.state() != QProcess::NotRunning;
}

SimulatedBoard::Started SimulatedBoard::start(QPoint windowAt)
{
    if (isRunning() && !device_.isEmpty())
        return {device_, {}};
    stop();
    const QFileInfo file(program());
    if (!file.isFile() || !file.isExecutable())
        return {{}, text::t(text::SimulatedBoardMissing).arg(file.filePath())};
    // Started by its path with an argument list: no shell and no search of PATH.
    process_.start(file.filePath(), arguments(windowAt), QIODevice::ReadOnly);
    const QString error = waitForDevice();
    if (error.isEmpty()) {
        readTrace();
        return {device_, {}};
    }
    stop();
    return {{}, text::t(text::SimulatedBoardFailed).arg(file.filePath(), error)};
}

// The device from the board's first line, "PTY /dev/pts/N"; an empty text when it came,
// otherwise why not.
QString SimulatedBoard::waitForDevice()
{
    if (!process_.waitForStarted(kStartMs))
        return process_.errorString();
    // The trace is read by readTrace once the device is known.
    const QSignalBlocker quiet(&process_);
    const QDeadlineTimer deadline(kStartMs);
    while (!process_.canReadLine()) {
        if (process_.state() != QProcess::Running || deadline.hasExpired()
            || !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
            return said.isEmpty() ? process_.errorString() : said;
        }
    }
    const QString first = QString::fromLocal8Bit(process_.readLine()).trimmed();
    if (!first.startsWith(QLatin1String("PTY /")))
        return first;
    device_ = first.mid(4);
    return {};
}

// The trace is read as it comes, so the board never blocks on a full pipe.
void SimulatedBoard::readTrace()
{
    while (process_.canReadLine())
        emit traceLine(process_.readLine().trimmed());
}

void SimulatedBoard::noteFinished()
{
    readTrace();
    // stop() forgets the device before it ends the board: an end with the device still known
    // came from outside.
    const QString device = std::exchange(device_, QString());
    if (!device.isEmpty())
        emit ended(device);
}

void SimulatedBoard::stop()
{
    device_.clear();
    if (process_.state() == QProcess::NotRunning)
        return;
    // The board ends on SIGTERM, removing what it made; a board that hangs is killed.
    process_.terminate();
    if (!process_.waitForFinished(kStopMs)) {
        process_.kill();
        process_.waitForFinished(kStopMs);
    }
}

} // namespace kt540
