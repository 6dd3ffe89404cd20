#include "held_span.h"

namespace kt540 {

namespace {

// Below this a measure would be recorded as a row of 0 ms.
constexpr std::int64_t kShortestRecordedMs = 50;

} // namespace

std::int64_t heldSpanMs(std::int64_t measuredMs, std::optional<std::int64_t> inputEventSpanMs)
{
    if (measuredMs < kShortestRecordedMs && inputEventSpanMs && *inputEventSpanMs > measuredMs)
        return *inputEventSpanMs;
    return measuredMs;
}

} // namespace kt540
