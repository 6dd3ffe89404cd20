#pragma once

#include <QTimer>
#include <functional>
#include <map>

namespace kt540::test {

// Counts the times a running replay lets window events in, and acts at chosen ones.
// A zero-time timer fires once per processing of pending events, then arms itself again.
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
            ++count_;
            arm();
            auto it = actions_.find(count_);
            if (it != actions_.end())
                it->second();
        });
    }

    QObject context_; // pending timers die with this object
    std::map<int, std::function<void()>> actions_;
    int count_ = 0;
    bool active_ = false;
};

} // namespace kt540::test
