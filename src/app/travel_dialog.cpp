#include "travel_dialog.h"

#include "arm_engine.h"
#include "texts.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace kt540 {

namespace {

// The rows in the order the other windows list the joints: 指, 手首, 肘, 肩, 土台.
constexpr std::array<Joint, kJointCount> kShownOrder{Joint::Gripper, Joint::Wrist, Joint::Elbow, Joint::Shoulder,
                                                     Joint::Base};

QString jointName(Joint joint)
{
    return text::t(text::TravelJoint[static_cast<std::size_t>(joint)][0]);
}

QString endName(Joint joint, int sign)
{
    return text::t(text::TravelJoint[static_cast<std::size_t>(joint)][sign > 0 ? 1 : 2]);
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

    auto *grid = new QGridLayout;
    const char *headings[] = {text::TravelColumnJoint, text::TravelColumnPositiveGeneric,
                              text::TravelColumnNegativeGeneric, text::TravelColumnStartGeneric};
    for (int column = 0; column < 4; ++column)
        grid->addWidget(new QLabel(text::t(headings[column]), this), 0, column);
    for (int shown = 0; shown < kJointCount; ++shown) {
        const Joint joint = kShownOrder[static_cast<std::size_t>(shown)];
        Row &row = rows_[index(joint)];
        auto *name = new QLabel(jointName(joint), this);
        const auto msBox = [this, joint](int sign) {
            auto *box = new QSpinBox(this);
            box->setRange(0, 600000);
            box->setSuffix(QStringLiteral(" ms"));
            // 0 is no figure: the joint's travel is not known that way.
            box->setSpecialValueText(text::t(text::TravelNotMeasured));
            box->setAccessibleName(jointName(joint) + QLatin1Char(' ')
                                   + text::t(sign > 0 ? text::TravelColumnPositive : text::TravelColumnNegative)
                                         .arg(endName(joint, sign)));
            connect(box, &QSpinBox::valueChanged, this, [this, joint] { edited(joint); });
            return box;
        };
        row.positive = msBox(+1);
        row.negative = msBox(-1);
        row.start = new QDoubleSpinBox(this);
        row.start->setRange(0, 100);
        row.start->setDecimals(1);
        row.start->setSuffix(QStringLiteral(" %"));
        row.start->setAccessibleName(jointName(joint) + QLatin1Char(' ') + text::t(text::TravelColumnStart));
        connect(row.start, &QDoubleSpinBox::valueChanged, this, [this, joint] { edited(joint); });
        row.measure = new QPushButton(text::t(text::TravelMeasureButton), this);
        row.measure->setAccessibleName(jointName(joint) + QLatin1Char(' ') + text::t(text::TravelMeasureButton));
        connect(row.measure, &QPushButton::clicked, this, [this, joint] { startMeasuring(joint); });
        name->setBuddy(row.positive);
        grid->addWidget(name, shown + 1, 0);
        grid->addWidget(row.positive, shown + 1, 1);
        grid->addWidget(row.negative, shown + 1, 2);
        grid->addWidget(row.start, shown + 1, 3);
        grid->addWidget(row.measure, shown + 1, 4);
    }
    layout->addLayout(grid);

    auto *marginRow = new QHBoxLayout;
    auto *marginLabel = new QLabel(text::t(text::TravelMarginLabel), this);
    margin_ = new QSpinBox(this);
    margin_->setRange(0, 45);
    margin_->setSuffix(QStringLiteral(" %"));
    marginLabel->setBuddy(margin_);
    margin_->setAccessibleName(text::t(text::TravelMarginLabel));
    connect(margin_, &QSpinBox::valueChanged, this, [this](int percent) {
        if (showing_)
            return;
        TravelLimits limits = engine_.travelLimits();
        limits.marginShare = percent / 100.0;
        engine_.setTravelLimits(limits);
        if (keeping_.limits)
            keeping_.limits(limits);
    });
    marginRow->addWidget(marginLabel);
    marginRow->addWidget(margin_);
    marginRow->addStretch();
    layout->addLayout(marginRow);

    stage_ = new QLabel(this);
    stage_->setObjectName(QStringLiteral("travelStage"));
    stage_->setWordWrap(true);
    layout->addWidget(stage_);
    auto *buttons = new QHBoxLayout;
    finish_ = new QPushButton(text::t(text::TravelFinishButton), this);
    abandon_ = new QPushButton(text::t(text::TravelAbandonButton), this);
    auto *close = new QPushButton(text::t(text::TravelCloseButton), this);
    connect(finish_, &QPushButton::clicked, this, &TravelDialog::finishMeasuring);
    connect(abandon_, &QPushButton::clicked, this, &TravelDialog::endMeasuring);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addStretch();
    buttons->addWidget(finish_);
    buttons->addWidget(abandon_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(&engine_, &ArmEngine::driveEnded, this, &TravelDialog::driveEnded);
    connect(&engine_, &ArmEngine::travelChanged, this, &TravelDialog::showTravel);
    showTravel();
    showStage();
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

void TravelDialog::closeEvent(QCloseEvent *event)
{
    // A measurement left half-way measures nothing; the limits come back.
    endMeasuring();
    event->accept();
}

void TravelDialog::showTravel()
{
    showing_ = true;
    for (int i = 0; i < kJointCount; ++i) {
        const JointTravel &travel = engine_.travel()[static_cast<std::size_t>(i)];
        Row &row = rows_[static_cast<std::size_t>(i)];
        row.positive->setValue(static_cast<int>(std::lround(travel.positiveMs)));
        row.negative->setValue(static_cast<int>(std::lround(travel.negativeMs)));
        row.start->setValue(travel.startShare * 100);
    }
    margin_->setValue(static_cast<int>(std::lround(engine_.travelLimits().marginShare * 100)));
    showing_ = false;
}

void TravelDialog::edited(Joint joint)
{
    if (showing_)
        return;
    ArmTravel travel = engine_.travel();
    const Row &row = rows_[index(joint)];
    travel[index(joint)] = {double(row.positive->value()), double(row.negative->value()), row.start->value() / 100.0};
    engine_.setTravel(travel);
    if (keeping_.travel)
        keeping_.travel(travel);
}

void TravelDialog::startMeasuring(Joint joint)
{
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
    if (!measurement_)
        return;
    measurement_->driven(joint, sign, ms);
    showStage();
}

void TravelDialog::finishMeasuring()
{
    if (!measurement_ || !measurement_->result())
        return;
    const Joint joint = measurement_->joint();
    const JointTravel measured = *measurement_->result();
    endMeasuring();
    ArmTravel travel = engine_.travel();
    travel[index(joint)] = measured;
    engine_.setTravel(travel);
    // The teacher has brought the joint back to the start pose: every drive counts from there.
    engine_.armAtStartPose();
    if (keeping_.travel)
        keeping_.travel(travel);
    if (keeping_.log)
        keeping_.log(text::t(text::TravelMeasuredLog)
                         .arg(jointName(joint), endName(joint, +1))
                         .arg(std::lround(measured.positiveMs))
                         .arg(endName(joint, -1))
                         .arg(std::lround(measured.negativeMs))
                         .arg(measured.startShare * 100, 0, 'f', 1));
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

void TravelDialog::showStage()
{
    finish_->setEnabled(measurement_ && measurement_->result());
    abandon_->setEnabled(measurement_.has_value());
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
