/*
 * Opens a pseudo-terminal pair set like the board's serial line and offers its slave under a fixed
 * name through a symbolic link. open calls posix_openpt, grantpt, unlockpt and ptsname in that
 * order, then opens the slave, applies the line settings, and makes the master close-on-exec and
 * non-blocking. If a step fails, it closes whatever it had opened. PseudoTerminal owns both
 * descriptors and closes them when destroyed. DeviceLink owns the link and removes it when
 * destroyed, but only while the link still points at its own target.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace kt540::boardsim {

namespace {

std::string systemError(const char *what)
{
    // Reads errno straight after the failing call, before anything else can change it.
    return std::string(what) + ": " + std::strerror(errno);
}

// The line as the board's real port is set: raw bytes, 9600 baud, 8 data bits, no parity, 1 stop bit.
bool setBoardLineSettings(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    // cfmakeraw turns off echo, line editing and character translation; the lines after it set 8N1
    // explicitly.
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE);
    // CLOCAL ignores modem control lines; CREAD turns the receiver on.
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::string linkTarget(const std::string &linkPath)
{
    char target[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length; a
    // failure gives an empty string.
    const ssize_t length = readlink(linkPath.c_str(), target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

} // namespace

std::unique_ptr<PseudoTerminal> PseudoTerminal::open(std::string &error)
{
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = systemError("posix_openpt");
        return nullptr;
    }
    const char *name = nullptr;
    // ptsname is called only after grant and unlock succeed; the short-circuit stops at the first
    // failure.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        error = systemError("preparing the pseudo-terminal");
        ::close(master);
        return nullptr;
    }
    // Copied because ptsname returns a static buffer that a later call may overwrite.
    const std::string slavePath = name;
    const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = systemError(slavePath.c_str());
        ::close(master);
        return nullptr;
    }
    // The slave gets the board's line settings. The master is made close-on-exec here, since
    // posix_openpt took no such flag, and non-blocking for the board's reads.
    if (!setBoardLineSettings(slave)
        || fcntl(master, F_SETFD, FD_CLOEXEC) != 0
        || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        error = systemError("setting up the pseudo-terminal");
        ::close(slave);
        ::close(master);
        return nullptr;
    }
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, slave, slavePath));
}

PseudoTerminal::PseudoTerminal(int masterFd, int slaveFd, std::string slavePath)
    : masterFd_(masterFd), slaveFd_(slaveFd), slavePath_(std::move(slavePath))
{
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(masterFd_);
    ::close(slaveFd_);
}

// Polls the slave's unread count about every millisecond. It returns once the queue has stayed
// empty for 50 ms, when limit runs out, or when the ioctl fails. A queue emptied at 20 ms ends the
// wait at about 70 ms.
void PseudoTerminal::waitUntilRead(std::chrono::milliseconds limit) const
{
    // Bytes written to the master reach the slave's queue a moment later, so an empty queue
    // counts only once it has stayed empty for a while.
    constexpr auto settled = std::chrono::milliseconds(50);
    const auto start = std::chrono::steady_clock::now();
    auto emptySince = start;
    for (auto now = start; now - start < limit; now = std::chrono::steady_clock::now()) {
        int unread = 0;
        if (ioctl(slaveFd_, FIONREAD, &unread) != 0)
            return;
        // Any unread byte restarts the settling period.
        if (unread > 0)
            emptySince = now;
        else if (now - emptySince >= settled)
            return;
        usleep(1000);
    }
}

std::unique_ptr<DeviceLink> DeviceLink::create(const std::string &linkPath, const std::string &target,
                                               std::string &error)
{
    struct stat existing {};
    // lstat looks at the link itself, not its target; a missing file is fine.
    if (lstat(linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = linkPath + " exists and is not a symbolic link; not replacing it";
        return nullptr;
    }
    // Made under a scratch name and renamed, so an older link is replaced in one step.
    const std::string scratch = linkPath + ".new-" + std::to_string(getpid());
    ::unlink(scratch.c_str());
    if (symlink(target.c_str(), scratch.c_str()) != 0) {
        error = systemError(linkPath.c_str());
        return nullptr;
    }
    // rename replaces an existing link at linkPath atomically.
    if (rename(scratch.c_str(), linkPath.c_str()) != 0) {
        error = systemError(linkPath.c_str());
        ::unlink(scratch.c_str());
        return nullptr;
    }
    return std::unique_ptr<DeviceLink>(new DeviceLink(linkPath, target));
}

DeviceLink::DeviceLink(std::string linkPath, std::string target)
    : linkPath_(std::move(linkPath)), target_(std::move(target))
{
}

DeviceLink::~DeviceLink()
{
    // Another board started since may have taken the name over; its link is not ours to remove.
    if (linkTarget(linkPath_) == target_)
        ::unlink(linkPath_.c_str());
}

} // namespace kt540::boardsim
