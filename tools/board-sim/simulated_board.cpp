/*
 * Plays the board's side of the serial line. handleFrame traces each frame and drops it while the
 * board waits for the stop switch or during a silent window. It then applies any configured error
 * fault, and rejects an overlong or unknown frame with ERROR. Otherwise it applies the code and
 * answers OK. Start and stop codes drive an ArmModel through five Motor entries, whose position in
 * motors_ is the joint index. followRun watches for a stop of every code after a start and traces
 * each joint's distance from the run start. Each call returns its answer and time-stamped trace
 * lines in a Reaction, and view() gives the preview a snapshot.
 */
#include "simulated_board.h"

#include "text_escape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace kt540::boardsim {

namespace {

// The ten motions the board knows; every code is a literal, never put together from parts.
struct MotionCode {
    const char *startCode;
    const char *stopCode;
    char motor;
    const char *direction;
    int sign; // which way the joint's angle goes
};

// Each start code has its own stop code. A stop code's index in this table also indexes
// stoppedSinceStart_.
constexpr MotionCode kMotionCodes[] = {
    {"RCFCC", "RCFC0", 'F', "close", -1}, {"RCFOC", "RCFO0", 'F', "open", +1},
    {"RCAUC", "RCAU0", 'A', "up", +1},    {"RCADC", "RCAD0", 'A', "down", -1},
    {"RCRRC", "RCRR0", 'R', "right", +1}, {"RCRLC", "RCRL0", 'R', "left", -1},
    {"RCSUC", "RCSU0", 'S', "up", +1},    {"RCSDC", "RCSD0", 'S', "down", -1},
    {"RCNRC", "RCNR0", 'N', "right", +1}, {"RCNLC", "RCNL0", 'N', "left", -1},
};

// Ties the table's size to the number of stop codes the board tracks.
static_assert(std::size(kMotionCodes) == SimulatedBoard::StopCodesSeen{}.size());

// The readiness probe: answered, changes nothing.
constexpr char kProbe[] = "AT";

const MotionCode *motionWithStartCode(const std::string &code)
{
    for (const MotionCode &motion : kMotionCodes) {
        if (code == motion.startCode)
            return &motion;
    }
    return nullptr;
}

const MotionCode *motionWithStopCode(const std::string &code)
{
    for (const MotionCode &motion : kMotionCodes) {
        if (code == motion.stopCode)
            return &motion;
    }
    return nullptr;
}

bool isKnownCode(const std::string &code)
{
    return code == kProbe || motionWithStartCode(code) || motionWithStopCode(code);
}

std::string receivedText(const Frame &frame)
{
    // Known codes are shown as they are; anything else is quoted, with its length when overlong.
    if (isKnownCode(frame.bytes) && !frame.overlong())
        return "RX " + frame.bytes;
    std::string text = "RX ?? " + quotedForTrace(frame.bytes);
    if (frame.overlong())
        text += " overlong " + std::to_string(frame.length) + " bytes";
    return text;
}

std::string milliseconds(Micros duration)
{
    char text[32];
    // Microseconds become milliseconds with one decimal, so 1234567 µs gives "1234.6".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

// Whole tenths of a degree, never "-0.0".
std::string degrees(double angle, bool withSign)
{
    char text[32];
    // "%+.1f" adds a plus for positive values; adding 0.0 turns a rounded negative zero into +0.0.
    std::snprintf(text, sizeof text, withSign ? "%+.1f" : "%.1f", std::round(angle * 10.0) / 10.0 + 0.0);
    return text;
}

Message answer(const char *word)
{
    // The wire text carries CR LF; the bare word is kept for the trace.
    return Message{std::string(word) + "\r\n", word};
}

} // namespace

std::optional<MotorDrive> motorDrivenBy(const std::string &startCode)
{
    if (const MotionCode *motion = motionWithStartCode(startCode))
        return MotorDrive{motion->motor, motion->sign};
    return std::nullopt;
}

std::string_view floodBlock()
{
    // Lower case, digits, blanks and line ends only, while every marker needs capital letters.
    static const std::string block = [] {
        // Built once: the 45-byte line is repeated while the total stays within 4096 bytes, so 91
        // lines and 4095 bytes.
        const std::string line = "flood 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
        std::string text;
        while (text.size() + line.size() <= 4096)
            text += line;
        return text;
    }();
    return block;
}

// Motors are held in the order F, A, R, S, N, and jointOf takes a motor's position as its joint
// index.
SimulatedBoard::SimulatedBoard(AnswerFaults faults, Clock clock, const ArmSettings &arm)
    : faults_(faults),
      clock_(std::move(clock)),
      motors_{{{'F', {}, {}}, {'A', {}, {}}, {'R', {}, {}}, {'S', {}, {}}, {'N', {}, {}}}},
      arm_(arm)
{
}

Reaction SimulatedBoard::handleFrame(const Frame &frame)
{
    Reaction reaction;
    // Every frame is counted from 1, dropped ones included, so the fault settings refer to this
    // number.
    const int number = ++framesReceived_;
    const std::string received = receivedText(frame);
    trace(reaction, received);
    rememberFrame(received.substr(3));

    // While the board waits for the stop switch, frames are dropped before any fault or answer.
    if (waitingForStopSwitch_) {
        trace(reaction, "DROP waiting-for-stop-switch");
        return reaction;
    }
    // The silent window runs from silentFromFrame up to but not including silentUntilFrame, and 0
    // means it has no end. From 5 until 8, frames 5, 6 and 7 are dropped.
    if (faults_.silentFromFrame > 0 && number >= faults_.silentFromFrame
        && (faults_.silentUntilFrame == 0 || number < faults_.silentUntilFrame)) {
        trace(reaction, "DROP silent");
        return reaction;
    }
    // Frames are numbered from 1, so an errorOnFrame of 0 never matches.
    if (number == faults_.errorOnFrame) {
        trace(reaction, "FAULT error-on " + std::to_string(number));
        return reject(std::move(reaction));
    }
    // With errorEveryFrames 4, frames 4, 8, 12 and so on get ERROR.
    if (faults_.errorEveryFrames > 0 && number % faults_.errorEveryFrames == 0) {
        trace(reaction, "FAULT error-every " + std::to_string(number));
        return reject(std::move(reaction));
    }
    if (frame.overlong() || !isKnownCode(frame.bytes))
        return reject(std::move(reaction));

    // The code is applied first, so followRun reads the arm's pose after this code's effect.
    applyCode(frame.bytes, reaction);
    followRun(frame.bytes, reaction);
    reaction.message = answer("OK");
    return reaction;
}

Reaction SimulatedBoard::pressStopSwitch()
{
    Reaction reaction;
    trace(reaction, "SWITCH");
    // Every motor is stopped, the error state is cleared, and stop tracking starts over before the
    // banner answers.
    for (Motor &motor : motors_)
        stopMotor(motor, reaction);
    waitingForStopSwitch_ = false;
    stoppedSinceStart_.fill(false);
    reaction.message = Message{std::string(kBanner) + "\r\n", kBanner};
    return reaction;
}

Reaction SimulatedBoard::noteEndStops()
{
    Reaction reaction;
    // Traces a stall for each motor whose joint has reached an end stop and has not yet been
    // traced.
    for (Motor &motor : motors_)
        traceStallAtEndStop(motor, reaction);
    return reaction;
}

// Gives the earliest time a joint not yet traced as stalled reaches an end stop, or nothing when
// none will.
std::optional<Micros> SimulatedBoard::nextEndStop() const
{
    std::optional<Micros> next;
    for (const Motor &motor : motors_) {
        if (motor.stallTraced)
            continue;
        const std::optional<Micros> reached = arm_.endStopReachedAt(jointOf(motor));
        if (reached && (!next || *reached < *next))
            next = reached;
    }
    return next;
}

Reaction SimulatedBoard::returnToStartPose()
{
    Reaction reaction;
    // The stall flags and the run tracking are cleared, since they referred to the old pose.
    arm_.returnToStart(clock_());
    for (Motor &motor : motors_)
        motor.stallTraced = false;
    runStart_.reset();
    fromRunStart_.reset();
    trace(reaction, "POSE start");
    return reaction;
}

BoardView SimulatedBoard::view() const
{
    BoardView view{arm_, {}, lastFrames_, waitingForStopSwitch_, fromRunStart_};
    for (std::size_t i = 0; i < motors_.size(); ++i)
        view.running[i] = motors_[i].runningCode;
    return view;
}

// Gives nothing both for an idle motor and for a name that is not among the five.
std::optional<std::string> SimulatedBoard::runningCode(char motor) const
{
    for (const Motor &candidate : motors_) {
        if (candidate.name == motor)
            return candidate.runningCode;
    }
    return std::nullopt;
}

Reaction SimulatedBoard::reject(Reaction reaction)
{
    // After an error the board does nothing until its stop switch is pressed.
    waitingForStopSwitch_ = true;
    reaction.message = answer("ERROR");
    trace(reaction, "WAIT stop-switch");
    return reaction;
}

void SimulatedBoard::applyCode(const std::string &code, Reaction &reaction)
{
    if (const MotionCode *motion = motionWithStartCode(code)) {
        startMotor(motorNamed(motion->motor), code, motion->direction, motion->sign, reaction);
    } else if (const MotionCode *motion = motionWithStopCode(code)) {
        // A stop code for the other direction leaves the motor running.
        Motor &motor = motorNamed(motion->motor);
        // Only the stop code of the running direction stops the motor.
        if (motor.runningCode == motion->startCode)
            stopMotor(motor, reaction);
    }
}

void SimulatedBoard::startMotor(Motor &motor, const std::string &startCode, const char *direction,
                                int sign, Reaction &reaction)
{
    // A repeated start in the same direction keeps the original start time.
    if (motor.runningCode == startCode)
        return;
    // A start in the other direction reverses the motor.
    stopMotor(motor, reaction);
    motor.runningCode = startCode;
    motor.since = clock_();
    arm_.drive(jointOf(motor), sign, motor.since);
    trace(reaction, "START " + startCode + " motor " + motor.name + ' ' + direction);
    // A start against an end stop is traced as a stall at once.
    traceStallAtEndStop(motor, reaction);
}

void SimulatedBoard::traceStallAtEndStop(Motor &motor, Reaction &reaction)
{
    const std::size_t joint = jointOf(motor);
    // A stall is traced once for each run of the motor; stopMotor clears the flag.
    if (motor.stallTraced || !arm_.stalled(joint, clock_()))
        return;
    // A geared motor against its end stop does not slip: the joint stays there until stopped.
    motor.stallTraced = true;
    trace(reaction, "STALL " + *motor.runningCode + ' ' + arm_.settings()[joint].name + " at end stop "
                        + degrees(arm_.angle(joint, clock_()), false) + " deg");
}

void SimulatedBoard::followRun(const std::string &code, Reaction &reaction)
{
    // A run is what the board sees of a replay: motion rows, each ended by a stop-all, the ten
    // stop codes in whatever order the program sends them (the precise replay and a pause send
    // the row's own first). A start code that does not follow such a stop-all begins a new run.
    if (motionWithStartCode(code)) {
        // A start right after a stop of every code continues the current run, so runStart_ is
        // kept. Otherwise, or with no run yet, a new run begins at the current pose.
        if (!stopAllEnded() || !runStart_)
            runStart_ = arm_.pose(clock_());
        stoppedSinceStart_.fill(false);
        return;
    }
    const MotionCode *stop = motionWithStopCode(code);
    if (!stop)
        return;
    // HOME is traced only when the last missing stop code completes the set, not on later repeats.
    const bool endedBefore = stopAllEnded();
    // The pointer difference gives the stop code's index in kMotionCodes.
    stoppedSinceStart_[static_cast<std::size_t>(stop - kMotionCodes)] = true;
    if (endedBefore || !stopAllEnded())
        return;
    const Pose now = arm_.pose(clock_());
    // With no run start recorded, the start counts as now, and every distance is zero.
    const Pose start = runStart_.value_or(now);
    Pose distance{};
    std::string text = "HOME";
    for (std::size_t i = 0; i < distance.size(); ++i) {
        distance[i] = now[i] - start[i];
        text += std::string(" ") + kMotorNames[i] + ' ' + degrees(distance[i], true);
    }
    fromRunStart_ = distance;
    trace(reaction, text + " deg");
}

bool SimulatedBoard::stopAllEnded() const
{
    return std::all_of(stoppedSinceStart_.begin(), stoppedSinceStart_.end(), [](bool stopped) { return stopped; });
}

void SimulatedBoard::rememberFrame(const std::string &received)
{
    lastFrames_.push_back(received);
    // Only the newest kLastFramesShown frames are kept.
    if (lastFrames_.size() > kLastFramesShown)
        lastFrames_.erase(lastFrames_.begin());
}

void SimulatedBoard::stopMotor(Motor &motor, Reaction &reaction)
{
    if (!motor.runningCode)
        return;
    const Micros now = clock_();
    const std::size_t joint = jointOf(motor);
    trace(reaction, "STOP " + *motor.runningCode + " ran " + milliseconds(now - motor.since) + " ms");
    // A sign of 0 holds the joint where it stands.
    arm_.drive(joint, 0, now);
    trace(reaction, std::string("ANGLE ") + motor.name + ' ' + arm_.settings()[joint].name + ' '
                        + degrees(arm_.angle(joint, now), false) + " deg");
    motor.runningCode.reset();
    motor.stallTraced = false;
}

SimulatedBoard::Motor &SimulatedBoard::motorNamed(char name)
{
    for (Motor &motor : motors_) {
        if (motor.name == name)
            return motor;
    }
    // The table of motion codes names only these five motors.
    std::abort();
}

std::size_t SimulatedBoard::jointOf(const Motor &motor) const
{
    // Only valid for a reference to an element of motors_.
    return static_cast<std::size_t>(&motor - motors_.data());
}

void SimulatedBoard::trace(Reaction &reaction, std::string text) const
{
    // Each line is stamped with the clock at the moment it is traced.
    reaction.trace.push_back(TraceEvent{clock_(), std::move(text)});
}

} // namespace kt540::boardsim
