/*
 * Works out, from a step program alone, how long one replay pass drives each joint each way, and
 * what evens it out. replayBalance walks the rows through the playback table and adds each motion
 * row's taught time and line time to its joint with addRun. balancingPlan reruns that with an
 * ideal line and the precise replay, so only taught times count, and moves each unbalanced joint's
 * last row by the net. replayVerdict checks a given balance against per-joint tolerances and
 * attaches that plan's change or refusal to each drifting joint. The wait helpers model the
 * replay's timing loop that these sums assume.
 */
#include "replay_balance.h"

#include "duration_text.h"
#include "motion_codes.h"

#include <algorithm>
#include <cmath>

namespace kt540 {

namespace {

// One day in ms; taughtMs clamps every duration into 0 to this.
constexpr double kLongestDurationMs = 86'400'000.0;
constexpr double kBitsPerByte = 10.0;
constexpr int kStopCodeBytes = 6; // five characters and CR
constexpr int kAnswerBytes = 4;   // "OK" CR LF
// A net below this is rounding in the sums of typed decimals, not a difference.
constexpr double kNetEpsilonMs = 1e-6;

// The fourth letter of a motion code: O, U and R count +1, C, D and L count -1, any other letter
// 0.
int signOfWay(QChar way)
{
    switch (way.unicode()) {
    case 'O': case 'U': case 'R':
        return 1;
    case 'C': case 'D': case 'L':
        return -1;
    default:
        return 0;
    }
}

// The letter at index i stands for Joint i in enum order; the array's extra slot holds the
// string's terminator.
std::optional<Joint> jointOfMotor(QChar motor)
{
    static const char motors[kJointCount + 1] = "FARSN";
    for (int i = 0; i < kJointCount; ++i) {
        if (motor == QLatin1Char(motors[i]))
            return static_cast<Joint>(i);
    }
    return std::nullopt;
}

// Which place the row's own stop code takes in the stop-all that ends it.
int stopPlace(const QString &code, ReplayMode mode)
{
    // In the precise replay the row's own stop code goes first, so no earlier stop code is added;
    // the plain one needs a code that stopAllPlace places.
    return mode == ReplayMode::Precise ? 1 : *stopAllPlace(code);
}

// `travelled` is the joint's signed running total, so the extremes track position over the pass:
// +300 then -500 leaves furthestPositiveMs 300 and furthestNegativeMs -200.
void addRun(JointBalance &joint, double &travelled, int sign, int row, double taught, double line)
{
    WayTime &way = sign > 0 ? joint.positive : joint.negative;
    way.taughtMs += taught;
    way.lineMs += line;
    ++way.rows;
    way.lastRow = row;
    way.rowIndices.push_back(row);
    travelled += sign * (taught + line);
    joint.furthestPositiveMs = std::max(joint.furthestPositiveMs, travelled);
    joint.furthestNegativeMs = std::min(joint.furthestNegativeMs, travelled);
}

QString durationText(double ms)
{
    // Whole milliseconds as the recorder writes them; a typed fraction keeps its digits.
    return QString::number(ms, 'g', 15);
}

} // namespace

std::optional<JointDrive> jointDrivenBy(const QString &code)
{
    const std::optional<PlaybackEntry> entry = playbackLookup(code);
    if (!entry || entry->kind != StepKind::Motion)
        return std::nullopt;
    // The third letter names the motor and the fourth the way; the playback table's motion codes
    // are taken to name a known motor.
    return JointDrive{*jointOfMotor(code.at(2)), signOfWay(code.at(3))};
}

LineTiming LineTiming::atBaud(int baud)
{
    if (baud <= 0)
        return {};
    // 10 bytes of 10 bits at 9600 baud: 100 * 1000 / 9600, about 10.42 ms per stop code.
    return LineTiming{(kStopCodeBytes + kAnswerBytes) * kBitsPerByte * 1000.0 / baud};
}

double taughtMs(const QString &durationText)
{
    return std::clamp(leadingNumber(durationText), 0.0, kLongestDurationMs);
}

double replayWaitMs(const QString &durationText, ReplayMode mode)
{
    const double duration = taughtMs(durationText);
    if (mode == ReplayMode::Precise)
        return duration;
    // The plain replay's wait ends at the first poll whose elapsed time exceeds the duration.
    return kReplayPollMs * (std::floor(duration / kReplayPollMs) + 1);
}

int replaySleepMs(double durationMs, double elapsedMs, ReplayMode mode)
{
    if (mode == ReplayMode::Plain)
        return static_cast<int>(kReplayPollMs);
    // Sleeps at most one poll and never past the duration: duration 120 with 100 elapsed sleeps
    // 20.
    const double remaining = std::ceil(durationMs - elapsedMs);
    return remaining > 0 ? static_cast<int>(std::min(remaining, kReplayPollMs)) : 0;
}

bool replayWaitOver(double durationMs, double elapsedMs, ReplayMode mode)
{
    // Written so that a duration that is not a number ends the wait, as it always has.
    if (mode == ReplayMode::Precise && elapsedMs >= durationMs)
        return true;
    // For the plain replay this ends only once elapsed exceeds the duration, matching the extra
    // poll in replayWaitMs.
    return !(durationMs >= elapsedMs);
}

bool JointBalance::taughtBalanced() const
{
    return std::abs(taughtNetMs()) < kNetEpsilonMs;
}

bool JointBalance::balanced() const
{
    return std::abs(netMs()) < kNetEpsilonMs;
}

bool ProgramBalance::taughtBalanced() const
{
    return std::all_of(joints.begin(), joints.end(), [](const JointBalance &joint) { return joint.taughtBalanced(); });
}

// A motion row's line part: plain, 120 ms, third in the stop-all at 10.42 ms a code gives 30 + 2 *
// 10.42 ms added.
ProgramBalance replayBalance(const StepProgram &program, LineTiming line, ReplayMode mode)
{
    ProgramBalance balance;
    std::array<double, kJointCount> travelled{};
    for (int row = 0; row < program.StepCount; ++row) {
        const Step &step = program.Steps[static_cast<std::size_t>(row)];
        const std::optional<PlaybackEntry> entry = playbackLookup(step.code);
        if (!entry) {
            balance.skippedRows.push_back(row);
            continue;
        }
        // A time no replay could wait out: the row is not played, as one outside the table.
        if (!isPlayableDuration(step.duration)) {
            balance.setAsideRows.push_back(row);
            continue;
        }
        if (entry->kind == StepKind::Wait) {
            ++balance.pauseRows;
            continue;
        }
        ++balance.motionRows;
        const JointDrive drive = *jointDrivenBy(step.code);
        const auto joint = static_cast<std::size_t>(drive.joint);
        const double taught = taughtMs(step.duration);
        const double added = replayWaitMs(step.duration, mode) - taught
                             + (stopPlace(step.code, mode) - 1) * line.stopCodeMs;
        addRun(balance.joints[joint], travelled[joint], drive.sign, row, taught, added);
    }
    return balance;
}

BalancingPlan balancingPlan(const StepProgram &program)
{
    // An ideal line and the precise replay make every line part 0, so the balance holds taught
    // times only.
    const ProgramBalance balance = replayBalance(program, LineTiming{}, ReplayMode::Precise);
    BalancingPlan plan;
    for (int i = 0; i < kJointCount; ++i) {
        const JointBalance &joint = balance.joints[static_cast<std::size_t>(i)];
        if (joint.taughtBalanced())
            continue;
        // The way whose last row comes later takes the difference; a way with no rows has lastRow
        // -1.
        const bool lastIsPositive = joint.positive.lastRow > joint.negative.lastRow;
        const int row = lastIsPositive ? joint.positive.lastRow : joint.negative.lastRow;
        const double current = taughtMs(program.Steps[static_cast<std::size_t>(row)].duration);
        // Positive 800, negative 500, last row positive at 300 gives 0; last row negative at 200
        // gives 500; last row positive at 200 gives -100 and is refused.
        const double balanced = current - (lastIsPositive ? 1 : -1) * joint.taughtNetMs();
        if (balanced < 0) {
            // Only the longer way's last row can go below 0; the shorter way can always grow.
            const WayTime &shorter = lastIsPositive ? joint.negative : joint.positive;
            plan.refused.push_back({static_cast<Joint>(i), row, lastIsPositive ? -1 : 1, shorter.rowIndices,
                                    std::abs(joint.taughtNetMs())});
            continue;
        }
        // Adding 0.0 turns a -0 result into +0.
        plan.changes.push_back({row, durationText(balanced + 0.0)}); // never "-0"
    }
    return plan;
}

JointTolerances comesBackWithinMs(const JointSpeeds &degreesPerSecond)
{
    JointTolerances within{};
    for (std::size_t i = 0; i < within.size(); ++i)
        within[i] = kComesBackWithinDegrees / degreesPerSecond[i] * 1000.0;
    return within;
}

ReplayVerdict replayVerdict(const StepProgram &program, const ProgramBalance &balance, const JointTolerances &within)
{
    // The plan comes from the program alone, whatever replay `balance` was worked out for.
    const BalancingPlan plan = balancingPlan(program);
    ReplayVerdict verdict;
    for (int i = 0; i < kJointCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const JointBalance &joint = balance.joints[index];
        const double tolerance = within[index];
        if (std::abs(joint.netMs()) <= tolerance)
            continue;
        // Evened out, the taught part is 0 and the line's part is left; in the precise replay the
        // line's part is 0 and the taught part is left.
        const bool rowsRemoveIt = !joint.taughtBalanced() && std::abs(joint.lineNetMs()) <= tolerance;
        const bool preciseRemovesIt = std::abs(joint.taughtNetMs()) <= tolerance;
        JointDrift drift{static_cast<Joint>(i), joint.netMs(),
                         rowsRemoveIt       ? DriftCure::ChangeRows
                         : preciseRemovesIt ? DriftCure::PreciseReplay
                                            : DriftCure::ChangeRowsAndPreciseReplay,
                         std::nullopt, std::nullopt};
        if (drift.cure != DriftCure::PreciseReplay) {
            for (const DurationChange &change : plan.changes) {
                // balancingPlan adds at most one change and one refusal per joint, so at most one
                // of each matches.
                if (jointDrivenBy(program.Steps[static_cast<std::size_t>(change.row)].code)->joint == drift.joint)
                    drift.change = change;
            }
            for (const BalancingRefusal &refusal : plan.refused) {
                if (refusal.joint == drift.joint)
                    drift.refusal = refusal;
            }
        }
        verdict.drifts.push_back(drift);
    }
    return verdict;
}

} // namespace kt540
