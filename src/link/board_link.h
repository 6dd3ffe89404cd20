#pragma once

#include "clock.h"
#include "motion_codes.h"
#include "reply_scanner.h"
#include "round_trip_meter.h"

#include <QString>
#include <QStringList>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace kt540 {

class Prompts;
class SerialLine;
struct OpenResult;

struct LinkTimings {
    // A working board answers a frame at 9600 baud within about 10 ms (six bytes out, four back,
    // each about 1 ms). Three seconds is hundreds of times that, yet short enough that an operator
    // sees the window come back quickly when the cable is out.
    int replyTimeoutMs = 3000;
    // Once the board has been silent for a whole time-out in one operator action, the remaining
    // waits of that action (the ten stop codes, say) only give a board that came back this long.
    int afterSilenceMs = 50;
    // Longest single block on the line between reads; an answer still ends the block at once.
    int pollSliceMs = 100;
    // After the "ERROR" box the banner waits for a person at the board, not for a time-out: if it
    // is not there this soon after OK, a notice asks for the stop switch until it comes.
    int bannerNoticeAfterMs = 500;
    // A code sent while an earlier one's answer was still on its way waits for its own answer
    // too: the board answers in order, a frame's time apart. Only when it has not come this long
    // after the earlier one's was that earlier answer lost on the line.
    int laterAnswerMs = 250;
};

enum class ReplyOutcome {
    Ok,        // a read held "OK"
    Recovered, // "ERROR", the operator's box, then the board's banner
    TimedOut,  // no marker within the time-out (the operator has been told), or the operator
               // gave up waiting for the banner
    NoLine     // no open port: nothing was sent, nothing awaited
};

// The serial connection to the I/O board and the protocol on it: framing, reply waits,
// the "ERROR" recovery, the readiness probe. Waits block and process no window events.
class BoardLink {
public:
    using LogLine = std::function<void(const QString &)>;

    // The time-outs run on waitClock, the system's own clock when none is given.
    BoardLink(SerialLine &line, Prompts &prompts, LogLine log, LinkTimings timings = {},
              Clock *waitClock = nullptr);

    // Opens the device and logs "Port Open"; on failure logs and shows why instead, and the
    // next code to send tries the device again.
    bool open(const QString &device);
    // The port menu's choice: the device is opened while the open one stays open, which is let
    // go only once the new one opened. On failure the old one stays in use and the log says so.
    // The open device itself is closed and opened again.
    bool switchTo(const QString &device);
    void close();
    bool isOpen() const;
    // The device last given to open(), whether or not it opened.
    const QString &device() const { return device_; }

    // One operator action (a press with its release, a click, a menu command) may show one
    // "no answer" box.
    void beginOperatorAction();
    // The device may have gone while nothing was sent: note that now, so the loss is not
    // charged to what comes next.
    void noteLossWhileIdle();
    // The device's other end has ended for good (the simulated board's process): the line is
    // let go as lost, and whoever knows why tells the operator, not the cable box.
    void noteDeviceEnded();
    // Asked once a device went away, before the cable box: true when the device's owner tells
    // the operator itself (a simulated board ends; no cable brings it back).
    void setLossToldElsewhere(std::function<bool(const QString &device)> toldElsewhere)
    {
        lossToldElsewhere_ = std::move(toldElsewhere);
    }

    // The code and a carriage return as one write, handed to the line whole. No wait.
    bool sendCode(const QString &code);
    // Whether a code could go out now: the port is open, or opens again as a send would open it.
    bool readyToSend();
    // One answer: the oldest code still owed one takes it.
    ReplyOutcome WaitForReply();
    // The answer to the code that went out as `sent` (sentCount() right after its send): none
    // is awaited when it came in before a later code went out, and was taken then.
    ReplyOutcome WaitForReplyTo(std::uint64_t sent);
    // How many codes have been handed to the line since the program started.
    std::uint64_t sentCount() const { return sentCount_; }
    ReplyOutcome SendCommand(const QString &code);
    // 0 when the single read right after "AT" holds "OK", otherwise 1.
    qint16 ComPort_Ready_check();

    // What may be moving: the joints whose start code went out and whose stop code the board
    // has not yet answered. Every way out asks this, and a port opened again hears these stop
    // codes before anything else.
    QStringList stopCodesOwed() const;
    bool anyJointMayMove() const { return mayMove_.any(); }
    // Sends the stop code of every joint that may be moving, each awaited as any command.
    void stopOwedJoints();
    // While a replay runs, any joint may have been started by it: the stop that comes before
    // the "no answer" box is then the whole stop-all.
    void setReplayRunning(bool running) { replayRunning_ = running; }
    // The program is ending: each remaining answer gets only the short wait and no box.
    void useShortWaits();

    // Told of every code handed to the line, right after its write, and of a board that
    // restarted with every motor off: what the joints really did is timed from these. Told too
    // just before each write: a write that wakes the board may let other programs run before
    // it returns, so the moment before is the better time of the code's arrival.
    struct WriteWatch {
        std::function<void(const QString &code)> written;
        std::function<void()> everyMotorOff;
        std::function<void()> aboutToWrite;
    };
    void watchWrites(WriteWatch watch) { watch_ = std::move(watch); }

