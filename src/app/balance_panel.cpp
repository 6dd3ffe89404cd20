#include "balance_panel.h"

#include "texts.h"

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

QString msText(double ms)
{
    const double tenths = std::round(ms * 10.0) / 10.0 + 0.0;
    return QString::number(tenths, 'f', tenths == std::round(tenths) ? 0 : 1);
}

QString signedMsText(double ms)
{
    const QString text = msText(ms);
    return text.startsWith(QLatin1Char('-')) || text == QLatin1String("0") ? text : QLatin1Char('+') + text;
}

// The durations 釣り合わせる sets, and the ones it replaced, as one edit.
class BalanceEdit final : public QUndoCommand {
public:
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

BalancePanel::BalancePanel(StepProgram &program, QUndoStack &undo, QWidget *parent)
    : QWidget(parent), program_(program), undo_(undo), verdict_(new QLabel(this)), lineNote_(new QLabel(this)),
      lineBasis_(new QLabel(this)), refusal_(new QLabel(this)), balanceButton_(new QPushButton(text::t(text::BalanceButton), this))
{
    setObjectName(QStringLiteral("balancePanel"));
    auto *grid = new QGridLayout;
    const QStringList headings{text::t(text::BalanceColumnJoint), QString(), QString(),
                               text::t(text::BalanceColumnNet), text::t(text::BalanceColumnLine),
                               text::t(text::BalanceColumnMeasured)};
    for (int column = 0; column < headings.size(); ++column)
        grid->addWidget(new QLabel(headings[column], this), 0, column);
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
    for (QLabel *label : {verdict_, lineNote_, lineBasis_, refusal_}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text::t(text::BalanceTitle), this));
    layout->addLayout(grid);
    layout->addWidget(verdict_);
    layout->addWidget(lineNote_);
    layout->addWidget(lineBasis_);
    layout->addWidget(refusal_);
    layout->addWidget(balanceButton_, 0, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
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

void BalancePanel::refresh()
{
    const ProgramBalance balance = replayBalance(program_, line_, mode_);
    QStringList drifts, lineParts;
    for (int row = 0; row < kJointCount; ++row) {
        const JointBalance &joint = balance[kShownJoints[static_cast<std::size_t>(row)]];
        const auto names = text::BalanceJoint[row];
        auto &cells = cells_[static_cast<std::size_t>(row)];
        cells[0]->setText(text::t(text::BalanceWayTime).arg(text::t(names[1]), msText(joint.positive.taughtMs)));
        cells[1]->setText(text::t(text::BalanceWayTime).arg(text::t(names[2]), msText(joint.negative.taughtMs)));
        cells[2]->setText(signedMsText(joint.taughtNetMs()));
        cells[3]->setText(signedMsText(joint.lineNetMs()));
        if (!joint.taughtBalanced()) {
            const double net = joint.taughtNetMs();
            drifts.append(text::t(text::BalanceDrifts)
                              .arg(text::t(names[0]), text::t(names[net > 0 ? 1 : 2]), msText(std::abs(net))));
        }
        if (msText(joint.lineNetMs()) != QLatin1String("0"))
            lineParts.append(text::t(text::BalanceLineItem).arg(text::t(names[0]), signedMsText(joint.lineNetMs())));
    }
    verdict_->setText(drifts.isEmpty() ? text::t(text::BalanceComesHome) : drifts.join(QLatin1Char('\n')));
    lineNote_->setText(lineParts.isEmpty() ? text::t(text::BalanceLineNone)
                                           : text::t(text::BalanceLineAdds).arg(lineParts.join(QStringLiteral("、"))));
    const QString basis = line_.measured ? text::t(text::BalanceBasisMeasured)
                                         : text::t(text::BalanceBasisWorkedOut).arg(kBoardBaudRate);
    lineBasis_->setText(lineParts.isEmpty() ? QString()
                                            : text::t(text::BalanceLineBasis).arg(msText(line_.stopCodeMs), basis));
    lineBasis_->setVisible(!lineParts.isEmpty());
    balanceButton_->setEnabled(!drifts.isEmpty());
}

void BalancePanel::setMeasured(const std::optional<JointNets> &nets)
{
    for (int row = 0; row < kJointCount; ++row) {
        const auto joint = static_cast<std::size_t>(kShownJoints[static_cast<std::size_t>(row)]);
        cells_[static_cast<std::size_t>(row)][4]->setText(nets ? signedMsText((*nets)[joint])
                                                              : text::t(text::BalanceNotMeasured));
    }
}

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

void BalancePanel::balance()
{
    const BalancingPlan plan = balancingPlan(program_);
    const ProgramBalance taught = replayBalance(program_, LineTiming{}, ReplayMode::Precise);
    QStringList refusals;
    for (const Joint refused : plan.refused) {
        const auto shown = std::find(kShownJoints.begin(), kShownJoints.end(), refused) - kShownJoints.begin();
        const JointBalance &joint = taught[refused];
        refusals.append(text::t(text::BalanceRefused)
                            .arg(text::t(text::BalanceJoint[shown][0]))
                            .arg(std::max(joint.positive.lastRow, joint.negative.lastRow) + 1));
    }
    refusal_->setText(refusals.join(QLatin1Char('\n')));
    refusal_->setVisible(!refusals.isEmpty());
    if (!plan.changes.empty())
        undo_.push(new BalanceEdit(program_, plan.changes, [this](int firstRow) {
            refresh();
            emit programEdited(firstRow);
        }));
}

} // namespace kt540
