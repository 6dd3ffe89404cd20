// Jogging and recording: the ten jog buttons, the pause button and the two record buttons.
#include "form1.h"

#include "clock.h"
#include "duration_text.h"
#include "jog_button.h"
#include "prompts.h"
#include "texts.h"

#include <QListWidget>
#include <QRadioButton>
#include <cmath>

namespace kt540 {

namespace {

std::int64_t elapsedMilliseconds(double elapsedSeconds)
{
    return std::llround(elapsedSeconds * 1000.0);
}

} // namespace

void Form1::jogPressed(ArmButton button)
{
    const auto motion = manualMotion(button);
    HandlerScope running(*this);
    link_.beginOperatorAction();
    addLogLine(QString::fromUtf8(motion->label));
    SendStartCommand(QLatin1String(motion->startCode));
}

void Form1::jogReleased(ArmButton button)
{
    const auto motion = manualMotion(button);
    HandlerScope running(*this);
    // The release ends the action its press began: a board that did not answer the press is
    // not reported twice, and the stop code gets only the short wait.
    SendStopCommand(QLatin1String(motion->stopCode));
}

void Form1::SendStartCommand(const QString &code)
{
    LastStartCommand = code;
    link_.sendCode(code);
    link_.WaitForReply();
    // Timed from the board's answer: the wait for it does not count.
    markHoldStart();
}

void Form1::SendStopCommand(const QString &code)
{
    // The time held ends when the release is handled, before the stop code goes out.
    measureElapsed();
    link_.sendCode(code);
    link_.WaitForReply();
    if (!optAT->isChecked())
        return;
    recordStep(LastStartCommand);
}

void Form1::markHoldStart()
{
    holdStartTick_ = services_.clock->tickMs();
    StartTick = static_cast<double>(holdStartTick_);
}

void Form1::measureElapsed()
{
    // Whole milliseconds on a 64-bit tick, so the rounding to tenths is exact at any tick value.
    // Timed from the recorder's own copy of the start: a replay running around a held button
    // reuses StartTick for its rows and sets it to 0, which would make the hold last since boot.
    const std::int64_t now = services_.clock->tickMs();
    const std::int64_t spanMs = now - holdStartTick_;
    ElapsedTime = static_cast<double>(spanMs) / 1000.0;
    addLogLine(formatSpanSeconds(spanMs) + text::t(text::Seconds));
}

void Form1::recordStep(const QString &code)
{
    if (program_.append(code, durationTextForSpan(elapsedMilliseconds(ElapsedTime))))
        emit programChanged(false);
    else
        addLogLine(text::t(text::ProgramFull));
}

void Form1::cmdWait_MouseDown()
{
    addLogLine(text::t(text::Pause));
    markHoldStart();
}

void Form1::cmdWait_MouseUp()
{
    // A pause is recorded in either mode.
    measureElapsed();
    recordStep(QLatin1String(kWaitMarker));
}

void Form1::cmdSave_Start_Click()
{
    program_.clear();
    optAT->setChecked(true);
    List1->clear();
    addLogLine(text::t(text::RecordingStarted));
    program_.StepCount = 0;
    RecordingStarted = 1;
    emit programChanged(true);
}

void Form1::cmdSave_End_Click()
{
    HandlerScope running(*this);
    const FileResult saved = SaveAutoRunFile();
    if (!saved.ok)
        services_.prompts->critical(text::t(text::ErrorTitle), saved.error);
    addLogLine(text::t(text::RecordingEnded));
    optMT->setChecked(true);
}

} // namespace kt540
