// What the joints really did on the line, and the way back to the start pose, against the
// simulated board: the measured nets of a replay pass beside the board's own trace, and the
// reverse motions 開始位置に戻す sends after a cancelled run, with its Cancel.

#include "balance_panel.h"
#include "form1_fixture.h"
#include "program_editor.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

using Rows = QList<QPair<QString, QString>>;
using Nets = QList<double>; // F A R S N

void load(Form1Fixture &f, const Rows &rows)
{
    f.form->program().clear();
    for (const auto &[code, duration] : rows)
        f.form->program().append(code, duration);
}

QAction *homeItem(const Form1Fixture &f)
{
    return f.form->findChild<QAction *>(QStringLiteral("mnuGoHome"));
}

// The stop-all a drive of the way back ends with: its own stop code first.
QStringList ownStopFirst(const QString &startCode)
{
    QStringList order = kStopAll;
    const QString own = startCode.left(4) + QLatin1Char('0');
    order.removeOne(own);
    order.prepend(own);
    return order;
}

// The net each joint ran on the board, from its trace ("STOP RCFOC ran 203.4 ms").
Nets tracedNets(const QStringList &trace)
{
    Nets nets{0, 0, 0, 0, 0};
    const QRegularExpression stop(QStringLiteral(R"(STOP (RC\w\wC) ran (\d+\.\d) ms)"));
    for (const QString &line : trace) {
        const QRegularExpressionMatch match = stop.match(line);
        if (!match.hasMatch())
            continue;
        const JointDrive drive = *jointDrivenBy(match.captured(1));
        nets[static_cast<int>(drive.joint)] += drive.sign * match.captured(2).toDouble();
    }
    return nets;
}

bool showActive(Form1Fixture &f)
{
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    return QTest::qWaitForWindowActive(f.form.get());
}

// Runs the program; the operator's cancel comes during the given sleep of the run's waits.
void runCancelledAtSleep(Form1Fixture &f, int sleep)
{
    f.clock.sleeps.clear();
    f.clock.onSleep = [&f, sleep](int) {
        if (int(f.clock.sleeps.size()) == sleep)
            QTest::keyClick(f.form.get(), Qt::Key_Escape);
    };
    f.run();
    f.clock.onSleep = nullptr;
}

// The frames the board has received once its trace has caught up with what was written.
int settledFrameCount(Form1Fixture &f)
{
    int count = -1;
    while (count != f.board->frames().size()) {
        count = f.board->frames().size();
        QTest::qWait(100);
    }
    return count;
}

// Triggers the way back and gives the frames it sent, once the board has them all.
QStringList framesOfHoming(Form1Fixture &f, int expected)
{
    const int before = settledFrameCount(f);
    homeItem(f)->trigger();
    f.playOut();
    f.board->waitForFrames(before + expected);
    QTest::qWait(100); // anything more would come now
    return f.board->frames().mid(before);
}

} // namespace

class Homing : public QObject {
    Q_OBJECT

private slots:
    void measuredPassFollowsTheBoardsTrace_data();
    void measuredPassFollowsTheBoardsTrace();
    void itemOnlyWhenSomethingMovedSinceARun_data();
    void itemOnlyWhenSomethingMovedSinceARun();
    void reverseMotionsAfterACancelledRun_data();
    void reverseMotionsAfterACancelledRun();
    void cancelStopsTheWayBackAtOnce();
    void jointNotConfirmedStoppedIsStoppedFirst();
    void logNamesEachDriveAsItsJogWasLogged();
    void wayBackEndsWithTheArmItMeasured_data();
    void wayBackEndsWithTheArmItMeasured();
};

void Homing::measuredPassFollowsTheBoardsTrace_data()
{
    QTest::addColumn<bool>("precise");
    QTest::newRow("plain replay") << false;
    QTest::newRow("precise replay") << true;
}

