#pragma once

#include "frame_splitter.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kt540::boardsim {

using Micros = std::chrono::microseconds;
// Time since the simulator started; the real one reads the monotonic clock, tests pass their own.
using Clock = std::function<Micros()>;

inline constexpr char kBanner[] = "VXAN-4 I/O Control Ver1.0";

// What --flood sends, over and over: text in which none of the three markers can form,
// however it is cut or repeated, so a program reading it never sees an answer.
std::string_view floodBlock();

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
};

// The I/O board's protocol and motor state, without any device or timing: frames go in,
// answers and trace lines come out.
class SimulatedBoard {
public:
    SimulatedBoard(AnswerFaults faults, Clock clock);

    Reaction handleFrame(const Frame &frame);
    // The board's stop switch: all motors stop and the board starts again with its banner.
    Reaction pressStopSwitch();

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
    };

    Reaction reject(Reaction reaction);
    void applyCode(const std::string &code, Reaction &reaction);
    void startMotor(Motor &motor, const std::string &startCode, const char *direction,
                    Reaction &reaction);
    void stopMotor(Motor &motor, Reaction &reaction);
    Motor &motorNamed(char name);
    void trace(Reaction &reaction, std::string text) const;

    AnswerFaults faults_;
    Clock clock_;
    std::array<Motor, 5> motors_;
    int framesReceived_ = 0;
    bool waitingForStopSwitch_ = false;
};

} // namespace kt540::boardsim
