#include "board_link.h"

#include "motion_codes.h"
#include "port_choice.h"
#include "prompts.h"
#include "serial_line.h"
#include "texts.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace kt540 {

namespace {

// At most a replay's start code and the codes of the handlers run at its event point await
// their answers at one time; ten is well above that.
constexpr int kMaxAnswersAhead = 10;

QString openFailureText(const QString &device, const OpenResult &result)
{
    QString text = text::t(text::PortOpenFailedBox).arg(device, result.reason);
    if (result.failure == OpenFailure::Permission) {
        // Joining the device's group helps only where that group may read and write it.
        const QFileInfo file(device);
        const QString group = file.permission(QFile::ReadGroup | QFile::WriteGroup) ? file.group() : QString();
        text += group.isEmpty() ? text::t(text::PortPermissionHintNoGroup)
                                : text::t(text::PortPermissionHint).arg(group);
    } else if (result.failure == OpenFailure::Busy) {
        text += text::t(text::PortBusyHint);
    }
    return text + result.advice;
}

} // namespace

BoardLink::BoardLink(SerialLine &line, Prompts &prompts, LogLine log, LinkTimings timings, Clock *waitClock)
    : line_(line),
      prompts_(prompts),
      log_(std::move(log)),
      timings_(timings),
      waitClock_(waitClock ? *waitClock : systemClock_)
{
}

bool BoardLink::open(const QString &device)
{
    return finishOpen(device, line_.open(device));
}

bool BoardLink::switchTo(const QString &device)
{
    // The open device chosen again is opened afresh: a second open of it would meet its own lock.
    if (line_.isOpen() && sameDevice(device, device_))
        close();
    if (!line_.isOpen())
        return open(device);
    const OpenResult result = line_.openInstead(device);
    if (result.ok())
        return finishOpen(device, result);
    // The board that worked is still there to jog: the operator is told it stays in use.
    log_(text::t(text::PortOpenFailedLog).arg(device, result.reason));
    log_(text::t(text::PortKeptLog).arg(device_));
    tellOperator(text::t(text::ErrorTitle), openFailureText(device, result) + text::t(text::PortKeptBox).arg(device_));
    return false;
}

bool BoardLink::finishOpen(const QString &device, const OpenResult &result)
{
    device_ = device;
    answersAhead_ = 0;
    answeredSinceOpen_ = false;
    owed_.clear();
    roundTrips_.clear(); // another adapter, or the same one plugged in again, may be slower
    lost_ = false; // a loss belongs to the device before; this one starts afresh
    unreadTail_.clear();
    openFailed_ = !result.ok();
    if (result.ok()) {
        log_(text::t(text::PortOpen));
        stopOwedJoints();
        return true;
    }
    log_(text::t(text::PortOpenFailedLog).arg(device, result.reason));
    tellOperator(text::t(text::ErrorTitle), openFailureText(device, result));
    return false;
}

void BoardLink::close()
{
    openFailed_ = false; // closed on purpose: not to be opened again behind the operator's back
    line_.close();
}

bool BoardLink::isOpen() const
{
    return line_.isOpen();
}

void BoardLink::beginOperatorAction()
{
    silent_ = false;
    silenceReported_ = false;
    shortWaits_ = false;
}

void BoardLink::noteLossWhileIdle()
{
    if (line_.lost())
        noteLostLine();
}

void BoardLink::noteDeviceEnded()
{
    noteLostLine();
    told_ = true;
}

bool BoardLink::readyToSend()
{
    // Gone while the window was idle (the line then closed itself): the log says so now; the
    // operator is told only if the device is still away now that a code has to go out.
    if (line_.lost())
        noteLostLine();
    if (!line_.isOpen() && !reopenLine()) {
        if (lost_)
            tellLostLine();
        return false;
    }
    return true;
}

bool BoardLink::sendCode(const QString &code)
{
    if (!readyToSend())
        return false;
    takeAnswersAlreadyIn();
    noteSent(code);
    if (watch_.aboutToWrite)
        watch_.aboutToWrite();
    const bool written = line_.write(code.toLatin1() + '\r');
    // A write cut short may still have reached the board, as noteSent assumes.
    if (watch_.written)
        watch_.written(code);
    if (!written || line_.lost()) {
        reportLostLine();
        return false;
    }
    return true;
}

ReplyOutcome BoardLink::SendCommand(const QString &code)
{
    if (!sendCode(code))
        return ReplyOutcome::NoLine;
    return WaitForReply();
}

