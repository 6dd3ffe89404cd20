/*
 * Estimates how far joints can still be driven before the margin near an end stop, working from
 * each joint's share of its measured travel. driveAllowanceMs turns the share left before the
 * margin ahead into milliseconds, using the end-to-end time for that way. passWouldReachEnd plays
 * the rows from the current shares without moving anything, adding each playable row's taught time
 * as a share of travel, and reports the first row that overshoots. Both give nothing when the
 * limits are off, and joints without a share are skipped.
 */
#include "travel_guard.h"

#include "playable_rows.h"

#include <algorithm>
#include <array>

namespace kt540 {

namespace {

// The share the estimate may reach driving the way of `sign`.
double limitAhead(int sign, const TravelLimits &limits)
{
    return sign > 0 ? 1.0 - limits.marginShare : limits.marginShare;
}

} // namespace

std::optional<double> driveAllowanceMs(const JointPlaces &places, Joint joint, int sign, const TravelLimits &limits,
                                       std::int64_t nowMs)
{
    if (!limits.enabled)
        return std::nullopt;
    const std::optional<double> share = places.share(joint, nowMs);
    if (!share)
        return std::nullopt;
    // Positive while the margin is still ahead. With a margin of 0.05, sign +1 and share 0.8, the
    // limit is 0.95, leaving 0.15, which is 300 ms when end to end takes 2000 ms. With sign -1 and
    // share 0.02, it is -0.03, which is clamped to 0.
    const double shareLeft = sign * (limitAhead(sign, limits) - *share);
    return std::max(0.0, shareLeft) * places.travel()[static_cast<std::size_t>(joint)].endToEndMs(sign);
}

std::optional<EndAhead> passWouldReachEnd(const StepProgram &rows, const JointPlaces &places,
                                          const TravelLimits &limits, std::int64_t nowMs)
{
    if (!limits.enabled)
        return std::nullopt;
    std::array<std::optional<double>, kJointCount> shares{};
    for (int joint = 0; joint < kJointCount; ++joint)
        shares[static_cast<std::size_t>(joint)] = places.share(static_cast<Joint>(joint), nowMs);
    // Allowed up to the margin itself: only a pass that would go beyond it is held back.
    constexpr double kRounding = 1e-9;
    for (int row = 0; row < rows.StepCount; ++row) {
        const Step &step = rows.Steps[row];
        const std::optional<JointDrive> drive = playableEntry(step) ? jointDrivenBy(step.code) : std::nullopt;
        if (!drive)
            continue;
        std::optional<double> &share = shares[static_cast<std::size_t>(drive->joint)];
        if (!share)
            continue;
        const JointTravel &travel = places.travel()[static_cast<std::size_t>(drive->joint)];
        *share += drive->sign * taughtMs(step.duration) / travel.endToEndMs(drive->sign);
        // Driving past the margin by more than rounding error stops the check at this row.
        if (drive->sign * (*share - limitAhead(drive->sign, limits)) > kRounding)
            return EndAhead{drive->joint, drive->sign, row};
    }
    return std::nullopt;
}

} // namespace kt540
