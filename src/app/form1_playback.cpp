// Playback: the Execute/Cancel button replays the step program with its recorded timings.
// The run lives inside the click handler and lets window events in at one point per played
// row, so every other handler of the window may run nested there. During a row's wait only
// the cancel acts: the run's input gate keeps everything else for the next event point.
#include "form1.h"

#include "clock.h"
#include "duration_text.h"
#include "form1_layout.h"
#include "jog_button.h"
#include "looks.h"
#include "playable_rows.h"
#include "run_input_gate.h"
#include "texts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace kt540 {

bool Form1::runActive() const
{
    return runDepth_ > 0;
}

void Form1::cmd_Click()
{
    HandlerScope running(*this);
    link_.beginOperatorAction();
    ++RunClickCount;
    if (RunClickCount == 1) {
        cmd->setText(text::t(text::Cancel));
        RunProgram();
    }
    if (RunClickCount == 2) {
        // A second click, handled at a row's event point of the active run: cancel it.
        cancelRun();
    }
}

void Form1::cancelRun()
{
    cmd->setText(text::t(text::Execute));
    addLogLine(text::t(text::Cancelled));
    StopAllAxes();
    chkLoop->setChecked(false);
    CancelRequested = 1;
    RunClickCount = 0;
}

void Form1::cancelGesture()
{
    // A click, Alt+C or Esc made while a run goes on acts on that run, once; it never starts one.
    if (!runActive() || CancelRequested == 1 || ending_)
        return;
    HandlerScope running(*this);
    link_.beginOperatorAction();
    cancelRun();
}

void Form1::openRunGate()
{
    if (!runGate_) {
        runGate_ = new RunInputGate(this, cmd, this);
        connect(runGate_, &RunInputGate::cancelGiven, this, &Form1::cancelGesture);
    }
    runGate_->start();
    link_.setReplayRunning(true);
    // Their dialogs wait for a person, and no dialog may stand open while a row's joint runs.
    mnuFileOpen->setEnabled(false);
    mnuFileSave->setEnabled(false);
}

void Form1::closeRunGate()
{
    // Input that came during the last row's wait or the stop-all after it belongs to this run:
    // a click on the run button there must not start the program again.
    holdingInput_ = true;
    runGate_->setMode(RunInputGate::Mode::Closing);
    QCoreApplication::processEvents();
    holdingInput_ = false;
    link_.setReplayRunning(false);
    mnuFileOpen->setEnabled(true);
    mnuFileSave->setEnabled(true);
    runGate_->stop();
}

void Form1::RunProgram(qint16 firstRow, bool oneRow)
{
    playRows(program_, firstRow, oneRow, false);
}

void Form1::playRows(const StepProgram &rows, qint16 firstRow, bool oneRow, bool homing)
{
    if (runDepth_ == 0) {
        openRunGate();
        // The way back is measured from here: a cancelled run and the jogs after it count.
        if (!homing)
            motion_.runStarted();
    }
    ++runDepth_;
    emit runningChanged(true);
    optAT->setChecked(true);
    List1->clear();
    if (homing)
        addLogLine(text::t(text::HomingLog));
    // Past the last row to play: read afresh, so a row recorded during a pass joins the next.
    const auto endRow = [&] { return oneRow ? std::min<qint16>(firstRow + 1, rows.StepCount) : rows.StepCount; };
    const qint16 listed = endRow();
    for (qint16 i = firstRow; i < listed; ++i) {
        const Step &step = rows.Steps[i];
        if (const auto entry = playableEntry(step)) {
            addLogLine(QString::fromUtf8(entry->label));
            addLogLine(formatMillisecondsAsSeconds(leadingNumber(step.duration)) + text::t(text::Seconds));
        }
    }

    // A device that went away during the run ends it, even if it is back by the row's end; one
    // that went and came back while the window was idle is no loss of this run.
    link_.noteLossWhileIdle();
    const int lossesAtStart = link_.timesLost();
    bool running = true;
    while (running) {
        // Only a pass over the whole taught program is measured as one.
        const bool measured = !homing && !oneRow && firstRow == 0;
        if (measured)
            motion_.passStarted();
        bool playedAny = false;
        const bool completed = playPass(rows, firstRow, endRow(), homing, lossesAtStart, playedAny);
        if (measured && completed && playedAny) {
            motion_.passCompleted();
            emit passMeasured();
        } else {
            motion_.passAbandoned();
        }
        // A pass that played nothing has no event point: repeating it could never be cancelled.
        running = completed && !homing && !oneRow && playedAny && chkLoop->isChecked();
        firstRow = 0; // a repeated pass plays the whole program
    }
    if (homing && CancelRequested != 1 && !ending_)
        addLogLine(text::t(text::HomingDone));

    cmd->setText(text::t(text::Execute));
    RunClickCount = 0;
    CancelRequested = 0;
    optMT->setChecked(true);
    --runDepth_;
    if (runDepth_ == 0)
        closeRunGate();
    emit runningChanged(runActive());
}

