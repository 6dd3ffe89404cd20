#pragma once

#include "motion_ledger.h"
#include "replay_balance.h"
#include "serial_line.h"
#include "step_program.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QUndoStack;

namespace kt540 {

class WrappingLabel;

// Whether a taught program comes home when repeated: per joint the taught time each way in one
// pass and the net, a verdict in words for the replay chosen (which joint drifts, by how much, and
// what removes it), and apart from it what the replay adds on the line.
// 釣り合わせる gives each unbalanced joint's last row the difference, as one undoable edit.
class BalancePanel : public QWidget {
    Q_OBJECT
public:
    // The program is read, and changed by 釣り合わせる, in place; the undo stack takes the edit.
    BalancePanel(StepProgram &program, QUndoStack &undo, QWidget *parent = nullptr);

    // What the line adds is shown for this replay on this line, with what its timing came from.
    void setReplay(ReplayMode mode, LineTiming line);
    // Shows the program as it is now.
    void refresh();
    // Another program took the place of the one shown: what was said of that one goes.
    void programReplaced(const std::optional<JointNets> &measured);
    // The nets measured on the line over the last whole pass; nothing before one was played.
    void setMeasured(const std::optional<JointNets> &nets);

    // The texts as shown, for those who read them out.
    QString verdictText() const;
    QString lineText() const;
    // What the line's part was worked out from; empty while the line adds nothing.
    QString lineBasisText() const;
    // The measured net of the joint as shown, in the panel's order (指, 手首, 肘, 肩, 土台).
    QString measuredText(int row) const;

signals:
    // 釣り合わせる changed rows, or its edit was undone or redone; the first row it changes.
    void programEdited(int firstRow);

private:
    void balance();
    static QString refusalText(const BalancingRefusal &refused);
    // What the teacher can do instead of 釣り合わせる: lengthen the rows of the way driven less.
    static QString lengthenText(const BalancingRefusal &refused);
    static QString cureText(const JointDrift &drift);

    StepProgram &program_;
    QUndoStack &undo_;
    ReplayMode mode_ = ReplayMode::Plain;
    LineTiming line_ = LineTiming::atBaud(kBoardBaudRate);
    // Each way, the net, the line's part, the measured net.
    std::array<std::array<QLabel *, 5>, kJointCount> cells_{};
    std::array<QLabel *, 6> headings_{};
    WrappingLabel *verdict_;
    WrappingLabel *lineNote_;
    WrappingLabel *lineBasis_;
    WrappingLabel *refusal_;
    QPushButton *balanceButton_;
};

} // namespace kt540
