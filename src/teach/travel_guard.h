#pragma once

// Keeps every joint off its end stops, by the estimate of where it stands: a drive may run only
// until the estimate comes within the margin of the end ahead of it, and a repeated program's
// next pass is not begun when it would take a joint past that point. Nothing is limited for a
// joint whose travel is not measured, nor when the limits are off.

#include "joint_places.h"
#include "joint_travel.h"
#include "step_program.h"

#include <cstdint>
#include <optional>

namespace kt540 {

// How long the joint may still be driven the way of `sign` from `nowMs` (a drive of that way
// already running included), in ms, 0 when it stands at the margin or beyond; nothing when no
// limit applies.
std::optional<double> driveAllowanceMs(const JointPlaces &places, Joint joint, int sign, const TravelLimits &limits,
                                       std::int64_t nowMs);

// The joint a pass of `rows` played from where the joints stand would take past the margin, and
// which way; the first one to get there, row by row, at the rows' taught times.
struct EndAhead {
    Joint joint;
    int sign;
    int row; // the row, from 0, that would take it there
};
std::optional<EndAhead> passWouldReachEnd(const StepProgram &rows, const JointPlaces &places,
                                          const TravelLimits &limits, std::int64_t nowMs);

} // namespace kt540