ReplyOutcome BoardLink::WaitForReply()
{
    return awaitAnswersThrough(sentCount_);
}

ReplyOutcome BoardLink::WaitForReplyTo(std::uint64_t sent)
{
    const bool owed = std::any_of(owed_.begin(), owed_.end(), [sent](const OwedAnswer &o) { return o.sent == sent; });
    return owed ? awaitAnswersThrough(sent) : ReplyOutcome::Ok;
}

ReplyOutcome BoardLink::awaitAnswersThrough(std::uint64_t through)
{
    // A code written before the answer to the one ahead of it came would otherwise end its wait
    // on that answer, and the next code would reach a board that may have answered it ERROR.
    for (bool first = true;; first = false) {
        // Claimed before the wait: the stop codes a silence sends from inside it take their own.
        std::optional<OwedAnswer> owed;
        if (!owed_.empty()) {
            owed = owed_.front();
            owed_.pop_front();
        }
        bool readEarlier = false;
        bool nothingCame = false;
        const ReplyOutcome outcome = first
            ? awaitReply(readEarlier, currentTimeoutMs())
            : awaitReply(readEarlier, std::min(silent_ || shortWaits_ ? timings_.afterSilenceMs : timings_.laterAnswerMs,
                                               timings_.replyTimeoutMs),
                         &nothingCame);
        if (nothingCame) {
            // The answer taken last was this code's own: an earlier code's never came.
            if (owed)
                owed_.push_front(*owed);
            while (!owed_.empty() && owed_.front().sent <= through) {
                answered(owed_.front(), ReplyOutcome::Ok, true);
                owed_.pop_front();
            }
            return ReplyOutcome::Ok;
        }
        if (owed)
            answered(*owed, outcome, readEarlier);
        else
            noteAnswered(std::nullopt, outcome);
        if (outcome != ReplyOutcome::Ok || !owed || owed->sent >= through || owed_.empty()
            || owed_.front().sent > through)
            return outcome;
    }
}

void BoardLink::takeAnswersAlreadyIn()
{
    if (owed_.empty() || !line_.isOpen())
        return;
    while (answersAhead_ > 0 && !owed_.empty()) {
        --answersAhead_;
        const OwedAnswer owed = owed_.front();
        owed_.pop_front();
        answered(owed, ReplyOutcome::Ok, true);
    }
    if (owed_.empty())
        return;
    line_.waitForInput(0); // takes in what has arrived, without blocking
    const QByteArray read = line_.readAvailable();
    if (read.isEmpty() || line_.lost())
        return; // a loss is reported by the write that follows
    ReplyScanner scanner(ReplyScanner::Phase::Answer, unreadTail_);
    switch (scanner.scan(read)) {
    case Marker::Error:
        // The recovery belongs to a wait: the next one finds the ERROR where it was.
        unreadTail_ += read;
        return;
    case Marker::Ok: {
        unreadTail_ = scanner.unreadTail();
        int answers = scanner.okCount();
        for (; answers > 0 && !owed_.empty(); --answers) {
            const OwedAnswer owed = owed_.front();
            owed_.pop_front();
            answered(owed, ReplyOutcome::Ok, true);
        }
        // More than were owed: kept for the next waits, as an answer read early always is.
        answersAhead_ = std::min(answersAhead_ + answers, kMaxAnswersAhead);
        silent_ = false;
        return;
    }
    default:
        unreadTail_ = scanner.unreadTail();
        return;
    }
}

void BoardLink::answered(OwedAnswer owed, ReplyOutcome outcome, bool readEarlier)
{
    if (readEarlier)
        owed.sentAtMs.reset(); // when it came is not known
    noteAnswered(owed, outcome);
    // A board that restarted answers nothing it heard before; a lost line nothing at all.
    if (outcome == ReplyOutcome::Recovered || outcome == ReplyOutcome::NoLine)
        owed_.clear();
}

