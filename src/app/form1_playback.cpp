// Playback as the window sees it: the Execute/Cancel button passes clicks to the engine, the
// window shows the run's state, and, as the engine's RunHost, lets the operator's input in at
// each row's event point. During a row's wait only the cancel acts: the run's input gate keeps
// everything else for the next event point. The run goes on from the event loop, so each
// handler here returns before the next one runs.
#include "form1.h"

#include "form1_layout.h"
#include "jog_button.h"
#include "looks.h"
#include "run_input_gate.h"
#include "texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace kt540 {

void Form1::cmd_Click()
{
    HandlerScope running(*this);
    engine_.runButton();
}

void Form1::cancelGesture()
{
    // A click, Alt+C or Esc made while a run goes on acts on that run, once; it never starts one.
    if (!runActive() || engine_.cancelRequested() == 1)
        return;
    HandlerScope running(*this);
    engine_.stopRun();
}

void Form1::showEngine()
{
    runGate_ = new RunInputGate(this, cmd, this);
    connect(runGate_, &RunInputGate::cancelGiven, this, &Form1::cancelGesture);
    // During a row's wait F6 and F10 act at once, as Alt+C does.
    runGate_->addRunAction(mnuPause);
    runGate_->addRunAction(mnuNextRow);
    connect(&engine_, &ArmEngine::logLine, this, &Form1::addLogLine);
    connect(&engine_, &ArmEngine::logCleared, List1, &QListWidget::clear);
    connect(&engine_, &ArmEngine::stateChanged, this, &Form1::showRunState);
    connect(&engine_, &ArmEngine::rowStarting, this, &Form1::showRowStarting);
    connect(&engine_, &ArmEngine::highlightChanged, this, [this](ArmButton button, bool lit) {
        looks::setBackColour(armButtons_[static_cast<size_t>(button)],
                             lit ? looks::kHighlightWhite : looks::systemColour(looks::SystemColour::ButtonFace));
    });
    // The options show the engine's choices, and ask it to change them.
    connect(&engine_, &ArmEngine::recordModeChanged, this, [this](RecordMode mode) {
        (mode == RecordMode::Automatic ? optAT : optMT)->setChecked(true);
    });
    connect(optAT, &QRadioButton::toggled, this, [this](bool automatic) {
        engine_.setRecordMode(automatic ? RecordMode::Automatic : RecordMode::Manual);
    });
    connect(&engine_, &ArmEngine::repeatChanged, chkLoop, &QCheckBox::setChecked);
    connect(chkLoop, &QCheckBox::toggled, &engine_, &ArmEngine::setRepeat);
    connect(&engine_, &ArmEngine::runningChanged, this, &Form1::runningChanged);
    connect(&engine_, &ArmEngine::programChanged, this, &Form1::programChanged);
    connect(&engine_, &ArmEngine::programSaved, this, &Form1::programSaved);
    connect(&engine_, &ArmEngine::passMeasured, this, &Form1::passMeasured);
    connect(&engine_, &ArmEngine::motionChanged, this, &Form1::refreshHomingItem);
}

void Form1::showRunState()
{
    switch (engine_.state()) {
    case ArmState::Playing:
    case ArmState::Homing:
    case ArmState::Paused:
    case ArmState::AwaitingNextRow:
        cmd->setText(text::t(text::Cancel));
        break;
    case ArmState::Idle:
    case ArmState::Cancelling:
    case ArmState::Ending:
        cmd->setText(text::t(engine_.anyRunEnded() || engine_.cancelRequested() ? text::Execute
                                                                                : text::ExecuteFirst));
        break;
    }
}

void Form1::showRowStarting(int row, bool homing)
{
    if (!homing)
        emit rowPlaying(row);
    List1->setFocus();
    List1->move(looks::pixels(layout::kListReplayLeft), List1->y());
}

void Form1::runOpening()
{
    // A run started on the round its predecessor ended in: that one's input goes first.
    finishClosing();
    runGate_->start();
    // Their dialogs wait for a person, and no dialog may stand open while a row's joint runs.
    mnuFileOpen->setEnabled(false);
    mnuFileSave->setEnabled(false);
}

void Form1::runClosing()
{
    // Input that came during the last row's wait or the stop-all after it belongs to this run:
    // a click on the run button there must not start the program again. It is taken in on the
    // next round, while the gate still keeps it.
    holdingInput_ = true;
    closingRun_ = true;
    runGate_->setMode(RunInputGate::Mode::Closing);
    QMetaObject::invokeMethod(this, &Form1::finishClosing, Qt::QueuedConnection);
}

void Form1::finishClosing()
{
    if (!std::exchange(closingRun_, false))
        return;
    holdingInput_ = false;
    // A release made up during the run's last step goes out now that the step has returned.
    releaseDueButtons();
    mnuFileOpen->setEnabled(true);
    mnuFileSave->setEnabled(true);
    runGate_->stop();
}

void Form1::eventPoint()
{
    // The row's event point, or a held run's wait for a person (Cancel, 再開, 次の行, 終了, the
    // editor, the title-bar close, a termination signal act then): releases made up since the
    // last one come first, as real releases queued meanwhile would; then the input kept during
    // the row's wait, in its order.
    releaseDueButtons();
    runGate_->setMode(RunInputGate::Mode::Open);
    runGate_->deliverKept();
}

bool Form1::mayGoOn() const
{
    return QApplication::activeModalWidget() == nullptr;
}

void Form1::holdInput(bool holding)
{
    if (holding) {
        // A jog key's release handed in at the event point acts before the wait holds the input.
        settleKeyboardJog();
    }
    // The window system's input is taken in, but the gate keeps all of it for the event point
    // except the cancel, which acts at once; so no other handler of the window runs in a wait.
    holdingInput_ = holding;
    runGate_->setMode(holding ? RunInputGate::Mode::Holding : RunInputGate::Mode::Open);
}

} // namespace kt540
