#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace kt540 {

// How long a code takes on this line from its write to its answer, from the last ones measured.
// A USB adapter's latency shows here, where the baud rate alone would hide it.
class RoundTripMeter {
public:
    void add(double ms);
    void clear();
    // The mean of the middle half of the last round trips: a read the scheduler held up, or two
    // answers that came in one read, do not move it. Nothing before a whole stop-all's worth.
    std::optional<double> typicalMs() const;

    static constexpr std::size_t kKept = 40;
    static constexpr std::size_t kEnough = 10;

private:
    std::vector<double> kept_;
    std::size_t next_ = 0; // where the next one goes once kKept are kept
};

} // namespace kt540
