#pragma once

#include "clock.h"

#include <functional>
#include <vector>

namespace kt540::test {

// Time that moves only when the program sleeps or the test says so.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t start = 1'000'000) : now_(start) {}
    std::int64_t tickMs() override { return now_; }
    void sleepMs(int ms) override
    {
        sleeps.push_back(ms);
        now_ += ms;
        if (onSleep)
            onSleep(ms);
    }
    // A row's wait: its time passes at once, as a sleep's does.
    int loopWaitMs(int ms) override
    {
        sleepMs(ms);
        return 0;
    }
    void advance(std::int64_t ms) { now_ += ms; }
    void set(std::int64_t now) { now_ = now; }

    std::vector<int> sleeps;
    std::function<void(int)> onSleep; // runs after each sleep, as if during the wait

private:
    std::int64_t now_;
};

} // namespace kt540::test
