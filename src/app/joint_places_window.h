#pragma once

#include "replay_balance.h"

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QProgressBar;

namespace kt540 {

class ArmEngine;

// 関節の位置: where each joint stands, live, as one bar per joint between its two ends named
// beside it, and as words a screen reader reads (the bar's name, its ends, its value). A joint
// whose travel is not measured shows the net time driven since the start pose instead.
class JointPlacesWindow : public QWidget {
    Q_OBJECT
public:
    explicit JointPlacesWindow(ArmEngine &engine, QWidget *parent = nullptr);

    void open();
    void refresh();

    QProgressBar *bar(Joint joint) const { return rows_[static_cast<std::size_t>(joint)].bar; }
    // What the joint's line says in words.
    QString placeText(Joint joint) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ArmEngine &engine_;
    struct Row {
        QProgressBar *bar = nullptr;
        QLabel *negativeEnd = nullptr;
        QLabel *positiveEnd = nullptr;
        QLabel *words = nullptr;
    };
    std::array<Row, kJointCount> rows_{};
    // A joint moves between two writes: shown afresh while the window is open.
    QTimer live_;
};

} // namespace kt540
