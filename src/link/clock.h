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
    // Blocks the calling thread; processes no window events, on purpose.
    virtual void sleepMs(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t tickMs() override;
    void sleepMs(int ms) override;
};

} // namespace kt540
