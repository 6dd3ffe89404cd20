#pragma once

#include "motion_codes.h"
#include "pad_controls.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace kt540 {

// What a controller's button or stick does: one of the ten jog buttons (the role has the
// button's number, padRoleOf()), the stop, or the program's start.
enum class PadRole { Stop = kJogButtonCount, Play };
inline constexpr int kPadRoleCount = kJogButtonCount + 2;

std::optional<ArmButton> jogButtonOf(PadRole role);
PadRole padRoleOf(ArmButton button);

// Which control does which role. A control does at most one; a role may have several (the
// trigger and the shoulder button above it, both ways to stop).
class PadLayout {
public:
    // The layout a person guesses: left stick (and the cross pad) base and shoulder, right stick
    // wrist and elbow, left shoulder button and trigger open the gripper, right ones close it;
    // the right face button and Back/Select stop, Start plays.
    static PadLayout standard();

    std::optional<PadRole> roleOf(PadControl control) const;
    std::vector<PadControl> controlsOf(PadRole role) const;
    // The control pressed for a role in the layout window: it does that role alone, and the
    // role's former controls do nothing.
    void assign(PadRole role, PadControl control);
    bool operator==(const PadLayout &other) const { return roles_ == other.roles_; }

    // Kept in the settings file per controller, as one line of control ids per role.
    void save(const QString &settingsPath, const QString &controllerKey) const;
    // The standard layout when the controller has none remembered.
    static PadLayout remembered(const QString &settingsPath, const QString &controllerKey);

private:
    std::map<PadControl, PadRole> roles_;
};

} // namespace kt540
