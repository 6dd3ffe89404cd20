#pragma once

#include "joint_travel.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kt540 {

class ArmEngine;

// 関節の可動範囲: each joint's travel as numbers the teacher can change, and its guided
// measurement. The teacher drives the joint with the main window's buttons while this window
// stays open beside it; the engine tells of each drive that ended, and the window follows the
// stages. While a joint is measured the limits are off, so the old figures cannot stop it
// before its end.
class TravelDialog : public QWidget {
    Q_OBJECT
public:
    struct Keeping {
        std::function<void(const ArmTravel &)> travel; // into the settings, for this board
        std::function<void(const TravelLimits &)> limits;
        std::function<void(const QString &)> log; // the main window's log
    };
    TravelDialog(ArmEngine &engine, Keeping keeping, QWidget *parent = nullptr);

    void open();
    // The joint being measured, if any, and what the window asks the teacher to do now.
    std::optional<Joint> measuring() const;
    QString instruction() const;

    // The figures as shown, by Joint, for those who read them out.
    QSpinBox *positiveBox(Joint joint) const { return rows_[index(joint)].positive; }
    QSpinBox *negativeBox(Joint joint) const { return rows_[index(joint)].negative; }
    QDoubleSpinBox *startBox(Joint joint) const { return rows_[index(joint)].start; }
    QPushButton *measureButton(Joint joint) const { return rows_[index(joint)].measure; }
    QPushButton *finishButton() const { return finish_; }
    QPushButton *abandonButton() const { return abandon_; }
    QSpinBox *marginBox() const { return margin_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static std::size_t index(Joint joint) { return static_cast<std::size_t>(joint); }
    void showTravel();
    void edited(Joint joint);
    void startMeasuring(Joint joint);
    void driveEnded(Joint joint, int sign, double ms);
    void finishMeasuring();
    void endMeasuring();
    void showStage();

    ArmEngine &engine_;
    Keeping keeping_;
    struct Row {
        QSpinBox *positive = nullptr;
        QSpinBox *negative = nullptr;
        QDoubleSpinBox *start = nullptr;
        QPushButton *measure = nullptr;
    };
    std::array<Row, kJointCount> rows_{};
    QSpinBox *margin_ = nullptr;
    QLabel *stage_ = nullptr;
    QPushButton *finish_ = nullptr;
    QPushButton *abandon_ = nullptr;
    std::optional<TravelMeasurement> measurement_;
    std::optional<TravelLimits> limitsBefore_; // the teacher's limits, while a measurement holds them off
    bool showing_ = false; // the boxes are being filled in, not edited
};

} // namespace kt540
