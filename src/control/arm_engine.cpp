// The engine that owns the arm. A run plays the taught rows with their recorded timings; it
// lets the operator's input in at one point per played row (through its RunHost) and looks
// only for a stop while a row waits. Jogs, the recorder, the way back and every way out go
// through here too, so one state says what the arm is doing.
#include "arm_engine.h"

#include "auto_run_backup.h"
#include "clock.h"
#include "duration_text.h"
#include "held_span.h"
#include "playable_rows.h"
#include "serial_line.h"
#include "step_file.h"
#include "texts.h"
#include "travel_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kt540 {

namespace {

// A net this small is the timers' own jitter: driving it back would add as much as it removes.
constexpr double kLeaveUnderMs = 5.0;

// How often a run, or a held jog's limit, held up by an open box looks whether it was answered.
constexpr int kLookAgainAfterBoxMs = 20;

QString stopCodeOf(const QString &startCode)
{
    const std::optional<int> place = stopAllPlace(startCode);
    return place ? QLatin1String(stopAllSequence()[static_cast<std::size_t>(*place - 1)].stopCode) : QString();
}

std::int64_t elapsedMilliseconds(double elapsedSeconds)
{
    return std::llround(elapsedSeconds * 1000.0);
}

} // namespace

// Where a run stands in its rows between two rounds of the event loop.
struct ArmEngine::RunFrame {
    enum class Next { PassStart, Row, WaitBegin, Poll, Polled, AfterHold, WaitOver, StopAll, Checked, BetweenRows, End };
    enum class Waiting { Nothing, NextRound, Time, Operator };

    std::optional<StepProgram> ownRows; // the way back's drives; else the rows are the taught program
    const StepProgram *rows = nullptr;
    qint16 firstRow = 0;
    bool oneRow = false;
    bool homing = false;
    int lossesAtStart = 0;
    int passesPlayed = 0;
    bool measured = false;  // a pass over the whole taught program
    bool playedAny = false; // this pass played a row
    qint16 passRows = 0;    // past the pass's last row
    qint16 row = 0;
    bool awaited = false;   // one row at a time: this row's 次の行 was given
    bool begun = false;     // the row's start code went out: its answer is awaited after its wait
    // Paused since the run last looked: even when 再開 came before it looked again, the row's joint
    // was stopped, and the row goes on as after a hold, its code sent again for the time left.
    bool pausedUnseen = false;
    // The row as it was when it started: an edit made during it changes only its time.
    QString code;
    StepKind kind = StepKind::Wait;
    ArmButton highlight = ArmButton::cmdWait;
    double elapsed = 0;     // the row's wait so far
    Next next = Next::PassStart;
    Waiting waiting = Waiting::Nothing;

    const Step &step() const { return rows->Steps[static_cast<std::size_t>(row)]; }
    // Past the last row to play: read afresh, so a row recorded during a pass joins the next.
    qint16 endRow() const { return oneRow ? std::min<qint16>(firstRow + 1, rows->StepCount) : rows->StepCount; }
};

ArmEngine::ArmEngine(ArmEngineServices services, QObject *parent)
    : QObject(parent),
      services_(std::move(services)),
      link_(*services_.line, *services_.prompts, [this](const QString &line) { emit logLine(line); },
            services_.timings),
      document_(services_.autoRunPath)
{
    link_.watchWrites({[this](const QString &code) { noteWrite(code); },
                       [this] {
                           motion_.everyMotorOff(services_.clock->fineTickMs());
                           for (const EndedDrive &ended : places_.everyMotorOff(services_.clock->tickMs()))
                               emit driveEnded(ended.joint, ended.sign, ended.ms);
                           // Stopped by its switch, the arm stands where nothing measured it.
                           forgetWayBack(text::t(text::WayBackLostBoardRestarted));
                           emit motionChanged();
                       },
                       [this] { codeHandedAtMs_ = services_.clock->fineTickMs(); }});
    jogLimitTimer_.setSingleShot(true);
    jogLimitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&jogLimitTimer_, &QTimer::timeout, this, &ArmEngine::stopJogAtLimit);
    runTimer_.setSingleShot(true);
    runTimer_.setTimerType(Qt::PreciseTimer);
    connect(&runTimer_, &QTimer::timeout, this, [this] {
        if (!runs_.empty() && runs_.back()->waiting == RunFrame::Waiting::Time)
            advanceRun();
    });
}

ArmEngine::~ArmEngine() = default;

void ArmEngine::setState(ArmState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
    // A run waiting out a row's stretch or a person sees the new state at once.
    wakeRun();
}

void ArmEngine::setRecordMode(RecordMode mode)
{
    if (recordMode_ == mode)
        return;
    recordMode_ = mode;
    emit recordModeChanged(mode);
}

void ArmEngine::setRepeat(bool repeat)
{
    if (repeat_ == repeat)
        return;
    repeat_ = repeat;
    emit repeatChanged(repeat);
}

void ArmEngine::setPassCount(int passes)
{
    passes = std::max(passes, 0);
    if (passCount_ == passes)
        return;
    passCount_ = passes;
    emit passCountChanged(passes);
}

void ArmEngine::setReplayMode(ReplayMode mode)
{
    if (replayMode_ == mode)
        return;
    replayMode_ = mode;
    emit replayModeChanged(mode);
}

void ArmEngine::setStepping(bool stepping)
{
    if (stepping_ == stepping)
        return;
    stepping_ = stepping;
    emit steppingChanged(stepping);
}

