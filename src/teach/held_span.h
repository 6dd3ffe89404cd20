#pragma once

#include <cstdint>
#include <optional>

namespace kt540 {

// How long a jog or pause button was held, in whole milliseconds, for its log line and its row.
//
// measuredMs runs on the program's clock from the board's answer to the press (the press itself
// for the pause button) to the moment the release ended the hold. A press and release that were
// handled together (both waited for a replay's event point, or the release came while the press
// waited for the board) measure next to nothing although the operator held the button: then the
// time between the two input events, from their time stamps, is what was held. Any longer
// measure stands as it is.
std::int64_t heldSpanMs(std::int64_t measuredMs, std::optional<std::int64_t> inputEventSpanMs);

} // namespace kt540
