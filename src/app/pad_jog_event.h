#pragma once

#include "motion_codes.h"

#include <QEvent>

namespace kt540 {

// A controller's jog press or release on its way to the main window. An input event like the
// mouse's and the keyboard's: during a replay's row the run's input gate keeps it for the row's
// event point, in its order with the rest.
class PadJogEvent : public QEvent {
public:
    PadJogEvent(ArmButton button, bool press, qint64 timestamp)
        : QEvent(kind()), button_(button), press_(press), timestamp_(timestamp)
    {
    }
    static QEvent::Type kind()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PadJogEvent *clone() const override { return new PadJogEvent(*this); }

    ArmButton button() const { return button_; }
    bool isPress() const { return press_; }
    qint64 timestamp() const { return timestamp_; }

private:
    ArmButton button_;
    bool press_;
    qint64 timestamp_;
};

} // namespace kt540
