/*
 * Turns a controller's control into its settings text and back, and names it for the operator. An
 * id is a kind letter and the kernel code, with a sign for an axis's side. Names are looked up by
 * code in the two tables. A code that is not in them gets a numbered wording.
 */
#include "pad_controls.h"

#include "texts.h"

#include <linux/input-event-codes.h>

namespace kt540 {

namespace {

struct Named {
    quint16 code;
    const char *name;
};

// Buttons by their place on the controller, as the kernel's gamepad layout names them.
constexpr Named kButtonNames[] = {
    {BTN_SOUTH, text::PadButtonSouth},   {BTN_EAST, text::PadButtonEast},
    {BTN_NORTH, text::PadButtonNorth},   {BTN_WEST, text::PadButtonWest},
    {BTN_TL, text::PadButtonTL},         {BTN_TR, text::PadButtonTR},
    {BTN_TL2, text::PadButtonTL2},       {BTN_TR2, text::PadButtonTR2},
    {BTN_SELECT, text::PadButtonSelect}, {BTN_START, text::PadButtonStart},
    {BTN_MODE, text::PadButtonMode},     {BTN_THUMBL, text::PadButtonThumbL},
    {BTN_THUMBR, text::PadButtonThumbR}, {BTN_DPAD_UP, text::PadDpadUp},
    {BTN_DPAD_DOWN, text::PadDpadDown},  {BTN_DPAD_LEFT, text::PadDpadLeft},
    {BTN_DPAD_RIGHT, text::PadDpadRight},
};

struct NamedAxis {
    quint16 code;
    const char *low;
    const char *high;
};

// Each axis has a name for each side. A trigger has only its high side named, so its low side
// falls back to the numbered wording.
constexpr NamedAxis kAxisNames[] = {
    {ABS_X, text::PadLeftStickLeft, text::PadLeftStickRight},
    {ABS_Y, text::PadLeftStickUp, text::PadLeftStickDown},
    {ABS_RX, text::PadRightStickLeft, text::PadRightStickRight},
    {ABS_RY, text::PadRightStickUp, text::PadRightStickDown},
    {ABS_Z, nullptr, text::PadTriggerL},
    {ABS_RZ, nullptr, text::PadTriggerR},
    {ABS_HAT0X, text::PadDpadLeft, text::PadDpadRight},
    {ABS_HAT0Y, text::PadDpadUp, text::PadDpadDown},
};

} // namespace

QString padControlId(PadControl control)
{
    switch (control.kind) {
    case PadControl::Kind::Button:
        return QStringLiteral("b%1").arg(control.code);
    case PadControl::Kind::AxisLow:
        return QStringLiteral("a%1-").arg(control.code);
    case PadControl::Kind::AxisHigh:
        return QStringLiteral("a%1+").arg(control.code);
    }
    return {};
}

std::optional<PadControl> padControlFromId(const QString &id)
{
    // An id needs one letter and at least one digit; anything shorter cannot be a control.
    if (id.size() < 2)
        return std::nullopt;
    PadControl control;
    QString number = id.mid(1);
    if (id.front() == QLatin1Char('b')) {
        control.kind = PadControl::Kind::Button;
    } else if (id.front() == QLatin1Char('a') && (id.back() == QLatin1Char('-') || id.back() == QLatin1Char('+'))) {
        control.kind = id.back() == QLatin1Char('-') ? PadControl::Kind::AxisLow : PadControl::Kind::AxisHigh;
        // The sign is dropped so that only the digits are left: "a1+" leaves "1".
        number.chop(1);
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const uint code = number.toUInt(&ok);
    // toUInt refuses signs and letters. Codes above KEY_MAX are refused too, which keeps the cast
    // to quint16 lossless. Example: "b304" parses to 304 and is a button.
    if (!ok || code > KEY_MAX)
        return std::nullopt;
    control.code = static_cast<quint16>(code);
    return control;
}

QString padControlName(PadControl control)
{
    if (control.kind == PadControl::Kind::Button) {
        for (const Named &named : kButtonNames) {
            if (named.code == control.code)
                return text::t(named.name);
        }
        // A button that is not in the table, such as one of a joystick's numbered buttons, is
        // named by its code.
        return text::t(text::PadButtonNumbered).arg(control.code);
    }
    const bool low = control.kind == PadControl::Kind::AxisLow;
    for (const NamedAxis &named : kAxisNames) {
        const char *name = low ? named.low : named.high;
        // A code that is in the table but whose side has no name, such as a trigger's low side,
        // goes on to the numbered wording.
        if (named.code == control.code && name)
            return text::t(name);
    }
    return text::t(low ? text::PadAxisLow : text::PadAxisHigh).arg(control.code);
}

} // namespace kt540
