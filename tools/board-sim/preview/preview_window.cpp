/*
 * Builds the board's preview window and keeps it in step with the board. showView takes a
 * BoardView snapshot and keeps a copy in view_. From it, it refreshes the frame list, the error
 * state and each joint's distance from the run start. The arm picture and the motor and angle
 * columns come from redrawArm instead, which asks the copied arm model for the pose and stalls at
 * the clock's current time, so they keep moving between snapshots. A timer calls redrawArm every
 * kFrameIntervalMs only while some motor has a running code, and showView starts or stops it on
 * each call. The two buttons pass control bytes to the loop through the callback given at
 * construction.
 */
#include "preview_window.h"

#include "arm_view.h"
#include "board_loop.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kt540::boardsim {

namespace {

QString degreesText(double angle, bool withSign)
{
    // Rounds to whole tenths; adding 0.0 turns a negative zero such as -0.04 rounded to -0.0 into
    // +0.0, so it prints as "0.0".
    const double tenths = std::round(angle * 10.0) / 10.0 + 0.0;
    // The plus is added only when asked for and only above zero after rounding, so 12.34 gives
    // "+12.3°" and 0.04 gives "0.0°".
    return (withSign && tenths > 0 ? QStringLiteral("+") : QString()) + QString::number(tenths, 'f', 1)
           + QStringLiteral("°");
}

// The running start code, as the trace names it.
QString runningText(const std::optional<std::string> &code, bool stalled)
{
    // No running code means the motor is idle.
    if (!code)
        return PreviewWindow::tr("still");
    const QString text = QString::fromStdString(*code);
    // A stalled motor still has its code running but its joint is held at an end stop.
    return stalled ? PreviewWindow::tr("%1 at end stop").arg(text) : PreviewWindow::tr("%1 running").arg(text);
}

} // namespace

// view_ starts with an arm model at the settings' start pose, no running codes, no frames, no
// error and no run-start distances. The constructor's own showView draws from that. The children
// get this window as parent, so Qt deletes them with it.
PreviewWindow::PreviewWindow(const ArmSettings &settings, Clock clock, std::function<void(char)> control,
                             QWidget *parent)
    : QWidget(parent), clock_(std::move(clock)), view_{ArmModel(settings), {}, {}, false, {}},
      armView_(new ArmView(settings, this)), framesLabel_(new QLabel(this)), stateLabel_(new QLabel(this)),
      stopSwitch_(new QPushButton(tr("Stop &switch"), this)),
      startPose_(new QPushButton(tr("Start &pose"), this))
{
    setWindowTitle(QStringLiteral("kt540-board-sim"));
    setObjectName(QStringLiteral("boardSimPreview"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    auto *joints = new QGroupBox(tr("Joints"), this);
    auto *grid = new QGridLayout(joints);
    const QStringList headings{tr("Joint"), tr("Motor"), tr("Angle"),
                               tr("From run start")};
    // Row 0 holds the headings, and the joints follow from row 1.
    for (int column = 0; column < headings.size(); ++column) {
        auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(headings[column]), joints);
        grid->addWidget(heading, 0, column);
    }
    // The label arrays hold five entries, so settings must not have more joints than that.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // Joint names are translated in the "ArmJoints" context, the same one the check report
        // uses.
        const QString name = QCoreApplication::translate("ArmJoints", settings[i].name);
        grid->addWidget(new QLabel(QStringLiteral("%1 (%2)").arg(name).arg(QLatin1Char(kMotorNames[i])), joints), row, 0);
        motorLabels_[i] = new QLabel(joints);
        angleLabels_[i] = new QLabel(joints);
        homeLabels_[i] = new QLabel(QStringLiteral("–"), joints);
        for (QLabel *label : {motorLabels_[i], angleLabels_[i], homeLabels_[i]}) {
            label->setFont(fixed);
            // A minimum width taken from the widest angle text keeps the columns from jumping as
            // digits change.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("+135.0°")));
        }
        // The motor column is sized for the longest text it shows, a five-letter code at an end
        // stop, so it does not resize as motors start and stall.
        motorLabels_[i]->setMinimumWidth(
            motorLabels_[i]->fontMetrics().horizontalAdvance(runningText(std::string("RCAUC"), true)));
        angleLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        homeLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(motorLabels_[i], row, 1);
        grid->addWidget(angleLabels_[i], row, 2);
        grid->addWidget(homeLabels_[i], row, 3);
    }

    auto *frames = new QGroupBox(tr("Last frames received"), this);
    auto *framesLayout = new QVBoxLayout(frames);
    framesLabel_->setFont(fixed);
    framesLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    framesLabel_->setTextFormat(Qt::PlainText);
    // A long garbled frame must not widen the window past the screen's edge.
    framesLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    framesLayout->addWidget(framesLabel_);

    auto *board = new QGroupBox(tr("Board"), this);
    auto *boardLayout = new QHBoxLayout(board);
    stateLabel_->setObjectName(QStringLiteral("boardState"));
    stateLabel_->setWordWrap(true);
    boardLayout->addWidget(stateLabel_, 1);
    boardLayout->addWidget(stopSwitch_);
    boardLayout->addWidget(startPose_);
    // A click only passes the byte on; the labels change when the board's next view comes back
    // through showView.
    connect(stopSwitch_, &QPushButton::clicked, this, [control] { control(kControlStopSwitch); });
    connect(startPose_, &QPushButton::clicked, this, [control] { control(kControlStartPose); });

    // The arm above its figures keeps the window narrow enough to stand beside the main window
    // on a 1366 x 768 screen.
    auto *figures = new QHBoxLayout;
    figures->addWidget(joints);
    figures->addWidget(frames, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(armView_, 1);
    layout->addLayout(figures);
    layout->addWidget(board);

    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameIntervalMs);
    connect(&frameTimer_, &QTimer::timeout, this, &PreviewWindow::redrawArm);
    // Fills the labels from the starting view, so the window is not blank before the first
    // snapshot arrives.
    showView(view_);
}