// On the real clock at the real line's rate: what the program timed from its own writes is what
// the board saw each motor run, joint by joint, and the balance panel shows it.
void Homing::measuredPassFollowsTheBoardsTrace()
{
    QFETCH(bool, precise);
    static SystemClock realTime;
    auto f = Form1Fixture::withBoard({QStringLiteral("--line-rate"), QStringLiteral("9600")}, {1500, 50, 100},
                                     [](Form1Fixture &g) { g.clockOverride = &realTime; });
    QVERIFY(f);
    f->form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->setChecked(precise);
    load(*f, {{"RCFOC", "180"}, {"RCRRC", "260"}, {"waitT", "60"}, {"RCFCC", "120"}, {"RCNLC", "90"},
              {"RCRLC", "200"}});
    f->form->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    auto *panel = f->form->findChild<ProgramEditor *>()->findChild<BalancePanel *>();
    QVERIFY(panel);
    QCOMPARE(panel->measuredText(0), QStringLiteral("—"));
    QVERIFY(!f->form->motionLedger().lastCompletePass());

    f->run();
    QVERIFY(f->board->waitForTrace(QStringLiteral("STOP RCRLC")));
    const Nets traced = tracedNets(f->board->trace());
    QVERIFY(f->form->motionLedger().lastCompletePass());
    const JointNets measured = *f->form->motionLedger().lastCompletePass();
    // The writes and the board's reads differ by the two processes' scheduling, some ms on a busy
    // machine; a motion missed or signed the wrong way is off by 90 ms or more.
    for (int joint = 0; joint < kJointCount; ++joint)
        QVERIFY2(qAbs(measured[static_cast<std::size_t>(joint)] - traced[joint]) < 20.0,
                 qPrintable(QStringLiteral("joint %1: measured %2 ms, board %3 ms")
                                .arg(joint)
                                .arg(measured[static_cast<std::size_t>(joint)])
                                .arg(traced[joint])));
    // In the panel's order 指, 手首, 肘, 肩, 土台.
    const std::array<Joint, kJointCount> shown{Joint::Gripper, Joint::Wrist, Joint::Elbow, Joint::Shoulder, Joint::Base};
    for (int row = 0; row < kJointCount; ++row) {
        const double net = measured[static_cast<std::size_t>(shown[static_cast<std::size_t>(row)])];
        const QString text = panel->measuredText(row);
        QVERIFY2(qAbs(text.toDouble() - net) <= 0.05, qPrintable(text));
        QVERIFY(net <= 0.05 || text.startsWith(QLatin1Char('+')));
    }
    QVERIFY(measured[size_t(Joint::Gripper)] > 40 && measured[size_t(Joint::Wrist)] < -80);
}

void Homing::itemOnlyWhenSomethingMovedSinceARun_data()
{
    QTest::addColumn<bool>("run");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("jogMs"); // a jog of Base_right after it, when above 0
    QTest::addColumn<bool>("enabled");
    QTest::newRow("a jog before any run") << false << Rows{} << 200 << false;
    QTest::newRow("after a run of pauses only") << true << Rows{{"waitT", "200"}} << 0 << false;
    QTest::newRow("after a balanced run") << true << Rows{{"RCFOC", "200"}, {"RCFCC", "200"}} << 0 << false;
    QTest::newRow("after a run that moved") << true << Rows{{"RCFOC", "200"}} << 0 << true;
    QTest::newRow("a jog after a balanced run") << true << Rows{{"RCFOC", "200"}, {"RCFCC", "200"}} << 120 << true;
    // Below 5 ms a net is the timers' jitter; 20 ms is a real motion, and driven back.
    QTest::newRow("a 20 ms jog after a balanced run") << true << Rows{{"RCFOC", "200"}, {"RCFCC", "200"}} << 20 << true;
    QTest::newRow("a 3 ms jog after a balanced run") << true << Rows{{"RCFOC", "200"}, {"RCFCC", "200"}} << 3 << false;
}

void Homing::itemOnlyWhenSomethingMovedSinceARun()
{
    QFETCH(bool, run);
    QFETCH(Rows, rows);
    QFETCH(int, jogMs);
    QFETCH(bool, enabled);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QCOMPARE(homeItem(*f)->text(), QStringLiteral("開始位置に戻す(&H)"));
    QVERIFY(f->form->findChild<QMenu *>(QStringLiteral("program"))->actions().contains(homeItem(*f)));
    QVERIFY(!homeItem(*f)->isEnabled());
    load(*f, rows);
    if (run)
        f->run();
    if (jogMs > 0)
        f->hold(ArmButton::Base_right, jogMs);
    QCOMPARE(homeItem(*f)->isEnabled(), enabled);

    const int before = settledFrameCount(*f);
    homeItem(*f)->trigger(); // a disabled item does nothing
    f->playOut();
    if (!enabled) {
        QTest::qWait(100);
        QCOMPARE(f->board->frames().size(), before);
        return;
    }
    // Once back, nothing is left to drive.
    QVERIFY(f->board->waitForFrames(before + 11));
    QVERIFY(!homeItem(*f)->isEnabled());
}

