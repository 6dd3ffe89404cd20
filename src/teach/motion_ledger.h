#pragma once

// What the joints really did, timed from the program's own writes to the board: a motion runs
// from its start code written to its own stop code written. Kept per joint as the net time of
// driving (the positive way less the negative one), over one replay pass and since the last
// run began, so the operator can see the line's real figures and drive the arm back.

#include "motion_codes.h"
#include "replay_balance.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kt540 {

// Net ms per joint, indexed by Joint; positive as in JointDrive.
using JointNets = std::array<double, kJointCount>;

class MotionLedger {
public:
    // A code handed to the board, at the tick of its write (ms, with its fraction).
    void written(const QString &code, double tickMs);
    // The board restarted: every motor it ran is off from this tick.
    void everyMotorOff(double tickMs);
    // How long the last drive of a start code ran, from its write to its own stop code's write;
    // nothing while it runs, nor when the board's restart rather than its stop code ended it.
    std::optional<double> lastDriveMs(const QString &startCode) const;

    // A run begins: the nets since then start from 0.
    void runStarted();
    bool runHasStarted() const { return runStarted_; }
    // The arm measured is gone (another board, a restart): nothing since the run counts any more.
    void forgetRun();
    const JointNets &sinceRunStarted() const { return sinceRun_; }

    // A replay pass from the program's first row; only one that reaches the end counts.
    void passStarted();
    void passCompleted();
    void passAbandoned();
    const std::optional<JointNets> &lastCompletePass() const { return lastPass_; }
    // The program the last pass played was replaced: its figures are no other program's.
    void forgetLastPass() { lastPass_.reset(); }

private:
    void close(std::size_t place, double tickMs, bool byStopCode);

    // By place in the stop-all order: when that start code went out, while its motor runs.
    std::array<std::optional<double>, kJogButtonCount> runningSince_{};
    // By the same place: the last drive that its own stop code ended.
    std::array<std::optional<double>, kJogButtonCount> lastDrive_{};
    bool runStarted_ = false;
    JointNets sinceRun_{};
    std::optional<JointNets> pass_;
    std::optional<JointNets> lastPass_;
};

// One drive of the way back: a start code and its time in whole ms.
struct HomingDrive {
    QString code;
    QString duration;
};

// Drives that undo the nets, one joint at a time: 指, 手首, 肘, 肩, 土台. A joint whose net is
// under `leaveUnderMs` either way is left as it stands.
std::vector<HomingDrive> homingDrives(const JointNets &nets, double leaveUnderMs);

} // namespace kt540
