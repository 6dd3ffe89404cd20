#pragma once

#include "arm_model.h"
#include "frame_splitter.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt540::boardsim {

// Time since the simulator started; the real one reads the monotonic clock, tests pass their own.
using Clock = std::function<Micros()>;

inline constexpr char kBanner[] = "VXAN-4 I/O Control Ver1.0";

// What --flood sends, over and over: text in which none of the three markers can form,
// however it is cut or repeated, so a program reading it never sees an answer.
std::string_view floodBlock();

// The motor a start code runs and which way it turns its joint; nothing for any other text.
struct MotorDrive {
    char motor;
    int sign;
};
std::optional<MotorDrive> motorDrivenBy(const std::string &startCode);

// One trace line without its time stamp, e.g. "RX RCAUC" or "STOP RCAUC ran 1500.3 ms".
struct TraceEvent {
    Micros at;
    std::string text;
};

// Text the board sends on the line.
struct Message {
    std::string bytes; // as sent, CR LF included
    std::string label; // how the trace names it: "OK", "ERROR" or the banner
};

// What the board did with one input: trace lines in order, and the message to send if any.
struct Reaction {
    std::vector<TraceEvent> trace;
    std::optional<Message> message;
};

// Faults that change what the board answers; frame numbers count from 1, 0 means never.
struct AnswerFaults {
    int errorOnFrame = 0;
    int silentFromFrame = 0;
    int silentUntilFrame = 0; // answers again from this frame on; 0: silent to the end
    int errorEveryFrames = 0; // ERROR to every frame whose number this divides; 0: never
};

// What the preview window shows of the board; a copy, taken whenever something changed.
struct BoardView {
    ArmModel arm;
    std::array<std::optional<std::string>, 5> running; // the start code per motor, F A R S N
    std::vector<std::string> lastFrames;                // as the trace names them, newest last
    bool waitingForStopSwitch = false;
    // After each stop-all: how far every joint now stands from where the run began.
    std::optional<Pose> fromRunStart;
};

// The I/O board's protocol and motor state, without any device or timing: frames go in,
// answers and trace lines come out.
class SimulatedBoard {
public:
    using StopCodesSeen = std::array<bool, 10>;

    SimulatedBoard(AnswerFaults faults, Clock clock, const ArmSettings &arm = defaultArmSettings());

    Reaction handleFrame(const Frame &frame);
    // The board's stop switch: all motors stop and the board starts again with its banner.
    Reaction pressStopSwitch();
    // Traces every running joint that has reached its end stop since it was last looked at.
    Reaction noteEndStops();
    // When the next running joint reaches its end stop; nothing while none is on its way.
    std::optional<Micros> nextEndStop() const;
    // The arm back in its start pose, by hand; the motors keep their state.
    Reaction returnToStartPose();
    BoardView view() const;

    bool waitingForStopSwitch() const { return waitingForStopSwitch_; }
    int framesReceived() const { return framesReceived_; }
    // The start code that set the motor running, or nothing when it stands still.
    // Motors are named by the third letter of their codes: F, A, R, S, N.
    std::optional<std::string> runningCode(char motor) const;

private:
    struct Motor {
        char name;
        std::optional<std::string> runningCode;
        Micros since{0};
        bool stallTraced = false;
    };
    static constexpr std::size_t kLastFramesShown = 6;

    Reaction reject(Reaction reaction);
    void applyCode(const std::string &code, Reaction &reaction);
    void startMotor(Motor &motor, const std::string &startCode, const char *direction, int sign,
                    Reaction &reaction);
    void traceStallAtEndStop(Motor &motor, Reaction &reaction);
    void followRun(const std::string &code, Reaction &reaction);
    // Every one of the ten stop codes came since the last start code.
    bool stopAllEnded() const;
    void rememberFrame(const std::string &received);
    void stopMotor(Motor &motor, Reaction &reaction);
    Motor &motorNamed(char name);
    std::size_t jointOf(const Motor &motor) const;
    void trace(Reaction &reaction, std::string text) const;

    AnswerFaults faults_;
    Clock clock_;
    std::array<Motor, 5> motors_;
    int framesReceived_ = 0;
    bool waitingForStopSwitch_ = false;
    ArmModel arm_;
    // Which of the ten stop codes (in the table's order) came since the last start code.
    StopCodesSeen stoppedSinceStart_{};
    std::optional<Pose> runStart_;
    std::optional<Pose> fromRunStart_;
    std::vector<std::string> lastFrames_;
};

} // namespace kt540::boardsim