void Homing::reverseMotionsAfterACancelledRun_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("cancelAtSleep"); // each sleep of the plain replay is 50 ms
    QTest::addColumn<int>("wristJogMs");    // Wrist_left held after the cancel, when above 0
    QTest::addColumn<QStringList>("drives"); // the way back's start codes, in order
    QTest::addColumn<QList<int>>("sleeps");  // and its waits

    // RCFOC 120 ends at the third poll (150 ms); RCRRC is cancelled in its third poll (150 ms).
    const Rows twoRows{{"RCFOC", "120"}, {"RCRRC", "1000"}};
    QTest::newRow("cancelled in the second row")
        << twoRows << 6 << 0 << QStringList{"RCFCC", "RCRLC"} << QList<int>{50, 50, 50, 50, 50, 50};
    QTest::newRow("a jog after the cancel is brought back too")
        << twoRows << 6 << 80 << QStringList{"RCFCC", "RCNRC", "RCRLC"}
        << QList<int>{50, 50, 50, 50, 30, 50, 50, 50};
    QTest::newRow("cancelled in the first row, a negative way")
        << Rows{{"RCSDC", "1000"}, {"RCAUC", "300"}} << 2 << 0 << QStringList{"RCSUC"} << QList<int>{50, 50};
}

void Homing::reverseMotionsAfterACancelledRun()
{
    QFETCH(Rows, rows);
    QFETCH(int, cancelAtSleep);
    QFETCH(int, wristJogMs);
    QFETCH(QStringList, drives);
    QFETCH(QList<int>, sleeps);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QVERIFY(showActive(*f));
    load(*f, rows);
    runCancelledAtSleep(*f, cancelAtSleep);
    QCOMPARE(f->log().last(), QStringLiteral("キャンセルしました"));
    if (wristJogMs > 0)
        f->hold(ArmButton::Wrist_left, wristJogMs);
    QVERIFY(homeItem(*f)->isEnabled());

    f->clock.sleeps.clear();
    QStringList expected;
    for (const QString &drive : drives)
        expected << drive << ownStopFirst(drive);
    QCOMPARE(framesOfHoming(*f, int(expected.size())), expected);
    QCOMPARE(QList<int>(f->clock.sleeps.begin(), f->clock.sleeps.end()), sleeps);
    QCOMPARE(f->log().first(), QStringLiteral("開始位置に戻します"));
    QCOMPARE(f->log().last(), QStringLiteral("開始位置に戻しました"));
    QCOMPARE(f->log().size(), 2 + 2 * int(drives.size())); // each drive's name and time listed
    // Every joint is back by the measured time: nothing is left to drive, the program untouched.
    for (const double net : f->form->motionLedger().sinceRunStarted())
        QCOMPARE(net, 0.0);
    QVERIFY(!homeItem(*f)->isEnabled());
    QCOMPARE(f->form->program().StepCount, qint16(rows.size()));
    QCOMPARE(f->button("cmd")->text(), QStringLiteral("実　　行(&G)"));
}

// The way back's Cancel acts at the poll that sees it: the stop-all goes out, the next joint's
// drive does not, and what is still left to drive back stays offered.
void Homing::cancelStopsTheWayBackAtOnce()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QVERIFY(showActive(*f));
    load(*f, {{"RCRRC", "300"}, {"RCFOC", "2000"}});
    runCancelledAtSleep(*f, 10); // the base ran 350 ms, the fingers 150 ms
    f->clock.sleeps.clear();
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 2)
            QTest::keyClick(f->form.get(), Qt::Key_Escape);
    };
    const int before = settledFrameCount(*f);
    homeItem(*f)->trigger();
    f->playOut();
    f->clock.onSleep = nullptr;
    QVERIFY(f->board->waitForFrames(before + 11));
    QTest::qWait(100);
    QCOMPARE(f->board->frames().mid(before), QStringList{"RCFCC"} + kStopAll);
    QCOMPARE(int(f->clock.sleeps.size()), 2);
    QCOMPARE(f->log().last(), QStringLiteral("キャンセルしました"));
    const JointNets left = f->form->motionLedger().sinceRunStarted();
    QCOMPARE(left[size_t(Joint::Gripper)], 50.0);
    QCOMPARE(left[size_t(Joint::Base)], 350.0);
    QVERIFY(homeItem(*f)->isEnabled());
}

// A jog after the run whose stop code the board did not answer: before the first drive starts,
// that stop code goes out again (the board listens by then), so no joint runs under the way back.
void Homing::jointNotConfirmedStoppedIsStoppedFirst()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("13"),
                                      QStringLiteral("--silent-until"), QStringLiteral("15")},
                                     {300, 30, 50});
    QVERIFY(f);
    load(*f, {{"RCFOC", "120"}});
    f->run(); // frames 1 to 11
    f->hold(ArmButton::Base_right, 200); // 12; its stop code 13 and again before the box, 14
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(homeItem(*f)->isEnabled());

    const QStringList expected = QStringList{"RCRR0", "RCFCC"} + ownStopFirst("RCFCC") + QStringList{"RCRLC"}
                                 + ownStopFirst("RCRLC");
    QCOMPARE(framesOfHoming(*f, int(expected.size())), expected);
    QCOMPARE(f->log().last(), QStringLiteral("開始位置に戻しました"));
}

