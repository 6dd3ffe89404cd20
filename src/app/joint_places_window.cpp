/*
 * Builds one grid row per joint and fills it from the engine's joint places. Each row has the
 * joint's name, the negative end's name, a bar from 0 to 100, the positive end's name and a words
 * label. refresh() asks the engine's place record for each joint's share at the engine clock's
 * current tick. It runs every 100 ms while the window is shown, on each motion or travel change
 * signal, once at construction and on each show. The button below the grid calls the engine's
 * armAtStartPose.
 */
#include "joint_places_window.h"

#include "arm_engine.h"
#include "clock.h"
#include "texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kt540 {

namespace {

// Grid rows run in this order from the top: the gripper's row first, the base's last.
constexpr std::array<Joint, kJointCount> kShownOrder{Joint::Gripper, Joint::Wrist, Joint::Elbow, Joint::Shoulder,
                                                     Joint::Base};
// In whole percent: what a screen reader reads as the bar's value is that number.
constexpr int kBarSteps = 100;
constexpr int kLiveEveryMs = 100;

// As used here, column 0 is the joint's own name, 1 the positive end and 2 the negative end.
QString name(Joint joint, int column)
{
    return text::t(text::TravelJoint[static_cast<std::size_t>(joint)][column]);
}

} // namespace

JointPlacesWindow::JointPlacesWindow(ArmEngine &engine, QWidget *parent)
    : QWidget(parent, Qt::Tool), engine_(engine)
{
    setObjectName(QStringLiteral("jointPlaces"));
    setWindowTitle(text::t(text::JointPlacesTitle));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int shown = 0; shown < kJointCount; ++shown) {
        const Joint joint = kShownOrder[static_cast<std::size_t>(shown)];
        // rows_ is indexed by the joint's value, not by its grid row, so refresh() can walk the
        // joints in enum order.
        Row &row = rows_[static_cast<std::size_t>(joint)];
        // The negative end on the left, as the bar fills from it.
        row.negativeEnd = new QLabel(name(joint, 2), this);
        row.positiveEnd = new QLabel(name(joint, 1), this);
        row.bar = new QProgressBar(this);
        row.bar->setRange(0, kBarSteps);
        row.bar->setAccessibleName(text::t(text::JointPlaceBarName).arg(name(joint, 0)));
        row.bar->setAccessibleDescription(text::t(text::JointPlaceBarDescription).arg(name(joint, 2), name(joint, 1)));
        row.words = new QLabel(this);
        auto *jointLabel = new QLabel(name(joint, 0), this);
        // A mnemonic in the joint's name moves the focus to its bar.
        jointLabel->setBuddy(row.bar);
        grid->addWidget(jointLabel, shown, 0);
        grid->addWidget(row.negativeEnd, shown, 1);
        grid->addWidget(row.bar, shown, 2);
        grid->addWidget(row.positiveEnd, shown, 3);
        grid->addWidget(row.words, shown, 4);
    }
    grid->setColumnMinimumWidth(2, 200);
    layout->addLayout(grid);
    auto *atStart = new QPushButton(text::t(text::JointPlacesAtStart), this);
    atStart->setObjectName(QStringLiteral("atStartPose"));
    connect(atStart, &QPushButton::clicked, &engine_, &ArmEngine::armAtStartPose);
    layout->addWidget(atStart, 0, Qt::AlignLeft);

    // The show and hide events start and stop this timer; here it only gets its period.
    live_.setInterval(kLiveEveryMs);
    connect(&live_, &QTimer::timeout, this, &JointPlacesWindow::refresh);
    connect(&engine_, &ArmEngine::motionChanged, this, &JointPlacesWindow::refresh);
    connect(&engine_, &ArmEngine::travelChanged, this, &JointPlacesWindow::refresh);
    // Fills the rows before the window is first shown.
    refresh();
}

void JointPlacesWindow::open()
{
    show();
    raise();
    activateWindow();
}

void JointPlacesWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    live_.start();
}

void JointPlacesWindow::hideEvent(QHideEvent *event)
{
    live_.stop();
    QWidget::hideEvent(event);
}

QString JointPlacesWindow::placeText(Joint joint) const
{
    return rows_[static_cast<std::size_t>(joint)].words->text();
}

void JointPlacesWindow::refresh()
{
    // One tick for all joints, so every row is judged at the same instant.
    const std::int64_t now = engine_.clock().tickMs();
    const JointPlaces &places = engine_.jointPlaces();
    for (int i = 0; i < kJointCount; ++i) {
        const auto joint = static_cast<Joint>(i);
        Row &row = rows_[static_cast<std::size_t>(i)];
        const std::optional<double> share = places.share(joint, now);
        // An unmeasured joint greys its bar and its end names; its words label stays enabled.
        row.bar->setEnabled(share.has_value());
        row.negativeEnd->setEnabled(share.has_value());
        row.positiveEnd->setEnabled(share.has_value());
        if (share) {
            const QString percent = text::t(text::JointPlaceShare).arg(*share * 100, 0, 'f', 1);
            // A share of 0.4567 sets the bar to lround(45.67) = 46 and the text to 45.7 with one
            // decimal.
            row.bar->setValue(static_cast<int>(std::lround(*share * kBarSteps)));
            // What the bar shows and a screen reader reads as its value.
            row.bar->setFormat(percent);
            row.words->setText(percent);
        } else {
            row.bar->setValue(row.bar->minimum());
            row.bar->setFormat(text::t(text::TravelNotMeasured));
            // netMs 1500 reads "+1.5"; -800 reads "-0.8", the minus coming from QString::number;
            // zero reads "0.0" without a plus.
            const double seconds = places.netMs(joint, now) / 1000.0;
            row.words->setText(text::t(text::JointPlaceNet)
                                   .arg((seconds > 0 ? QStringLiteral("+") : QString()) + QString::number(seconds, 'f', 1)));
        }
    }
}

} // namespace kt540
