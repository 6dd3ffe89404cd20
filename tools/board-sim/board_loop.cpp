/*
 * Runs the simulated board on a pseudo-terminal: one poll loop wakes on the program's bytes, Enter
 * on standard input, control bytes from a window beside the board, and a signal pipe. Bytes from
 * the program go, directly or after being held for the paced line, through the frame splitter to
 * the board. The board's trace is printed and its answer queued in outgoing_, and sendDue writes
 * the queue out under the delay, byte gap, pace and flood faults. Every timed step (held bytes,
 * due answers, the reset timer, end stops) feeds nextDeadline, which sets poll's timeout, so the
 * loop sleeps until the earliest one.
 */
#include "board_loop.h"

#include "text_escape.h"
#include "trace_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace kt540::boardsim {

void Tracer::write(const TraceEvent &event) const
{
    if (quiet_)
        return;
    // One flushed line per event: tests and benchmarks read the trace while the board runs.
    std::printf("%s\n", traceLine(event).c_str());
    std::fflush(stdout);
}

void Tracer::write(const std::vector<TraceEvent> &events) const
{
    for (const TraceEvent &event : events)
        write(event);
}

BoardLoop::BoardLoop(int masterFd, SimulatedBoard &board, Clock clock, LineFaults faults,
                     const Tracer &tracer)
    : masterFd_(masterFd), board_(board), clock_(std::move(clock)), faults_(std::move(faults)),
      tracer_(tracer), inPace_(faults_.baud), outPace_(faults_.baud)
{
}

LoopEnd BoardLoop::run(int signalFd, int controlFd)
{
    enum { SignalSlot, MasterSlot, StdinSlot, ControlSlot };
    while (!finished()) {
        if (publish_)
            publish_(board_.view());
        pollfd fds[4] = {};
        fds[SignalSlot] = {signalFd, POLLIN, 0};
        // Reading stops once the last allowed frame is taken, so later bytes stay unread. POLLOUT
        // is asked for only after a write hit EAGAIN; the master is usually writable, and asking
        // every time would wake the loop without pause.
        const short masterEvents = static_cast<short>((lastFrameTaken_ ? 0 : POLLIN)
                                                      | (blockedOnWrite_ ? POLLOUT : 0));
        fds[MasterSlot] = {masterFd_, masterEvents, 0};
        // A negative descriptor makes poll skip the slot, which is how standard input drops out
        // after its end.
        fds[StdinSlot] = {watchingStdin_ ? STDIN_FILENO : -1, POLLIN, 0};
        fds[ControlSlot] = {controlFd, POLLIN, 0};

        if (poll(fds, 4, pollTimeoutMs()) < 0) {
            if (errno == EINTR)
                continue;
            failLine("poll");
            return LoopEnd::LineFailed;
        }
        // The pipe carries the signal's number as one byte. If that byte cannot be read, the loop
        // goes on.
        if (fds[SignalSlot].revents & POLLIN) {
            unsigned char signalNumber = 0;
            if (read(signalFd, &signalNumber, 1) == 1) {
                trace("EXIT signal " + std::to_string(signalNumber));
                return LoopEnd::Signal;
            }
        }
        // Any event counts, not only POLLIN, so a hang-up also leads to a read that returns 0 or
        // fails and stops the watching.
        if (fds[StdinSlot].revents != 0)
            readStdin();
        if (fds[ControlSlot].revents & POLLIN)
            readControl(controlFd);
        // Checked after the control bytes of this wake-up are read and before any program bytes,
        // so a quit wins over frames that arrived at the same time.
        if (quitAsked_) {
            trace("EXIT window closed");
            return LoopEnd::WindowClosed;
        }
        if (fds[MasterSlot].revents & POLLIN)
            readFromProgram();
        if (fds[MasterSlot].revents & POLLOUT)
            blockedOnWrite_ = false;
        // Held bytes are handled before end stops and the reset timer, and sendDue comes last, so
        // that an answer queued in this pass goes out in the same pass when it is already due.
        takeDueBytes();
        noteEndStops();
        resetIfDue();
        sendDue();
    }
    if (lineFailed_)
        return LoopEnd::LineFailed;
    trace("EXIT after frame " + std::to_string(board_.framesReceived()));
    return LoopEnd::LastFrameAnswered;
}