// The elbow's jog is logged as 肘 and sends the A codes; the way back drives the A motor down and
// logs that as 肘 too (the replay's own listing would call the A codes the shoulder's). Likewise
// the shoulder.
void Homing::logNamesEachDriveAsItsJogWasLogged()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFOC", "200"}, {"RCFCC", "200"}});
    f->run(); // balanced: the way back is measured from here
    const int before = int(f->log().size());
    f->hold(ArmButton::Elbow_up, 200);
    f->hold(ArmButton::Shoulder_down, 300);
    QCOMPARE(f->log().mid(before), (QStringList{"肘を上げる", "0.2秒", "肩を下げる", "0.3秒"}));

    const QStringList expected = QStringList{"RCADC"} + ownStopFirst("RCADC") + QStringList{"RCSUC"}
                                 + ownStopFirst("RCSUC");
    QCOMPARE(framesOfHoming(*f, int(expected.size())), expected);
    QCOMPARE(f->log(), (QStringList{"開始位置に戻します", "肘を下げる", "0.2秒", "肩を上げる", "0.3秒", "開始位置に戻しました"}));
}

void Homing::wayBackEndsWithTheArmItMeasured_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    const QString chosen = QStringLiteral("ボードにつなぎ直したため、前の実行の開始位置には戻せません。次の実行から使えます");
    QTest::newRow("another board typed in the port menu") << "other" << chosen;
    QTest::newRow("the same port chosen again") << "same" << chosen;
    QTest::newRow("the board restarted after ERROR")
        << "error" << QStringLiteral("ボードが再起動したため、前の実行の開始位置には戻せません。次の実行から使えます");
}

// The way back was measured on one arm: after another port, or a restart of the board by its stop
// switch, 開始位置に戻す is off, says why, and drives nothing, until a run on the new board.
void Homing::wayBackEndsWithTheArmItMeasured()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    // The restart: the board answers ERROR to the jog after the run, and its switch is pressed.
    const QStringList options = change == QLatin1String("error")
        ? QStringList{QStringLiteral("--error-on"), QStringLiteral("12"), QStringLiteral("--reset-after"),
                      QStringLiteral("100")}
        : QStringList{};
    auto f = Form1Fixture::withBoard(options);
    QVERIFY(f);
    BoardSimProcess other;
    QVERIFY(other.start());
    load(*f, {{"RCFOC", "200"}});
    f->run(); // 11 frames: the row and its stop-all
    QVERIFY(homeItem(*f)->isEnabled());
    QCOMPARE(homeItem(*f)->toolTip(), QStringLiteral("開始位置に戻す(H)")); // its name, no reason

    if (change == QLatin1String("error")) {
        f->hold(ArmButton::Base_right, 100); // frame 12 is answered ERROR
        QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    } else {
        const QString device = change == QLatin1String("other") ? other.device() : f->board->device();
        f->prompts.textAnswers = {device};
        auto *portMenu = f->child<QMenu>("port");
        emit portMenu->aboutToShow(); // the menu lists its items as it opens
        portMenu->findChild<QAction *>(QStringLiteral("mnuPortByHand"))->trigger();
        QCOMPARE(f->form->link().device(), device);
        QVERIFY(f->form->isLinkOpen());
    }
    QVERIFY(!homeItem(*f)->isEnabled());
    QCOMPARE(homeItem(*f)->toolTip(), reason);
    QCOMPARE(f->log().count(reason), 1);
    BoardSimProcess &now = change == QLatin1String("other") ? other : *f->board;
    QTest::qWait(100); // the board's trace has caught up
    const int framesOnNow = int(now.frames().size());
    homeItem(*f)->trigger(); // a disabled item does nothing
    f->playOut();
    QTest::qWait(100);
    QCOMPARE(int(now.frames().size()), framesOnNow);

    // A run on this board measures a way back of its own.
    f->run();
    QVERIFY(homeItem(*f)->isEnabled());
    QCOMPARE(homeItem(*f)->toolTip(), QStringLiteral("開始位置に戻す(H)")); // its name, no reason
}

QTEST_MAIN(Homing)
#include "tst_homing.moc"