LineTiming ArmEngine::replayLine() const
{
    // Until the line has been timed, what its rate alone gives.
    if (const std::optional<double> measured = link_.stopCodeRoundTripMs())
        return LineTiming::measuredAs(*measured);
    return LineTiming::atBaud(kBoardBaudRate);
}

// ---- Jogging and recording -----------------------------------------------------------------

void ArmEngine::pressJog(ArmButton button)
{
    jogHeld_ = button;
    if (runHeld()) {
        // The rest of the program expects the arm where the run stopped it.
        refusedJog_ = button;
        emit logLine(text::t(text::JogRefusedWhileHeld));
        return;
    }
    const auto motion = manualMotion(button);
    link_.beginOperatorAction();
    if (!link_.readyToSend()) {
        // Nothing moved: the log must not read as if the joint had been driven.
        emit logLine(text::t(text::JogWithoutPort).arg(link_.device(), text::t(motion->label)));
        jogWithoutPort_ = button;
        return;
    }
    jogWithoutPort_.reset();
    emit logLine(text::t(motion->label));
    jogStoppedAtLimit_ = false;
    jogRefusedAtLimit_ = false;
    const QString startCode = QLatin1String(motion->startCode);
    if (const std::optional<double> allowance = rowAllowanceMs(startCode); allowance && *allowance <= 0) {
        jogRefusedAtLimit_ = true;
        logLimit(text::LimitRefusedLog, startCode);
        return;
    }
    SendStartCommand(startCode);
    watchJogLimit();
}

void ArmEngine::releaseJog(ArmButton button, std::optional<qint64> inputSpanMs)
{
    if (jogHeld_ == button)
        jogHeld_.reset();
    if (refusedJog_ == button) {
        refusedJog_.reset(); // nothing was started
        return;
    }
    if (jogWithoutPort_ == button) {
        jogWithoutPort_.reset();
        return;
    }
    // The release ends the action its press began: a board that did not answer the press is
    // not reported twice, and the stop code gets only the short wait.
    jogLimitTimer_.stop();
    if (std::exchange(jogRefusedAtLimit_, false))
        return;
    if (std::exchange(jogStoppedAtLimit_, false)) {
        // Stopped at its limit: the time driven was taken then, and is what a recording keeps.
        if (recordMode_ == RecordMode::Automatic)
            recordStep(LastStartCommand);
        return;
    }
    SendStopCommand(QLatin1String(manualMotion(button)->stopCode), inputSpanMs);
}

void ArmEngine::SendStartCommand(const QString &code)
{
    LastStartCommand = code;
    link_.sendCode(code);
    // A board that answered ERROR restarted with every motor off: the joint never moved.
    jogStartRefused_ = link_.WaitForReply() == ReplyOutcome::Recovered;
    // Timed from the board's answer: the wait for it does not count.
    markHoldStart();
}

void ArmEngine::SendStopCommand(const QString &code, std::optional<qint64> inputSpanMs)
{
    if (std::exchange(jogStartRefused_, false)) {
        // Stopped all the same, in case the board is not what it seems; but no time was driven.
        link_.sendCode(code);
        link_.WaitForReply();
        if (recordMode_ == RecordMode::Automatic)
            emit logLine(text::t(text::JogNotRecordedAfterError));
        return;
    }
    // The time held ends when the release is handled, before the stop code goes out.
    measureElapsed(inputSpanMs);
    link_.sendCode(code);
    link_.WaitForReply();
    if (recordMode_ != RecordMode::Automatic)
        return;
    recordStep(LastStartCommand);
}

void ArmEngine::markHoldStart()
{
    holdStartTick_ = services_.clock->tickMs();
    StartTick = static_cast<double>(holdStartTick_);
}

void ArmEngine::noteHoldInputLost()
{
    if (!holdInputLostTick_)
        holdInputLostTick_ = services_.clock->tickMs();
}

void ArmEngine::measureElapsed(std::optional<qint64> inputSpanMs)
{
    // Whole milliseconds on a 64-bit tick, so the rounding to tenths is exact at any tick value.
    // Timed from the recorder's own copy of the start: a replay running around a held button
    // reuses StartTick for its rows and sets it to 0, which would make the hold last since boot.
    // A hold the program ended itself lasted until the front end lost the input, if it did.
    const std::int64_t end = holdInputLostTick_ ? std::max(*holdInputLostTick_, holdStartTick_)
                                                : services_.clock->tickMs();
    holdInputLostTick_.reset();
    const std::int64_t spanMs = heldSpanMs(end - holdStartTick_, inputSpanMs);
    ElapsedTime = static_cast<double>(spanMs) / 1000.0;
    emit logLine(formatSpanSeconds(spanMs) + text::t(text::Seconds));
}

void ArmEngine::recordStep(const QString &code)
{
    if (program().append(code, durationTextForSpan(elapsedMilliseconds(ElapsedTime)))) {
        document_.touched();
        emit programChanged(false);
    }
    else
        emit logLine(text::t(text::ProgramFull));
}

void ArmEngine::pressPause()
{
    emit logLine(text::t(text::Pause));
    markHoldStart();
}

void ArmEngine::releasePause(std::optional<qint64> inputSpanMs)
{
    // A pause is recorded in either mode.
    measureElapsed(inputSpanMs);
    recordStep(QLatin1String(kWaitMarker));
}