void BoardLoop::readFromProgram()
{
    char buffer[512];
    const ssize_t count = read(masterFd_, buffer, sizeof buffer);
    if (count < 0) {
        if (errno != EAGAIN && errno != EINTR)
            failLine("read");
        return;
    }
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    // An unpaced line hands frames to the board at once. On a paced line each byte is stamped by
    // inPace_.through(now) and held in arriving_ until then.
    if (!inPace_.paced()) {
        takeFrames(bytes);
        return;
    }
    const Micros now = clock_();
    for (const char byte : bytes)
        arriving_.emplace_back(inPace_.through(now), byte);
}

void BoardLoop::takeDueBytes()
{
    std::string due;
    const Micros now = clock_();
    // Stops at the first byte not yet through. Bytes due together reach the splitter as one batch.
    while (!arriving_.empty() && arriving_.front().first <= now) {
        due += arriving_.front().second;
        arriving_.pop_front();
    }
    if (!due.empty())
        takeFrames(due);
}

void BoardLoop::takeFrames(std::string_view bytes)
{
    // The splitter still consumes every byte, so a frame cut off here is gone rather than waiting.
    for (const Frame &frame : splitter_.feed(bytes)) {
        // Frames after the last one allowed are never taken, as if the cable had been pulled.
        if (lastFrameTaken_)
            break;
        handleFrame(frame);
    }
}

void BoardLoop::readControl(int controlFd)
{
    char buffer[16];
    const ssize_t count = read(controlFd, buffer, sizeof buffer);
    // Each byte is one request; any other byte is ignored, and a failed read runs no pass.
    for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] == kControlStopSwitch)
            pressStopSwitch();
        else if (buffer[i] == kControlStartPose)
            tracer_.write(board_.returnToStartPose().trace);
        else if (buffer[i] == kControlQuit)
            quitAsked_ = true;
    }
}

void BoardLoop::noteEndStops()
{
    const std::optional<Micros> next = board_.nextEndStop();
    if (next && *next <= clock_())
        tracer_.write(board_.noteEndStops().trace);
}

void BoardLoop::readStdin()
{
    char buffer[256];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (count <= 0) {
        // The end of standard input does not end the board: tests start it with nothing there.
        watchingStdin_ = false;
        return;
    }
    // Each newline in the chunk is one press, so "\n\n" presses twice.
    const auto presses = std::count(buffer, buffer + count, '\n');
    for (long press = 0; press < presses; ++press)
        pressStopSwitch();
}

void BoardLoop::handleFrame(const Frame &frame)
{
    // The answer counts as rejecting only when this very frame put the board into waiting for the
    // stop switch. A frame that arrives while the board is already waiting does not start the
    // reset timer again.
    const bool wasWaiting = board_.waitingForStopSwitch();
    const Reaction reaction = board_.handleFrame(frame);
    tracer_.write(reaction.trace);
    if (reaction.message) {
        const bool rejected = !wasWaiting && board_.waitingForStopSwitch();
        enqueue(*reaction.message, clock_() + faults_.delay, rejected);
    }
    // With exitAfterFrames at 3, the third frame marks the end, later frames in the same batch are
    // dropped, and run returns once the queue is empty.
    if (faults_.exitAfterFrames > 0 && board_.framesReceived() >= faults_.exitAfterFrames)
        lastFrameTaken_ = true;
}

void BoardLoop::pressStopSwitch()
{
    // Any press, manual or timed, cancels a pending automatic reset, so the two cannot both fire.
    resetAt_.reset();
    const Reaction reaction = board_.pressStopSwitch();
    tracer_.write(reaction.trace);
    if (reaction.message)
        enqueue(*reaction.message, clock_(), false);
}

void BoardLoop::enqueue(const Message &message, Micros due, bool armsReset)
{
    if (faults_.floodBytes > 0) {
        // The message drowns: only marker-free text goes out, streamed from one block.
        const auto length = static_cast<std::size_t>(faults_.floodBytes);
        // The block is repeated until length bytes went out, and the noise is left out.
        outgoing_.push_back(Outgoing{due, std::string(floodBlock()), length,
                                     "FLOOD " + std::to_string(length) + " bytes", armsReset});
        return;
    }
    // The noise goes in front of the message and counts toward its length.
    std::string bytes = faults_.noise + message.bytes;
    const std::size_t length = bytes.size();
    outgoing_.push_back(Outgoing{due, std::move(bytes), length, message.label, armsReset});
}

