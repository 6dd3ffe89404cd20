#pragma once

#include "motion_codes.h"
#include "pad_layout.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace kt540 {

class GamepadFinder;
class GamepadReader;

// The controllers' presses as the program's: each control's role in its controller's layout
// (remembered per controller) makes it a jog button's press and release, the stop, or the
// program's start (only when allowed, off until chosen). A jog button held by two controls
// (a shoulder button and its trigger) is released when the last of them is let go.
//
// While a role waits to be taught (learn()), the next control pressed on any controller is
// given that role instead of acting; a stop button still stops, and is taken only for the stop.
class GamepadJog : public QObject {
    Q_OBJECT
public:
    // settingsPath: where the layouts and the start choice are kept; empty: nothing is kept.
    GamepadJog(GamepadFinder &finder, QString settingsPath, QObject *parent = nullptr);

    // Whether the operator let the controllers jog (the menu's item), off until chosen.
    static bool rememberedOn(const QString &settingsPath);
    static void rememberOn(const QString &settingsPath, bool on);

    // The controller shown in the layout window: the last one plugged in or pressed.
    GamepadReader *currentController() const { return current_; }
    PadLayout layout() const;
    void restoreStandardLayout();
    void learn(PadRole role);
    void stopLearning();
    std::optional<PadRole> learning() const { return learning_; }

    bool startPlays() const { return startPlays_; }
    void setStartPlays(bool on);

signals:
    void jogPressed(kt540::ArmButton button, qint64 timestamp);
    void jogReleased(kt540::ArmButton button, qint64 timestamp);
    // A jog button's controls were lost (unplugged, events dropped): its release never comes.
    void jogLost(kt540::ArmButton button);
    void stopPressed();
    void playPressed();
    // For the layout window's picture and its list.
    void controlChanged(kt540::PadControl control, bool down);
    void currentControllerChanged();
    void layoutChanged();
    void learningChanged();

private:
    void watch(GamepadReader *reader);
    void pressed(GamepadReader *reader, PadControl control, qint64 timestamp);
    void released(GamepadReader *reader, PadControl control, qint64 timestamp);
    void lost(GamepadReader *reader);
    void makeCurrent(GamepadReader *reader);
    PadLayout &layoutOf(GamepadReader *reader);
    // One control fewer holds the button: true when it was the last.
    bool letGo(ArmButton button);

    QString settingsPath_;
    QPointer<GamepadReader> current_;
    std::map<QString, PadLayout> layouts_; // by controller key
    // Each held control's jog button, as it was when pressed: a layout changed meanwhile does
    // not change which button its release lets go.
    std::map<std::pair<const GamepadReader *, PadControl>, ArmButton> holding_;
    std::map<ArmButton, int> holders_;
    std::optional<PadRole> learning_;
    bool startPlays_ = false;
};

} // namespace kt540