bool ArmEngine::refuseRecordingWhileHeld()
{
    if (!runHeld())
        return false;
    emit logLine(text::t(text::RecordingRefusedWhileHeld));
    return true;
}

void ArmEngine::startRecording()
{
    if (refuseRecordingWhileHeld())
        return;
    document_.beginRecording();
    motion_.forgetLastPass();
    setRecordMode(RecordMode::Automatic);
    emit logCleared();
    emit logLine(text::t(text::RecordingStarted));
    RecordingStarted = 1;
    emit programChanged(true);
}

// ---- The run ---------------------------------------------------------------------------------

void ArmEngine::runButton()
{
    if (ending())
        return;
    link_.beginOperatorAction();
    if (runGoingOn()) {
        // A second click, handled at a row's event point of the active run (or while it is
        // held): cancel it.
        cancelRun();
        return;
    }
    if (refuseRunWhileJogHeld())
        return;
    startRun(0, false);
}

bool ArmEngine::refuseRunWhileJogHeld()
{
    // The held joint would run on under the run's first row, and its release would be measured
    // across the run: the operator lets go first.
    if (!jogHeld_)
        return false;
    emit logLine(text::t(text::RunRefusedWhileJogHeld));
    return true;
}

void ArmEngine::stopRun()
{
    // A stop given while a run goes on acts on that run, once; it never starts one.
    if (!runActive() || stopping())
        return;
    link_.beginOperatorAction();
    cancelRun();
}

void ArmEngine::cancelInThisAction()
{
    // A run is cancelled, not paused: after the question the arm stands idle.
    if (runActive() && !stopping())
        cancelRun();
}

void ArmEngine::cancelRun()
{
    setState(ArmState::Cancelling);
    emit logLine(text::t(text::Cancelled));
    StopAllAxes(stopCodesMovingFirst());
    setRepeat(false);
}

void ArmEngine::pauseOrResume()
{
    if (!runActive())
        return;
    if (state_ == ArmState::Playing) {
        link_.beginOperatorAction();
        pauseRun();
    } else if (state_ == ArmState::Paused) {
        // The row goes on where the run waits in it, once this handler has returned.
        setState(ArmState::Playing);
        emit logLine(text::t(text::ResumedLog).arg(rowInHand_.row + 1));
    }
}

void ArmEngine::pauseRun()
{
    if (!runs_.empty())
        runs_.back()->pausedUnseen = true;
    setState(ArmState::Paused);
    emit logLine(text::t(text::PausedLog).arg(rowInHand_.row + 1));
    RowInHand &row = rowInHand_;
    const std::int64_t pausedAt = services_.clock->tickMs();
    row.stopWrittenMs.reset();
    // Every joint, the row's own first: it stops with the least overrun, and its stop code goes
    // out alone, so the board hears it as soon after its write as it heard the start code.
    StopAllAxes(stopCodesMovingFirst(row.stopCode));
    // What the row drove so far, as the line saw it: from its start code's write to its stop
    // code's write (a pause row: from its wait's start to the pause).
    const std::optional<std::int64_t> end = row.stopCode.isEmpty() ? std::optional<std::int64_t>(pausedAt)
                                                                   : row.stopWrittenMs;
    if (row.since && end)
        row.drivenMs += static_cast<double>(*end - *row.since);
    row.since.reset();
    // The paused row stays lit: it is the one 再開 goes on with.
    if (row.highlight)
        emit highlightChanged(*row.highlight, true);
}

void ArmEngine::nextRow()
{
    if (state_ != ArmState::AwaitingNextRow)
        return;
    link_.beginOperatorAction();
    setState(ArmState::Playing);
}

void ArmEngine::playFrom(qint16 firstRow, bool oneRow)
{
    if (runActive() || ending() || refuseRunWhileJogHeld())
        return;
    link_.beginOperatorAction();
    startRun(firstRow, oneRow);
}

bool ArmEngine::portReadyFor(const StepProgram &rows, qint16 firstRow, bool oneRow)
{
    const qint16 last = oneRow ? std::min<qint16>(firstRow + 1, rows.StepCount) : rows.StepCount;
    for (qint16 i = oneRow ? firstRow : 0; i < last; ++i) {
        const auto entry = playableEntry(rows.Steps[static_cast<std::size_t>(i)]);
        if (entry && entry->kind == StepKind::Motion) {
            if (link_.readyToSend())
                return true;
            emit logLine(text::t(text::RunWithoutPort).arg(link_.device()));
            return false;
        }
    }
    return true; // pauses alone need no board
}

void ArmEngine::startRun(qint16 firstRow, bool oneRow)
{
    // Started right after a cancel at the same event point, the run lists the program and ends
    // at once: the cancel still stands.
    if (state_ != ArmState::Cancelling)
        setState(ArmState::Playing);
    playRows(std::nullopt, firstRow, oneRow, false);
}

bool ArmEngine::canGoHome() const
{
    return motion_.runHasStarted() && !homingDrives(motion_.sinceRunStarted(), kLeaveUnderMs).empty();
}

void ArmEngine::goHome()
{
    if (runActive() || !motion_.runHasStarted() || ending() || refuseRunWhileJogHeld())
        return;
    link_.beginOperatorAction();
    // A joint still running is stopped first, so its time counts in the way back.
    link_.stopOwedJoints();
    StepProgram drives;
    for (const HomingDrive &drive : homingDrives(motion_.sinceRunStarted(), kLeaveUnderMs))
        drives.append(drive.code, drive.duration);
    if (drives.StepCount == 0) {
        emit motionChanged();
        return;
    }
    setState(ArmState::Homing);
    playRows(std::move(drives), 0, false, true);
}

