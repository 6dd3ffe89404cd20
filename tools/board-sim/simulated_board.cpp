#include "simulated_board.h"

#include "text_escape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kt540::boardsim {

namespace {

// The ten motions the board knows; every code is a literal, never put together from parts.
struct MotionCode {
    const char *startCode;
    const char *stopCode;
    char motor;
    const char *direction;
};

constexpr MotionCode kMotionCodes[] = {
    {"RCFCC", "RCFC0", 'F', "close"}, {"RCFOC", "RCFO0", 'F', "open"},
    {"RCAUC", "RCAU0", 'A', "up"},    {"RCADC", "RCAD0", 'A', "down"},
    {"RCRRC", "RCRR0", 'R', "right"}, {"RCRLC", "RCRL0", 'R', "left"},
    {"RCSUC", "RCSU0", 'S', "up"},    {"RCSDC", "RCSD0", 'S', "down"},
    {"RCNRC", "RCNR0", 'N', "right"}, {"RCNLC", "RCNL0", 'N', "left"},
};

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
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

Message answer(const char *word)
{
    return Message{std::string(word) + "\r\n", word};
}

} // namespace

std::string_view floodBlock()
{
    // Lower case, digits, blanks and line ends only, while every marker needs capital letters.
    static const std::string block = [] {
        const std::string line = "flood 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
        std::string text;
        while (text.size() + line.size() <= 4096)
            text += line;
        return text;
    }();
    return block;
}

SimulatedBoard::SimulatedBoard(AnswerFaults faults, Clock clock)
    : faults_(faults),
      clock_(std::move(clock)),
      motors_{{{'F', {}, {}}, {'A', {}, {}}, {'R', {}, {}}, {'S', {}, {}}, {'N', {}, {}}}}
{
}

Reaction SimulatedBoard::handleFrame(const Frame &frame)
{
    Reaction reaction;
    const int number = ++framesReceived_;
    trace(reaction, receivedText(frame));

    if (waitingForStopSwitch_) {
        trace(reaction, "DROP waiting-for-stop-switch");
        return reaction;
    }
    if (faults_.silentFromFrame > 0 && number >= faults_.silentFromFrame
        && (faults_.silentUntilFrame == 0 || number < faults_.silentUntilFrame)) {
        trace(reaction, "DROP silent");
        return reaction;
    }
    if (number == faults_.errorOnFrame) {
        trace(reaction, "FAULT error-on " + std::to_string(number));
        return reject(std::move(reaction));
    }
    if (frame.overlong() || !isKnownCode(frame.bytes))
        return reject(std::move(reaction));

    applyCode(frame.bytes, reaction);
    reaction.message = answer("OK");
    return reaction;
}

Reaction SimulatedBoard::pressStopSwitch()
{
    Reaction reaction;
    trace(reaction, "SWITCH");
    for (Motor &motor : motors_)
        stopMotor(motor, reaction);
    waitingForStopSwitch_ = false;
    reaction.message = Message{std::string(kBanner) + "\r\n", kBanner};
    return reaction;
}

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
        startMotor(motorNamed(motion->motor), code, motion->direction, reaction);
    } else if (const MotionCode *motion = motionWithStopCode(code)) {
        Motor &motor = motorNamed(motion->motor);
        // Only the stop code of the running direction stops the motor.
        if (motor.runningCode == motion->startCode)
            stopMotor(motor, reaction);
    }
}

void SimulatedBoard::startMotor(Motor &motor, const std::string &startCode, const char *direction,
                                Reaction &reaction)
{
    if (motor.runningCode == startCode)
        return;
    // A start in the other direction reverses the motor.
    stopMotor(motor, reaction);
    motor.runningCode = startCode;
    motor.since = clock_();
    trace(reaction, "START " + startCode + " motor " + motor.name + ' ' + direction);
}

void SimulatedBoard::stopMotor(Motor &motor, Reaction &reaction)
{
    if (!motor.runningCode)
        return;
    const Micros ran = clock_() - motor.since;
    trace(reaction, "STOP " + *motor.runningCode + " ran " + milliseconds(ran) + " ms");
    motor.runningCode.reset();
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

void SimulatedBoard::trace(Reaction &reaction, std::string text) const
{
    reaction.trace.push_back(TraceEvent{clock_(), std::move(text)});
}

} // namespace kt540::boardsim
