#pragma once

// Where each joint stands, by dead reckoning on the program's own writes: from the start pose,
// every drive (start code written to its stop code written, as the motion ledger times them)
// moves the joint by its time over the joint's travel that way. A joint driven into an end stop
// stays there, so the estimate is held between the ends. Without the joint's travel only the
// net time driven since the start pose is known.

#include "joint_travel.h"
#include "replay_balance.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kt540 {

// One drive that ended: the joint, its way (JointDrive's sign) and how long it ran, in ms.
struct EndedDrive {
    Joint joint;
    int sign;
    double ms;
};

class JointPlaces {
public:
    // The arm stands in its start pose now: what was driven before no longer counts.
    void atStartPose();
    // The travel measured (or edited); the places are worked out again from the start pose.
    void setTravel(const ArmTravel &travel);
    const ArmTravel &travel() const { return travel_; }

    // A code handed to the board, at the tick right after its write; the drive it ended, if any.
    // A start code the other way ends the drive that runs, as the board reverses the motor.
    std::optional<EndedDrive> written(const QString &code, std::int64_t tickMs);
    // The board restarted: every motor is off from this tick.
    std::vector<EndedDrive> everyMotorOff(std::int64_t tickMs);

    // Where the joint stands at `nowMs` as a share of its travel, 0 at the negative end and 1 at
    // the positive one, the drive that runs included; nothing while its travel is not measured.
    std::optional<double> share(Joint joint, std::int64_t nowMs) const;
    // Net ms driven since the start pose (the positive way less the negative one), running drive included.
    double netMs(Joint joint, std::int64_t nowMs) const;
    // The way the joint is driven now: +1, -1, or 0 at rest.
    int runningSign(Joint joint) const { return joints_[index(joint)].runningSign; }

private:
    static std::size_t index(Joint joint) { return static_cast<std::size_t>(joint); }
    std::optional<EndedDrive> end(Joint joint, std::int64_t tickMs);
    double moved(Joint joint, double from, int sign, double ms) const;

    struct Place {
        std::vector<std::pair<int, double>> drives; // since the start pose: sign and ms
        double share = 0.5;
        double netMs = 0;
        int runningSign = 0;
        std::int64_t runningSince = 0;
    };
    ArmTravel travel_{};
    std::array<Place, kJointCount> joints_{};
};

} // namespace kt540