void ArmEngine::playRows(std::optional<StepProgram> ownRows, qint16 firstRow, bool oneRow, bool homing)
{
    if (runs_.empty()) {
        if (host_)
            host_->runOpening();
        link_.setReplayRunning(true);
        rowPlayedInRun_ = false;
        // The way back is measured from here: a cancelled run and the jogs after it count.
        if (!homing) {
            motion_.runStarted();
            wayBackLost_.clear();
        }
    }
    auto frame = std::make_unique<RunFrame>();
    frame->ownRows = std::move(ownRows);
    frame->rows = frame->ownRows ? &*frame->ownRows : &program();
    frame->firstRow = firstRow;
    frame->oneRow = oneRow;
    frame->homing = homing;
    runs_.push_back(std::move(frame));
    RunFrame &run = *runs_.back();
    emit runningChanged(true);
    setRecordMode(RecordMode::Automatic);
    emit logCleared();
    if (homing)
        emit logLine(text::t(text::HomingLog));
    const qint16 listed = run.endRow();
    for (qint16 i = firstRow; i < listed; ++i) {
        const Step &step = run.rows->Steps[static_cast<std::size_t>(i)];
        if (const auto entry = playableEntry(step)) {
            // The way back names each drive as the jog of that joint was logged; a replay lists
            // its rows by the playback table.
            emit logLine(homing ? *movingJointLabel(step.code) : text::t(entry->label));
            emit logLine(formatMillisecondsAsSeconds(leadingNumber(step.duration)) + text::t(text::Seconds));
        }
    }

    // A device that went away during the run ends it, even if it is back by the row's end; one
    // that went and came back while the window was idle is no loss of this run.
    link_.noteLossWhileIdle();
    run.lossesAtStart = link_.timesLost();
    // Checked after the listing, so what the port's reopening logs stays in view.
    const bool running = stopping() || portReadyFor(*run.rows, firstRow, oneRow);
    run.next = running ? RunFrame::Next::PassStart : RunFrame::Next::End;
    advanceRun();
}

void ArmEngine::advanceRun()
{
    if (!runs_.empty() && (link_.askingOperator() || stepsTaking_ > 0 || (host_ && !host_->mayGoOn()))) {
        // A box is open, from a jog's or a stop's wait or a question, or the run's own step is
        // on the stack below that box: the run goes on after it.
        runs_.back()->waiting = RunFrame::Waiting::Time;
        runTimer_.start(kLookAgainAfterBoxMs);
        return;
    }
    const QScopedValueRollback<int> taking(stepsTaking_, stepsTaking_ + 1);
    while (!runs_.empty()) {
        RunFrame &run = *runs_.back();
        run.waiting = RunFrame::Waiting::Nothing;
        const Advance advance = runStep(run);
        // An ended run leaves the one it was begun in where it stood, waiting for its own round.
        if (advance != Advance::Go)
            return;
    }
}

ArmEngine::Advance ArmEngine::runStep(RunFrame &run)
{
    using Next = RunFrame::Next;
    switch (run.next) {
    case Next::PassStart:
        // Only a pass over the whole taught program is measured as one.
        run.measured = !run.homing && !run.oneRow && run.firstRow == 0;
        if (run.measured)
            motion_.passStarted();
        run.playedAny = false;
        run.passRows = run.endRow();
        run.row = run.firstRow;
        run.awaited = false;
        run.next = Next::Row;
        return Advance::Go;
    case Next::Row:
        return beginRow(run);
    case Next::WaitBegin:
        if (ending()) {
            run.next = Next::StopAll; // nothing more is waited, nor answered
            return Advance::Go;
        }
        StartTick = static_cast<double>(services_.clock->tickMs());
        if (rowInHand_.stopCode.isEmpty() && !runHeld())
            rowInHand_.since = services_.clock->tickMs();
        run.elapsed = 0;
        run.next = Next::Poll;
        return Advance::Go;
    case Next::Poll:
        return WaitStepDuration(run);
    case Next::Polled:
        return rowPolled(run);
    case Next::AfterHold:
        return resumeAfterHold(run);
    case Next::WaitOver:
        return rowWaitOver(run);
    case Next::StopAll:
        return stopRow(run);
    case Next::Checked:
        return rowChecked(run);
    case Next::BetweenRows:
        if (host_)
            host_->holdInput(false);
        run.next = Next::Row;
        return Advance::Go;
    case Next::End:
        return endRun();
    }
    return Advance::Yield;
}

