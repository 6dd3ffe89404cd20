// The replay's choices in the program menu: the precise replay and the number of passes,
// remembered with the settings; and the program's balance under the editor's table, for the
// replay chosen.
#include "form1.h"

#include "balance_panel.h"
#include "port_choice.h"
#include "program_editor.h"
#include "prompts.h"
#include "replay_setting.h"
#include "serial_line.h"
#include "texts.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QVBoxLayout>
#include <optional>

namespace kt540 {

namespace {

// A count as the operator types it: blank for until cancelled; full-width digits, as a Japanese
// input method gives them, are the same digits.
std::optional<int> passCountTyped(const QString &typed)
{
    const QString entry = typed.normalized(QString::NormalizationForm_KC).trimmed();
    if (entry.isEmpty())
        return 0;
    for (const QChar c : entry) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool number = false;
    const int passes = entry.toInt(&number);
    if (!number || passes > kMostPasses)
        return std::nullopt;
    return passes;
}

QString passCountShown(int passes)
{
    return passes > 0 ? text::t(text::PassCountTimes).arg(passes) : text::t(text::PassCountUntilCancelled);
}

} // namespace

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

    mnuPassCount = menu->addAction(QString());
    mnuPassCount->setObjectName(QStringLiteral("mnuPassCount"));
    // The item and the repeat box's tooltip show the engine's count; the item asks for another.
    const auto showPassCount = [this] {
        const QString shown = passCountShown(engine_.passCount());
        mnuPassCount->setText(text::t(text::PassCountItem).arg(shown));
        chkLoop->setToolTip(text::t(text::RepeatTip).arg(shown));
    };
    connect(&engine_, &ArmEngine::passCountChanged, this, showPassCount);
    connect(mnuPassCount, &QAction::triggered, this, &Form1::askPassCount);
    // Its box must not stand open while a row's joint runs.
    connect(this, &Form1::runningChanged, mnuPassCount, [this](bool running) { mnuPassCount->setEnabled(!running); });
    if (services_.portMemory)
        engine_.setPassCount(rememberedPassCount(services_.portMemory->settingsPath()));
    showPassCount();
}

void Form1::askPassCount()
{
    if (runActive())
        return;
    HandlerScope running(*this);
    stopBeforeAsking();
    QString label = text::t(text::PassCountLabel);
    QString suggestion = engine_.passCount() > 0 ? QString::number(engine_.passCount()) : QString();
    for (;;) {
        const auto typed = services_.prompts->askText(text::t(text::PassCountTitle), label, suggestion);
        if (!typed)
            return;
        if (const auto passes = passCountTyped(*typed)) {
            engine_.setPassCount(*passes);
            if (services_.portMemory)
                rememberPassCount(services_.portMemory->settingsPath(), *passes);
            return;
        }
        // Asked again, saying why, with what was typed to mend.
        label = text::t(text::PassCountRefused) + QLatin1Char('\n') + text::t(text::PassCountLabel);
        suggestion = *typed;
    }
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
