/*
 * Creates a pseudo-terminal pair with POSIX calls. The master end stays with the test for raw
 * reads and writes, and the slave path is what the program opens. On any failure the constructor
 * leaves master_ at -1, which isValid reports.
 */
#include "pty_pair.h"

#include <QDeadlineTimer>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kt540::test {

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
        return;
    }
    device_ = QString::fromLocal8Bit(ptsname(master_));
    // The slave is set raw so the terminal neither echoes nor translates the bytes that pass
    // through.
    keepSlave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    if (keepSlave_ >= 0 && tcgetattr(keepSlave_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(keepSlave_, TCSANOW, &raw);
    }
}

std::unique_ptr<PtyPair> PtyPair::takingNumberOf(const QString &device, int tries)
{
    // The ones that got other numbers stay open meanwhile, so each new pair gets another one.
    std::vector<std::unique_ptr<PtyPair>> passedOver;
    // Each pair that got the wrong number stays open in passedOver until return, so no number
    // repeats. All of them are closed when the function returns.
    for (int i = 0; i < tries; ++i) {
        auto pair = std::make_unique<PtyPair>();
        if (!pair->isValid())
            return nullptr;
        if (pair->device() == device)
            return pair;
        passedOver.push_back(std::move(pair));
    }
    return nullptr;
}

PtyPair::~PtyPair()
{
    if (keepSlave_ >= 0)
        ::close(keepSlave_);
    if (master_ >= 0)
        ::close(master_);
}

QByteArray PtyPair::read(int atLeast, int timeoutMs)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeoutMs);
    while (bytes.size() < atLeast && !deadline.hasExpired()) {
        pollfd pfd{master_, POLLIN, 0};
        // poll waits only for the time that remains. A timeout or error ends the loop with what
        // has arrived, which may be fewer than atLeast bytes.
        if (::poll(&pfd, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            break;
        char buffer[256];
        // One read may take up to 256 bytes, so the result can exceed atLeast.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<int>(n));
    }
    return bytes;
}

void PtyPair::write(const QByteArray &bytes)
{
    const ssize_t written = ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
    Q_UNUSED(written);
}

} // namespace kt540::test