ArmEngine::Advance ArmEngine::beginRow(RunFrame &run)
{
    if (runHeld())
        return holdForOperator(run);
    run.pausedUnseen = false; // a pause between two rows held nothing of the row to come
    if (stopping())
        return passOver(run, false);
    if (run.row >= run.passRows)
        return passOver(run, true);
    const Step &step = run.step();
    const auto entry = playableEntry(step);
    // One row at a time: each row the run plays, but its first, waits for 次の行.
    if (stepping_ && !run.homing && rowPlayedInRun_ && entry && !run.awaited) {
        run.awaited = true;
        setState(ArmState::AwaitingNextRow);
        emit logLine(text::t(text::AwaitingNextRowLog).arg(run.row + 1));
        emit nextRowAwaited(run.row);
        return holdForOperator(run);
    }
    emit rowStarting(run.row, run.homing);
    if (!entry) {
        run.next = RunFrame::Next::Checked;
        return Advance::Go;
    }
    run.playedAny = true;
    run.code = step.code;
    run.kind = entry->kind;
    run.highlight = entry->highlight;
    rowPlayedInRun_ = true;
    rowInHand_ = {};
    rowInHand_.row = run.row;
    rowInHand_.startCode = step.code;
    rowInHand_.stopCode = entry->kind == StepKind::Motion ? stopCodeOf(step.code) : QString();
    rowInHand_.highlight = entry->highlight;
    emit highlightChanged(entry->highlight, true);
    return PlayStep(run, step, entry->kind);
}

ArmEngine::Advance ArmEngine::PlayStep(RunFrame &run, const Step &step, StepKind kind)
{
    run.begun = false;
    run.next = RunFrame::Next::WaitBegin;
    if (kind == StepKind::Motion) {
        rowStoppedAtLimit_ = false;
        if (const std::optional<double> allowance = rowAllowanceMs(step.code); allowance && *allowance <= 0) {
            // Its joint stands at its limit already: the row is not begun, its event point still comes.
            rowStoppedAtLimit_ = true;
            logLimit(text::LimitRefusedLog, step.code);
            run.next = RunFrame::Next::StopAll;
        } else {
            link_.sendCode(step.code);
            rowInHand_.startSent = link_.sentCount();
            run.begun = true;
        }
    }
    if (host_)
        host_->eventPoint();
    return nextRound(run);
}

ArmEngine::Advance ArmEngine::WaitStepDuration(RunFrame &run)
{
    if (runHeld() || run.pausedUnseen) {
        run.next = RunFrame::Next::AfterHold;
        return runHeld() ? holdForOperator(run) : Advance::Go;
    }
    run.next = RunFrame::Next::WaitOver;
    if (stopping())
        return Advance::Go; // the rest of the row is not waited
    const Step &step = run.step();
    // A motion row ends early where its joint reaches its limit; nothing for a pause.
    const std::optional<double> allowance = rowAllowanceMs(step.code);
    if (allowance && *allowance <= 0) {
        rowStoppedAtLimit_ = true;
        logLimit(text::LimitStoppedLog, step.code);
        return Advance::Go;
    }
    const ReplayMode mode = rowMode(run.homing);
    int sleepMs = mode == ReplayMode::Precise && !run.homing
                      ? driveCorrection_.sleepMs(step.code, rowTimeLeft(step), run.elapsed)
                      : replaySleepMs(rowTimeLeft(step), run.elapsed, mode);
    if (allowance)
        sleepMs = std::min(sleepMs, std::max(1, static_cast<int>(std::ceil(*allowance))));
    run.next = RunFrame::Next::Polled;
    return waitFor(run, sleepMs);
}

ArmEngine::Advance ArmEngine::rowPolled(RunFrame &run)
{
    if (host_)
        host_->holdInput(false);
    run.next = RunFrame::Next::WaitOver;
    if (stopping())
        return Advance::Go;
    run.next = RunFrame::Next::Poll;
    if (runHeld() || run.pausedUnseen)
        return Advance::Go;
    ElapsedTime = static_cast<double>(services_.clock->tickMs());
    run.elapsed = ElapsedTime - StartTick;
    // Read afresh at every poll: an edit of the row takes effect at once.
    if (replayWaitOver(rowWaitMs(run.step(), run.homing), run.elapsed, rowMode(run.homing)))
        run.next = RunFrame::Next::WaitOver;
    return Advance::Go;
}

ArmEngine::Advance ArmEngine::resumeAfterHold(RunFrame &run)
{
    if (runHeld())
        return holdForOperator(run);
    run.pausedUnseen = false;
    run.next = RunFrame::Next::WaitOver;
    // 再開: the row goes on for the time it has left, timed afresh.
    if (stopping() || !(rowTimeLeft(run.step()) > 0))
        return Advance::Go;
    resumeRow(run.step());
    StartTick = static_cast<double>(services_.clock->tickMs());
    run.elapsed = 0;
    run.next = RunFrame::Next::Poll;
    return Advance::Go;
}

ArmEngine::Advance ArmEngine::rowWaitOver(RunFrame &run)
{
    if (run.begun) {
        // A cancelled row awaits no answer; a jog's or a stop's write may have taken it already.
        if (!stopping())
            link_.WaitForReplyTo(rowInHand_.startSent);
        StartTick = 0;
        ElapsedTime = 0;
    }
    run.next = RunFrame::Next::StopAll;
    return Advance::Go;
}

ArmEngine::Advance ArmEngine::stopRow(RunFrame &run)
{
    // A cancel has sent the stop-all already; it is repeated only for a joint the board has not
    // confirmed stopped.
    const bool motion = run.kind == StepKind::Motion;
    if (motion && (!stopping() || link_.anyJointMayMove())) {
        // The plain replay ends each row with the stop-all in its fixed order, as it was taught
        // against; the precise one and a row held at its limit stop their own joint first, and a
        // cancelled run whatever may still be moving.
        QStringList first;
        if (stopping())
            first = stopCodesMovingFirst();
        else if (rowMode(run.homing) == ReplayMode::Precise || rowStoppedAtLimit_)
            first.append(stopCodeOf(run.code));
        StopAllAxes(first);
    } else {
        emit highlightChanged(run.highlight, false);
    }
    if (motion)
        carryOverrun(run.step(), run.homing);
    run.next = RunFrame::Next::Checked;
    return Advance::Go;
}

