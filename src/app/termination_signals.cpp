#include "termination_signals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kt540 {

#ifdef Q_OS_UNIX

namespace {

constexpr std::array<int, 3> kCaught{SIGTERM, SIGHUP, SIGINT};
int pipeFds[2] = {-1, -1};

extern "C" void writeSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to end: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

// Caught rather than ignored: an ignored signal stays ignored in the programs this one starts
// (the simulated board), a caught one comes back to its default there.
extern "C" void noteNothing(int) {}

void handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

void handleWith(void (*handler)(int), TerminationSignals::Watch watch)
{
    for (const int number : kCaught)
        handle(number, handler);
    if (watch == TerminationSignals::Watch::TerminalToo)
        handle(SIGTSTP, handler);
}

// Neither end blocks (the handler must never wait), and no child process inherits them.
bool makeSignalPipe()
{
#ifdef Q_OS_LINUX
    return ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
#else
    if (::pipe(pipeFds) != 0)
        return false;
    for (const int fd : pipeFds) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            pipeFds[0] = pipeFds[1] = -1;
            return false;
        }
    }
    return true;
#endif
}

} // namespace

TerminationSignals::TerminationSignals(Watch watch, QObject *parent) : QObject(parent), watch_(watch)
{
    if (pipeFds[0] >= 0 || !makeSignalPipe())
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    handleWith(writeSignalToPipe, watch_);
    // Left so when this is gone: what is still written on the way out meets the same closed pipe.
    if (watch_ == Watch::TerminalToo)
        handle(SIGPIPE, noteNothing);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    handleWith(SIG_DFL, watch_);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TerminationSignals::suspend()
{
    // The system's own Ctrl+Z, so the shell sees the job stopped as ever; in an orphaned process
    // group, which no shell can continue, the system lets it pass and this returns at once.
    handle(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);
    if (notifier_ && watch_ == Watch::TerminalToo)
        handle(SIGTSTP, writeSignalToPipe);
    if (notifier_)
        readPipe();
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        if (byte == SIGTSTP)
            emit suspendAsked();
        else
            emit received(byte);
    }
}

#else

// Without these signals (Windows) the system ends the program its own way; nothing is watched.
TerminationSignals::TerminationSignals(Watch watch, QObject *parent) : QObject(parent), watch_(watch) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::suspend() {}

#endif

} // namespace kt540