bool Form1::playPass(const StepProgram &rows, qint16 firstRow, qint16 passRows, bool homing, int lossesAtStart,
                     bool &playedAny)
{
    for (qint16 i = firstRow; i < passRows; ++i) {
        if (CancelRequested == 1)
            return false;
        if (!homing)
            emit rowPlaying(i);
        const Step &step = rows.Steps[i];
        const QString code = step.code;
        List1->setFocus();
        List1->move(looks::pixels(layout::kListReplayLeft), List1->y());
        if (const auto entry = playableEntry(step)) {
            playedAny = true;
            JogButton *highlight = armButtons_[static_cast<size_t>(entry->highlight)];
            looks::setBackColour(highlight, looks::kHighlightWhite);
            PlayStep(step, homing);
            // A cancel has sent the stop-all already; it is repeated only for a joint the
            // board has not confirmed stopped.
            if (entry->kind == StepKind::Motion && (CancelRequested != 1 || link_.anyJointMayMove()))
                StopAllAxes(rowMode(homing) == ReplayMode::Precise ? code : QString());
            else
                looks::setBackColour(highlight, looks::systemColour(looks::SystemColour::ButtonFace));
        }
        if (CancelRequested == 1 || ending_)
            return false;
        if (link_.silent() || link_.lineLost() || link_.timesLost() != lossesAtStart) {
            // The board stopped answering or went away: end as a cancel would, having told
            // the operator once.
            addLogLine(text::t(text::Cancelled));
            chkLoop->setChecked(false);
            return false;
        }
    }
    return CancelRequested != 1 && !ending_;
}

ReplayMode Form1::rowMode(bool homing) const
{
    // The way back always ends each drive on its time and stops its own joint first.
    return homing ? ReplayMode::Precise : replayMode();
}

void Form1::PlayStep(const Step &step, bool homing)
{
    const auto entry = playbackLookup(step.code);
    if (entry->kind == StepKind::Wait) {
        yieldToWindowEvents();
        if (!ending_)
            WaitStepDuration(step, homing);
        return;
    }
    link_.sendCode(step.code);
    yieldToWindowEvents();
    if (ending_)
        return;
    WaitStepDuration(step, homing);
    if (CancelRequested != 1)
        link_.WaitForReply();
    StartTick = 0;
    ElapsedTime = 0;
}

void Form1::yieldToWindowEvents()
{
    // The row's event point: releases made up since the last one come first, as real releases
    // queued meanwhile would.
    releaseDueButtons();
    runGate_->setMode(RunInputGate::Mode::Open);
    runGate_->deliverKept();
    QCoreApplication::processEvents();
}

void Form1::lookForCancel()
{
    // The window system's input is taken in, but the gate keeps all of it for the event point
    // except the cancel, which acts now; so no other handler of the window runs in a wait.
    holdingInput_ = true;
    runGate_->setMode(RunInputGate::Mode::Holding);
    QCoreApplication::processEvents();
    runGate_->setMode(RunInputGate::Mode::Open);
    holdingInput_ = false;
}

void Form1::WaitStepDuration(const Step &step, bool homing)
{
    Clock &clock = *services_.clock;
    StartTick = static_cast<double>(clock.tickMs());
    const ReplayMode mode = rowMode(homing);
    double elapsed = 0;
    for (;;) {
        if (CancelRequested == 1 || ending_)
            return; // the rest of the row is not waited
        clock.sleepMs(replaySleepMs(leadingNumber(step.duration), elapsed, mode));
        lookForCancel();
        if (CancelRequested == 1 || ending_)
            return;
        ElapsedTime = static_cast<double>(clock.tickMs());
        elapsed = ElapsedTime - StartTick;
        // Read afresh at every poll: a nested edit of the row takes effect at once.
        const double duration = leadingNumber(step.duration);
        if (replayWaitOver(duration, elapsed, mode))
            return;
    }
}

void Form1::StopAllAxes(const QString &ownStartCodeFirst)
{
    const QColor buttonFace = looks::systemColour(looks::SystemColour::ButtonFace);
    for (const StopEntry &entry : stopAllSequenceFirst(ownStartCodeFirst)) {
        link_.SendCommand(QLatin1String(entry.stopCode));
        looks::setBackColour(armButtons_[static_cast<size_t>(entry.button)], buttonFace);
    }
}

} // namespace kt540
