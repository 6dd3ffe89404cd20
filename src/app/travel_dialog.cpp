/*
 * A tool window where the teacher types, or measures on the arm, how long each joint takes end to
 * end in each way, where the start pose lies between the ends, and the margin of the travel
 * limits. Typed text stays in the boxes until confirm runs every edited box through readBoxes,
 * which refuses the first bad one. apply then hands the changed figures to ArmEngine and to the
 * keeping callbacks. A measurement switches the engine's limits off and saves them in
 * limitsBefore_, feeds each ended drive to TravelMeasurement, and gets the saved limits back in
 * endMeasuring. A result whose two ways disagree waits in doubted_ until the teacher uses it or
 * measures again.
 */
#include "travel_dialog.h"

#include "arm_engine.h"
#include "texts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kt540 {

namespace {

// The rows in the order the other windows list the joints: 指, 手首, 肘, 肩, 土台.
constexpr std::array<Joint, kJointCount> kShownOrder{Joint::Gripper, Joint::Wrist, Joint::Elbow, Joint::Shoulder,
                                                     Joint::Base};

// Column 0 of the joint's TravelJoint entry.
QString jointName(Joint joint)
{
    return text::t(text::TravelJoint[static_cast<std::size_t>(joint)][0]);
}

// Column 1 for a positive sign and column 2 for any other, so a sign of 0 names the negative end.
QString endName(Joint joint, int sign)
{
    return text::t(text::TravelJoint[static_cast<std::size_t>(joint)][sign > 0 ? 1 : 2]);
}

// A way as the joint's jog buttons name it: 上, 下, 開, 閉, 右, 左.
QString wayName(Joint joint, int sign)
{
    // Taken as UTF-8 straight from the table, without text::t: index 0 for a positive sign, 1
    // otherwise.
    return QString::fromUtf8(text::TravelWay[static_cast<std::size_t>(joint)][sign > 0 ? 0 : 1]);
}

// 600000 ms is ten minutes; a larger figure is refused, not clipped.
constexpr int kMaxTimeMs = 600000;
constexpr int kMaxMarginPercent = 45;

// What a box holds, read as a person means it: full-width digits are digits, spaces around are none.
QString typedIn(const QLineEdit *box)
{
    // NFKC turns full-width digits and a full-width point into ASCII, e.g. "１２００" into "1200",
    // before the surrounding spaces are trimmed.
    return box->text().normalized(QString::NormalizationForm_KC).trimmed();
}

bool matches(const QString &text, const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

// A time end to end: whole milliseconds; an empty box is a way not measured.
std::optional<double> timeIn(const QLineEdit *box)
{
    const QString text = typedIn(box);
    // An empty box gives 0, the engine's figure for a way not measured, not a refusal.
    if (text.isEmpty())
        return 0.0;
    // At most nine digits, so toInt cannot overflow, and no more than kMaxTimeMs: "600000" passes,
    // while "600001" and "12.5" are refused.
    if (!matches(text, "^[0-9]{1,9}$") || text.toInt() > kMaxTimeMs)
        return std::nullopt;
    return double(text.toInt());
}

// The start pose's place in percent, with a tenth at most, as the box shows it.
std::optional<double> percentIn(const QLineEdit *box)
{
    const QString text = typedIn(box);
    // One to three digits with at most one decimal, no more than 100: "37.5" gives 37.5, while
    // "100.5", "5.25" and an empty box are refused.
    if (!matches(text, "^[0-9]{1,3}(\\.[0-9])?$") || text.toDouble() > 100)
        return std::nullopt;
    return text.toDouble();
}

std::optional<int> marginIn(const QLineEdit *box)
{
    const QString text = typedIn(box);
    // "7" gives 7; "46" and an empty box are refused.
    if (!matches(text, "^[0-9]{1,2}$") || text.toInt() > kMaxMarginPercent)
        return std::nullopt;
    return text.toInt();
}

QString timeText(double ms)
{
    // 0 is no figure: the box stays empty and says 未測定.
    return ms > 0 ? QString::number(std::lround(ms)) : QString();
}

bool sameTravel(const ArmTravel &a, const ArmTravel &b)
{
    // Every joint's three figures are compared exactly, with no tolerance; apply relies on this to
    // skip setTravel and the keeping callback when nothing differs.
    return std::equal(a.begin(), a.end(), b.begin(), [](const JointTravel &x, const JointTravel &y) {
        return x.positiveMs == y.positiveMs && x.negativeMs == y.negativeMs && x.startShare == y.startShare;
    });
}

} // namespace

TravelDialog::TravelDialog(ArmEngine &engine, Keeping keeping, QWidget *parent)
    : QWidget(parent, Qt::Tool), engine_(engine), keeping_(std::move(keeping))
{
    setObjectName(QStringLiteral("travelDialog"));
    setWindowTitle(text::t(text::TravelTitle));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(text::t(text::TravelIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Columns: the joint; each way's label and time; the start pose's end and share; 測る.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(text::t(text::TravelColumnJoint), this), 0, 0);
    grid->addWidget(new QLabel(text::t(text::TravelColumnTimes), this), 0, 1, 1, 4);
    grid->addWidget(new QLabel(text::t(text::TravelColumnStart), this), 0, 5, 1, 2);
    // Grid rows follow kShownOrder, but rows_ is indexed by the joint's own index, so showTravel
    // and readBoxes find a joint's boxes whatever order they are shown in.
    for (int shown = 0; shown < kJointCount; ++shown) {
        const Joint joint = kShownOrder[static_cast<std::size_t>(shown)];
        const Row row = rows_[index(joint)] = makeRow(joint);
        const auto labelFor = [this](const QString &caption, QLineEdit *box) {
            auto *label = new QLabel(caption, this);
            label->setBuddy(box);
            return label;
        };
        grid->addWidget(new QLabel(jointName(joint), this), shown + 1, 0);
        grid->addWidget(labelFor(text::t(text::TravelWayLabel).arg(wayName(joint, +1)), row.positive), shown + 1, 1);
        grid->addWidget(row.positive, shown + 1, 2);
        grid->addWidget(labelFor(text::t(text::TravelWayLabel).arg(wayName(joint, -1)), row.negative), shown + 1, 3);
        grid->addWidget(row.negative, shown + 1, 4);
        grid->addWidget(labelFor(text::t(text::TravelStartFrom).arg(endName(joint, -1)), row.start), shown + 1, 5);
        grid->addWidget(row.start, shown + 1, 6);
        grid->addWidget(row.measure, shown + 1, 7);
    }
    layout->addLayout(grid);

    auto *marginRow = new QHBoxLayout;
    auto *marginLabel = new QLabel(text::t(text::TravelMarginLabel), this);
    margin_ = makeBox(text::t(text::TravelMarginLabel));
    margin_->setObjectName(QStringLiteral("travelMargin"));
    margin_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    marginLabel->setBuddy(margin_);
    marginRow->addWidget(marginLabel);
    marginRow->addWidget(margin_);
    marginRow->addStretch();
    layout->addLayout(marginRow);

    reason_ = new QLabel(this);
    reason_->setObjectName(QStringLiteral("travelReason"));
    reason_->setWordWrap(true);
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(reason_);
    stage_ = new QLabel(this);
    stage_->setObjectName(QStringLiteral("travelStage"));
    stage_->setWordWrap(true);
    layout->addWidget(stage_);

    // Asked in the window itself: the teacher may look at the arm, or drive it, before answering.
    doubt_ = new QWidget(this);
    doubt_->setObjectName(QStringLiteral("travelDoubt"));
    auto *doubtLayout = new QVBoxLayout(doubt_);
    doubtLayout->setContentsMargins(0, 0, 0, 0);
    doubtText_ = new QLabel(doubt_);
    doubtText_->setWordWrap(true);
    doubtLayout->addWidget(doubtText_);
    auto *doubtButtons = new QHBoxLayout;
    useDoubted_ = new QPushButton(text::t(text::TravelDoubtUse), doubt_);
    measureAgain_ = new QPushButton(text::t(text::TravelDoubtAgain), doubt_);
    doubtButtons->addStretch();
    doubtButtons->addWidget(useDoubted_);
    doubtButtons->addWidget(measureAgain_);
    doubtLayout->addLayout(doubtButtons);
    doubt_->hide();
    layout->addWidget(doubt_);
    // doubted_ is emptied before apply runs, so apply's showStage finds nothing asked and hides
    // the panel.
    connect(useDoubted_, &QPushButton::clicked, this, [this] {
        if (doubted_ && measurement_)
            apply(*std::exchange(doubted_, std::nullopt), measurement_->joint());
    });
    // startMeasuring drops the doubt and the unfinished measurement and puts the saved limits back
    // before switching them off again.
    connect(measureAgain_, &QPushButton::clicked, this, [this] {
        if (measurement_)
            startMeasuring(measurement_->joint());
    });

    auto *buttons = new QHBoxLayout;
    finish_ = new QPushButton(text::t(text::TravelFinishButton), this);
    abandon_ = new QPushButton(text::t(text::TravelAbandonButton), this);
    auto *close = new QPushButton(text::t(text::TravelCloseButton), this);
    connect(finish_, &QPushButton::clicked, this, &TravelDialog::confirm);
    connect(abandon_, &QPushButton::clicked, this, &TravelDialog::putBack);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addStretch();
    buttons->addWidget(finish_);
    buttons->addWidget(abandon_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // A travel change made elsewhere refreshes only the boxes the teacher has not edited;
    // showTravel(true) below fills every box at the start.
    connect(&engine_, &ArmEngine::driveEnded, this, &TravelDialog::driveEnded);
    connect(&engine_, &ArmEngine::travelChanged, this, [this] { showTravel(false); });
    showTravel(true);
    showStage();
}

QLineEdit *TravelDialog::makeBox(const QString &name)
{
    // A plain line, not a spin box: what is typed stays as typed until 確定 takes it or says why not.
    auto *box = new QLineEdit(this);
    box->setAlignment(Qt::AlignRight);
    box->setAccessibleName(name);
    // textEdited fires on typing only, not on setText, so refreshing a box does not count as an
    // edit.
    connect(box, &QLineEdit::textEdited, this, &TravelDialog::updateButtons);
    // Enter in any box confirms, as the finish button does; confirm itself checks the same
    // conditions that disable the button.
    connect(box, &QLineEdit::returnPressed, this, &TravelDialog::confirm);
    return box;
}

TravelDialog::Row TravelDialog::makeRow(Joint joint)
{
    Row row;
    row.positive = makeBox(text::t(text::TravelTimeName).arg(jointName(joint), wayName(joint, +1)));
    row.negative = makeBox(text::t(text::TravelTimeName).arg(jointName(joint), wayName(joint, -1)));
    row.positive->setPlaceholderText(text::t(text::TravelNotMeasured));
    row.negative->setPlaceholderText(text::t(text::TravelNotMeasured));
    row.start = makeBox(text::t(text::TravelStartName).arg(jointName(joint), endName(joint, -1)));
    row.measure = new QPushButton(text::t(text::TravelMeasureButton), this);
    row.measure->setAccessibleName(jointName(joint) + QLatin1Char(' ') + text::t(text::TravelMeasureButton));
    connect(row.measure, &QPushButton::clicked, this, [this, joint] { startMeasuring(joint); });
    return row;
}

void TravelDialog::open()
{
    show();
    raise();
    activateWindow();
}

std::optional<Joint> TravelDialog::measuring() const
{
    if (!measurement_)
        return std::nullopt;
    return measurement_->joint();
}

QString TravelDialog::instruction() const
{
    return stage_->text();
}

QString TravelDialog::refusal() const
{
    return reason_->text();
}

void TravelDialog::closeEvent(QCloseEvent *event)
{
    // Closed unconfirmed, nothing typed or measured is taken; the limits come back.
    putBack();
    event->accept();
}

void TravelDialog::showTravel(bool putBack)
{
    const auto show = [putBack](QLineEdit *box, const QString &text) {
        // With putBack every box is overwritten; otherwise an edited box keeps its text, e.g. a
        // half-typed "15" survives a travel change made elsewhere.
        if (putBack || !box->isModified())
            box->setText(text); // and no longer counts as changed
    };
    for (int i = 0; i < kJointCount; ++i) {
        const JointTravel &travel = engine_.travel()[static_cast<std::size_t>(i)];
        const Row &row = rows_[static_cast<std::size_t>(i)];
        show(row.positive, timeText(travel.positiveMs));
        show(row.negative, timeText(travel.negativeMs));
        // The share is shown as a percent with one decimal: 0.375 shows "37.5", which percentIn
        // reads back.
        show(row.start, QString::number(travel.startShare * 100, 'f', 1));
    }
    // The limits held off for a measurement are not the teacher's: the margin shown is theirs.
    const TravelLimits limits = limitsBefore_.value_or(engine_.travelLimits());
    // Rounded to a whole percent, as marginIn reads it: 0.1 shows "10", 0.125 shows "13".
    show(margin_, QString::number(std::lround(limits.marginShare * 100)));
    updateButtons();
}

std::optional<TravelDialog::Typed> TravelDialog::readBoxes()
{
    // A box left alone keeps the figure in effect, not its rounded text.
    Typed typed{engine_.travel(), limitsBefore_.value_or(engine_.travelLimits()).marginShare};
    // The boxes are checked in shown order, so when several are wrong the refusal names the first
    // one down the window.
    for (const Joint joint : kShownOrder) {
        const Row &row = rows_[index(joint)];
        JointTravel &travel = typed.travel[index(joint)];
        for (const int sign : {+1, -1}) {
            QLineEdit *box = sign > 0 ? row.positive : row.negative;
            // An untouched box keeps the engine's exact figure, e.g. 1234.6 ms, though the box
            // shows "1235".
            if (!box->isModified())
                continue;
            const std::optional<double> ms = timeIn(box);
            if (!ms) {
                refuse(box, text::t(text::TravelTimeRefused).arg(jointName(joint), wayName(joint, sign), box->text()));
                return std::nullopt;
            }
            (sign > 0 ? travel.positiveMs : travel.negativeMs) = *ms;
        }
        // Both ways are measured or neither: a positive time of 1200 with an empty negative box
        // (0) is refused, and the focus goes to the empty box.
        if ((travel.positiveMs > 0) != (travel.negativeMs > 0)) {
            refuse(travel.positiveMs > 0 ? row.negative : row.positive,
                   text::t(text::TravelOneWayOnly).arg(jointName(joint)));
            return std::nullopt;
        }
        if (row.start->isModified()) {
            const std::optional<double> percent = percentIn(row.start);
            if (!percent) {
                refuse(row.start, text::t(text::TravelStartRefused).arg(jointName(joint), row.start->text()));
                return std::nullopt;
            }
            travel.startShare = *percent / 100;
        }
    }
    if (margin_->isModified()) {
        const std::optional<int> percent = marginIn(margin_);
        if (!percent) {
            refuse(margin_, text::t(text::TravelMarginRefused).arg(margin_->text()));
            return std::nullopt;
        }
        // "10" becomes 0.1; dividing by 100.0 keeps the result from being the integer 0.
        typed.marginShare = *percent / 100.0;
    }
    return typed;
}

void TravelDialog::refuse(QLineEdit *box, const QString &reason)
{
    reason_->setText(reason);
    // The refused text stays in the box, selected, so typing replaces it at once.
    box->setFocus();
    box->selectAll();
}

void TravelDialog::confirm()
{
    // Nothing happens while the doubt is asked or while a measurement has no result yet;
    // updateButtons disables the finish button in the same cases.
    if (doubted_ || (measurement_ && !measurement_->result()))
        return;
    std::optional<Typed> typed = readBoxes();
    if (!typed)
        return;
    reason_->clear();
    if (!measurement_) {
        apply(*typed, std::nullopt);
        return;
    }
    const JointTravel measured = *measurement_->result();
    // The measured figures replace whatever was typed for that joint; the other joints keep their
    // typed figures.
    typed->travel[index(measurement_->joint())] = measured;
    if (waysDisagree(measured)) {
        askAboutMeasurement(*typed);
        return;
    }
    apply(*typed, measurement_->joint());
}

void TravelDialog::askAboutMeasurement(const Typed &typed)
{
    const Joint joint = measurement_->joint();
    const JointTravel &measured = typed.travel[index(joint)];
    doubtText_->setText(text::t(text::TravelDoubt)
                            .arg(jointName(joint), wayName(joint, +1))
                            .arg(std::lround(measured.positiveMs))
                            .arg(wayName(joint, -1))
                            .arg(std::lround(measured.negativeMs)));
    // All the figures are kept, not only the measured joint's, so the use button applies exactly
    // what confirm would have applied.
    doubted_ = typed;
    updateButtons();
}

void TravelDialog::apply(const Typed &typed, std::optional<Joint> measured)
{
    // Ending the measurement first puts the teacher's limits back in the engine, so the margin
    // below is compared with and written into them, not into the switched-off copy.
    endMeasuring();
    const bool travelChanged = !sameTravel(typed.travel, engine_.travel());
    const bool marginChanged = typed.marginShare != engine_.travelLimits().marginShare;
    if (travelChanged)
        engine_.setTravel(typed.travel);
    // Only the margin is replaced; enabled and the rest of the limits stay as the engine holds
    // them.
    if (marginChanged) {
        TravelLimits limits = engine_.travelLimits();
        limits.marginShare = typed.marginShare;
        engine_.setTravelLimits(limits);
        if (keeping_.limits)
            keeping_.limits(limits);
    }
    // The teacher has brought the measured joint back to the start pose: every drive counts from there.
    if (measured)
        engine_.armAtStartPose();
    if (travelChanged && keeping_.travel)
        keeping_.travel(typed.travel);
    if (measured && keeping_.log) {
        const JointTravel &travel = typed.travel[index(*measured)];
        keeping_.log(text::t(text::TravelMeasuredLog)
                         .arg(jointName(*measured), wayName(*measured, +1))
                         .arg(std::lround(travel.positiveMs))
                         .arg(wayName(*measured, -1))
                         .arg(std::lround(travel.negativeMs))
                         .arg(endName(*measured, -1))
                         .arg(travel.startShare * 100, 0, 'f', 1));
    }
    // Every box is refilled and no longer counts as edited; with no measurement left, the finish
    // and abandon buttons disable.
    showTravel(true);
}

void TravelDialog::putBack()
{
    doubted_.reset();
    endMeasuring();
    reason_->clear();
    showTravel(true);
}

void TravelDialog::startMeasuring(Joint joint)
{
    doubted_.reset();
    // Any earlier measurement is ended first so its saved limits come back; otherwise
    // limitsBefore_ below would capture the switched-off copy.
    endMeasuring();
    measurement_.emplace(joint);
    // The old figures must not stop the joint before the end it is driven to.
    TravelLimits off = engine_.travelLimits();
    off.enabled = false;
    limitsBefore_ = engine_.travelLimits();
    engine_.setTravelLimits(off);
    showStage();
}

void TravelDialog::driveEnded(Joint joint, int sign, double ms)
{
    // Drives are ignored while the doubt is asked, so driving the arm to look at it cannot change
    // the held result.
    if (!measurement_ || doubted_)
        return;
    measurement_->driven(joint, sign, ms);
    showStage();
}

void TravelDialog::endMeasuring()
{
    if (!measurement_)
        return;
    measurement_.reset();
    if (limitsBefore_)
        engine_.setTravelLimits(*std::exchange(limitsBefore_, std::nullopt));
    showStage();
}

bool TravelDialog::anyBoxChanged() const
{
    return margin_->isModified() || std::any_of(rows_.begin(), rows_.end(), [](const Row &row) {
               return row.positive->isModified() || row.negative->isModified() || row.start->isModified();
           });
}

void TravelDialog::updateButtons()
{
    if (!finish_)
        return; // still being made
    const bool asking = doubted_.has_value();
    // While measuring, finish needs a result; otherwise it needs an edited box. While asking, only
    // the doubt's own buttons act.
    finish_->setEnabled(!asking && (measurement_ ? measurement_->result().has_value() : anyBoxChanged()));
    abandon_->setEnabled(asking || measurement_ || anyBoxChanged());
    for (const Row &row : rows_)
        row.measure->setEnabled(!asking);
    doubt_->setVisible(asking);
}

void TravelDialog::showStage()
{
    updateButtons();
    if (!measurement_) {
        stage_->setText(text::t(text::TravelIdle));
        return;
    }
    const Joint joint = measurement_->joint();
    // Each drive that ends asks for the next one: the teacher lets go at an end, then goes on.
    const bool firstDriven = measurement_->firstSign() != 0;
    switch (measurement_->stage()) {
    case TravelMeasurement::Stage::ToFirstEnd:
        if (firstDriven) {
            stage_->setText(text::t(text::TravelStageOtherEnd).arg(jointName(joint), endName(joint, -measurement_->firstSign())));
            break;
        }
        stage_->setText(text::t(text::TravelStageFirstEnd)
                            .arg(jointName(joint), text::t(text::TravelEndsOr).arg(endName(joint, +1), endName(joint, -1))));
        break;
    case TravelMeasurement::Stage::ToOtherEnd:
    case TravelMeasurement::Stage::BackToStart:
        stage_->setText(text::t(text::TravelStageBack).arg(jointName(joint)));
        break;
    }
}

} // namespace kt540
