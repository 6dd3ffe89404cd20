#pragma once

#include "simulated_board.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kt540::boardsim {

class ArmView;

// The board's window: the arm as it moves, which motors run, each joint's angle and how far it
// stands from where the run began, the last frames received, the board's error state, and the
// two things a person does to a real board: press its stop switch and put the arm back.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // `control` hands one of the loop's control bytes to the board.
    PreviewWindow(const ArmSettings &settings, Clock clock, std::function<void(char)> control,
                  QWidget *parent = nullptr);

    void showView(const BoardView &view);
    ArmView *armView() const { return armView_; }

    // While a motor runs the arm is redrawn this often; at rest nothing is timed at all.
    static constexpr int kFrameIntervalMs = 16;

private:
    void redrawArm();
    void showJoints(const Pose &pose, const std::array<bool, 5> &stalled);

    Clock clock_;
    BoardView view_;
    ArmView *armView_;
    std::array<QLabel *, 5> motorLabels_{};
    std::array<QLabel *, 5> angleLabels_{};
    std::array<QLabel *, 5> homeLabels_{};
    QLabel *framesLabel_;
    QLabel *stateLabel_;
    QPushButton *stopSwitch_;
    QPushButton *startPose_;
    QTimer frameTimer_;
};

} // namespace kt540::boardsim
