#include "program_check.h"

#include "duration_text.h"
#include "motion_codes.h"
#include "simulated_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kt540::boardsim {

namespace {

constexpr double kPollMs = 50.0;
constexpr double kBitsPerByte = 10.0;
constexpr int kStopCodeBytes = 6; // five characters and CR
constexpr int kAnswerBytes = 4;   // "OK" CR LF
// A net below this is rounding in the sums, not drift.
constexpr double kNetEpsilonMs = 1e-6;

struct Direction {
    std::size_t joint;
    int sign;
};

Direction directionOf(const QString &startCode)
{
    const MotorDrive drive = *motorDrivenBy(startCode.toStdString());
    return Direction{*motorIndex(drive.motor), drive.sign};
}

void addRun(LinePass &line, const Direction &direction, double ms, const std::array<double, 5> &speeds,
            std::array<double, 5> &travelled)
{
    JointPass &joint = line.joints[direction.joint];
    (direction.sign > 0 ? joint.positiveMs : joint.negativeMs) += ms;
    travelled[direction.joint] += direction.sign * ms / 1000.0 * speeds[direction.joint];
    joint.highest = std::max(joint.highest, travelled[direction.joint]);
    joint.lowest = std::min(joint.lowest, travelled[direction.joint]);
}

std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

const char *const kWays[5][2] = {
    {"open", "close"}, {"up", "down"}, {"right", "left"}, {"up", "down"}, {"right", "left"}};

std::string counted(int count, const char *noun)
{
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

std::string lineName(int baud)
{
    return baud > 0 ? "at " + std::to_string(baud) + " baud" : "on an ideal line";
}

} // namespace

double replayWaitMs(const QString &durationText)
{
    // The wait ends at the first poll whose elapsed time exceeds the duration; a text that
    // holds no number, or a negative one, counts as 0, and an absurd one is held to a day.
    const double duration = std::clamp(leadingNumber(durationText), 0.0, 86'400'000.0);
    return kPollMs * (std::floor(duration / kPollMs) + 1);
}

ProgramCheck checkProgram(const StepProgram &program, const ArmSettings &settings, int baud)
{
    ProgramCheck check;
    check.paced.baud = baud;
    std::array<double, 5> speeds{};
    for (std::size_t i = 0; i < speeds.size(); ++i)
        speeds[i] = settings[i].degreesPerSecond;
    const double stopCodeMs = baud > 0 ? (kStopCodeBytes + kAnswerBytes) * kBitsPerByte * 1000.0 / baud : 0.0;

    std::array<double, 5> idealTravel{}, pacedTravel{};
    for (int row = 0; row < program.StepCount; ++row) {
        const Step &step = program.Steps[static_cast<std::size_t>(row)];
        const std::optional<PlaybackEntry> entry = playbackLookup(step.code);
        if (!entry) {
            check.skippedRows.push_back(row + 1);
            continue;
        }
        if (!isPlayableDuration(step.duration)) {
            check.setAsideRows.push_back(row + 1);
            continue;
        }
        if (entry->kind == StepKind::Wait) {
            ++check.pauseRows;
            continue;
        }
        ++check.motionRows;
        const Direction direction = directionOf(step.code);
        const double waitMs = replayWaitMs(step.duration);
        addRun(check.ideal, direction, waitMs, speeds, idealTravel);
        addRun(check.paced, direction, waitMs + (*stopAllPlace(step.code) - 1) * stopCodeMs, speeds, pacedTravel);
    }
    return check;
}

std::optional<EndStopReached> passReachingEndStop(const JointPass &pass, const JointSettings &joint)
{
    const double roomUp = joint.maximum - joint.start;
    const double roomDown = joint.start - joint.minimum;
    if (pass.highest >= roomUp)
        return EndStopReached{1, true};
    if (-pass.lowest >= roomDown)
        return EndStopReached{1, false};
    if (std::abs(pass.netMs()) < kNetEpsilonMs)
        return std::nullopt;
    // Pass n begins (n - 1) nets away from the start and reaches its furthest point within.
    const double net = pass.netMs() / 1000.0 * joint.degreesPerSecond;
    const bool upper = net > 0;
    const double room = upper ? roomUp - pass.highest : roomDown + pass.lowest;
    // A hair of tolerance: the byte times are not exact in binary, and a pass that ends right
    // on the stop reaches it.
    return EndStopReached{static_cast<long long>(std::ceil(room / std::abs(net) - 1e-9)) + 1, upper};
}

std::string checkReport(const std::string &fileName, const ProgramCheck &check,
                        const ArmSettings &settings, bool &drifts)
{
    std::string text = fileName + ": " + counted(check.motionRows, "motion row") + ", "
                       + counted(check.pauseRows, "pause row");
    if (!check.skippedRows.empty()) {
        text += ", skipped (not in the playback table): row";
        for (const int row : check.skippedRows)
            text += ' ' + std::to_string(row);
    }
    if (!check.setAsideRows.empty()) {
        text += ", set aside (time not a number of ms up to 600000): row";
        for (const int row : check.setAsideRows)
            text += ' ' + std::to_string(row);
    }
    text += "\nA motion row runs its joint from the start code to the joint's own stop code in the stop-all\n"
            "after it: the replay's wait (whole 50 ms polls until past the duration), and on a line with a\n"
            "rate also a stop code and its answer for each stop code sent before its own.\n";
    drifts = false;
    std::string warnings;
    for (const LinePass *line : {&check.ideal, &check.paced}) {
        text += "\nEach pass, " + lineName(line->baud) + ":\n";
        for (std::size_t i = 0; i < line->joints.size(); ++i) {
            const JointPass &joint = line->joints[i];
            const JointSettings &jointSettings = settings[i];
            const double netDegrees = joint.netMs() / 1000.0 * jointSettings.degreesPerSecond;
            char row[160];
            std::snprintf(row, sizeof row, "  %-8s (%c)  %-5s %9.1f ms  %-5s %9.1f ms  net %+9.1f ms %+8.2f deg\n",
                          jointSettings.name, kMotorNames[i], kWays[i][0], joint.positiveMs, kWays[i][1],
                          joint.negativeMs, joint.netMs() + 0.0, netDegrees + 0.0);
            text += row;
            const std::optional<EndStopReached> reached = passReachingEndStop(joint, jointSettings);
            const bool drifting = std::abs(joint.netMs()) >= kNetEpsilonMs;
            if (!drifting && !reached)
                continue;
            std::string warning = std::string("WARNING: ") + jointSettings.name + " (" + kMotorNames[i] + ") "
                                  + lineName(line->baud);
            if (drifting) {
                drifts = true;
                warning += ": drifts " + format("%+.2f", netDegrees) + " deg every pass";
            }
            if (reached) {
                warning += std::string(drifting ? "; repeated" : "") + ", it reaches its "
                           + (reached->upper ? "upper" : "lower") + " end stop ("
                           + format("%.1f", reached->upper ? jointSettings.maximum : jointSettings.minimum)
                           + " deg) in pass " + std::to_string(reached->pass);
            }
            warnings += warning + "\n";
        }
    }
    text += "\n";
    if (warnings.empty())
        text += "Comes home: every joint ends each pass where it began, on both lines.\n";
    text += warnings;
    text += "(Settings: start pose, speeds and end stops of the simulator; see --help.)\n";
    return text;
}

} // namespace kt540::boardsim
