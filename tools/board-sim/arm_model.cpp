#include "arm_model.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kt540::boardsim {

std::optional<std::size_t> motorIndex(char motor)
{
    const auto found = std::find(kMotorNames.begin(), kMotorNames.end(), motor);
    if (found == kMotorNames.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - kMotorNames.begin());
}

const ArmSettings &defaultArmSettings()
{
    // A classroom arm's geared motors cross their joint's range in a few seconds; the start
    // pose is the one the main window's arm picture shows.
    // The names are in English for the trace; the windows and reports translate them.
    static const ArmSettings settings{{
        {QT_TRANSLATE_NOOP("ArmJoints", "gripper"), 10.0, 0.0, 30.0, 15.0},    // F: each finger's opening
        {QT_TRANSLATE_NOOP("ArmJoints", "elbow"), 15.0, -120.0, 60.0, -15.0},  // A: the forearm against the upper arm
        {QT_TRANSLATE_NOOP("ArmJoints", "base"), 20.0, -135.0, 135.0, 0.0},    // R: turn seen from above
        {QT_TRANSLATE_NOOP("ArmJoints", "shoulder"), 12.0, -10.0, 80.0, 15.0}, // S: the upper arm above the horizontal
        {QT_TRANSLATE_NOOP("ArmJoints", "wrist"), 30.0, -120.0, 120.0, 0.0},   // N: roll of the wrist disc
    }};
    return settings;
}

ArmModel::ArmModel(const ArmSettings &settings) : settings_(settings)
{
    for (std::size_t i = 0; i < joints_.size(); ++i)
        joints_[i].settledAngle = settings_[i].start;
}

void ArmModel::drive(std::size_t joint, int direction, Micros at)
{
    Joint &state = joints_[joint];
    state.settledAngle = angle(joint, at);
    state.since = at;
    state.direction = direction;
}

double ArmModel::angle(std::size_t joint, Micros at) const
{
    const Joint &state = joints_[joint];
    const JointSettings &settings = settings_[joint];
    const double seconds = std::chrono::duration<double>(at - state.since).count();
    const double free = state.settledAngle + state.direction * settings.degreesPerSecond * seconds;
    return std::clamp(free, settings.minimum, settings.maximum);
}

Pose ArmModel::pose(Micros at) const
{
    Pose angles{};
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i] = angle(i, at);
    return angles;
}

double ArmModel::limitAhead(std::size_t joint) const
{
    return joints_[joint].direction > 0 ? settings_[joint].maximum : settings_[joint].minimum;
}

bool ArmModel::stalled(std::size_t joint, Micros at) const
{
    const std::optional<Micros> reached = endStopReachedAt(joint);
    return reached && at >= *reached;
}

std::optional<Micros> ArmModel::endStopReachedAt(std::size_t joint) const
{
    const Joint &state = joints_[joint];
    if (state.direction == 0)
        return std::nullopt;
    const double seconds = (limitAhead(joint) - state.settledAngle) / (state.direction * settings_[joint].degreesPerSecond);
    // Rounded up to a whole microsecond, so that at the time given the joint is at its stop.
    return state.since + Micros(static_cast<long long>(std::ceil(std::max(seconds, 0.0) * 1e6)));
}

void ArmModel::returnToStart(Micros at)
{
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        joints_[i].settledAngle = settings_[i].start;
        joints_[i].since = at;
    }
}

} // namespace kt540::boardsim
