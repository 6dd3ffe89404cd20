// The replay's choices in the program menu: the precise replay, remembered with the settings;
// and the program's balance under the editor's table, for the replay chosen.
#include "form1.h"

#include "balance_panel.h"
#include "port_choice.h"
#include "program_editor.h"
#include "replay_setting.h"
#include "serial_line.h"
#include "texts.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace kt540 {

void Form1::addReplayItems(QMenu *menu)
{
    mnuPreciseReplay = menu->addAction(text::t(text::PreciseReplayItem));
    mnuPreciseReplay->setObjectName(QStringLiteral("mnuPreciseReplay"));
    mnuPreciseReplay->setCheckable(true);
    // The item shows the engine's choice and asks it to change; the choice is remembered.
    connect(&engine_, &ArmEngine::replayModeChanged, mnuPreciseReplay,
            [this](ReplayMode mode) { mnuPreciseReplay->setChecked(mode == ReplayMode::Precise); });
    connect(mnuPreciseReplay, &QAction::toggled, this, &Form1::setPreciseReplay);
    if (services_.portMemory && rememberedPreciseReplay(services_.portMemory->settingsPath()))
        engine_.setReplayMode(ReplayMode::Precise);
}

void Form1::setPreciseReplay(bool precise)
{
    const ReplayMode mode = precise ? ReplayMode::Precise : ReplayMode::Plain;
    if (mode == engine_.replayMode())
        return;
    engine_.setReplayMode(mode);
    if (services_.portMemory)
        rememberPreciseReplay(services_.portMemory->settingsPath(), precise);
}

void Form1::addBalancePanel(ProgramEditor &editor)
{
    auto *panel = new BalancePanel(engine_.program(), editor.undoStack(), &editor);
    const auto showReplay = [this, panel] { panel->setReplay(engine_.replayMode(), engine_.replayLine()); };
    showReplay();
    panel->setMeasured(engine_.motionLedger().lastCompletePass());
    connect(this, &Form1::passMeasured, panel,
            [this, panel] { panel->setMeasured(engine_.motionLedger().lastCompletePass()); });
    editor.belowTable()->addWidget(panel);
    connect(&editor.edits(), &ProgramEdits::edited, panel, &BalancePanel::refresh);
    connect(this, &Form1::programChanged, panel, [this, panel](bool replaced) {
        if (replaced)
            panel->programReplaced(engine_.motionLedger().lastCompletePass());
        else
            panel->refresh();
    });
    // The table shows what 釣り合わせる changed, as it shows the editor's own changes.
    connect(panel, &BalancePanel::programEdited, &editor, [&editor](int row) { emit editor.edits().edited(row, 1); });
    connect(&engine_, &ArmEngine::replayModeChanged, panel, showReplay);
    // No edit while a run goes on, as in the table; after it, the line's timing as it was measured.
    panel->setEnabled(!runActive());
    connect(this, &Form1::runningChanged, panel, [panel, showReplay](bool running) {
        panel->setEnabled(!running);
        if (!running)
            showReplay();
    });
}

} // namespace kt540
