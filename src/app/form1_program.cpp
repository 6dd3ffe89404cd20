// The program menu and the main window's side of the program editor: the editor changes the
// program in place, and tries rows through the main window's own replay.
#include "form1.h"

#include "port_choice.h"
#include "program_editor.h"
#include "run_input_gate.h"
#include "prompts.h"
#include "texts.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>

namespace kt540 {

// The edit item opens the program editor, with Ctrl+E as its shortcut; each add… helper then adds
// its own group of items to this same menu.
void Form1::createProgramMenu()
{
    programMenu_ = menuBar()->addMenu(text::t(text::ProgramMenu));
    programMenu_->setObjectName(QStringLiteral("program"));
    mnuProgramEdit = programMenu_->addAction(text::t(text::ProgramEditItem));
    mnuProgramEdit->setObjectName(QStringLiteral("mnuProgramEdit"));
    mnuProgramEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(mnuProgramEdit, &QAction::triggered, this, &Form1::openProgramEditor);
    addReplayItems(programMenu_);
    addPauseItems(programMenu_);
    addHomingItem(programMenu_);
    addKeyboardJogItem(programMenu_);
    addGamepadItems(programMenu_);
    addTravelItems(programMenu_);
}

void Form1::openProgramEditor()
{
    // The editor is built on the first call and then reused, so the host callbacks and signal
    // connections below are made only once, and later calls only reopen it.
    if (!editor_) {
        ProgramEditorHost host;
        host.document = &engine_.document();
        host.prompts = services_.prompts;
        host.runGoingOn = [this] { return runActive(); };
        // Both row callbacks narrow the editor's int row to qint16; playRow plays that single row,
        // and runFromRow runs on from it.
        host.playRow = [this](int row) { playFromEditor(static_cast<qint16>(row), true); };
        host.runFromRow = [this](int row) { playFromEditor(static_cast<qint16>(row), false); };
        host.stopRun = [this] { cancelGesture(); };
        host.pauseOrResume = [this] { pauseOrResume(); };
        host.nextRow = [this] { nextRow(); };
        // Returns nullopt when mayEmpty refuses, which tells the editor that nothing was saved;
        // otherwise it returns the engine's save result.
        host.saveProgram = [this]() -> std::optional<FileResult> {
            HandlerScope running(*this);
            if (!mayEmpty(engine_.document().filePath()))
                return std::nullopt;
            return engine_.saveProgram();
        };
        // Without a port memory, the host's settingsPath keeps its default value.
        if (services_.portMemory)
            host.settingsPath = services_.portMemory->settingsPath();
        editor_ = new ProgramEditor(std::move(host), this);
        connect(this, &Form1::programChanged, editor_, &ProgramEditor::programChangedOutside);
        connect(this, &Form1::programSaved, editor_, &ProgramEditor::programSaved);
        connect(this, &Form1::runningChanged, editor_, &ProgramEditor::runningChanged);
        connect(this, &Form1::rowPlaying, editor_, &ProgramEditor::rowPlaying);
        addBalancePanel(*editor_);
        // Registers the editor's stop button and stop action with the run gate, and its pause and
        // next-row actions as run actions, so they are handled as the main window's own are.
        runGate_->addStopPlace(editor_, editor_->stopButton(), editor_->stopAction());
        runGate_->addRunAction(editor_->pauseAction());
        runGate_->addRunAction(editor_->nextRowAction());
        explainKeysWhileOff(editor_, editor_->pauseAction(), editor_->nextRowAction());
        // The editor's 中断 and 次の行 follow the run as the program menu's items do.
        const auto showHold = [this] {
            // Reads three things from the engine: whether a pause or resume is possible, whether
            // the arm is paused, and whether it is waiting for the next row. It runs once now, so
            // the editor starts in step, and again on every state change.
            editor_->showRunHold(engine_.canPauseOrResume(), engine_.state() == ArmState::Paused,
                                 engine_.state() == ArmState::AwaitingNextRow);
        };
        connect(&engine_, &ArmEngine::stateChanged, editor_, showHold);
        showHold();
        // A next-row wait is also reported as rowPlaying, so the editor marks the row the run is
        // waiting on.
        connect(&engine_, &ArmEngine::nextRowAwaited, editor_, &ProgramEditor::rowPlaying);
    }
    editor_->open();
}

void Form1::playFromEditor(qint16 firstRow, bool oneRow)
{
    // Keeps a HandlerScope open for as long as the play request runs, as the other handlers here
    // do.
    HandlerScope running(*this);
    // Played as a click on Execute plays: the same button then cancels it.
    engine_.playFrom(firstRow, oneRow);
}

} // namespace kt540
