#pragma once

#include <chrono>

namespace kt540::boardsim {

// One direction of a serial line at a given rate: ten bits a byte (start bit, eight data bits,
// stop bit), one byte after the other. The pseudo-terminal moves bytes at once; this says when
// each of them would have been through the real line.
class LinePace {
public:
    using Micros = std::chrono::microseconds;

    // A rate of 0 is a line without any time of its own.
    explicit LinePace(int baud = 0) : baud_(baud) {}

    bool paced() const { return baud_ > 0; }
    // The time one byte takes on the line, in microseconds (1041.67 at 9600 baud).
    double byteMicros() const;
    // A byte handed to the line at `handed` has gone through when this returns: after the byte
    // before it, and one byte time after it could start.
    Micros through(Micros handed);

private:
    long long baud_;
    // Microseconds times the rate: whole numbers, so that no rounding adds up over many bytes.
    long long busyUntilScaled_ = 0;
};

} // namespace kt540::boardsim