ReplyOutcome BoardLink::awaitReply(bool &readEarlier, int timeoutMs, bool *nothingCame)
{
    // A line that closed itself since the send is a loss to report, not a line never opened.
    if (!line_.isOpen() && !line_.lost())
        return ReplyOutcome::NoLine;
    if (answersAhead_ > 0) {
        --answersAhead_;
        readEarlier = true;
        silent_ = false;
        return ReplyOutcome::Ok;
    }
    ReplyScanner scanner(ReplyScanner::Phase::Answer, std::exchange(unreadTail_, QByteArray()));
    const std::optional<Marker> found = readUntilMarker(scanner, timeoutMs);
    if (!found)
        return ReplyOutcome::NoLine;
    if (*found != Marker::Error)
        unreadTail_ = scanner.unreadTail();
    switch (*found) {
    case Marker::Ok:
        silent_ = false;
        answeredSinceOpen_ = true;
        // A babbling board cannot bank more answers than commands can be outstanding.
        answersAhead_ = std::min(scanner.okCount() - 1, kMaxAnswersAhead);
        return ReplyOutcome::Ok;
    case Marker::Error:
        silent_ = false;
        answersAhead_ = 0; // the reads before the banner are dropped, answers with them
        // An ERROR before any OK on a port just opened may be another program's doing.
        tellOperator(text::t(text::ErrorTitle),
                     text::t(text::ErrorReturned) + (answeredSinceOpen_ ? QString() : line_.adviceForFirstError()));
        return waitForBanner();
    default:
        if (nothingCame) {
            *nothingCame = true;
            return ReplyOutcome::Ok;
        }
        return reportSilence();
    }
}

void BoardLink::tellOperator(const QString &title, const QString &text)
{
    const QScopedValueRollback<int> asking(asking_, asking_ + 1);
    prompts_.critical(title, text);
}

ReplyOutcome BoardLink::waitForBanner()
{
    // Only reads taken after the box was closed count, and only the banner ends the wait.
    ReplyScanner scanner(ReplyScanner::Phase::Banner);
    std::optional<Marker> found = readUntilMarker(scanner, timings_.bannerNoticeAfterMs);
    if (found == Marker::None)
        found = awaitBannerWithNotice(scanner);
    if (!found)
        return ReplyOutcome::NoLine;
    if (*found != Marker::Banner)
        return giveUpOnBanner();
    log_(QString::fromLatin1(scanner.bannerText()));
    return ReplyOutcome::Recovered;
}

std::optional<Marker> BoardLink::awaitBannerWithNotice(ReplyScanner &scanner)
{
    std::optional<Marker> found = Marker::None;
    const auto bannerOrLoss = [&] {
        line_.waitForInput(0); // takes in what has arrived, without blocking
        found = readOnce(scanner);
        return found != Marker::None;
    };
    const QScopedValueRollback<int> asking(asking_, asking_ + 1);
    prompts_.waitWithNotice(text::t(text::WindowTitle), text::t(text::WaitingForBoardNotice),
                            text::t(text::StopWaitingButton), bannerOrLoss);
    if (!found)
        reportLostLine(); // after the notice has gone, so the box stands alone
    return found;
}

std::optional<Marker> BoardLink::readUntilMarker(ReplyScanner &scanner, int timeoutMs)
{
    const std::int64_t started = waitClock_.tickMs();
    for (;;) {
        const std::optional<Marker> found = readOnce(scanner);
        if (!found) {
            reportLostLine();
            return std::nullopt;
        }
        if (*found != Marker::None)
            return found;
        const std::int64_t left = timeoutMs - (waitClock_.tickMs() - started);
        if (left <= 0)
            return Marker::None;
        // Blocks until input arrives or the slice ends: no busy loop, no window events.
        line_.waitForInput(static_cast<int>(std::min<std::int64_t>(left, timings_.pollSliceMs)));
    }
}

std::optional<Marker> BoardLink::readOnce(ReplyScanner &scanner)
{
    const QByteArray read = line_.readAvailable();
    if (line_.lost())
        return std::nullopt;
    return scanner.scan(read);
}

qint16 BoardLink::ComPort_Ready_check()
{
    if (!line_.isOpen() || !line_.write(QByteArrayLiteral("AT\r")))
        return 1;
    return line_.readAvailable().contains(kOkMarker) ? 0 : 1;
}

int BoardLink::currentTimeoutMs() const
{
    return silent_ || shortWaits_ ? timings_.afterSilenceMs : timings_.replyTimeoutMs;
}

