// The replay's choices in the program menu, against the simulated board: what the precise replay
// writes on the line and how long it waits, against the plain replay; how many passes a repeating
// run plays; and that the choices are kept with the settings.

#include "event_points.h"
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

QAction *passCountItem(const Form1Fixture &f)
{
    return f.form->findChild<QAction *>(QStringLiteral("mnuPassCount"));
}

// Chooses the number of passes as the operator does: the item, then the count typed in its box.
void choosePassCount(Form1Fixture &f, const QString &typed)
{
    f.prompts.textAnswers.push_back(typed);
    passCountItem(f)->trigger();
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
    void passCountShownAndRemembered();
    void passCountTyped_data();
    void passCountTyped();
    void passCountEndsTheRepeat_data();
    void passCountEndsTheRepeat();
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

void TestReplayOptions::passCountShownAndRemembered()
{
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QVERIFY(program->actions().contains(passCountItem(*f)));
    auto *repeat = f->child<QCheckBox>("chkLoop");
    QCOMPARE(passCountItem(*f)->text(), QStringLiteral("繰り返しの回数: キャンセルするまで(&N)..."));
    QCOMPARE(repeat->toolTip(), QStringLiteral("繰り返し: キャンセルするまで (ﾌﾟﾛｸﾞﾗﾑ → 繰り返しの回数)"));

    choosePassCount(*f, QStringLiteral("3"));
    QCOMPARE(f->prompts.count(QStringLiteral("text")), 1);
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("繰り返しの回数"));
    QCOMPARE(f->prompts.shown.back().suggestion, QString()); // until cancelled: nothing to mend
    QCOMPARE(f->form->engine().passCount(), 3);
    QCOMPARE(passCountItem(*f)->text(), QStringLiteral("繰り返しの回数: 3 回(&N)..."));
    QCOMPARE(repeat->toolTip(), QStringLiteral("繰り返し: 3 回 (ﾌﾟﾛｸﾞﾗﾑ → 繰り返しの回数)"));
    // The item shows the engine's count, whoever changed it.
    f->form->engine().setPassCount(12);
    QCOMPARE(passCountItem(*f)->text(), QStringLiteral("繰り返しの回数: 12 回(&N)..."));

    // A window started afresh on the same settings finds the count the operator chose.
    const QString settings = f->portMemory.settingsPath();
    const auto sameSettings = [&settings](Form1Fixture &g) { g.portMemory = PortMemory(settings); };
    {
        const auto again = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
        QVERIFY(again);
        QCOMPARE(again->form->engine().passCount(), 3);
        QCOMPARE(passCountItem(*again)->text(), QStringLiteral("繰り返しの回数: 3 回(&N)..."));
        choosePassCount(*again, QString());
        QCOMPARE(again->prompts.shown.back().suggestion, QStringLiteral("3"));
    }
    const auto third = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
    QVERIFY(third);
    QCOMPARE(third->form->engine().passCount(), 0);
}

void TestReplayOptions::passCountTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("passes"); // -1: refused, asked again
    QTest::newRow("a number") << "3" << 3;
    QTest::newRow("blanks around it") << " 12 " << 12;
    QTest::newRow("full-width digits") << "２５" << 25;
    QTest::newRow("the most") << "9999" << 9999;
    QTest::newRow("0: until cancelled") << "0" << 0;
    QTest::newRow("blank: until cancelled") << "" << 0;
    QTest::newRow("more than the most") << "10000" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("a fraction") << "2.5" << -1;
    QTest::newRow("an exponent") << "1e3" << -1;
    QTest::newRow("words") << "three" << -1;
    QTest::newRow("far too many digits") << "99999999999999999999" << -1;
}

void TestReplayOptions::passCountTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, passes);
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->engine().setPassCount(7);
    choosePassCount(*f, typed); // a refused entry is asked again, and that box is cancelled
    if (passes >= 0) {
        QCOMPARE(f->prompts.count(QStringLiteral("text")), 1);
        QCOMPARE(f->form->engine().passCount(), passes);
        return;
    }
    QCOMPARE(f->prompts.count(QStringLiteral("text")), 2);
    const auto &again = f->prompts.shown.back();
    QVERIFY2(again.text.startsWith(QStringLiteral("回数は 0 から 9999 までの整数で入力してください。")),
             qPrintable(again.text));
    QCOMPARE(again.suggestion, typed);
    QCOMPARE(f->form->engine().passCount(), 7);
}

// One motion row a pass: each pass puts its start code and the stop-all on the line.
void TestReplayOptions::passCountEndsTheRepeat_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("cancelAtPass"); // 0: none
    QTest::addColumn<int>("passes");
    QTest::addColumn<QString>("lastLog");
    QTest::newRow("3 passes") << true << "3" << 0 << 3 << "3 回再生しました";
    QTest::newRow("1 pass") << true << "1" << 0 << 1 << "1 回再生しました";
    QTest::newRow("repeat unticked: one pass whatever the count") << false << "3" << 0 << 1 << "1.0秒";
    QTest::newRow("0: until cancelled") << true << "0" << 6 << 6 << "キャンセルしました";
    QTest::newRow("cancelled before the count") << true << "5" << 2 << 2 << "キャンセルしました";
}

void TestReplayOptions::passCountEndsTheRepeat()
{
    QFETCH(bool, repeat);
    QFETCH(QString, count);
    QFETCH(int, cancelAtPass);
    QFETCH(int, passes);
    QFETCH(QString, lastLog);
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("1000"));
    choosePassCount(*f, count);
    f->child<QCheckBox>("chkLoop")->setChecked(repeat);
    EventPoints points; // one a pass: the row's
    bool itemEnabledDuringRun = true;
    points.at(1, [&] { itemEnabledDuringRun = passCountItem(*f)->isEnabled(); });
    // A run that went past its count is cancelled a little later, so it fails here rather than
    // repeat for ever.
    points.at(cancelAtPass > 0 ? cancelAtPass : passes + 2, [&] { f->button("cmd")->click(); });
    points.start();
    f->button("cmd")->click(); // returns when the run has ended
    points.stop();

    QCOMPARE(points.count(), passes);
    QStringList frames;
    for (int i = 0; i < passes; ++i)
        frames += QStringList{"RCFCC"} + kStopAll;
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100); // a further pass would be on the line by now
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->log().last(), lastLog);
    QCOMPARE(f->log().filter(QStringLiteral("回再生しました")).size(), lastLog.endsWith(QStringLiteral("回再生しました")) ? 1 : 0);
    QVERIFY(!itemEnabledDuringRun);
    QVERIFY(passCountItem(*f)->isEnabled());
    QCOMPARE(f->button("cmd")->text(), QStringLiteral("実　　行(&G)"));
    // The count ends the run without unticking the box; a cancel unticks it.
    QCOMPARE(f->child<QCheckBox>("chkLoop")->isChecked(), repeat && cancelAtPass == 0);
}

QTEST_MAIN(TestReplayOptions)
#include "tst_replay_options.moc"
