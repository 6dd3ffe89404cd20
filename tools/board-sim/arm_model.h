#pragma once

#include <array>
#include <chrono>
#include <optional>

namespace kt540::boardsim {

using Micros = std::chrono::microseconds;

// The five joints in the order of the board's motors. A motor is named by the third letter of
// its codes; the jog panel's elbow buttons send A codes and its shoulder buttons S codes, so
// motor A drives the elbow and motor S the shoulder, and the drawing moves what was pressed.
inline constexpr std::array<char, 5> kMotorNames{'F', 'A', 'R', 'S', 'N'};
std::optional<std::size_t> motorIndex(char motor);

// One joint in degrees: how fast its geared motor turns it, where its end stops are and where
// it stands at the start. A positive direction opens the gripper, raises the elbow and the
// shoulder, and turns the base and the wrist to the right.
struct JointSettings {
    const char *name;
    double degreesPerSecond;
    double minimum;
    double maximum;
    double start;
};

using ArmSettings = std::array<JointSettings, 5>;
const ArmSettings &defaultArmSettings();

using Pose = std::array<double, 5>;

// The arm's angles, integrated from the time each motor ran: a motor runs at its joint's speed
// from the moment its start code is taken until its stop, and stalls at an end stop.
class ArmModel {
public:
    explicit ArmModel(const ArmSettings &settings = defaultArmSettings());

    // direction +1 or -1 runs the motor from `at` on, 0 stops it there.
    void drive(std::size_t joint, int direction, Micros at);
    double angle(std::size_t joint, Micros at) const;
    Pose pose(Micros at) const;
    int direction(std::size_t joint) const { return joints_[joint].direction; }
    // Driven, and held by its end stop in the direction it is driven.
    bool stalled(std::size_t joint, Micros at) const;
    // When a running joint reaches (or reached) the end stop ahead of it; nothing at rest.
    std::optional<Micros> endStopReachedAt(std::size_t joint) const;
    // Every joint back to its start angle; running motors go on from there.
    void returnToStart(Micros at);
    const ArmSettings &settings() const { return settings_; }

private:
    struct Joint {
        double settledAngle; // where it stood when its motor last changed
        Micros since{0};
        int direction = 0;
    };
    double limitAhead(std::size_t joint) const;

    ArmSettings settings_;
    std::array<Joint, 5> joints_{};
};

} // namespace kt540::boardsim
