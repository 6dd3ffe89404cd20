/*
 * Shows, per joint in the panel's own order, the taught time each way, the net, the line's part
 * and the measured net, with the verdict and line sentences below. refresh reads the program
 * through replayBalance and replayVerdict, using the replay mode and line timing last given to
 * setReplay. balance asks balancingPlan for changes and refusals, shows the refusals and pushes
 * the changes as one BalanceEdit. That edit's redo and undo write the durations and call back into
 * refresh and programEdited. programReplaced clears the refusal and the measured column, which
 * setMeasured otherwise fills on its own.
 */
#include "balance_panel.h"

#include "looks.h"
#include "texts.h"
#include "wrapping_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUndoCommand>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kt540 {

namespace {

// The panel's order of the joints: 指, 手首, 肘, 肩, 土台.
constexpr std::array<Joint, kJointCount> kShownJoints{Joint::Gripper, Joint::Wrist, Joint::Elbow, Joint::Shoulder,
                                                      Joint::Base};

// Gives the joint's row in kShownJoints, which is also the index into text::BalanceJoint, whose
// entries follow the panel's order rather than the Joint values.
std::size_t shownPlace(Joint joint)
{
    return static_cast<std::size_t>(std::find(kShownJoints.begin(), kShownJoints.end(), joint) - kShownJoints.begin());
}

// Rounds to tenths and drops the decimal when the result is whole: 12.34 gives "12.3", 12.96 gives
// "13". Adding 0.0 turns a negative zero into zero, so -0.04 prints "0" rather than "-0".
QString msText(double ms)
{
    const double tenths = std::round(ms * 10.0) / 10.0 + 0.0;
    return QString::number(tenths, 'f', tenths == std::round(tenths) ? 0 : 1);
}

// A plus sign goes before positive figures only: 2.5 gives "+2.5", -1 stays "-1", and anything
// that rounds to zero, such as 0.03, stays "0".
QString signedMsText(double ms)
{
    const QString text = msText(ms);
    return text.startsWith(QLatin1Char('-')) || text == QLatin1String("0") ? text : QLatin1Char('+') + text;
}

// The durations 釣り合わせる sets, and the ones it replaced, as one edit.
class BalanceEdit final : public QUndoCommand {
public:
    // Each row's before value is read from the program when the edit is built, so it must be built
    // before the new durations are written. QUndoStack::push then calls redo, which applies them.
    BalanceEdit(StepProgram &program, const std::vector<DurationChange> &changes, std::function<void(int)> edited)
        : program_(program), edited_(std::move(edited))
    {
        setText(text::t(text::BalanceEditName));
        for (const DurationChange &change : changes)
            rows_.push_back({change.row, program.Steps[static_cast<std::size_t>(change.row)].duration, change.duration});
    }
    void redo() override { apply(false); }
    void undo() override { apply(true); }

private:
    struct Row {
        int row;
        QString before;
        QString after;
    };
    // Writes the before or after duration into every row, then reports the first row changed.
    // rows_ is never empty because balance pushes an edit only when the plan has changes.
    void apply(bool back)
    {
        for (const Row &row : rows_)
            program_.Steps[static_cast<std::size_t>(row.row)].duration = back ? row.before : row.after;
        edited_(rows_.front().row);
    }

    StepProgram &program_;
    std::function<void(int)> edited_;
    std::vector<Row> rows_;
};

} // namespace

