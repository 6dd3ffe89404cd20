// The replay's choices in the program menu, against the simulated board: what the precise replay
// writes on the line and how long it waits, against the plain replay, that the choice is kept
// with the settings, and that the precise replay keeps a balanced program home on a machine
// that wakes late.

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

// The system's clock on a busy machine: every sleep wakes `lateMs` late, and up to `jitterMs`
// later again, drawn from a seeded generator so a failure can be run again.
class LateClock final : public Clock {
public:
    LateClock(int lateMs, int jitterMs) : late_(lateMs), jitter_(0, jitterMs) {}
    std::int64_t tickMs() override { return system_.tickMs(); }
    double fineTickMs() override { return system_.fineTickMs(); }
    void sleepMs(int ms) override { system_.sleepMs(ms + lateness()); }
    void sleepWatchingMs(int ms, const std::function<bool()> &stopSeen) override
    {
        system_.sleepWatchingMs(ms + lateness(), stopSeen);
    }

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
// and ends past the duration; the precise one ends on it, a motion row's in one sleep (a busy
// system's lateness then comes once a row), a pause's a poll at a time.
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
                             << std::vector<int>{120, 30, 60};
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

    f->button("cmd")->click();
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

// One row, base right 100 ms, on a clock that wakes 7 ms late: the row runs 107 ms on the line.
// The next precise run takes the 7 ms off, unless something else drove the arm in between.
void TestReplayOptions::overrunCarriedToTheNextRun_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("nextSleepMs");
    QTest::newRow("the run before ended") << "" << 93;
    QTest::newRow("the run before was cancelled") << "cancel" << 100;
    QTest::newRow("a plain run between") << "plain" << 100;
    QTest::newRow("the way back between") << "home" << 100;
}

void TestReplayOptions::overrunCarriedToTheNextRun()
{
    QFETCH(QString, between);
    QFETCH(int, nextSleepMs);
    const auto f = Form1Fixture::withAnsweringLine();
    QVERIFY(f);
    preciseItem(*f)->setChecked(true);
    f->form->program().append(QStringLiteral("RCRRC"), QStringLiteral("100"));
    f->clock.onSleep = [&f, &between](int) {
        f->clock.advance(7);
        if (between == QLatin1String("cancel"))
            f->form->engine().stopRun(); // the operator's stop, seen during the wait
    };
    f->button("cmd")->click();
    QCOMPARE(f->clock.sleeps, std::vector<int>{100});
    QCOMPARE(f->log().contains(QStringLiteral("キャンセルしました")), between == QLatin1String("cancel"));
    f->clock.onSleep = [&f](int) { f->clock.advance(7); };
    if (between == QLatin1String("plain")) {
        preciseItem(*f)->setChecked(false);
        f->button("cmd")->click();
        preciseItem(*f)->setChecked(true);
    } else if (between == QLatin1String("home")) {
        f->form->findChild<QAction *>(QStringLiteral("mnuGoHome"))->trigger();
        QVERIFY(f->log().contains(QStringLiteral("開始位置に戻しました")));
    }

    f->clock.sleeps.clear();
    f->button("cmd")->click();
    QCOMPARE(f->clock.sleeps, std::vector<int>{nextSleepMs});
    QVERIFY(f->prompts.shown.empty());
}

QTEST_MAIN(TestReplayOptions)
#include "tst_replay_options.moc"
