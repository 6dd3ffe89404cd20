#pragma once

#include "form1.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

namespace kt540::test {

// Counts the times a running replay lets window events in, and acts at chosen ones.
// A zero-time timer fires once per processing of pending events, then arms itself again.
// A row's wait also takes in events, to see a cancel, but lets no handler of the window run:
// those rounds are not event points.
class EventPoints {
public:
    void at(int point, std::function<void()> action) { actions_[point] = std::move(action); }
    void start()
    {
        active_ = true;
        arm();
    }
    void stop() { active_ = false; }
    int count() const { return count_; }

private:
    void arm()
    {
        QTimer::singleShot(0, &context_, [this] {
            if (!active_)
                return;
            if (inRowWait()) {
                arm();
                return;
            }
            ++count_;
            arm();
            auto it = actions_.find(count_);
            if (it != actions_.end())
                it->second();
        });
    }

    static bool inRowWait()
    {
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
            const auto *form = qobject_cast<const Form1 *>(w);
            return form && form->holdingInput();
        });
    }

    QObject context_; // pending timers die with this object
    std::map<int, std::function<void()>> actions_;
    int count_ = 0;
    bool active_ = false;
};

} // namespace kt540::test
