#pragma once

#include "pad_controls.h"
#include "pad_layout.h"

#include <QWidget>
#include <array>
#include <set>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kt540 {

class GamepadJog;

// ゲームパッドの割り当て: what each button and stick of the controller in hand does, with a live
// picture of what is held (the row of each role whose control is held is lit, and a line names
// the controls held). 割り当てる then a press on the controller gives that control the row's
// role, remembered for this controller. Whether Start plays the program is chosen here, off until
// chosen. A window beside the main window, never modal: while it has the focus nothing jogs.
class GamepadLayoutWindow : public QWidget {
    Q_OBJECT
public:
    GamepadLayoutWindow(GamepadJog &jog, QWidget *parent = nullptr);

    QLabel *controllerLabel() const { return controller_; }
    QLabel *controlsLabel(PadRole role) const { return rows_[index(role)].controls; }
    QPushButton *assignButton(PadRole role) const { return rows_[index(role)].assign; }
    QLabel *heldLabel() const { return held_; }
    QCheckBox *startPlaysBox() const { return startPlays_; }
    QPushButton *standardButton() const { return standard_; }
    // Lit: one of the role's controls is held now.
    bool isLit(PadRole role) const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    static std::size_t index(PadRole role) { return static_cast<std::size_t>(role); }
    void showController();
    void showLayout();
    void showHeld();
    void controlChanged(PadControl control, bool down);

    struct Row {
        QLabel *role = nullptr;
        QLabel *controls = nullptr;
        QPushButton *assign = nullptr;
    };

    GamepadJog &jog_;
    QLabel *controller_ = nullptr;
    std::array<Row, kPadRoleCount> rows_{};
    QLabel *held_ = nullptr;
    QCheckBox *startPlays_ = nullptr;
    QPushButton *standard_ = nullptr;
    std::set<PadControl> heldNow_;
};

} // namespace kt540
