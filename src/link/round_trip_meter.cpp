/*
 * Keeps the last 40 round trips in a ring, where next_ overwrites the oldest, and reports a
 * trimmed mean.
 */
#include "round_trip_meter.h"

#include <algorithm>
#include <numeric>

namespace kt540 {

void RoundTripMeter::add(double ms)
{
    if (kept_.size() < kKept) {
        kept_.push_back(ms);
        return;
    }
    kept_[next_] = ms;
    next_ = (next_ + 1) % kKept;
}

void RoundTripMeter::clear()
{
    kept_.clear();
    next_ = 0;
}

std::optional<double> RoundTripMeter::typicalMs() const
{
    if (kept_.size() < kEnough)
        return std::nullopt;
    std::vector<double> sorted = kept_;
    std::sort(sorted.begin(), sorted.end());
    // With 10 values, quarter is 2: two are cut from each end and the middle 6 are averaged.
    const std::size_t quarter = sorted.size() / 4;
    const auto first = sorted.begin() + static_cast<std::ptrdiff_t>(quarter);
    const auto last = sorted.end() - static_cast<std::ptrdiff_t>(quarter);
    return std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
}

} // namespace kt540
