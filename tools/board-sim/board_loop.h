#pragma once

#include "frame_splitter.h"
#include "simulated_board.h"

#include <deque>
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
};

enum class LoopEnd { Signal, LastFrameAnswered, LineFailed };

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
    LoopEnd run(int signalFd);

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
    std::optional<Micros> resetAt_;
    bool blockedOnWrite_ = false;
    bool watchingStdin_ = true;
    bool lastFrameTaken_ = false;
    bool lineFailed_ = false;
};

} // namespace kt540::boardsim
