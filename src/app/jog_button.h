#pragma once

#include "graphical_button.h"

#include <functional>
#include <optional>

namespace kt540 {

// What holds a jog button: only its own release ends the hold (or one of the ways out below).
enum class HoldSource { Mouse, Key, Gamepad };

// A press-and-hold button: any mouse button, with or without modifier keys, holds it; so does its
// key, or a game controller's button or stick, when the window lets them jog (holdFrom). It has no
// click, and space or Enter on it does nothing. Its face shows its back colour (the replay highlight).
//
// The press handler blocks until the board has answered, so a release that reaches the
// button while the press is still being handled (through a modal box's event loop) is kept
// and delivered once the press handling has finished: the stop never overtakes the start.
class JogButton : public GraphicalButton {
    Q_OBJECT
public:
    explicit JogButton(const QString &caption, QWidget *parent = nullptr);

    bool isHeld() const { return held_; }
    bool heldBy(HoldSource source) const { return held_ && source_ == source; }
    // The time between the input events of the press and the release that ended the last hold
    // (their time stamps); none when the program made the release up.
    std::optional<qint64> inputSpanMs() const { return inputSpanMs_; }

    // Asked before a hold begins: false while another button of the panel is held, as the mouse
    // can hold only one.
    void setMayBeginHold(std::function<bool()> mayBegin) { mayBeginHold_ = std::move(mayBegin); }
    // A key's or a controller's press and release, with their input events' time stamps, stand
    // for the mouse's.
    void holdFrom(HoldSource source, qint64 timestamp);
    void releaseFrom(HoldSource source, qint64 timestamp);

    // For when the release may never arrive (a modal box took the mouse, the window lost the
    // focus): ends the hold now, or right after the press handling if that is still running.
    void releaseIfHeld();
    // The same, but only once releaseIfDue() is called: for a release made up while another
    // handler of the window runs, which must not run nested inside it.
    void releaseLater();
    void releaseIfDue();

signals:
    void jogPressed();
    void jogReleased();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void beginHold(qint64 timestamp, HoldSource source);
    void endHold(qint64 timestamp);
    void finishHold();

    std::function<bool()> mayBeginHold_;
    bool held_ = false;
    HoldSource source_ = HoldSource::Mouse;
    bool inPress_ = false;
    bool releaseDue_ = false;
    qint64 pressTimestamp_ = 0;
    std::optional<qint64> inputSpanMs_;
};

} // namespace kt540
