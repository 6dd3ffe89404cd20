#pragma once

#include "frame_splitter.h"
#include "line_pace.h"
#include "simulated_board.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace kt540::boardsim {

// Faults of the line rather than of the protocol; all may be combined.
struct LineFaults {
    Micros delay{0};          // each answer leaves this late
    Micros byteGap{0};        // pause between the bytes of everything sent
    std::string noise;        // sent in front of every message
    int exitAfterFrames = 0;  // end once the answer to this frame has gone out; 0: never
    Micros resetAfter{0};     // press the stop switch this long after an ERROR went out; 0: only Enter
    int floodBytes = 0;       // in place of every message, noise included, this much marker-free text
    int baud = 0;             // take and send bytes at this line rate; 0: as fast as the pseudo-terminal
};

// What a window beside the board may ask of it, one byte each on the control descriptor.
inline constexpr char kControlStopSwitch = 's';
inline constexpr char kControlStartPose = 'p';
inline constexpr char kControlQuit = 'q';

enum class LoopEnd { Signal, LastFrameAnswered, LineFailed, WindowClosed };

// Writes trace lines to standard output, one flushed line each, unless quiet.
class Tracer {
public:
    explicit Tracer(bool quiet) : quiet_(quiet) {}
    void write(const TraceEvent &event) const;
    void write(const std::vector<TraceEvent> &events) const;

private:
    bool quiet_;
};

// The single-threaded poll loop between the pseudo-terminal master, standard input (Enter is
// the stop switch) and the signal pipe.
class BoardLoop {
public:
    BoardLoop(int masterFd, SimulatedBoard &board, Clock clock, LineFaults faults, const Tracer &tracer);

    // Runs until a signal number arrives on signalFd or the last frame allowed was answered.
    // controlFd, when not -1, carries the control bytes above.
    LoopEnd run(int signalFd, int controlFd = -1);
    // Called on the loop's thread with the board as it stands, after every wake-up.
    void onChange(std::function<void(const BoardView &)> publish) { publish_ = std::move(publish); }

private:
    struct Outgoing {
        Micros due;
        std::string bytes;  // sent over and over until length bytes went out (a flood), else once
        std::size_t length;
        std::string label;
        bool armsReset = false; // an ERROR: the reset timer starts once it has gone out
        std::size_t sent = 0;
        bool announced = false;
    };

    void readFromProgram();
    void takeDueBytes();
    void takeFrames(std::string_view bytes);
    void readControl(int controlFd);
    void noteEndStops();
    void readStdin();
    void handleFrame(const Frame &frame);
    void pressStopSwitch();
    void enqueue(const Message &message, Micros due, bool armsReset);
    void sendDue();
    void sendSomeOf(Outgoing &outgoing);
    void finishSending(const Outgoing &outgoing);
    void resetIfDue();
    bool finished() const;
    int pollTimeoutMs() const;
    std::optional<Micros> nextDeadline() const;
    void failLine(const char *operation);
    void trace(std::string text) const;

    int masterFd_;
    SimulatedBoard &board_;
    Clock clock_;
    LineFaults faults_;
    const Tracer &tracer_;
    FrameSplitter splitter_;
    std::deque<Outgoing> outgoing_;
    Micros nextByteAt_{0};
    LinePace inPace_;
    LinePace outPace_;
    std::deque<std::pair<Micros, char>> arriving_; // bytes on the paced line, with when each is through
    std::optional<Micros> pacedByteAt_;              // when the next byte sent is through the line
    std::function<void(const BoardView &)> publish_;
    std::optional<Micros> resetAt_;
    bool blockedOnWrite_ = false;
    bool watchingStdin_ = true;
    bool lastFrameTaken_ = false;
    bool lineFailed_ = false;
    bool quitAsked_ = false;
};

} // namespace kt540::boardsim
