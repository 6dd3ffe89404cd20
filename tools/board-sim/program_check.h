#pragma once

// What a step program does to the simulated arm when it is replayed, worked out without the arm
// from the program's own replay model: per joint, the taught part (what the teacher can change)
// and the line's part (what the replay adds at the line's rate), in degrees with the simulator's
// speeds, whether each pass brings every joint back (within a tenth of a degree), and whether a
// joint reaches an end stop.

#include "arm_model.h"
#include "replay_balance.h"
#include "step_program.h"

#include <QString>

#include <optional>

namespace kt540::boardsim {

struct ProgramCheck {
    int baud = 0; // 0: an ideal line, on which bytes take no time
    ReplayMode mode = ReplayMode::Plain;
    ProgramBalance replay; // the replay in that mode on that line
    BalancingPlan balancing;
};

ProgramCheck checkProgram(const StepProgram &program, int baud, ReplayMode mode = ReplayMode::Plain);

// A tenth of a degree's worth of driving for each joint at the simulator's speeds.
JointTolerances comesBackWithinMs(const ArmSettings &settings);

// In which pass, counted from 1, a repeated program first drives the joint to an end stop from
// its start angle, and to which; nothing when it never does.
struct EndStopReached {
    long long pass;
    bool upper;
};
std::optional<EndStopReached> passReachingEndStop(const JointBalance &pass, const JointSettings &joint);

// What the check makes of a program.
struct CheckVerdict {
    QString report;
    // The taught times do not balance, or a joint reaches an end stop within one pass.
    bool needsChange = false;
};
// The report --check prints, in the language of the installed translation; row numbers from 1.
CheckVerdict checkReport(const QString &fileName, const StepProgram &program, const ProgramCheck &check,
                         const ArmSettings &settings);

} // namespace kt540::boardsim