ArmEngine::Advance ArmEngine::rowChecked(RunFrame &run)
{
    if (stopping())
        return passOver(run, false);
    if (link_.silent() || link_.lineLost() || link_.timesLost() != run.lossesAtStart) {
        // The board stopped answering or went away: end as a cancel would, having told the
        // operator once.
        emit logLine(text::t(text::Cancelled));
        setRepeat(false);
        return passOver(run, false);
    }
    ++run.row;
    run.awaited = false;
    // Nothing of the row before is in hand: a pause taken now holds before the next row.
    rowInHand_ = {};
    rowInHand_.row = run.row;
    if (run.row >= run.endRow()) {
        run.next = RunFrame::Next::Row; // the pass is over: a late pause or cancel finds nothing
        return Advance::Go;
    }
    // A round between two rows: a pause or a stop pressed while the stop-all went out is taken
    // before the next row's start code, not after it; other input waits for that row's event point.
    run.next = RunFrame::Next::BetweenRows;
    if (host_)
        host_->holdInput(true);
    return nextRound(run);
}

ArmEngine::Advance ArmEngine::passOver(RunFrame &run, bool completed)
{
    if (!completed)
        driveCorrection_.startAfresh(); // cancelled or cut off: the arm stands mid-row
    if (run.measured && completed && run.playedAny) {
        motion_.passCompleted();
        emit passMeasured();
    } else {
        motion_.passAbandoned();
    }
    run.passesPlayed += completed ? 1 : 0;
    const bool countReached = passCount_ > 0 && run.passesPlayed >= passCount_;
    // A pass that played nothing has no event point: repeating it could never be cancelled.
    const bool again = completed && !run.homing && !run.oneRow && run.playedAny && repeat_;
    if (again && countReached)
        emit logLine(text::t(text::PassesPlayed).arg(run.passesPlayed));
    const bool running = again && !countReached && !nextPassWouldReachEnd(*run.rows);
    run.firstRow = 0; // a repeated pass plays the whole program
    run.next = running ? RunFrame::Next::PassStart : RunFrame::Next::End;
    return Advance::Go;
}

ArmEngine::Advance ArmEngine::endRun()
{
    if (runs_.back()->homing && !stopping())
        emit logLine(text::t(text::HomingDone));
    runs_.pop_back();
    anyRunEnded_ = true;
    rowInHand_ = {};
    setRecordMode(RecordMode::Manual);
    if (!ending()) {
        // A run begun after a cancel ends at once; the run it was begun in then goes on.
        setState(runs_.empty() ? ArmState::Idle : ArmState::Playing);
    }
    if (runs_.empty()) {
        runTimer_.stop();
        link_.setReplayRunning(false);
        if (host_)
            host_->runClosing();
    }
    emit runningChanged(runActive());
    emit motionChanged();
    return Advance::Ended;
}

ArmEngine::Advance ArmEngine::nextRound(RunFrame &run)
{
    run.waiting = RunFrame::Waiting::NextRound;
    // Posted, so whatever the event point handed on is handled first, in its order.
    QMetaObject::invokeMethod(
        this,
        [this, token = ++roundToken_] {
            if (token == roundToken_ && !runs_.empty() && runs_.back()->waiting == RunFrame::Waiting::NextRound)
                advanceRun();
        },
        Qt::QueuedConnection);
    return Advance::Yield;
}

ArmEngine::Advance ArmEngine::waitFor(RunFrame &run, int ms)
{
    if (host_)
        host_->holdInput(true);
    // A clock that moves only when told has moved on already: its timer fires at the next round.
    runTimer_.start(services_.clock->loopWaitMs(ms));
    run.waiting = RunFrame::Waiting::Time;
    return Advance::Yield;
}

ArmEngine::Advance ArmEngine::holdForOperator(RunFrame &run)
{
    if (!host_) {
        cancelRun(); // nobody can go on with it
        return Advance::Go;
    }
    run.waiting = RunFrame::Waiting::Operator;
    host_->eventPoint();
    return Advance::Yield;
}

void ArmEngine::wakeRun()
{
    if (runs_.empty())
        return;
    RunFrame &run = *runs_.back();
    if (run.waiting != RunFrame::Waiting::Time && run.waiting != RunFrame::Waiting::Operator)
        return;
    runTimer_.stop();
    nextRound(run);
}

ReplayMode ArmEngine::rowMode(bool homing) const
{
    // The way back always ends each drive on its time and stops its own joint first.
    return homing ? ReplayMode::Precise : replayMode_;
}

double ArmEngine::rowTimeLeft(const Step &step) const
{
    // Without a pause nothing was driven before: the row's whole time, as it always was.
    return leadingNumber(step.duration) - rowInHand_.drivenMs;
}

void ArmEngine::resumeRow(const Step &step)
{
    if (rowInHand_.stopCode.isEmpty()) {
        rowInHand_.since = services_.clock->tickMs();
        return;
    }
    // Its write starts the row's next stretch on the line (noteWrite).
    link_.sendCode(step.code);
    rowInHand_.startSent = link_.sentCount();
}

