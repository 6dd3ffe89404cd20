/*
 * Works out how long each joint-driving row of the precise replay waits. A row aims for its taught
 * time less what its joint's direction carries, and played() adds the row's measured excess to
 * that carry for the next row driven the same way.
 */
#include "drive_correction.h"

#include <algorithm>
#include <cmath>

namespace kt540 {

double DriveCorrection::aimMs(const QString &code, double taughtMs) const
{
    // The carry can be negative after a row that ran short, which makes this row wait longer than
    // taught.
    const double aim = taughtMs - carriedMs(code);
    // Written so that a time that is not a number stays one, and ends the wait as it always has.
    return aim < 0 ? 0 : aim;
}

int DriveCorrection::sleepMs(const QString &code, double taughtMs, double elapsedMs) const
{
    if (!jointDrivenBy(code))
        return replaySleepMs(taughtMs, elapsedMs, ReplayMode::Precise);
    const double remaining = std::ceil(aimMs(code, taughtMs) - elapsedMs);
    if (remaining <= 0)
        return 0;
    if (remaining <= kReplayPollMs)
        return static_cast<int>(remaining);
    // For example, with a 20 ms poll and 25 ms left, this sleeps 15 ms and leaves 10 ms for the
    // last sleep.
    return static_cast<int>(std::min(kReplayPollMs, remaining - kReplayPollMs / 2));
}

void DriveCorrection::played(const QString &code, double taughtMs, double measuredMs)
{
    const std::optional<JointDrive> drive = jointDrivenBy(code);
    if (!drive)
        return;
    // Since the wait already took off the old carry, adding measured minus taught leaves just this
    // row's lateness, unless the aim was clamped at 0.
    carried_[static_cast<std::size_t>(drive->joint)][drive->sign > 0 ? 0 : 1] += measuredMs - taughtMs;
}

double DriveCorrection::carriedMs(const QString &code) const
{
    const std::optional<JointDrive> drive = jointDrivenBy(code);
    if (!drive)
        return 0;
    return carried_[static_cast<std::size_t>(drive->joint)][drive->sign > 0 ? 0 : 1];
}

} // namespace kt540
