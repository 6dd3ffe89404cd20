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
    if (services_.portMemory)
        mnuPreciseReplay->setChecked(rememberedPreciseReplay(services_.portMemory->settingsPath()));
    connect(mnuPreciseReplay, &QAction::toggled, this, &Form1::setPreciseReplay);
}

void Form1::setPreciseReplay(bool precise)
{
    if (services_.portMemory)
        rememberPreciseReplay(services_.portMemory->settingsPath(), precise);
}

ReplayMode Form1::replayMode() const
{
    return mnuPreciseReplay->isChecked() ? ReplayMode::Precise : ReplayMode::Plain;
}

LineTiming Form1::replayLine() const
{
    // Until the line has been timed, what its rate alone gives.
    if (const std::optional<double> measured = link_.stopCodeRoundTripMs())
        return LineTiming::measuredAs(*measured);
    return LineTiming::atBaud(kBoardBaudRate);
}

void Form1::addBalancePanel(ProgramEditor &editor)
{
    auto *panel = new BalancePanel(program_, editor.undoStack(), &editor);
    const auto showReplay = [this, panel] { panel->setReplay(replayMode(), replayLine()); };
    showReplay();
    panel->setMeasured(motion_.lastCompletePass());
    connect(this, &Form1::passMeasured, panel, [this, panel] { panel->setMeasured(motion_.lastCompletePass()); });
    editor.belowTable()->addWidget(panel);
    connect(&editor.edits(), &ProgramEdits::edited, panel, &BalancePanel::refresh);
    connect(this, &Form1::programChanged, panel, &BalancePanel::refresh);
    // The table shows what 釣り合わせる changed, as it shows the editor's own changes.
    connect(panel, &BalancePanel::programEdited, &editor, [&editor](int row) { emit editor.edits().edited(row, 1); });
    connect(mnuPreciseReplay, &QAction::toggled, panel, showReplay);
    // No edit while a run goes on, as in the table; after it, the line's timing as it was measured.
    panel->setEnabled(!runActive());
    connect(this, &Form1::runningChanged, panel, [panel, showReplay](bool running) {
        panel->setEnabled(!running);
        if (!running)
            showReplay();
    });
}

} // namespace kt540