double ArmEngine::rowWaitMs(const Step &step, bool homing) const
{
    const double left = rowTimeLeft(step);
    // The way back's drives are worked out from the measured nets, every overrun included.
    if (homing || rowMode(homing) != ReplayMode::Precise)
        return left;
    return driveCorrection_.aimMs(step.code, left);
}

void ArmEngine::carryOverrun(const Step &step, bool homing)
{
    std::optional<double> ran = motion_.lastDriveMs(step.code);
    // A row a pause cut into drove its stretches: those before the pause, and the one since its
    // start code went out again (none when 再開 found no time left).
    if (rowInHand_.drivenMs > 0)
        ran = rowInHand_.drivenMs + (rowInHand_.since ? ran.value_or(0) : 0);
    // Only a row played precisely to its own stop code was measured as it ran; anything else
    // (a plain row, the way back, a row held at its joint's limit, a board that restarted)
    // leaves the arm elsewhere. A cancel starts afresh when its pass ends.
    if (homing || rowMode(homing) != ReplayMode::Precise || rowStoppedAtLimit_ || !ran) {
        driveCorrection_.startAfresh();
        return;
    }
    driveCorrection_.played(step.code, taughtMs(step.duration), *ran);
}

QStringList ArmEngine::stopCodesMovingFirst(const QString &ownStopCode) const
{
    QStringList first = link_.stopCodesOwed();
    if (!ownStopCode.isEmpty()) {
        first.removeOne(ownStopCode);
        first.prepend(ownStopCode);
    }
    return first;
}

void ArmEngine::StopAllAxes(const QStringList &stopCodesFirst)
{
    for (const StopEntry &entry : stopAllSequenceLeading(stopCodesFirst)) {
        link_.SendCommand(QLatin1String(entry.stopCode));
        emit highlightChanged(entry.button, false);
    }
}

void ArmEngine::armReplaced()
{
    forgetWayBack(text::t(text::WayBackLostBoardChosen));
}

void ArmEngine::forgetWayBack(const QString &reason)
{
    // Only a way back that was there is lost; the next run measures a new one.
    if (!motion_.runHasStarted())
        return;
    motion_.forgetRun();
    driveCorrection_.startAfresh();
    wayBackLost_ = reason;
    emit logLine(reason);
    emit motionChanged();
}

void ArmEngine::noteWrite(const QString &code)
{
    const std::int64_t tick = services_.clock->tickMs();
    motion_.written(code, codeHandedAtMs_);
    if (const std::optional<EndedDrive> ended = places_.written(code, tick))
        emit driveEnded(ended->joint, ended->sign, ended->ms);
    // The row's motion as the line sees it, for a pause: its start code written (a jog of the
    // same joint meanwhile does not start it again) to its stop code written.
    if (!rowInHand_.stopCode.isEmpty()) {
        if (code == rowInHand_.startCode && !rowInHand_.since)
            rowInHand_.since = tick;
        else if (code == rowInHand_.stopCode)
            rowInHand_.stopWrittenMs = tick;
    }
    emit motionChanged();
}

// ---- Where the joints stand, and their limits --------------------------------------------------

void ArmEngine::setTravel(const ArmTravel &travel)
{
    places_.setTravel(travel);
    emit travelChanged();
    emit motionChanged();
}

void ArmEngine::setTravelLimits(const TravelLimits &limits)
{
    limits_ = limits;
    emit travelChanged();
}

void ArmEngine::armAtStartPose()
{
    places_.atStartPose();
    emit motionChanged();
}

std::optional<double> ArmEngine::rowAllowanceMs(const QString &code) const
{
    const std::optional<JointDrive> drive = jointDrivenBy(code);
    if (!drive)
        return std::nullopt;
    return driveAllowanceMs(places_, drive->joint, drive->sign, limits_, services_.clock->tickMs());
}

void ArmEngine::watchJogLimit()
{
    // Looked at again and again rather than once: the clock is the engine's, not the timer's.
    const std::optional<double> allowance = rowAllowanceMs(LastStartCommand);
    if (!allowance)
        return;
    jogLimitTimer_.start(std::clamp(static_cast<int>(std::ceil(*allowance)), 0, 20));
}

void ArmEngine::stopJogAtLimit()
{
    if (link_.askingOperator()) {
        // A box of the link waits for the operator, inside the link's own wait: the stop code
        // waits too, so it neither reaches a board that waits for its stop switch nor takes the
        // answer that wait expects.
        jogLimitTimer_.start(kLookAgainAfterBoxMs);
        return;
    }
    const std::optional<JointDrive> drive = jointDrivenBy(LastStartCommand);
    const std::optional<double> allowance = rowAllowanceMs(LastStartCommand);
    // Nothing of the hold runs any more (a run's stop-all stopped it), or the limits went off.
    if (!drive || places_.runningSign(drive->joint) != drive->sign || !allowance)
        return;
    if (*allowance > 0) {
        watchJogLimit();
        return;
    }
    jogStoppedAtLimit_ = true;
    measureElapsed(std::nullopt);
    link_.sendCode(LastStartCommand.left(4) + QLatin1Char('0'));
    link_.WaitForReply();
    logLimit(text::LimitStoppedLog, LastStartCommand);
}

