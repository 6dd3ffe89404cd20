// The replay's choices in the program menu, against the simulated board: what the precise replay
// writes on the line and how long it waits, against the plain replay, and that the choice is
// kept with the settings.

#include "form1_fixture.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                           "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

QAction *preciseItem(const Form1Fixture &f)
{
    return f.form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"));
}

// Runs the program once and gives the frames the board received during the run, once it has
// received as many as expected.
QStringList framesOfOneRun(Form1Fixture &f, int expected)
{
    const int before = f.board->frames().size();
    f.clock.sleeps.clear();
    f.button("cmd")->click();
    f.board->waitForFrames(before + expected);
    return f.board->frames().mid(before);
}

QStringList withOwnStopFirst(const QString &ownStop)
{
    QStringList order = kStopAll;
    order.removeOne(ownStop);
    order.prepend(ownStop);
    return order;
}

} // namespace

class TestReplayOptions : public QObject {
    Q_OBJECT

private slots:
    void menuItemOffByDefaultAndRemembered();
    void codesOrderAndWaits_data();
    void codesOrderAndWaits();
};

void TestReplayOptions::menuItemOffByDefaultAndRemembered()
{
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QVERIFY(program);
    QVERIFY(program->actions().contains(preciseItem(*f)));
    QCOMPARE(preciseItem(*f)->text(), QStringLiteral("正確な再生(&A)"));
    QVERIFY(preciseItem(*f)->isCheckable());
    QVERIFY(!preciseItem(*f)->isChecked());

    preciseItem(*f)->trigger();
    QVERIFY(preciseItem(*f)->isChecked());
    // A window started afresh on the same settings finds the choice, and forgets it once unticked.
    const QString settings = f->portMemory.settingsPath();
    const auto sameSettings = [&settings](Form1Fixture &g) { g.portMemory = PortMemory(settings); };
    {
        const auto again = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
        QVERIFY(again);
        QVERIFY(preciseItem(*again)->isChecked());
        preciseItem(*again)->trigger();
    }
    const auto third = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
    QVERIFY(third);
    QVERIFY(!preciseItem(*third)->isChecked());
}

// Wrist left 120 ms, a pause of 30 ms, gripper open 60 ms. The plain replay's wait looks every 50 ms
// and ends past the duration; the precise one ends on it.
void TestReplayOptions::codesOrderAndWaits_data()
{
    QTest::addColumn<bool>("precise");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<std::vector<int>>("sleeps");

    QTest::newRow("plain") << false
                            << QStringList{"RCNLC"} + kStopAll + QStringList{"RCFOC"} + kStopAll
                            << std::vector<int>{50, 50, 50, 50, 50, 50};
    QTest::newRow("precise") << true
                             << QStringList{"RCNLC"} + withOwnStopFirst("RCNL0") + QStringList{"RCFOC"}
                                    + withOwnStopFirst("RCFO0")
                             << std::vector<int>{50, 50, 20, 30, 50, 10};
}

void TestReplayOptions::codesOrderAndWaits()
{
    QFETCH(bool, precise);
    QFETCH(QStringList, frames);
    QFETCH(std::vector<int>, sleeps);

    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    preciseItem(*f)->setChecked(precise);
    f->form->program().append(QStringLiteral("RCNLC"), QStringLiteral("120"));
    f->form->program().append(QStringLiteral("waitT"), QStringLiteral("30"));
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("60"));

    QCOMPARE(framesOfOneRun(*f, frames.size()), frames);
    QCOMPARE(f->clock.sleeps, sleeps);
}

QTEST_MAIN(TestReplayOptions)
#include "tst_replay_options.moc"