ReplyOutcome BoardLink::reportSilence()
{
    silent_ = true;
    if (!silenceReported_) {
        silenceReported_ = true;
        log_(text::t(text::NoAnswerLog).arg(device_));
        // The box waits for a person: no joint may run meanwhile. Each of these stop codes gets
        // only the short wait, as the board has just been silent.
        QStringList stops;
        if (replayRunning_) {
            // What may be moving first: the board may yet hear the first few.
            for (const StopEntry &entry : stopAllSequenceLeading(stopCodesOwed()))
                stops.append(QLatin1String(entry.stopCode));
        } else {
            stops = stopCodesOwed();
        }
        sendStopCodes(stops);
        tellOperator(text::t(text::ErrorTitle), text::t(text::NoAnswerBox).arg(device_));
    }
    return ReplyOutcome::TimedOut;
}

ReplyOutcome BoardLink::giveUpOnBanner()
{
    // The operator chose to stop waiting: the action ends as after a time-out, without the box
    // that would send them to the cable.
    silent_ = true;
    silenceReported_ = true;
    log_(text::t(text::GaveUpWaitingLog));
    return ReplyOutcome::TimedOut;
}

void BoardLink::reportLostLine()
{
    noteLostLine();
    tellLostLine();
}

void BoardLink::noteLostLine()
{
    line_.close();
    answersAhead_ = 0;
    owed_.clear();
    unreadTail_.clear();
    if (lost_)
        return;
    lost_ = true;
    told_ = false;
    ++timesLost_;
    log_(text::t(text::PortLostLog).arg(device_));
}

void BoardLink::tellLostLine()
{
    if (told_)
        return;
    told_ = true;
    if (lossToldElsewhere_ && lossToldElsewhere_(device_))
        return;
    const char *box = nameOutlastsDevice(device_) ? text::PortLostBox : text::PortLostForGoodBox;
    tellOperator(text::t(text::ErrorTitle), text::t(box).arg(device_));
}

bool BoardLink::reopenLine()
{
    // A device that failed to open (an adapter plugged in after start) gets the same second
    // chance as one that went away; the operator was told of the failure once, at the open.
    // A lost numbered terminal is not opened again: its number goes to the next terminal made,
    // someone's shell perhaps, which must not hear the owed stop codes and what follows.
    if ((!lost_ && !openFailed_) || (lost_ && !nameOutlastsDevice(device_)) || !line_.open(device_).ok())
        return false;
    answersAhead_ = 0; // the input was emptied
    owed_.clear();
    unreadTail_.clear();
    log_(lost_ ? text::t(text::PortReopenedLog).arg(device_) : text::t(text::PortOpen));
    lost_ = false;
    openFailed_ = false;
    stopOwedJoints();
    return true;
}

void BoardLink::noteSent(const QString &code)
{
    // Marked before the write: a write cut short may still have reached the board.
    OwedAnswer owed;
    owed.sent = ++sentCount_;
    if (const auto started = stopAllPlace(code))
        mayMove_.set(static_cast<std::size_t>(*started - 1));
    else
        owed.stopPlace = stopCodePlace(code);
    if (owed.stopPlace)
        owed.sentAtMs = waitClock_.tickMs();
    owed_.push_back(owed);
}

void BoardLink::noteAnswered(const std::optional<OwedAnswer> &owed, ReplyOutcome outcome)
{
    if (outcome == ReplyOutcome::Recovered) {
        mayMove_.reset(); // the board restarted: every motor is off
        if (watch_.everyMotorOff)
            watch_.everyMotorOff();
    }
    else if (outcome == ReplyOutcome::Ok && owed && owed->stopPlace) {
        mayMove_.reset(static_cast<std::size_t>(*owed->stopPlace - 1));
        if (owed->sentAtMs)
            roundTrips_.add(static_cast<double>(waitClock_.tickMs() - *owed->sentAtMs));
    }
}

QStringList BoardLink::stopCodesOwed() const
{
    QStringList codes;
    const auto &order = stopAllSequence();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (mayMove_.test(i))
            codes.append(QLatin1String(order[i].stopCode));
    }
    return codes;
}

void BoardLink::stopOwedJoints()
{
    sendStopCodes(stopCodesOwed());
}


void BoardLink::sendStopCodes(const QStringList &codes)
{
    if (sendingOwedStops_ || codes.isEmpty())
        return;
    sendingOwedStops_ = true;
    for (const QString &code : codes)
        SendCommand(code);
    sendingOwedStops_ = false;
}

void BoardLink::useShortWaits()
{
    silent_ = true;
    silenceReported_ = true;
    // An answer still on its way (the row's start code's) must not give the stop codes after it
    // the full time-out again.
    shortWaits_ = true;
}

} // namespace kt540