bool ArmEngine::nextPassWouldReachEnd(const StepProgram &rows)
{
    const std::optional<EndAhead> ahead = passWouldReachEnd(rows, places_, limits_, services_.clock->tickMs());
    if (!ahead)
        return false;
    const auto names = text::TravelJoint[static_cast<std::size_t>(ahead->joint)];
    emit logLine(text::t(text::LimitLoopStoppedLog)
                     .arg(text::t(names[0]), text::t(names[ahead->sign > 0 ? 1 : 2]))
                     .arg(std::lround(limits_.marginShare * 100))
                     .arg(ahead->row + 1));
    return true;
}

void ArmEngine::logLimit(const char *line, const QString &code)
{
    const JointDrive drive = *jointDrivenBy(code);
    const auto names = text::TravelJoint[static_cast<std::size_t>(drive.joint)];
    emit logLine(text::t(line)
                     .arg(text::t(names[0]), text::t(names[drive.sign > 0 ? 1 : 2]))
                     .arg(std::lround(limits_.marginShare * 100)));
}

// ---- Every way out ---------------------------------------------------------------------------

void ArmEngine::stopEveryJoint()
{
    // Every joint a replay may have started (unless its cancel stopped them already), then any
    // joint the board has still not confirmed stopped; each stop code is answered (or given up
    // after the time-out) before the port may close.
    if (runActive() && !stopping())
        StopAllAxes(stopCodesMovingFirst());
    link_.stopOwedJoints();
}

void ArmEngine::endAndLetGo()
{
    stopEveryJoint();
    if (runActive())
        setState(ArmState::Ending);
    link_.close();
}

void ArmEngine::markEnding()
{
    setState(ArmState::Ending);
}

// ---- Program files ---------------------------------------------------------------------------

void ArmEngine::loadAutoRunFile()
{
    const AutoRunLoad load = kt540::loadAutoRunFile(services_.autoRunPath);
    switch (load.kind) {
    case AutoRunLoad::Loaded:
        document_.read(services_.autoRunPath, load.program);
        if (load.droppedRows > 0) {
            emit logLine(text::t(text::AutoRunTruncatedLog).arg(load.droppedRows));
            // The rows left out are still in the file: the first save must not drop them unseen.
            keepOverlongAutoRun_ = true;
        }
        tellRowsSetAside();
        break;
    case AutoRunLoad::CreatedEmpty:
        break;
    case AutoRunLoad::Refused:
        keepRefusedAutoRun_ = true;
        [[fallthrough]];
    case AutoRunLoad::Failed:
        emit logLine(text::t(text::AutoRunLoadFailedLog).arg(load.error));
        break;
    }
}

FileResult ArmEngine::saveAutoRunFile()
{
    const QString &path = services_.autoRunPath;
    if (keepRefusedAutoRun_ || keepOverlongAutoRun_) {
        // The refused or over-long file may be the operator's only copy of a program: no save
        // goes over it until it is kept.
        const KeptCopy kept = keepRefusedFile(path);
        if (!kept.ok) {
            const QString reason = text::t(text::RefusedFileNotKept).arg(kept.error);
            return FileResult{false, text::t(text::StepFileWriteFailed).arg(QDir::toNativeSeparators(path), reason)};
        }
        const char *keptLog = keepRefusedAutoRun_ ? text::AutoRunKeptLog : text::AutoRunOverlongKeptLog;
        if (!kept.copyPath.isEmpty())
            emit logLine(text::t(keptLog).arg(QDir::toNativeSeparators(kept.copyPath)));
        keepRefusedAutoRun_ = false;
        keepOverlongAutoRun_ = false;
    }
    const FileResult saved = kt540::saveAutoRunFile(path, program());
    if (!saved.notice.isEmpty())
        emit logLine(saved.notice);
    if (saved.ok) {
        document_.savedTo(path);
        emit programSaved();
    }
    return saved;
}

bool ArmEngine::saveWouldEmptyAutoRun() const
{
    return saveWouldEmpty(services_.autoRunPath);
}

bool ArmEngine::saveWouldEmpty(const QString &path) const
{
    return program().StepCount == 0 && fileHoldsSomething(path);
}

void ArmEngine::replaceProgram(const StepProgram &program, const QString &path)
{
    document_.read(path, program);
    // The last pass measured was another program's.
    motion_.forgetLastPass();
    emit programChanged(true);
    tellRowsSetAside();
}

void ArmEngine::takeUnsavedProgram(const StepProgram &program)
{
    document_.takeUnsaved(program);
    motion_.forgetLastPass();
    emit programChanged(true);
    tellRowsSetAside();
}

FileResult ArmEngine::saveProgram()
{
    return saveProgramAs(document_.filePath());
}

FileResult ArmEngine::saveProgramAs(const QString &path)
{
    if (QFileInfo(path) == QFileInfo(services_.autoRunPath))
        return saveAutoRunFile();
    const FileResult written = writeStepFile(path, program());
    if (written.ok) {
        document_.savedTo(path);
        emit programSaved();
    }
    return written;
}

ArmEngine::ExitSave ArmEngine::exitSave() const
{
    if (RecordingStarted != 0)
        return {services_.autoRunPath, !document_.savesToAutoRun()};
    if (document_.modified())
        return {document_.filePath(), false};
    return {};
}

void ArmEngine::tellRowsSetAside()
{
    const QList<int> rows = rowsSetAsideForTime(program());
    if (rows.isEmpty())
        return;
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    emit logLine(text::t(text::RowsSetAsideLog).arg(numbers.join(text::t(text::RowListSeparator))));
}

} // namespace kt540