void BoardLoop::sendDue()
{
    while (!outgoing_.empty() && !blockedOnWrite_ && !lineFailed_) {
        Outgoing &front = outgoing_.front();
        const Micros now = clock_();
        // Waiting here is safe because nextDeadline counts both times and wakes the loop.
        if (front.due > now || nextByteAt_ > now)
            return;
        if (outPace_.paced()) {
            // The line time is worked out once per byte, from the message's due time, and cleared
            // after each write, so the next byte gets its own time.
            if (!pacedByteAt_)
                pacedByteAt_ = outPace_.through(front.due);
            if (*pacedByteAt_ > now)
                return;
        }
        // The TX trace is written once per message, however many passes its bytes take.
        if (!front.announced) {
            if (!faults_.noise.empty() && faults_.floodBytes == 0)
                trace("TX NOISE " + quotedForTrace(faults_.noise));
            trace("TX " + front.label);
            front.announced = true;
        }
        sendSomeOf(front);
        if (front.sent == front.length) {
            finishSending(front);
            outgoing_.pop_front();
        }
    }
}

void BoardLoop::sendSomeOf(Outgoing &outgoing)
{
    // For a flood with a 100-byte block and length 250, after 230 bytes the offset is 30 and
    // remaining is min(20, 70) = 20. For an ordinary message bytes.size() equals length, so the
    // offset is just sent.
    const std::size_t offset = outgoing.sent % outgoing.bytes.size();
    const std::size_t remaining = std::min(outgoing.length - outgoing.sent, outgoing.bytes.size() - offset);
    // A paced line, like a byte gap, hands over one byte at a time.
    const std::size_t count = faults_.byteGap.count() > 0 || outPace_.paced() ? 1 : remaining;
    const ssize_t written = write(masterFd_, outgoing.bytes.data() + offset, count);
    if (written < 0) {
        if (errno == EAGAIN)
            blockedOnWrite_ = true; // the program is not reading; poll tells when there is room
        else if (errno != EINTR)
            failLine("write");
        return;
    }
    // A short write only advances sent; the rest goes out on a later pass.
    outgoing.sent += static_cast<std::size_t>(written);
    pacedByteAt_.reset();
    if (faults_.byteGap.count() > 0)
        nextByteAt_ = clock_() + faults_.byteGap;
}

void BoardLoop::finishSending(const Outgoing &outgoing)
{
    // The timer starts only when the ERROR's last byte has gone out, and only if the board is
    // still waiting by then.
    if (outgoing.armsReset && faults_.resetAfter.count() > 0 && board_.waitingForStopSwitch())
        resetAt_ = clock_() + faults_.resetAfter;
}

void BoardLoop::resetIfDue()
{
    if (resetAt_ && clock_() >= *resetAt_)
        pressStopSwitch();
}

bool BoardLoop::finished() const
{
    return lineFailed_ || (lastFrameTaken_ && outgoing_.empty());
}

std::optional<Micros> BoardLoop::nextDeadline() const
{
    // The earliest of the reset time, the front message's send time, the first held byte and the
    // next end stop. A message blocked on write is left out because POLLOUT will wake the loop.
    std::optional<Micros> deadline = resetAt_;
    const auto keepEarliest = [&deadline](Micros at) { deadline = deadline ? std::min(*deadline, at) : at; };
    if (!outgoing_.empty() && !blockedOnWrite_)
        keepEarliest(std::max({outgoing_.front().due, nextByteAt_, pacedByteAt_.value_or(Micros(0))}));
    if (!arriving_.empty())
        keepEarliest(arriving_.front().first);
    if (const std::optional<Micros> endStop = board_.nextEndStop())
        keepEarliest(*endStop);
    return deadline;
}

int BoardLoop::pollTimeoutMs() const
{
    const std::optional<Micros> deadline = nextDeadline();
    if (!deadline)
        return -1;
    const Micros wait = *deadline - clock_();
    if (wait.count() <= 0)
        return 0;
    // Rounded up: waking early would only spin, waking late by under a millisecond is harmless.
    return static_cast<int>((wait.count() + 999) / 1000);
}

void BoardLoop::failLine(const char *operation)
{
    // Once set, sendDue writes nothing more and finished() ends the loop.
    lineFailed_ = true;
    trace(std::string("EXIT ") + operation + " failed: " + std::strerror(errno));
}

void BoardLoop::trace(std::string text) const
{
    tracer_.write(TraceEvent{clock_(), std::move(text)});
}

} // namespace kt540::boardsim
