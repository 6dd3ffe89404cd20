#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kt540 {

// One thing on a controller that is held and let go: a button, or one side of an axis (a stick
// pushed one way, a trigger squeezed, one way of the cross pad). Codes are the kernel's BTN_ and
// ABS_ codes, so a controller that follows the kernel's gamepad layout names them alike.
struct PadControl {
    enum class Kind : quint8 { Button, AxisLow, AxisHigh };
    Kind kind = Kind::Button;
    quint16 code = 0;

    static PadControl button(quint16 code) { return {Kind::Button, code}; }
    static PadControl low(quint16 axis) { return {Kind::AxisLow, axis}; }
    static PadControl high(quint16 axis) { return {Kind::AxisHigh, axis}; }

    friend bool operator==(PadControl a, PadControl b) { return a.kind == b.kind && a.code == b.code; }
    friend bool operator!=(PadControl a, PadControl b) { return !(a == b); }
    friend bool operator<(PadControl a, PadControl b)
    {
        return a.kind != b.kind ? a.kind < b.kind : a.code < b.code;
    }
};

// As kept in the settings file: "b304" for a button, "a1-" and "a1+" for an axis's two sides.
QString padControlId(PadControl control);
std::optional<PadControl> padControlFromId(const QString &id);
// As the layout window shows it: the part of the controller, in the operator's words.
QString padControlName(PadControl control);

} // namespace kt540
