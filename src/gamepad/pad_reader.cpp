#include "pad_reader.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <linux/input.h>
#include <unistd.h>

namespace kt540 {

namespace {

// Triggers rest at one end of their travel; sticks, and the cross pad's axes, in the middle.
bool restsAtMinimum(quint16 code)
{
    return code == ABS_Z || code == ABS_RZ || code == ABS_GAS || code == ABS_BRAKE || code == ABS_THROTTLE;
}

// How far the axis is from rest, as a share of its travel: -1 to 1 for a stick, 0 to 1 for a trigger.
double deflection(const PadAxis &axis, int value)
{
    const double span = double(axis.maximum) - double(axis.minimum);
    if (span <= 0)
        return 0;
    if (restsAtMinimum(axis.code))
        return (double(value) - axis.minimum) / span;
    const double middle = (double(axis.minimum) + double(axis.maximum)) / 2;
    return (double(value) - middle) / (span / 2);
}

} // namespace

GamepadReader::GamepadReader(int fd, PadInfo info, QObject *parent)
    : QObject(parent), fd_(fd), info_(std::move(info))
{
    for (const PadAxis &axis : info_.axes)
        axes_[axis.code] = axis;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &GamepadReader::readAvailable);
}

GamepadReader::~GamepadReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void GamepadReader::readAvailable()
{
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // ENODEV once unplugged; the end of the stream when whoever fed it closed it.
            shut();
            return;
        }
        partial_.append(buffer, static_cast<int>(n));
        const qsizetype whole = partial_.size() / qsizetype(sizeof(input_event));
        for (qsizetype i = 0; i < whole; ++i) {
            input_event event;
            std::memcpy(&event, partial_.constData() + i * qsizetype(sizeof event), sizeof event);
            take(event);
            if (fd_ < 0)
                return;
        }
        partial_.remove(0, whole * qsizetype(sizeof(input_event)));
    }
}

void GamepadReader::take(const input_event &event)
{
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            // Events were lost: which controls are held is no longer known.
            dropping_ = true;
            loseAll();
        } else if (event.code == SYN_REPORT) {
            dropping_ = false;
        }
        return;
    }
    if (dropping_)
        return;
    const qint64 timestamp = qint64(event.input_event_sec) * 1000 + qint64(event.input_event_usec) / 1000;
    if (event.type == EV_KEY) {
        // 2 is the kernel's repeat of a held key: still the same hold.
        if (event.value == 1)
            press(PadControl::button(event.code), timestamp);
        else if (event.value == 0)
            release(PadControl::button(event.code), timestamp);
    } else if (event.type == EV_ABS) {
        moveAxis(event.code, event.value, timestamp);
    }
}

void GamepadReader::moveAxis(quint16 code, int value, qint64 timestamp)
{
    const auto it = axes_.find(code);
    if (it == axes_.end())
        return;
    const double d = deflection(it->second, value);
    const PadControl low = PadControl::low(code);
    const PadControl high = PadControl::high(code);
    // Let go first: a cross pad goes from one end to the other in one event.
    if (held_.count(low) && d > -kLetGoAt)
        release(low, timestamp);
    if (held_.count(high) && d < kLetGoAt)
        release(high, timestamp);
    if (d <= -kPushedAt && !restsAtMinimum(code))
        press(low, timestamp);
    else if (d >= kPushedAt)
        press(high, timestamp);
}

void GamepadReader::press(PadControl control, qint64 timestamp)
{
    if (held_.insert(control).second)
        emit pressed(control, timestamp);
}

void GamepadReader::release(PadControl control, qint64 timestamp)
{
    if (held_.erase(control))
        emit released(control, timestamp);
}

void GamepadReader::loseAll()
{
    if (held_.empty())
        return;
    held_.clear();
    emit lost();
}

void GamepadReader::shut()
{
    if (fd_ < 0)
        return;
    notifier_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    loseAll();
    emit gone();
}

} // namespace kt540
