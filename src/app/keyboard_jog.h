#pragma once

#include "motion_codes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

class QWidget;

namespace kt540 {

// The key that holds each jog button when the keyboard may jog: two rows of letters, the upper
// row for a joint's upper button, the lower for the one below it, the joints in the picture's
// order from the gripper on the left; the base's left and right side by side under the shoulder.
struct JogKey {
    ArmButton button;
    Qt::Key key;
    char name; // as printed on the key
};

inline constexpr std::array<JogKey, kJogButtonCount> kJogKeys{{
    {ArmButton::Gripper_open, Qt::Key_Q, 'Q'},
    {ArmButton::Gripper_close, Qt::Key_A, 'A'},
    {ArmButton::Wrist_right, Qt::Key_W, 'W'},
    {ArmButton::Wrist_left, Qt::Key_S, 'S'},
    {ArmButton::Elbow_up, Qt::Key_E, 'E'},
    {ArmButton::Elbow_down, Qt::Key_D, 'D'},
    {ArmButton::Shoulder_up, Qt::Key_R, 'R'},
    {ArmButton::Shoulder_down, Qt::Key_F, 'F'},
    {ArmButton::Base_left, Qt::Key_C, 'C'},
    {ArmButton::Base_right, Qt::Key_V, 'V'},
}};

std::optional<ArmButton> jogButtonOfKey(int key);
// The key's name, for the button's tooltip; empty for the pause button, which has none.
QString jogKeyName(ArmButton button);

// Whether the operator let the keyboard jog, kept in the program's settings file; off until chosen.
bool rememberedKeyboardJog(const QString &settingsPath);
void rememberKeyboardJog(const QString &settingsPath, bool on);

// Watches the application's key events for the jog keys while the keyboard may jog. A key pressed
// in the main window (without Ctrl, Alt or Meta, which belong to its shortcuts and access keys)
// asks for its button's hold; the key's release, wherever it lands (a menu opened meanwhile takes
// the keyboard), asks for the hold's end. Off, it lets every key through untouched. Input the
// run's gate keeps reaches it only when the gate hands it on, so jog keys act at a row's event
// point, in their order, as the mouse does.
//
// A held key repeats. X11 repeats it as a release and a press with one time stamp, and Qt marks
// the pair as auto-repeat only when it sees the press already queued behind the release, which it
// often does not: a release Qt does not mark is therefore settled only when the next jog key event
// shows it was no repeat pair, or when no press has followed it for a moment, or at the end of a
// run's event point (its input has all been handled), so none waits into a row's wait.
class KeyboardJog : public QObject {
    Q_OBJECT
public:
    // How long a release waits for the press of its repeat pair: the two are sent together.
    static constexpr int kRepeatPairMs = 25;

    explicit KeyboardJog(QWidget *window, QObject *parent = nullptr);
    ~KeyboardJog() override;

    bool isOn() const { return on_; }
    void setOn(bool on);
    // The input made so far has all been handled (a row's event point is over): a release whose
    // repeat press did not come with it was a real one.
    void settlePendingRelease();

signals:
    void onChanged(bool on);
    // timestamp: the key event's, to time the hold as the mouse's events time it.
    void jogKeyPressed(ArmButton button, qint64 timestamp);
    void jogKeyReleased(ArmButton button, qint64 timestamp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PendingRelease {
        ArmButton button;
        int key;
        qint64 timestamp;
    };

    QPointer<QWidget> window_;
    bool on_ = false;
    std::optional<PendingRelease> pending_;
    QTimer *pairTimer_ = nullptr;
};

} // namespace kt540
