// The replay's choices in the program menu, against the simulated board: what the precise replay
// writes on the line and how long it waits, against the plain replay; how many passes a repeating
// run plays; that the choices are kept with the settings; and that the precise replay keeps a
// balanced program home on a machine that wakes late.

#include "event_points.h"
#include "form1_fixture.h"

#include <QAction>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <random>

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
    f.run();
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

// The system's clock on a busy machine: every sleep wakes `lateMs` late, and up to `jitterMs`
// later again, drawn from a seeded generator so a failure can be run again.
class LateClock final : public Clock {
public:
    LateClock(int lateMs, int jitterMs) : late_(lateMs), jitter_(0, jitterMs) {}
    std::int64_t tickMs() override { return system_.tickMs(); }
    double fineTickMs() override { return system_.fineTickMs(); }
    void sleepMs(int ms) override { system_.sleepMs(ms + lateness()); }
    int loopWaitMs(int ms) override { return ms + lateness(); }

private:
    int lateness() { return late_ + jitter_(random_); }

    SystemClock system_;
    int late_;
    std::uniform_int_distribution<int> jitter_;
    std::mt19937 random_{31};
};

// The board's angle of each motor after each stop, in order ("ANGLE R base 12.3 deg").
QList<std::pair<QChar, double>> stoppedAngles(const QStringList &trace)
{
    static const QRegularExpression angle(QStringLiteral(R"( ANGLE ([FARSN]) \w+ (-?\d+\.\d) deg$)"));
    QList<std::pair<QChar, double>> angles;
    for (const QString &line : trace) {
        const QRegularExpressionMatch match = angle.match(line);
        if (match.hasMatch())
            angles.append({match.captured(1).at(0), match.captured(2).toDouble()});
    }
    return angles;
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
    void balancedProgramStaysHomeOnALateMachine_data();
    void balancedProgramStaysHomeOnALateMachine();
    void overrunCarriedToTheNextRun_data();
    void overrunCarriedToTheNextRun();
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
// and ends past the duration; the precise one ends on it, a motion row's sleeps leaving at least
// half a poll for the last (so that only the last one's lateness can end the row).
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
                             << std::vector<int>{50, 45, 25, 30, 35, 25};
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
    f->run();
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

// A balanced program whose joints take one row one way and two the other, replayed precisely
// pass after pass on a clock that wakes late from every sleep. Each row runs over by the sleep's
// lateness, so without the correction the way with more rows gains a whole lateness a pass. The
// board turns these joints at 100 degrees a second: its angles in tenths read to 1 ms of driving.
void TestReplayOptions::balancedProgramStaysHomeOnALateMachine_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("jitterMs");
    QTest::newRow("every sleep 8 ms late") << 8 << 0;
    QTest::newRow("every sleep 6 to 8 ms late") << 6 << 2;
}

