// Jogging from the keyboard, a choice in the program menu that is off until chosen: each jog
// button's key holds it as a mouse button does, through the button itself, so the engine, the
// recorder and every way out see the same hold.
#include "form1.h"

#include "jog_button.h"
#include "keyboard_jog.h"
#include "port_choice.h"
#include "texts.h"

#include <QAction>
#include <QMenu>

namespace kt540 {

void Form1::addKeyboardJogItem(QMenu *menu)
{
    keyboardJog_ = new KeyboardJog(this, this);
    connect(keyboardJog_, &KeyboardJog::jogKeyPressed, this, [this](ArmButton button, qint64 timestamp) {
        armButtons_[static_cast<size_t>(button)]->holdFrom(HoldSource::Key, timestamp);
    });
    connect(keyboardJog_, &KeyboardJog::jogKeyReleased, this, [this](ArmButton button, qint64 timestamp) {
        armButtons_[static_cast<size_t>(button)]->releaseFrom(HoldSource::Key, timestamp);
    });

    mnuKeyboardJog = menu->addAction(text::t(text::KeyboardJogItem));
    mnuKeyboardJog->setObjectName(QStringLiteral("mnuKeyboardJog"));
    mnuKeyboardJog->setCheckable(true);
    // The item shows the choice and asks to change it; the choice is remembered.
    connect(keyboardJog_, &KeyboardJog::onChanged, this, &Form1::showKeyboardJog);
    connect(mnuKeyboardJog, &QAction::toggled, this, &Form1::setKeyboardJog);
    if (services_.portMemory && rememberedKeyboardJog(services_.portMemory->settingsPath()))
        keyboardJog_->setOn(true);
    showKeyboardJog(keyboardJog_->isOn());
}

void Form1::settleKeyboardJog()
{
    if (keyboardJog_)
        keyboardJog_->settlePendingRelease();
}

void Form1::setKeyboardJog(bool on)
{
    if (on == keyboardJog_->isOn())
        return;
    keyboardJog_->setOn(on);
    if (services_.portMemory)
        rememberKeyboardJog(services_.portMemory->settingsPath(), on);
}

void Form1::showKeyboardJog(bool on)
{
    mnuKeyboardJog->setChecked(on);
    for (const JogKey &key : kJogKeys) {
        const QString name = jogKeyName(key.button);
        armButton(key.button)->setToolTip(text::t(on ? text::JogKeyTip : text::JogKeyTipOff).arg(name));
    }
    // Turned off while a key holds a joint: that key's release is no longer looked for.
    if (!on)
        letGoOfHoldsBy(HoldSource::Key);
}

} // namespace kt540
