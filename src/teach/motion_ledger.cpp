/*
 * Times drives by their place in the stop-all order. written opens a place on a start code and
 * closes it on that place's stop code, and everyMotorOff closes every open place. close turns each
 * ended drive into signed ms for its joint and adds them to the since-run nets and, while a pass
 * is open, to the pass nets. A pass's nets become lastCompletePass only through passCompleted.
 * homingDrives turns nets into drives the opposite way.
 */
#include "motion_ledger.h"

#include "motion_codes.h"

#include <cmath>

namespace kt540 {

void MotionLedger::written(const QString &code, double tickMs)
{
    if (jointDrivenBy(code)) {
        // stopAllPlace counts from 1, and the arrays count from 0.
        const auto place = static_cast<std::size_t>(*stopAllPlace(code) - 1);
        auto &since = runningSince_[place];
        // A start code sent again while its motor runs does not restart the motor.
        if (!since)
            since = tickMs;
        // Clearing the last drive lets lastDriveMs report nothing while the motor runs.
        lastDrive_[place].reset();
    } else if (const std::optional<int> place = stopCodePlace(code)) {
        close(static_cast<std::size_t>(*place - 1), tickMs, true);
    }
}

void MotionLedger::everyMotorOff(double tickMs)
{
    for (std::size_t place = 0; place < runningSince_.size(); ++place)
        close(place, tickMs, false);
}

std::optional<double> MotionLedger::lastDriveMs(const QString &startCode) const
{
    if (!jointDrivenBy(startCode))
        return std::nullopt;
    return lastDrive_[static_cast<std::size_t>(*stopAllPlace(startCode) - 1)];
}

void MotionLedger::close(std::size_t place, double tickMs, bool byStopCode)
{
    std::optional<double> &since = runningSince_[place];
    if (!since)
        return;
    // Only an ending by stop code is kept as the last drive; a board restart leaves it empty.
    if (byStopCode)
        lastDrive_[place] = tickMs - *since;
    // The joint and sign come from rebuilding the start code out of this place's stop code.
    const QString startCode = QLatin1String(stopAllSequence()[place].stopCode).left(4) + QLatin1Char('C');
    const JointDrive drive = *jointDrivenBy(startCode);
    const double signedMs = drive.sign * (tickMs - *since);
    since.reset();
    const auto joint = static_cast<std::size_t>(drive.joint);
    sinceRun_[joint] += signedMs;
    // Pass nets grow only between passStarted and passCompleted or passAbandoned.
    if (pass_)
        (*pass_)[joint] += signedMs;
}

void MotionLedger::runStarted()
{
    runStarted_ = true;
    sinceRun_ = {};
}

void MotionLedger::forgetRun()
{
    runStarted_ = false;
    sinceRun_ = {};
}

void MotionLedger::passStarted()
{
    pass_ = JointNets{};
}

void MotionLedger::passCompleted()
{
    // Completing a pass that was never started leaves the last complete pass as it was.
    if (pass_)
        lastPass_ = pass_;
    pass_.reset();
}

void MotionLedger::passAbandoned()
{
    pass_.reset();
}

std::vector<HomingDrive> homingDrives(const JointNets &nets, double leaveUnderMs)
{
    // Joints are undone from the gripper out to the base.
    static constexpr std::array<Joint, kJointCount> order{Joint::Gripper, Joint::Wrist, Joint::Elbow,
                                                          Joint::Shoulder, Joint::Base};
    std::vector<HomingDrive> drives;
    for (const Joint joint : order) {
        const double net = nets[static_cast<std::size_t>(joint)];
        // Worked example: a net of +1200 ms with leaveUnderMs 50 gives the joint's first table
        // code of negative sign, with duration "1200".
        if (std::abs(net) < leaveUnderMs)
            continue;
        for (const PlaybackEntry &entry : playbackTable()) {
            const QString code = QLatin1String(entry.code);
            const std::optional<JointDrive> drive = jointDrivenBy(code);
            // The first matching code in the playback table is used; a joint with none is skipped.
            if (drive && drive->joint == joint && drive->sign * net < 0) {
                drives.push_back({code, QString::number(std::llround(std::abs(net)))});
                break;
            }
        }
    }
    return drives;
}

} // namespace kt540
