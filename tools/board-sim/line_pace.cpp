/*
 * Tracks when each byte handed to a paced line has gone through, queuing bytes one after another
 * in microseconds multiplied by the rate.
 */
#include "line_pace.h"

#include <algorithm>

namespace kt540::boardsim {

namespace {
constexpr long long kBitsPerByte = 10;
constexpr long long kMicrosPerSecond = 1'000'000;
}

double LinePace::byteMicros() const
{
    return paced() ? static_cast<double>(kBitsPerByte * kMicrosPerSecond) / baud_ : 0.0;
}

LinePace::Micros LinePace::through(Micros handed)
{
    if (!paced())
        return handed;
    busyUntilScaled_ = std::max(busyUntilScaled_, handed.count() * baud_) + kBitsPerByte * kMicrosPerSecond;
    // Rounds up to whole microseconds: at 9600 baud a byte handed at 0 ends at 10,000,000 / 9600 =
    // 1041.67, so 1042.
    return Micros((busyUntilScaled_ + baud_ - 1) / baud_);
}

} // namespace kt540::boardsim
