#pragma once

#include "pad_controls.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>
#include <set>
#include <vector>

class QSocketNotifier;
struct input_event;

namespace kt540 {

// An axis as the device reports it: its range and where it stood when it was opened.
struct PadAxis {
    quint16 code = 0;
    int minimum = -32768;
    int maximum = 32767;
};

// A controller found on the system.
struct PadInfo {
    QString name;   // as the device calls itself
    QString key;    // bus, vendor and product: the same controller gets its layout back
    QString device; // its /dev/input/event node, empty for one handed in
    std::vector<PadAxis> axes;
};

// Reads one controller's kernel input events from its file descriptor, as they come (a socket
// notifier on the event loop), and turns them into presses and releases of its controls. A
// stick counts as pushed one way once it is past half its travel from the middle, and as let go
// only once it is back within a third, so a stick resting near the edge does not chatter; a
// trigger the same from its resting end. The kernel's own key repeat is no press.
//
// When the device goes (unplugged, a flat battery: the read fails or the line hangs up), or the
// kernel dropped events (what is held is then unknown), every control held is lost: lost() says
// so, and no release for them follows.
class GamepadReader : public QObject {
    Q_OBJECT
public:
    // Past this share of its travel from rest an axis is pushed; back under the other, let go.
    static constexpr double kPushedAt = 0.5;
    static constexpr double kLetGoAt = 0.33;

    // Takes the descriptor, opened non-blocking, and closes it when done.
    GamepadReader(int fd, PadInfo info, QObject *parent = nullptr);
    ~GamepadReader() override;

    const PadInfo &info() const { return info_; }
    bool isGone() const { return fd_ < 0; }
    // The controls held now, for the layout window's picture.
    const std::set<PadControl> &held() const { return held_; }
    // Closes the device as if it had gone: what is held is lost.
    void shut();

signals:
    // timestamp: the event's own time in ms, so a hold is timed as the operator made it.
    void pressed(kt540::PadControl control, qint64 timestamp);
    void released(kt540::PadControl control, qint64 timestamp);
    void lost();
    // The device is gone for good: the descriptor is closed.
    void gone();

private:
    void readAvailable();
    void take(const input_event &event);
    void moveAxis(quint16 code, int value, qint64 timestamp);
    void press(PadControl control, qint64 timestamp);
    void release(PadControl control, qint64 timestamp);
    void loseAll();

    int fd_ = -1;
    PadInfo info_;
    QSocketNotifier *notifier_ = nullptr;
    QByteArray partial_; // the start of an event whose rest has not come yet
    std::map<quint16, PadAxis> axes_;
    std::set<PadControl> held_;
    bool dropping_ = false; // after SYN_DROPPED, until the next report
};

} // namespace kt540
