// Pause and go on, and one row at a time, as the window sees them: the program menu's 中断/再開
// (F6), 1 行ずつ再生 (remembered with the settings) and 次の行 (F10). While the run is held the
// window waits for a person, letting input in as at an event point; the engine refuses a jog or
// a new recording meanwhile.
#include "form1.h"

#include "port_choice.h"
#include "replay_setting.h"
#include "texts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <functional>
#include <utility>

namespace kt540 {

namespace {

// The key of an action that is off is no shortcut: it goes to the focused widget as a plain key,
// which nobody takes, and ends at the window. There it is told why, instead of nothing at all.
class KeyWhileOff final : public QObject {
public:
    KeyWhileOff(QAction *action, QWidget *window, std::function<void()> tell)
        : QObject(action), action_(action), tell_(std::move(tell))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || action_->isEnabled())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && QKeySequence(key->keyCombination()) == action_->shortcut())
            tell_();
        return false;
    }

private:
    QAction *action_;
    std::function<void()> tell_;
};

} // namespace

void Form1::addPauseItems(QMenu *menu)
{
    mnuPause = menu->addAction(text::t(text::PauseItem));
    mnuPause->setObjectName(QStringLiteral("mnuPause"));
    mnuPause->setShortcut(QKeySequence(Qt::Key_F6));
    connect(mnuPause, &QAction::triggered, this, &Form1::pauseOrResume);
    mnuStepping = menu->addAction(text::t(text::SteppingItem));
    mnuStepping->setObjectName(QStringLiteral("mnuStepping"));
    mnuStepping->setCheckable(true);
    connect(&engine_, &ArmEngine::steppingChanged, mnuStepping, &QAction::setChecked);
    connect(mnuStepping, &QAction::toggled, this, &Form1::setStepping);
    mnuNextRow = menu->addAction(text::t(text::NextRowItem));
    mnuNextRow->setObjectName(QStringLiteral("mnuNextRow"));
    mnuNextRow->setShortcut(QKeySequence(Qt::Key_F10));
    connect(mnuNextRow, &QAction::triggered, this, &Form1::nextRow);
    connect(&engine_, &ArmEngine::stateChanged, this, &Form1::showPauseItems);
    explainKeysWhileOff(this, mnuPause, mnuNextRow);
    showPauseItems();
    if (services_.portMemory && rememberedOneRowAtATime(services_.portMemory->settingsPath()))
        engine_.setStepping(true);
}

void Form1::showPauseItems()
{
    const bool paused = engine_.state() == ArmState::Paused;
    mnuPause->setText(text::t(paused ? text::ResumeItem : text::PauseItem));
    mnuPause->setEnabled(engine_.canPauseOrResume());
    mnuNextRow->setEnabled(engine_.state() == ArmState::AwaitingNextRow);
}

void Form1::explainKeysWhileOff(QWidget *window, QAction *pause, QAction *nextRow)
{
    // A held run goes on with the other key: F6 after 中断, F10 when the next row waits.
    new KeyWhileOff(pause, window, [this] {
        if (engine_.state() == ArmState::AwaitingNextRow)
            addLogLine(text::t(text::PauseWhileAwaitingNextRowLog));
    });
    new KeyWhileOff(nextRow, window, [this] {
        if (engine_.state() == ArmState::Paused)
            addLogLine(text::t(text::NextRowWhilePausedLog));
    });
}

void Form1::pauseOrResume()
{
    HandlerScope running(*this);
    engine_.pauseOrResume();
}

void Form1::nextRow()
{
    HandlerScope running(*this);
    engine_.nextRow();
}

void Form1::setStepping(bool stepping)
{
    if (stepping == engine_.stepping())
        return;
    engine_.setStepping(stepping);
    if (services_.portMemory)
        rememberOneRowAtATime(services_.portMemory->settingsPath(), stepping);
}

} // namespace kt540
