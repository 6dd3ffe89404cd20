#pragma once

#include <cstdint>
#include <functional>

namespace kt540 {

// The program's sense of time: a millisecond tick and a plain sleep.
// Everything that measures or waits out a motion goes through here, so tests can drive time.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic counter; 64-bit, so it never wraps while the program runs.
    virtual std::int64_t tickMs() = 0;
    // The same counter with its fraction of a millisecond: what a drive is measured with, so the
    // rounding of each reading does not add up over many drives.
    virtual double fineTickMs() { return static_cast<double>(tickMs()); }
    // Blocks the calling thread; processes no window events, on purpose.
    virtual void sleepMs(int ms) = 0;
    // The same sleep, looking for a stop on the way: `stopSeen` is asked at least once, at the
    // end, and may be asked more often; the sleep ends early once it says yes.
    virtual void sleepWatchingMs(int ms, const std::function<bool()> &stopSeen)
    {
        sleepMs(ms);
        stopSeen();
    }
};

class SystemClock final : public Clock {
public:
    std::int64_t tickMs() override;
    double fineTickMs() override;
    void sleepMs(int ms) override;
    // Looks every few milliseconds, so a stop given during a long sleep acts at once.
    void sleepWatchingMs(int ms, const std::function<bool()> &stopSeen) override;
};

} // namespace kt540
