#pragma once

// How far each joint can go, in time: an arm without sensors knows a joint's end stops only as
// the time its motor takes from one to the other, each way (geared motors run faster one way
// than the other), and where the start pose lies between them. Measured once per arm by driving
// each joint to its ends, kept per board in the settings file.

#include "replay_balance.h"

#include <QString>

#include <array>
#include <optional>

namespace kt540 {

struct JointTravel {
    double positiveMs = 0;   // from the negative end to the positive one (JointDrive's sign +1)
    double negativeMs = 0;   // from the positive end to the negative one
    double startShare = 0.5; // where the start pose lies: 0 at the negative end, 1 at the positive one
    bool measured() const { return positiveMs > 0 && negativeMs > 0; }
    // End to end, driven the way of `sign`.
    double endToEndMs(int sign) const { return sign > 0 ? positiveMs : negativeMs; }
};

// The two ways of a travel are far apart: the shorter takes less than half the longer. Geared
// motors differ a little each way; this much more likely means an end never reached.
bool waysDisagree(const JointTravel &travel);

// By Joint.
using ArmTravel = std::array<JointTravel, kJointCount>;

// The guided measurement of one joint. The teacher drives it from the start pose to one end,
// then to the other end, then back to the start pose, holding its buttons as usual; each drive
// that ends (start code to stop code) is passed in. Several holds the same way count as one
// drive; the first drive the other way begins the next stage. On the way back a drive past the
// start pose may be taken back by a drive the other way.
class TravelMeasurement {
public:
    enum class Stage { ToFirstEnd, ToOtherEnd, BackToStart };

    explicit TravelMeasurement(Joint joint) : joint_(joint) {}
    Joint joint() const { return joint_; }
    Stage stage() const { return stage_; }
    // +1 or -1 once the first drive was made; 0 before.
    int firstSign() const { return firstSign_; }

    void driven(Joint joint, int sign, double ms);
    // The travel, once every stage has something; nothing before.
    std::optional<JointTravel> result() const;

private:
    Joint joint_;
    Stage stage_ = Stage::ToFirstEnd;
    int firstSign_ = 0;
    double toFirstEndMs_ = 0;
    double acrossMs_ = 0;
    double backMs_ = 0;
};

// What the teacher chose for the limits: how close to an end a joint may come, as a share of its
// travel, and whether the limits act at all.
struct TravelLimits {
    double marginShare = 0.05;
    bool enabled = true;
};

// Kept in the settings file: the travel per board, under the board's lasting name (the
// simulated board has a name of its own); the limits for every board.
ArmTravel rememberedTravel(const QString &settingsPath, const QString &boardKey);
void rememberTravel(const QString &settingsPath, const QString &boardKey, const ArmTravel &travel);
TravelLimits rememberedTravelLimits(const QString &settingsPath);
void rememberTravelLimits(const QString &settingsPath, const TravelLimits &limits);

} // namespace kt540
