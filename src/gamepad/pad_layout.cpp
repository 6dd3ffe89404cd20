/*
 * Maps controller controls to roles. It builds the standard layout for the kernel's gamepad codes,
 * looks up roles and controls both ways, reassigns a role, and saves and loads a layout per
 * controller. Jog roles share their numbers with ArmButton, so converting is a cast and
 * jogButtonOf only checks the range. In the settings, each controller's group holds one key per
 * role, and its value is that role's control ids joined by spaces.
 */
#include "pad_layout.h"

#include <QSettings>
#include <QStringList>
#include <linux/input-event-codes.h>

namespace kt540 {

namespace {

// Settings keys: one group per controller, one key per role, a jog button's by its name.
QString roleKey(int role)
{
    // Jog roles are keyed by their button's name. Any other role that is not Stop is keyed as
    // Play.
    if (const std::optional<ArmButton> button = jogButtonOf(static_cast<PadRole>(role)))
        return buttonName(*button);
    return static_cast<PadRole>(role) == PadRole::Stop ? QStringLiteral("Stop") : QStringLiteral("Play");
}

QString groupOf(const QString &controllerKey)
{
    // A controller's key may hold characters QSettings reads as a group's separator.
    QString key = controllerKey;
    // Example: the key "a/b" is stored under "gamepad-layout/a_b".
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("gamepad-layout/") + key;
}

} // namespace

std::optional<ArmButton> jogButtonOf(PadRole role)
{
    const int index = static_cast<int>(role);
    // Roles below kJogButtonCount are the jog buttons, in ArmButton's order; the rest have no
    // button.
    if (index < kJogButtonCount)
        return static_cast<ArmButton>(index);
    return std::nullopt;
}

PadRole padRoleOf(ArmButton button)
{
    return static_cast<PadRole>(static_cast<int>(button));
}

PadLayout PadLayout::standard()
{
    PadLayout layout;
    auto &r = layout.roles_;
    // The left stick's and the cross pad's horizontal axes both turn the base.
    for (quint16 axis : {quint16(ABS_X), quint16(ABS_HAT0X)}) {
        r[PadControl::low(axis)] = padRoleOf(ArmButton::Base_left);
        r[PadControl::high(axis)] = padRoleOf(ArmButton::Base_right);
    }
    // Up is the low end of a stick's or the cross pad's vertical axis.
    for (quint16 axis : {quint16(ABS_Y), quint16(ABS_HAT0Y)}) {
        r[PadControl::low(axis)] = padRoleOf(ArmButton::Shoulder_up);
        r[PadControl::high(axis)] = padRoleOf(ArmButton::Shoulder_down);
    }
    r[PadControl::button(BTN_DPAD_LEFT)] = padRoleOf(ArmButton::Base_left);
    r[PadControl::button(BTN_DPAD_RIGHT)] = padRoleOf(ArmButton::Base_right);
    r[PadControl::button(BTN_DPAD_UP)] = padRoleOf(ArmButton::Shoulder_up);
    r[PadControl::button(BTN_DPAD_DOWN)] = padRoleOf(ArmButton::Shoulder_down);
    r[PadControl::low(ABS_RX)] = padRoleOf(ArmButton::Wrist_left);
    r[PadControl::high(ABS_RX)] = padRoleOf(ArmButton::Wrist_right);
    r[PadControl::low(ABS_RY)] = padRoleOf(ArmButton::Elbow_up);
    r[PadControl::high(ABS_RY)] = padRoleOf(ArmButton::Elbow_down);
    // Each way of the gripper has three controls: a shoulder button, the second shoulder button
    // and the trigger's pressed side.
    for (PadControl open : {PadControl::button(BTN_TL), PadControl::button(BTN_TL2), PadControl::high(ABS_Z)})
        r[open] = padRoleOf(ArmButton::Gripper_open);
    for (PadControl close : {PadControl::button(BTN_TR), PadControl::button(BTN_TR2), PadControl::high(ABS_RZ)})
        r[close] = padRoleOf(ArmButton::Gripper_close);
    // Two stop buttons, and Start for play.
    r[PadControl::button(BTN_EAST)] = PadRole::Stop;
    r[PadControl::button(BTN_SELECT)] = PadRole::Stop;
    r[PadControl::button(BTN_START)] = PadRole::Play;
    return layout;
}

std::optional<PadRole> PadLayout::roleOf(PadControl control) const
{
    const auto it = roles_.find(control);
    if (it == roles_.end())
        return std::nullopt;
    return it->second;
}

std::vector<PadControl> PadLayout::controlsOf(PadRole role) const
{
    std::vector<PadControl> controls;
    // The controls come out in control order, as the map keeps them.
    for (const auto &[control, its] : roles_) {
        if (its == role)
            controls.push_back(control);
    }
    return controls;
}

void PadLayout::assign(PadRole role, PadControl control)
{
    // Afterwards one control holds the role. Example: teaching gripper open on the standard layout
    // leaves it one control instead of three.
    for (auto it = roles_.begin(); it != roles_.end();) {
        if (it->second == role)
            it = roles_.erase(it);
        else
            ++it;
    }
    // A control has only one role, so this overwrites its former role.
    roles_[control] = role;
}

void PadLayout::save(const QString &settingsPath, const QString &controllerKey) const
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(groupOf(controllerKey));
    // The whole group is cleared first, so controls no longer in a role are not left behind.
    settings.remove(QString());
    for (int i = 0; i < kPadRoleCount; ++i) {
        QStringList ids;
        for (PadControl control : controlsOf(static_cast<PadRole>(i)))
            ids.append(padControlId(control));
        // Every role gets a key, even an empty one, so remembered(), which tests the first role's
        // key, finds the saved layout.
        settings.setValue(roleKey(i), ids.join(QLatin1Char(' ')));
    }
}

PadLayout PadLayout::remembered(const QString &settingsPath, const QString &controllerKey)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    const QString group = groupOf(controllerKey) + QLatin1Char('/');
    // With no key for the first role, nothing was saved for this controller, and the standard
    // layout is used.
    if (!settings.contains(group + roleKey(0)))
        return standard();
    PadLayout layout;
    for (int i = 0; i < kPadRoleCount; ++i) {
        const QString ids = settings.value(group + roleKey(i)).toString();
        // Unreadable ids are skipped, and a role that names no control stays unassigned.
        for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A control named twice by a file edited by hand does the first role that names it.
            if (const std::optional<PadControl> control = padControlFromId(id))
                layout.roles_.emplace(*control, static_cast<PadRole>(i));
        }
    }
    return layout;
}

} // namespace kt540
