#include "motion_ledger.h"

#include "motion_codes.h"

#include <cmath>

namespace kt540 {

void MotionLedger::written(const QString &code, std::int64_t tickMs)
{
    if (jointDrivenBy(code)) {
        auto &since = runningSince_[static_cast<std::size_t>(*stopAllPlace(code) - 1)];
        // A start code sent again while its motor runs does not restart the motor.
        if (!since)
            since = tickMs;
    } else if (const std::optional<int> place = stopCodePlace(code)) {
        close(static_cast<std::size_t>(*place - 1), tickMs);
    }
}

void MotionLedger::everyMotorOff(std::int64_t tickMs)
{
    for (std::size_t place = 0; place < runningSince_.size(); ++place)
        close(place, tickMs);
}

void MotionLedger::close(std::size_t place, std::int64_t tickMs)
{
    std::optional<std::int64_t> &since = runningSince_[place];
    if (!since)
        return;
    const QString startCode = QLatin1String(stopAllSequence()[place].stopCode).left(4) + QLatin1Char('C');
    const JointDrive drive = *jointDrivenBy(startCode);
    const double signedMs = drive.sign * static_cast<double>(tickMs - *since);
    since.reset();
    const auto joint = static_cast<std::size_t>(drive.joint);
    sinceRun_[joint] += signedMs;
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
    static constexpr std::array<Joint, kJointCount> order{Joint::Gripper, Joint::Wrist, Joint::Elbow,
                                                          Joint::Shoulder, Joint::Base};
    std::vector<HomingDrive> drives;
    for (const Joint joint : order) {
        const double net = nets[static_cast<std::size_t>(joint)];
        if (std::abs(net) < leaveUnderMs)
            continue;
        for (const PlaybackEntry &entry : playbackTable()) {
            const QString code = QLatin1String(entry.code);
            const std::optional<JointDrive> drive = jointDrivenBy(code);
            if (drive && drive->joint == joint && drive->sign * net < 0) {
                drives.push_back({code, QString::number(std::llround(std::abs(net)))});
                break;
            }
        }
    }
    return drives;
}

} // namespace kt540