void TestReplayOptions::balancedProgramStaysHomeOnALateMachine()
{
    QFETCH(int, lateMs);
    QFETCH(int, jitterMs);
    constexpr int kPasses = 8;
    constexpr int kMotionRows = 8;
    // One code on the line at 9600 baud, six bytes of ten bits, in ms of driving. What the line
    // measures may be that far from the start, beyond what the clock's lateness varies by; but
    // for one pass, which may end on a row that a busy machine held up far longer than the clock
    // does (the next pass takes that off).
    constexpr double kFrameMs = 6.25;
    const double lineAllowedMs = kFrameMs + jitterMs;
    // The board's angles move with the line's figures but for the simulated board's own delays:
    // it takes a code when the system lets it run, which on a busy machine is now and then tens
    // of ms after the write the program timed. Such a delay moves a joint once; a drift moves it
    // every pass. So on the board, what a pass typically changes (the median over the passes)
    // is to stay within a frame.
    constexpr double kDegreesPerMs = 0.1;
    const QMap<QChar, double> start{{'F', 15}, {'A', -15}, {'R', 0}}; // the board's start pose
    const QMap<QChar, Joint> joints{{'F', Joint::Gripper}, {'A', Joint::Elbow}, {'R', Joint::Base}};

    LateClock clock(lateMs, jitterMs);
    const auto f = Form1Fixture::withBoard({"--speed", "F=100", "--speed", "A=100", "--speed", "R=100"},
                                           {1500, 50, 100}, [&clock](Form1Fixture &g) { g.clockOverride = &clock; });
    QVERIFY(f);
    preciseItem(*f)->setChecked(true);
    for (const auto &[code, ms] : std::initializer_list<std::pair<const char *, const char *>>{
             {"RCRRC", "120"}, {"RCAUC", "40"}, {"RCRLC", "60"}, {"RCAUC", "40"}, {"waitT", "30"},
             {"RCRLC", "60"}, {"RCFOC", "80"}, {"RCADC", "80"}, {"RCFCC", "80"}})
        f->form->program().append(QLatin1String(code), QLatin1String(ms));
    ArmEngine &engine = f->form->engine();
    engine.setRepeat(true);
    engine.setPassCount(kPasses);
    // Each joint's distance from the start as the line measured it, after each pass.
    QList<JointNets> measured;
    connect(&engine, &ArmEngine::passMeasured, this, [&engine, &measured] {
        JointNets sum = measured.isEmpty() ? JointNets{} : measured.last();
        for (std::size_t joint = 0; joint < sum.size(); ++joint)
            sum[joint] += (*engine.motionLedger().lastCompletePass())[joint];
        measured.append(sum);
    });

    f->run();
    QTRY_COMPARE(stoppedAngles(f->board->trace()).size(), kPasses * kMotionRows);
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(measured.size(), kPasses);

    const auto angles = stoppedAngles(f->board->trace());
    QMap<QChar, double> where = start;
    double furthestBaseMs = 0; // within a pass: the joints did move
    QString passes;
    QMap<QChar, QList<double>> lineOff; // ms from the start, each pass
    QMap<QChar, QList<double>> boardChanges; // ms, each pass
    QMap<QChar, double> boardBefore{{'F', 0}, {'A', 0}, {'R', 0}};
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int row = 0; row < kMotionRows; ++row) {
            const auto &[motor, angle] = angles[pass * kMotionRows + row];
            where[motor] = angle;
            if (motor == 'R')
                furthestBaseMs = std::max(furthestBaseMs, std::abs(angle - start['R']) / kDegreesPerMs);
        }
        passes += QStringLiteral("\npass %1, board (line):").arg(pass + 1);
        for (auto it = start.cbegin(); it != start.cend(); ++it) {
            const double boardMs = (where[it.key()] - it.value()) / kDegreesPerMs;
            const double lineMs = measured[pass][static_cast<std::size_t>(joints[it.key()])];
            passes += QStringLiteral(" %1 %2 (%3) ms").arg(it.key()).arg(boardMs, 0, 'f', 1).arg(lineMs, 0, 'f', 1);
            boardChanges[it.key()].append(boardMs - boardBefore[it.key()]);
            boardBefore[it.key()] = boardMs;
            lineOff[it.key()].append(std::abs(lineMs));
        }
    }
    QVERIFY2(furthestBaseMs >= 100, qPrintable(passes));
    for (auto it = lineOff.begin(); it != lineOff.end(); ++it) {
        std::sort(it.value().begin(), it.value().end());
        QVERIFY2(it.value()[kPasses - 2] <= lineAllowedMs,
                 qPrintable(QStringLiteral("the line measured %1 more than %2 ms from its start after more than one "
                                           "pass:").arg(it.key()).arg(lineAllowedMs) + passes));
    }
    for (auto it = boardChanges.begin(); it != boardChanges.end(); ++it) {
        QList<double> &changes = it.value();
        std::sort(changes.begin(), changes.end());
        const double median = (changes[kPasses / 2 - 1] + changes[kPasses / 2]) / 2;
        QVERIFY2(std::abs(median) <= kFrameMs,
                 qPrintable(QStringLiteral("on the board, %1 moves %2 ms a pass:").arg(it.key()).arg(median) + passes));
    }
}

// One row, base right 100 ms, on a clock that wakes 7 ms late: its sleeps of 50 and 43 ms last
// 57 and 50, and the row runs 107 ms on the line. The next precise run takes the 7 ms off (50 and
// 36), unless something else drove the arm in between.
void TestReplayOptions::overrunCarriedToTheNextRun_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<std::vector<int>>("nextSleeps");
    QTest::newRow("the run before ended") << "" << std::vector<int>{50, 36};
    QTest::newRow("the run before was cancelled") << "cancel" << std::vector<int>{50, 43};
    QTest::newRow("a plain run between") << "plain" << std::vector<int>{50, 43};
    QTest::newRow("the way back between") << "home" << std::vector<int>{50, 43};
    // Another port chosen, or the simulated board started afresh: the arm on the line is another.
    QTest::newRow("another board between") << "board" << std::vector<int>{50, 43};
}

void TestReplayOptions::overrunCarriedToTheNextRun()
{
    QFETCH(QString, between);
    QFETCH(std::vector<int>, nextSleeps);
    const auto f = Form1Fixture::withAnsweringLine();
    QVERIFY(f);
    preciseItem(*f)->setChecked(true);
    f->form->program().append(QStringLiteral("RCRRC"), QStringLiteral("100"));
    f->clock.onSleep = [&f, &between](int) {
        f->clock.advance(7);
        if (between == QLatin1String("cancel"))
            f->form->engine().stopRun(); // the operator's stop, seen during the wait
    };
    f->run();
    const std::vector<int> firstSleeps = between == QLatin1String("cancel") ? std::vector<int>{50} : std::vector<int>{50, 43};
    QCOMPARE(f->clock.sleeps, firstSleeps);
    QCOMPARE(f->log().contains(QStringLiteral("キャンセルしました")), between == QLatin1String("cancel"));
    f->clock.onSleep = [&f](int) { f->clock.advance(7); };
    if (between == QLatin1String("plain")) {
        preciseItem(*f)->setChecked(false);
        f->run();
        preciseItem(*f)->setChecked(true);
    } else if (between == QLatin1String("home")) {
        f->form->findChild<QAction *>(QStringLiteral("mnuGoHome"))->trigger();
        f->playOut();
        QVERIFY(f->log().contains(QStringLiteral("開始位置に戻しました")));
    } else if (between == QLatin1String("board")) {
        f->form->engine().armReplaced();
    }

    f->clock.sleeps.clear();
    f->run();
    QCOMPARE(f->clock.sleeps, nextSleeps);
    QVERIFY(f->prompts.shown.empty());
}

QTEST_MAIN(TestReplayOptions)
#include "tst_replay_options.moc"
