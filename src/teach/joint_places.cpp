/*
 * Estimates where each joint stands, as a share of its travel, from the drives the program times.
 * written and everyMotorOff open and close drives; end records each ended drive, adds it to the
 * net time and moves the share through moved, which clamps at the end stops. setTravel replays the
 * recorded drives from the new start share, so a changed travel keeps what was driven since the
 * start pose, and atStartPose clears that record. share and netMs add the running drive up to
 * nowMs without storing it.
 */
#include "joint_places.h"

#include <algorithm>

namespace kt540 {

void JointPlaces::atStartPose()
{
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        Place &place = joints_[i];
        place.drives.clear();
        place.netMs = 0;
        // A joint whose travel was never measured keeps the default start share of 0.5.
        place.share = travel_[i].startShare;
    }
}

void JointPlaces::setTravel(const ArmTravel &travel)
{
    travel_ = travel;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        Place &place = joints_[i];
        place.share = travel_[i].startShare;
        // Drives are replayed in the order driven because the clamp makes order matter: from 0.9,
        // +0.2 then −0.2 gives 0.8, while the other order gives 0.9.
        for (const auto &[sign, ms] : place.drives)
            place.share = moved(static_cast<Joint>(i), place.share, sign, ms);
    }
}

double JointPlaces::moved(Joint joint, double from, int sign, double ms) const
{
    // Worked example: with positiveMs 4000, a +1 drive of 1000 ms from 0.25 reaches 0.5.
    const JointTravel &travel = travel_[index(joint)];
    // Without a measured travel the share stays where it was and only netMs follows the drives.
    if (!travel.measured())
        return from;
    // Held at the end stop: driving on does not take it further.
    return std::clamp(from + sign * ms / travel.endToEndMs(sign), 0.0, 1.0);
}

std::optional<EndedDrive> JointPlaces::written(const QString &code, std::int64_t tickMs)
{
    if (const std::optional<JointDrive> drive = jointDrivenBy(code)) {
        Place &place = joints_[index(drive->joint)];
        // The same start code again does not restart the motor.
        if (place.runningSign == drive->sign)
            return std::nullopt;
        // end gives nothing when the joint was at rest, so a first start reports no ended drive.
        const std::optional<EndedDrive> ended = end(drive->joint, tickMs);
        place.runningSign = drive->sign;
        place.runningSince = tickMs;
        return ended;
    }
    // A stop code: only the one of the way the motor runs stops it.
    if (code.size() == 5 && code.endsWith(QLatin1Char('0'))) {
        // The stop code maps to its start code: its first four characters, then 'C'. It ends the
        // drive only when the joint runs that same way, so a stop code for the opposite way leaves
        // the drive running.
        const QString startCode = code.left(4) + QLatin1Char('C');
        if (const std::optional<JointDrive> drive = jointDrivenBy(startCode);
            drive && joints_[index(drive->joint)].runningSign == drive->sign)
            return end(drive->joint, tickMs);
    }
    return std::nullopt;
}

std::vector<EndedDrive> JointPlaces::everyMotorOff(std::int64_t tickMs)
{
    std::vector<EndedDrive> ended;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        if (const auto drive = end(static_cast<Joint>(i), tickMs))
            ended.push_back(*drive);
    }
    return ended;
}

std::optional<EndedDrive> JointPlaces::end(Joint joint, std::int64_t tickMs)
{
    Place &place = joints_[index(joint)];
    if (place.runningSign == 0)
        return std::nullopt;
    // A tick earlier than the drive's start counts as 0 ms, never as negative time.
    const EndedDrive drive{joint, place.runningSign, static_cast<double>(std::max<std::int64_t>(0, tickMs - place.runningSince))};
    place.runningSign = 0;
    place.drives.emplace_back(drive.sign, drive.ms);
    place.netMs += drive.sign * drive.ms;
    place.share = moved(joint, place.share, drive.sign, drive.ms);
    return drive;
}

std::optional<double> JointPlaces::share(Joint joint, std::int64_t nowMs) const
{
    if (!travel_[index(joint)].measured())
        return std::nullopt;
    const Place &place = joints_[index(joint)];
    if (place.runningSign == 0)
        return place.share;
    // The running part is applied on top of the stored share and not kept, so calls with a growing
    // nowMs do not add up.
    return moved(joint, place.share, place.runningSign, static_cast<double>(std::max<std::int64_t>(0, nowMs - place.runningSince)));
}

double JointPlaces::netMs(Joint joint, std::int64_t nowMs) const
{
    const Place &place = joints_[index(joint)];
    if (place.runningSign == 0)
        return place.netMs;
    return place.netMs + place.runningSign * static_cast<double>(std::max<std::int64_t>(0, nowMs - place.runningSince));
}

} // namespace kt540