// A child widget; program and undo are held by reference and must outlive the panel.
BalancePanel::BalancePanel(StepProgram &program, QUndoStack &undo, QWidget *parent)
    : QWidget(parent), program_(program), undo_(undo)
{
    setObjectName(QStringLiteral("balancePanel"));
    // One face for the words and the figures: with the toolkit's default face the digits
    // after a Japanese word came from the Japanese fallback face and the others from the Latin one.
    QFont face = font();
    face.setFamily(QString::fromUtf8(looks::kFontFamily));
    setFont(face);
    verdict_ = new WrappingLabel(this);
    lineNote_ = new WrappingLabel(this);
    lineBasis_ = new WrappingLabel(this);
    refusal_ = new WrappingLabel(this);
    balanceButton_ = new QPushButton(text::t(text::BalanceButton), this);
    auto *grid = new QGridLayout;
    const QStringList headings{text::t(text::BalanceColumnJoint), text::t(text::BalanceColumnPositive),
                               text::t(text::BalanceColumnNegative), text::t(text::BalanceColumnNet),
                               text::t(text::BalanceColumnLine), text::t(text::BalanceColumnMeasured)};
    // The joint column is left-aligned and every figure column right-aligned, so the digits line
    // up.
    for (int column = 0; column < headings.size(); ++column) {
        auto *heading = new QLabel(headings[column], this);
        heading->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(heading, 0, column);
        headings_[static_cast<std::size_t>(column)] = heading;
    }
    // Row 0 holds the headings, so joint rows start at 1. Column 0 is the joint's name and the
    // five cells after it fill cells_ in order: positive, negative, net, line, measured.
    for (int row = 0; row < kJointCount; ++row) {
        grid->addWidget(new QLabel(text::t(text::BalanceJoint[row][0]), this), row + 1, 0);
        for (int column = 0; column < 5; ++column) {
            QLabel *cell = new QLabel(this);
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(cell, row + 1, column + 1);
            cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = cell;
        }
    }
    verdict_->setObjectName(QStringLiteral("balanceVerdict"));
    lineNote_->setObjectName(QStringLiteral("balanceLine"));
    lineBasis_->setObjectName(QStringLiteral("balanceLineBasis"));
    refusal_->setObjectName(QStringLiteral("balanceRefusal"));
    balanceButton_->setObjectName(QStringLiteral("balanceButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text::t(text::BalanceTitle), this));
    layout->addLayout(grid);
    layout->addWidget(verdict_);
    layout->addWidget(lineNote_);
    layout->addWidget(lineBasis_);
    layout->addWidget(refusal_);
    layout->addWidget(balanceButton_, 0, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    // The refusal line stays hidden until 釣り合わせる meets a joint it cannot balance. Until a pass is
    // measured, the measured column reads as not measured.
    refusal_->hide();
    setMeasured(std::nullopt);
    connect(balanceButton_, &QPushButton::clicked, this, &BalancePanel::balance);
    refresh();
}

void BalancePanel::setReplay(ReplayMode mode, LineTiming line)
{
    mode_ = mode;
    line_ = line;
    refresh();
}

// Rebuilds every figure and sentence from the program as it stands. Nothing is cached, so any
// caller that changed the program only has to call this.
void BalancePanel::refresh()
{
    const ProgramBalance balance = replayBalance(program_, line_, mode_);
    const ReplayVerdict verdict = replayVerdict(program_, balance);
    QStringList drifts, lineParts;
    for (int row = 0; row < kJointCount; ++row) {
        const JointBalance &joint = balance[kShownJoints[static_cast<std::size_t>(row)]];
        const auto names = text::BalanceJoint[row];
        auto &cells = cells_[static_cast<std::size_t>(row)];
        // names[1] and names[2] are the words for the positive and negative way. The same pair
        // chooses the way in the drift sentence.
        cells[0]->setText(text::t(text::BalanceWayTime).arg(text::t(names[1]), msText(joint.positive.taughtMs)));
        cells[1]->setText(text::t(text::BalanceWayTime).arg(text::t(names[2]), msText(joint.negative.taughtMs)));
        cells[2]->setText(signedMsText(joint.taughtNetMs()));
        cells[3]->setText(signedMsText(joint.lineNetMs()));
        const Joint shown = kShownJoints[static_cast<std::size_t>(row)];
        const auto drift = std::find_if(verdict.drifts.begin(), verdict.drifts.end(),
                                        [shown](const JointDrift &d) { return d.joint == shown; });
        // A drift sentence names the way by the sign of netMs: +3 reads as the positive way, by 3.
        // The size is always shown unsigned.
        if (drift != verdict.drifts.end())
            drifts.append(text::t(text::BalanceDrifts)
                              .arg(text::t(names[0]), text::t(names[drift->netMs > 0 ? 1 : 2]),
                                   msText(std::abs(drift->netMs)), cureText(*drift)));
        // Compared as shown text, so a line part that rounds to "0", such as 0.04 ms, is left out
        // of the sentence.
        if (msText(joint.lineNetMs()) != QLatin1String("0"))
            lineParts.append(text::t(text::BalanceLineItem).arg(text::t(names[0]), signedMsText(joint.lineNetMs())));
    }
    verdict_->setText(drifts.isEmpty() ? text::t(text::BalanceComesHome) : drifts.join(QLatin1Char('\n')));
    lineNote_->setText(lineParts.isEmpty() ? text::t(text::BalanceLineNone)
                                           : text::t(text::BalanceLineAdds).arg(lineParts.join(text::t(text::BalanceLineSeparator))));
    // States whether the line's timing was measured or worked out from the board's baud rate. The
    // poll period and stop-code time are shown beside it.
    const QString basis = line_.measured ? text::t(text::BalanceBasisMeasured)
                                         : text::t(text::BalanceBasisWorkedOut).arg(kBoardBaudRate);
    const QString figures = text::t(text::BalanceLineBasis).arg(msText(kReplayPollMs), msText(line_.stopCodeMs), basis);
    // The basis line is hidden whenever the line adds nothing, so lineBasisText is then empty.
    lineBasis_->setText(lineParts.isEmpty() ? QString() : figures);
    lineBasis_->setVisible(!lineParts.isEmpty());
    // The figures also where the teacher points: the column and the sentence about the drift.
    for (QWidget *explained : {static_cast<QWidget *>(headings_[4]), static_cast<QWidget *>(lineNote_)})
        explained->setToolTip(figures);
    // Evening out the taught times may still help where the line's part hides them.
    balanceButton_->setEnabled(!balance.taughtBalanced());
}

// The previous refusal belonged to the old program. Measured nets may be absent, which shows the
// not-measured text.
void BalancePanel::programReplaced(const std::optional<JointNets> &measured)
{
    refusal_->clear();
    refusal_->hide();
    setMeasured(measured);
    refresh();
}

// The nets are indexed by the Joint value, while cells_ rows follow the panel's order. Each row is
// therefore mapped through kShownJoints.
void BalancePanel::setMeasured(const std::optional<JointNets> &nets)
{
    for (int row = 0; row < kJointCount; ++row) {
        const auto joint = static_cast<std::size_t>(kShownJoints[static_cast<std::size_t>(row)]);
        cells_[static_cast<std::size_t>(row)][4]->setText(nets ? signedMsText((*nets)[joint])
                                                              : text::t(text::BalanceNotMeasured));
    }
}

// Uses at(), so a row outside 0 to kJointCount - 1 throws instead of reading past the array.
QString BalancePanel::measuredText(int row) const
{
    return cells_.at(static_cast<std::size_t>(row))[4]->text();
}

QString BalancePanel::verdictText() const
{
    return verdict_->text();
}

QString BalancePanel::lineText() const
{
    return lineNote_->text();
}

QString BalancePanel::lineBasisText() const
{
    return lineBasis_->text();
}

// Rows are shown counting from 1. With no rows to lengthen, the text asks for a new row of that
// way. One row and several rows use different sentences.
QString BalancePanel::lengthenText(const BalancingRefusal &refused)
{
    const auto names = text::BalanceJoint[shownPlace(refused.joint)];
    // A positive shorterSign names the positive way as the one to lengthen.
    const QString way = text::t(names[refused.shorterSign > 0 ? 1 : 2]);
    const QString byMs = msText(refused.lengthenByMs);
    QStringList rows;
    for (const int row : refused.rowsToLengthen)
        rows.append(QString::number(row + 1));
    if (rows.isEmpty())
        return text::t(text::BalanceAddRow).arg(way, byMs);
    return text::t(rows.size() == 1 ? text::BalanceLengthenRow : text::BalanceLengthenRows)
        .arg(way, rows.join(text::t(text::RowListSeparator)), byMs);
}

QString BalancePanel::refusalText(const BalancingRefusal &refused)
{
    return text::t(text::BalanceRefused)
        .arg(text::t(text::BalanceJoint[shownPlace(refused.joint)][0]), QString::number(refused.lastRow + 1),
             lengthenText(refused));
}

// PreciseReplay alone needs no row change. Otherwise the suggested row change, or the lengthening
// text when there is no change, is given. It is joined with precise replay whenever the cure is
// not ChangeRows. Without a change, the drift is expected to carry a refusal.
QString BalancePanel::cureText(const JointDrift &drift)
{
    const bool precise = drift.cure != DriftCure::ChangeRows;
    if (drift.cure == DriftCure::PreciseReplay)
        return text::t(text::BalanceCurePrecise);
    if (drift.change)
        return text::t(precise ? text::BalanceCureRowAndPrecise : text::BalanceCureRow)
            .arg(drift.change->row + 1)
            .arg(drift.change->duration);
    const QString lengthen = lengthenText(*drift.refusal);
    return precise ? text::t(text::BalanceCureLengthenAndPrecise).arg(lengthen) : lengthen;
}

// Each press replaces the earlier refusal text, and the line is hidden when none remain. The push
// applies the changes at once through redo, so refresh and programEdited follow immediately.
void BalancePanel::balance()
{
    const BalancingPlan plan = balancingPlan(program_);
    QStringList refusals;
    for (const BalancingRefusal &refused : plan.refused)
        refusals.append(refusalText(refused));
    refusal_->setText(refusals.join(QLatin1Char('\n')));
    refusal_->setVisible(!refusals.isEmpty());
    if (!plan.changes.empty())
        undo_.push(new BalanceEdit(program_, plan.changes, [this](int firstRow) {
            refresh();
            emit programEdited(firstRow);
        }));
}

} // namespace kt540
