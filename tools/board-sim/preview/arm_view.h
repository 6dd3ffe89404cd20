#pragma once

#include "arm_model.h"

#include <QWidget>

namespace kt540::boardsim {

// The arm drawn from the side as the main window's arm picture draws it (white ground, grey
// body, black outlines, white axles), with the joints at the given angles, and a small top
// view beside it for the base's turn.
class ArmView : public QWidget {
    Q_OBJECT
public:
    explicit ArmView(const ArmSettings &settings, QWidget *parent = nullptr);

    void setPose(const Pose &pose, const std::array<bool, 5> &stalled);
    // Paint events handled so far; the benchmark counts frames with it.
    long long framesPainted() const { return framesPainted_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSideView(QPainter &painter) const;
    void paintPedestal(QPainter &painter) const;
    void paintForearm(QPainter &painter) const;
    void paintGripper(QPainter &painter) const;
    void paintTopView(QPainter &painter, const QRectF &area) const;
    void paintAxle(QPainter &painter, QPointF centre, double radius, bool stalled) const;

    ArmSettings settings_;
    Pose pose_;
    std::array<bool, 5> stalled_{};
    long long framesPainted_ = 0;
};

} // namespace kt540::boardsim
