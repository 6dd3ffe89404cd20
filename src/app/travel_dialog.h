#pragma once

#include "joint_travel.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt540 {

class ArmEngine;

// 関節の可動範囲: each joint's travel as numbers the teacher can change, and its guided
// measurement. The teacher drives the joint with the main window's buttons while this window
// stays open beside it; the engine tells of each drive that ended, and the window follows the
// stages. While a joint is measured the limits are off, so the old figures cannot stop it
// before its end. What is typed or measured takes effect on 確定 only; やめる puts back what
// was in effect.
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
    // Why 確定 took nothing, when a typed figure could not be used; empty otherwise.
    QString refusal() const;

    // The figures as shown, by Joint, for those who read them out.
    QLineEdit *positiveBox(Joint joint) const { return rows_[index(joint)].positive; }
    QLineEdit *negativeBox(Joint joint) const { return rows_[index(joint)].negative; }
    QLineEdit *startBox(Joint joint) const { return rows_[index(joint)].start; }
    QPushButton *measureButton(Joint joint) const { return rows_[index(joint)].measure; }
    QPushButton *finishButton() const { return finish_; }
    QPushButton *abandonButton() const { return abandon_; }
    QLineEdit *marginBox() const { return margin_; }
    // The question put when a measurement's two ways are far apart, and its answers.
    QWidget *doubt() const { return doubt_; }
    QPushButton *useDoubtedButton() const { return useDoubted_; }
    QPushButton *measureAgainButton() const { return measureAgain_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Row {
        QLineEdit *positive = nullptr;
        QLineEdit *negative = nullptr;
        QLineEdit *start = nullptr;
        QPushButton *measure = nullptr;
    };
    // What the boxes say, once every one of them reads right.
    struct Typed {
        ArmTravel travel{};
        double marginShare = 0;
    };

    static std::size_t index(Joint joint) { return static_cast<std::size_t>(joint); }
    Row makeRow(Joint joint);
    QLineEdit *makeBox(const QString &name);
    // Fills the boxes with what is in effect; boxes the teacher changed keep their text unless
    // everything is put back.
    void showTravel(bool putBack);
    void startMeasuring(Joint joint);
    void driveEnded(Joint joint, int sign, double ms);
    void confirm();
    std::optional<Typed> readBoxes();
    void refuse(QLineEdit *box, const QString &reason);
    void apply(const Typed &typed, std::optional<Joint> measured);
    void askAboutMeasurement(const Typed &typed);
    void putBack();
    void endMeasuring();
    void showStage();
    void updateButtons();
    bool anyBoxChanged() const;

    ArmEngine &engine_;
    Keeping keeping_;
    std::array<Row, kJointCount> rows_{};
    QLineEdit *margin_ = nullptr;
    QLabel *stage_ = nullptr;
    QLabel *reason_ = nullptr;
    QWidget *doubt_ = nullptr;
    QLabel *doubtText_ = nullptr;
    QPushButton *useDoubted_ = nullptr;
    QPushButton *measureAgain_ = nullptr;
    QPushButton *finish_ = nullptr;
    QPushButton *abandon_ = nullptr;
    std::optional<TravelMeasurement> measurement_;
    std::optional<Typed> doubted_; // what 確定 would take, held while the question is open
    std::optional<TravelLimits> limitsBefore_; // the teacher's limits, while a measurement holds them off
};

} // namespace kt540
