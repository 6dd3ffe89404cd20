// The way back to the start pose: each joint is driven back by the net time it was driven
// since the last run began, as measured from the program's own writes, one joint at a time
// through the replay. Time alone says where the arm is: it comes back as well as its motors
// run evenly both ways.
#include "form1.h"

#include "clock.h"
#include "texts.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace kt540 {

namespace {

// A net this small is the timers' own jitter: driving it back would add as much as it removes.
constexpr double kLeaveUnderMs = 5.0;

} // namespace

void Form1::addHomingItem(QMenu *menu)
{
    mnuGoHome = menu->addAction(text::t(text::GoHomeItem));
    mnuGoHome->setObjectName(QStringLiteral("mnuGoHome"));
    connect(mnuGoHome, &QAction::triggered, this, &Form1::goHome);
    connect(this, &Form1::runningChanged, this, &Form1::refreshHomingItem);
    refreshHomingItem();
}

void Form1::noteWrite(const QString &code)
{
    motion_.written(code, services_.clock->tickMs());
    refreshHomingItem();
}

void Form1::refreshHomingItem()
{
    if (!mnuGoHome)
        return;
    const bool somewhereToGo = !homingDrives(motion_.sinceRunStarted(), kLeaveUnderMs).empty();
    mnuGoHome->setEnabled(!runActive() && motion_.runHasStarted() && somewhereToGo);
}

void Form1::goHome()
{
    if (runActive() || !motion_.runHasStarted())
        return;
    HandlerScope running(*this);
    link_.beginOperatorAction();
    // A joint still running is stopped first, so its time counts in the way back.
    link_.stopOwedJoints();
    StepProgram drives;
    for (const HomingDrive &drive : homingDrives(motion_.sinceRunStarted(), kLeaveUnderMs))
        drives.append(drive.code, drive.duration);
    if (drives.StepCount == 0) {
        refreshHomingItem();
        return;
    }
    // As a click on Execute starts a run: the same button then cancels it.
    RunClickCount = 1;
    cmd->setText(text::t(text::Cancel));
    playRows(drives, 0, false, true);
}

} // namespace kt540