void PreviewWindow::showView(const BoardView &view)
{
    // Kept because redrawArm reads the arm model again on each timer tick, after this call has
    // returned.
    view_ = view;
    QStringList frames;
    for (const std::string &frame : view_.lastFrames)
        frames.append(QString::fromStdString(frame));
    framesLabel_->setText(frames.isEmpty() ? tr("(none yet)") : frames.join(QLatin1Char('\n')));
    if (view_.waitingForStopSwitch) {
        stateLabel_->setText(tr("<b style='color:#c00000'>ERROR</b> sent: frames are ignored "
                                "until the stop switch is pressed"));
    } else {
        stateLabel_->setText(tr("Answering <b>OK</b>; the stop switch stops every motor "
                                "and sends the banner"));
    }
    for (std::size_t i = 0; i < homeLabels_.size(); ++i)
        homeLabels_[i]->setText(view_.fromRunStart ? degreesText((*view_.fromRunStart)[i], true) : QStringLiteral("–"));
    // The timer runs only while a motor has a running code. It is started only when inactive,
    // because QTimer::start on a running timer restarts it and would delay the next tick.
    const bool moving = std::any_of(view_.running.begin(), view_.running.end(),
                                    [](const std::optional<std::string> &code) { return code.has_value(); });
    if (moving && !frameTimer_.isActive())
        frameTimer_.start();
    else if (!moving)
        frameTimer_.stop();
    // Redraws once here, so an arm that has just stopped shows its final pose even though the
    // timer is now stopped.
    redrawArm();
}

void PreviewWindow::redrawArm()
{
    // One clock reading serves both the stall flags and the pose, so the picture and the labels
    // agree.
    const Micros now = clock_();
    std::array<bool, 5> stalled{};
    for (std::size_t i = 0; i < stalled.size(); ++i)
        stalled[i] = view_.arm.stalled(i, now);
    const Pose pose = view_.arm.pose(now);
    armView_->setPose(pose, stalled);
    showJoints(pose, stalled);
}

void PreviewWindow::showJoints(const Pose &pose, const std::array<bool, 5> &stalled)
{
    for (std::size_t i = 0; i < pose.size(); ++i) {
        motorLabels_[i]->setText(runningText(view_.running[i], stalled[i]));
        angleLabels_[i]->setText(degreesText(pose[i], false));
    }
}

} // namespace kt540::boardsim
