#include "keyboard_jog.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace kt540 {

namespace {

constexpr char kKeyboardJogKey[] = "jog/keyboard";

} // namespace

std::optional<ArmButton> jogButtonOfKey(int key)
{
    const auto it = std::find_if(kJogKeys.begin(), kJogKeys.end(), [key](const JogKey &k) { return k.key == key; });
    if (it == kJogKeys.end())
        return std::nullopt;
    return it->button;
}

QString jogKeyName(ArmButton button)
{
    const auto it = std::find_if(kJogKeys.begin(), kJogKeys.end(),
                                 [button](const JogKey &k) { return k.button == button; });
    return it == kJogKeys.end() ? QString() : QString(QLatin1Char(it->name));
}

bool rememberedKeyboardJog(const QString &settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    return settings.value(QLatin1String(kKeyboardJogKey), false).toBool();
}

void rememberKeyboardJog(const QString &settingsPath, bool on)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QLatin1String(kKeyboardJogKey), on);
}

KeyboardJog::KeyboardJog(QWidget *window, QObject *parent)
    : QObject(parent), window_(window), pairTimer_(new QTimer(this))
{
    pairTimer_->setSingleShot(true);
    pairTimer_->setInterval(kRepeatPairMs);
    connect(pairTimer_, &QTimer::timeout, this, &KeyboardJog::settlePendingRelease);
    // Installed for good, before the run's gate is ever installed: the gate, installed later,
    // sees every key event first, and keeps it during a row's wait.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardJog::~KeyboardJog()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void KeyboardJog::setOn(bool on)
{
    if (on_ == on)
        return;
    on_ = on;
    // Off, the key's release is no longer looked for: whoever turned it off ends the hold.
    pending_.reset();
    pairTimer_->stop();
    emit onChanged(on);
}

void KeyboardJog::settlePendingRelease()
{
    pairTimer_->stop();
    if (const std::optional<PendingRelease> release = std::exchange(pending_, std::nullopt))
        emit jogKeyReleased(release->button, release->timestamp);
}

bool KeyboardJog::eventFilter(QObject *watched, QEvent *event)
{
    if (!on_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    // Seen once a key event reaches a widget: the native window's share of it is passed on to
    // the focused widget, or to an open menu.
    const auto *widget = qobject_cast<const QWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<ArmButton> button = widget ? jogButtonOfKey(key->key()) : std::nullopt;
    if (!button)
        return false;
    const bool inWindow = window_ && widget->window() == window_;
    const auto timestamp = static_cast<qint64>(key->timestamp());
    if (pending_) {
        if (event->type() == QEvent::KeyPress && pending_->key == key->key() && pending_->timestamp == timestamp) {
            // The press of a repeat pair: the key never came up.
            pending_.reset();
            pairTimer_->stop();
            return true;
        }
        // Any other jog key event comes after a real release.
        settlePendingRelease();
    }
    if (event->type() == QEvent::KeyRelease) {
        // A release is the end of a hold whatever keys are held with it and wherever it lands,
        // once no repeat press comes with it.
        if (!key->isAutoRepeat()) {
            pending_ = PendingRelease{*button, key->key(), timestamp};
            pairTimer_->start();
        }
        return inWindow;
    }
    if (!inWindow || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!key->isAutoRepeat())
        emit jogKeyPressed(*button, timestamp);
    return true; // the jog's key: no other control of the window acts on it
}

} // namespace kt540
