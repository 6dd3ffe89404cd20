#pragma once

// What one pass of a replay does to each joint, worked out from the program alone. A motion row
// runs its joint from its start code until the joint's own stop code comes up in the stop-all
// after it. That time is split in two: the taught duration, which the teacher can change, and
// what the replay adds on the line (the wait's rounding up to a whole poll, and one stop code
// and its answer for every stop code sent before the joint's own).

#include "step_program.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kt540 {

// The joints in the order of the board's motors (the third letter of their codes: F A R S N).
enum class Joint { Gripper, Elbow, Base, Shoulder, Wrist };
inline constexpr int kJointCount = 5;

// A positive sign opens the gripper, raises the elbow and the shoulder, and turns the base and
// the wrist to the right.
struct JointDrive {
    Joint joint;
    int sign;
};
// Nothing for a text that is not a motion code of the playback table.
std::optional<JointDrive> jointDrivenBy(const QString &code);

// How often the plain replay's wait looks at the clock, in ms.
inline constexpr double kReplayPollMs = 50.0;

// The plain replay ends a row's wait at a whole poll and stops every joint in a fixed order;
// the precise one ends it when the duration has passed and stops the row's own joint first.
enum class ReplayMode { Plain, Precise };

// What one stop code and its answer cost on the line; 0 on an ideal line.
struct LineTiming {
    double stopCodeMs = 0;
    // Timed on the line itself rather than worked out from its rate.
    bool measured = false;
    // Six bytes out and four back, ten bits a byte.
    static LineTiming atBaud(int baud);
    static LineTiming measuredAs(double stopCodeMs) { return {stopCodeMs, true}; }
};

// The taught duration of a row in ms: the text's leading number, held between 0 and a day.
double taughtMs(const QString &durationText);
// How long the replay's wait for a duration text lasts on an exact clock, in ms.
double replayWaitMs(const QString &durationText, ReplayMode mode);
// The replay's wait as it runs: how long to sleep before looking at the clock again, and whether
// the wait is over once `elapsedMs` have passed. The plain replay's wait looks every whole poll and
// ends past the duration; the precise one never sleeps past the duration and ends on it.
int replaySleepMs(double durationMs, double elapsedMs, ReplayMode mode);
bool replayWaitOver(double durationMs, double elapsedMs, ReplayMode mode);

// One direction of one joint over a pass.
struct WayTime {
    double taughtMs = 0;
    double lineMs = 0;
    int rows = 0;
    int lastRow = -1; // index of the last row driving this way; -1 when none does
    std::vector<int> rowIndices; // every row driving this way, in order
    double totalMs() const { return taughtMs + lineMs; }
};

struct JointBalance {
    WayTime positive;
    WayTime negative;
    // The furthest the joint gets from where the pass began, each way, in ms of driving,
    // line included; end stops left out.
    double furthestPositiveMs = 0;
    double furthestNegativeMs = 0; // 0 or below
    double taughtNetMs() const { return positive.taughtMs - negative.taughtMs; }
    double lineNetMs() const { return positive.lineMs - negative.lineMs; }
    double netMs() const { return positive.totalMs() - negative.totalMs(); }
    bool taughtBalanced() const;
    bool balanced() const;
};

struct ProgramBalance {
    int motionRows = 0;
    int pauseRows = 0;
    std::vector<int> skippedRows; // indices of rows whose code is not in the playback table
    std::vector<int> setAsideRows; // indices of rows whose time is not from 0 to 600000 ms
    std::array<JointBalance, kJointCount> joints;
    const JointBalance &operator[](Joint joint) const { return joints[static_cast<std::size_t>(joint)]; }
    bool taughtBalanced() const;
};

ProgramBalance replayBalance(const StepProgram &program, LineTiming line, ReplayMode mode);

// What makes every joint's taught net 0: the last row of each unbalanced joint takes the
// difference. A joint whose last row would go below 0 ms is refused and left as it is.
struct DurationChange {
    int row;
    QString duration;
};
// A joint left as it is, and what the teacher can do instead: lengthen the rows of the way it
// is driven less by the difference, together (when no row drives that way, add one that long).
struct BalancingRefusal {
    Joint joint;
    int lastRow;     // the row that would go below 0 ms
    int shorterSign; // the way driven less: +1 or -1, as JointDrive's sign
    std::vector<int> rowsToLengthen;
    double lengthenByMs;
};
struct BalancingPlan {
    std::vector<DurationChange> changes;
    std::vector<BalancingRefusal> refused;
};
BalancingPlan balancingPlan(const StepProgram &program);

// A repeated program comes home when each pass brings every joint back within a tenth of a
// degree's worth of driving; more than that adds up over the passes until a joint reaches an end.
inline constexpr double kComesBackWithinDegrees = 0.1;
// Degrees a second, by Joint.
using JointSpeeds = std::array<double, kJointCount>;
// Until a joint's travel has been measured the program knows no speeds: it assumes those of the
// simulated board's arm (tools/board-sim/arm_model.cpp), a classroom arm's geared motors.
inline constexpr JointSpeeds kAssumedDegreesPerSecond{10.0, 15.0, 20.0, 12.0, 30.0};
// The net per pass, in ms by Joint, under which each joint counts as coming back.
using JointTolerances = std::array<double, kJointCount>;
JointTolerances comesBackWithinMs(const JointSpeeds &degreesPerSecond = kAssumedDegreesPerSecond);

// What takes a joint's drift away: its taught times evened out, the precise replay (which leaves
// out the line's part), or the one and then the other.
enum class DriftCure { ChangeRows, PreciseReplay, ChangeRowsAndPreciseReplay };
struct JointDrift {
    Joint joint;
    double netMs; // each pass, in the replay the balance was worked out for, the line's part included
    DriftCure cure;
    // Where rows are to change: the row 釣り合わせる changes, or why it cannot and what instead.
    std::optional<DurationChange> change;
    std::optional<BalancingRefusal> refusal;
};
struct ReplayVerdict {
    std::vector<JointDrift> drifts; // in the order of Joint
    bool comesBack() const { return drifts.empty(); }
};
// Whether the program, replayed as `balance` was worked out, comes home; if not, which joints
// drift, by how much, and what removes it.
ReplayVerdict replayVerdict(const StepProgram &program, const ProgramBalance &balance,
                            const JointTolerances &within = comesBackWithinMs());

} // namespace kt540
