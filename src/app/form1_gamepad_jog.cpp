// Jogging from a game controller, a choice in the program menu that is off until chosen: a
// button or a stick pushed past its dead zone holds its jog button as the mouse does, through
// the button itself, so the engine, the recorder and every way out see the same hold.
#include "form1.h"

#include "gamepad_layout_window.h"
#include "jog_button.h"
#include "pad_finder.h"
#include "pad_jog.h"
#include "pad_jog_event.h"
#include "port_choice.h"
#include "texts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace kt540 {

void Form1::addGamepadItems(QMenu *menu)
{
    GamepadFinder *finder = services_.gamepads;
    if (!finder)
        finder = ownGamepads_ = new GamepadFinder(QString(), QString(), this);
    const QString settingsPath = services_.portMemory ? services_.portMemory->settingsPath() : QString();
    gamepadJog_ = new GamepadJog(*finder, settingsPath, this);
    connect(gamepadJog_, &GamepadJog::jogPressed, this,
            [this](ArmButton button, qint64 timestamp) { sendPadJog(button, true, timestamp); });
    connect(gamepadJog_, &GamepadJog::jogReleased, this,
            [this](ArmButton button, qint64 timestamp) { sendPadJog(button, false, timestamp); });
    connect(gamepadJog_, &GamepadJog::jogLost, this,
            [this](ArmButton button) { letGoOfHoldsBy(HoldSource::Gamepad, button); });
    connect(gamepadJog_, &GamepadJog::stopPressed, this, &Form1::gamepadStop);
    connect(gamepadJog_, &GamepadJog::playPressed, this, &Form1::gamepadPlay);
    connect(finder, &GamepadFinder::accessRefused, this,
            [this](const QString &device) { addLogLine(text::t(text::GamepadAccessRefusedLog).arg(device)); });
    connect(finder, &GamepadFinder::readerAdded, this, [this](GamepadReader *reader) {
        if (!gamepadJogOn())
            return;
        addLogLine(text::t(text::GamepadConnectedLog).arg(reader->info().name));
        connect(reader, &GamepadReader::gone, this, [this, name = reader->info().name] {
            if (gamepadJogOn())
                addLogLine(text::t(text::GamepadGoneLog).arg(name));
        });
    });

    mnuGamepadJog = menu->addAction(text::t(text::GamepadJogItem));
    mnuGamepadJog->setObjectName(QStringLiteral("mnuGamepadJog"));
    mnuGamepadJog->setCheckable(true);
    connect(mnuGamepadJog, &QAction::toggled, this, &Form1::setGamepadJog);
    mnuGamepadLayout = menu->addAction(text::t(text::GamepadLayoutItem));
    mnuGamepadLayout->setObjectName(QStringLiteral("mnuGamepadLayout"));
    connect(mnuGamepadLayout, &QAction::triggered, this, &Form1::openGamepadLayout);
    if (GamepadJog::rememberedOn(settingsPath))
        mnuGamepadJog->setChecked(true);
}

bool Form1::gamepadJogOn() const
{
    return mnuGamepadJog && mnuGamepadJog->isChecked();
}

void Form1::setGamepadJog(bool on)
{
    if (services_.portMemory)
        GamepadJog::rememberOn(services_.portMemory->settingsPath(), on);
    // Controllers are looked for only once the operator asked: no device is opened before.
    if (services_.gamepads)
        services_.gamepads->setWatching(on);
    // Turned off while a controller holds a joint: its release is no longer looked for.
    if (!on)
        letGoOfHoldsBy(HoldSource::Gamepad);
}

void Form1::sendPadJog(ArmButton button, bool press, qint64 timestamp)
{
    // Sent as an input event, so a replay's gate keeps it for the row's event point as it keeps
    // the mouse's and the keyboard's.
    PadJogEvent event(button, press, timestamp);
    QCoreApplication::sendEvent(this, &event);
}

void Form1::takePadJog(const PadJogEvent &event)
{
    JogButton *button = armButtons_[static_cast<size_t>(event.button())];
    if (!event.isPress()) {
        button->releaseFrom(HoldSource::Gamepad, event.timestamp());
        return;
    }
    // A press moves the arm only where the operator looks: the main window active, no box in
    // front of it. Its release, wherever it comes, is looked for as long as the hold lasts.
    if (!gamepadJogOn() || QApplication::activeWindow() != this || QApplication::activeModalWidget())
        return;
    button->holdFrom(HoldSource::Gamepad, event.timestamp());
}

void Form1::gamepadStop()
{
    // From anywhere, at once, never kept for an event point: what is held lets go, a run or
    // the way back is cancelled, and every joint the board may still run is stopped.
    if (!gamepadJogOn())
        return;
    releaseHeldButtons();
    HandlerScope running(*this);
    engine_.stopRun();
    engine_.stopEveryJoint();
}

void Form1::gamepadPlay()
{
    // As a click on 実行 when nothing runs; never a cancel, never behind a box or another window.
    if (!gamepadJogOn() || runActive() || holdingInput() || QApplication::activeWindow() != this
        || QApplication::activeModalWidget())
        return;
    cmd_Click();
}

void Form1::openGamepadLayout()
{
    if (!gamepadLayout_)
        gamepadLayout_ = new GamepadLayoutWindow(*gamepadJog_, this);
    gamepadLayout_->show();
    gamepadLayout_->raise();
    gamepadLayout_->activateWindow();
}

} // namespace kt540
