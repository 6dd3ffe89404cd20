#pragma once

#include <cstdint>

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
    // A wait of `ms` that the event loop times, as a row's wait is: how long its timer must run.
    // A clock that moves only when told moves on here, and lets the timer fire at once.
    virtual int loopWaitMs(int ms) { return ms; }
};

class SystemClock final : public Clock {
public:
    std::int64_t tickMs() override;
    double fineTickMs() override;
    void sleepMs(int ms) override;
};

} // namespace kt540