    // A stop code's round trip on this device, written to answered, as it typically was lately;
    // nothing until enough were answered since the device was opened.
    std::optional<double> stopCodeRoundTripMs() const { return roundTrips_.typicalMs(); }

    // A box of the link waits for the operator (an ERROR, no answer, a lost port, the wait for
    // the stop switch): whatever else would use the link waits until it is answered.
    bool askingOperator() const { return asking_ > 0; }

    // The board let a whole time-out pass in this operator action and has not answered since.
    bool silent() const { return silent_; }
    // The device went away and has not been opened again.
    bool lineLost() const { return lost_; }
    // How often the device went away; a replay that sees this change ends, even if it came back.
    int timesLost() const { return timesLost_; }

private:
    // Logs "Port Open" and starts afresh on the device, or logs and shows why it did not open.
    bool finishOpen(const QString &device, const OpenResult &result);
    // Takes answers, oldest code first, until the code sent as `through` has its own.
    ReplyOutcome awaitAnswersThrough(std::uint64_t through);
    // readEarlier: the answer had come with an earlier one, so when it came is not known.
    // With nothingCame, a wait that ends empty is not a silence: nothingCame is set instead.
    ReplyOutcome awaitReply(bool &readEarlier, int timeoutMs, bool *nothingCame = nullptr);
    ReplyOutcome waitForBanner();
    // The notice that asks for the stop switch, up until the banner comes or the operator
    // gives up (Marker::None); nothing when the device was lost (already reported).
    std::optional<Marker> awaitBannerWithNotice(ReplyScanner &scanner);
    // Reads until the scanner finds a marker, or Marker::None once timeoutMs have passed, or
    // nothing when the device was lost (already reported).
    std::optional<Marker> readUntilMarker(ReplyScanner &scanner, int timeoutMs);
    // One read without blocking: the marker it completes, or nothing when the device was lost.
    std::optional<Marker> readOnce(ReplyScanner &scanner);
    ReplyOutcome reportSilence();
    ReplyOutcome giveUpOnBanner();
    void tellOperator(const QString &title, const QString &text);
    void reportLostLine(); // notes the loss and tells the operator, once per loss
    void noteLostLine();   // closes the line and logs the loss, once per loss
    void tellLostLine();   // the box, once per loss
    bool reopenLine();
    int currentTimeoutMs() const;
    void noteSent(const QString &code);
    // A code whose answer has not been taken yet, in the order the codes went out.
    struct OwedAnswer {
        std::uint64_t sent = 0;
        std::optional<int> stopPlace;         // a stop code's place in the stop-all order
        std::optional<std::int64_t> sentAtMs; // when a stop code went out, to time its answer
    };
    // Before a write: answers already in belong to codes sent before it, and are taken for them.
    void takeAnswersAlreadyIn();
    void answered(OwedAnswer owed, ReplyOutcome outcome, bool readEarlier);
    void noteAnswered(const std::optional<OwedAnswer> &owed, ReplyOutcome outcome);
    void sendStopCodes(const QStringList &codes);

    SerialLine &line_;
    Prompts &prompts_;
    LogLine log_;
    LinkTimings timings_;
    SystemClock systemClock_;
    Clock &waitClock_;
    QString device_;
    int asking_ = 0;                 // the link's boxes open on the stack
    bool silent_ = false;            // timed out in this operator action
    bool silenceReported_ = false;   // box shown in this operator action
    bool shortWaits_ = false;        // useShortWaits: kept through answers until the next action
    bool lost_ = false;              // the device vanished; logged once until it is back
    bool openFailed_ = false;        // the last open failed; the next send tries again
    bool told_ = false;              // the operator was told of this loss
    int timesLost_ = 0;              // losses since the program started
    // Answers already read for commands whose waits are still to come: two commands answered
    // in one read (a jog pressed as a replay's row starts) end two waits, not one and a time-out.
    int answersAhead_ = 0;
    bool answeredSinceOpen_ = false; // an OK came since the port opened
    // The last bytes after the last marker of the previous answer wait: a read may hold the end
    // of one answer and the beginning of the next.
    QByteArray unreadTail_;
    // Indexed by the place in the stop-all order, less one.
    std::bitset<kJogButtonCount> mayMove_;
    // The codes whose answers no wait has taken. A replayed row takes its start code's answer
    // only after the row's wait, and a cancelled row never does: a cancel's first stop code,
    // waiting, would take that answer for its own, and every wait after it one too early.
    std::deque<OwedAnswer> owed_;
    std::uint64_t sentCount_ = 0;
    RoundTripMeter roundTrips_;
    bool replayRunning_ = false;
    bool sendingOwedStops_ = false; // the reopen's own stop codes must not reopen again
    WriteWatch watch_;
    std::function<bool(const QString &device)> lossToldElsewhere_;
};

} // namespace kt540
