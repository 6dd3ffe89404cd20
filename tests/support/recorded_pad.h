#pragma once

// A game controller without a device: kernel input events written by the test into one end of a
// socket pair, read by a GamepadReader from the other, as from /dev/input/event*.

#include "pad_finder.h"

#include <QTest>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kt540::test {

class RecordedPad {
public:
    // The axes a pad following the kernel's gamepad layout reports: sticks -32768..32767 in the
    // middle at rest, triggers 0..255, the cross pad -1..1.
    static std::vector<PadAxis> standardAxes()
    {
        std::vector<PadAxis> axes;
        for (quint16 stick : {ABS_X, ABS_Y, ABS_RX, ABS_RY})
            axes.push_back({stick, -32768, 32767});
        for (quint16 trigger : {ABS_Z, ABS_RZ})
            axes.push_back({trigger, 0, 255});
        for (quint16 hat : {ABS_HAT0X, ABS_HAT0Y})
            axes.push_back({hat, -1, 1});
        return axes;
    }

    explicit RecordedPad(GamepadFinder &finder, QString name = QStringLiteral("Recorded pad"),
                         std::vector<PadAxis> axes = standardAxes())
    {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        writeEnd_ = fds[1];
        PadInfo info;
        info.name = name;
        info.key = QStringLiteral("0003:045e:028e ") + name;
        info.axes = std::move(axes);
        reader_ = finder.adopt(fds[0], std::move(info));
    }
    ~RecordedPad() { unplug(); }
    RecordedPad(const RecordedPad &) = delete;
    RecordedPad &operator=(const RecordedPad &) = delete;

    // After each write, let the reader take what was written; off where the event loop runs by
    // itself (a replay's wait), so the events arrive as they would from the device.
    bool settle = true;

    bool isOpen() const { return writeEnd_ >= 0 && reader_; }
    GamepadReader *reader() const { return reader_; }

    // One event and the report that ends it, stamped ms on the device's clock. Returns once the
    // reader has had the chance to read it.
    void button(quint16 code, int value, qint64 ms) { send({{EV_KEY, code, value}}, ms); }
    void axis(quint16 code, int value, qint64 ms) { send({{EV_ABS, code, value}}, ms); }
    struct Raw {
        quint16 type;
        quint16 code;
        int value;
    };
    // Events followed by one report, all at ms.
    void send(const std::vector<Raw> &events, qint64 ms, bool report = true)
    {
        QByteArray bytes;
        for (const Raw &raw : events)
            bytes.append(record(raw.type, raw.code, raw.value, ms));
        if (report)
            bytes.append(record(EV_SYN, SYN_REPORT, 0, ms));
        writeBytes(bytes);
    }
    void writeBytes(const QByteArray &bytes)
    {
        if (writeEnd_ >= 0 && ::write(writeEnd_, bytes.constData(), size_t(bytes.size())) != bytes.size())
            QFAIL("the recorded events did not all go out");
        if (settle)
            QTest::qWait(1);
    }
    static QByteArray record(quint16 type, quint16 code, int value, qint64 ms)
    {
        input_event event{};
        event.input_event_sec = ms / 1000;
        event.input_event_usec = (ms % 1000) * 1000;
        event.type = type;
        event.code = code;
        event.value = value;
        return QByteArray(reinterpret_cast<const char *>(&event), sizeof event);
    }
    // The controller pulled out: the reader finds the end of its stream.
    void unplug()
    {
        if (writeEnd_ < 0)
            return;
        ::close(writeEnd_);
        writeEnd_ = -1;
        if (settle)
            QTest::qWait(1);
    }

private:
    int writeEnd_ = -1;
    QPointer<GamepadReader> reader_;
};

} // namespace kt540::test
