// What a replay does to each joint per pass, split into the taught part and the line's part,
// with the figures worked out by hand from the poll, the stop-all order and the line's rate.

#include "replay_balance.h"
#include "step_file.h"

#include <QTest>

using namespace kt540;

namespace {

StepProgram programOf(const QByteArray &fileBytes)
{
    return parseSteps(fileBytes, OverflowPolicy::Refuse).program;
}

using Nets = QList<double>; // F A R S N

bool roughlyEqual(const Nets &a, const Nets &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (qAbs(a[i] - b[i]) > 1e-6)
            return false;
    }
    return true;
}

QString shown(const Nets &nets)
{
    QStringList texts;
    for (const double net : nets)
        texts.append(QString::number(net, 'f', 4));
    return texts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(kt540::ReplayMode)

class TestReplayBalance : public QObject {
    Q_OBJECT

private slots:
    void replayWait_data();
    void replayWait();
    void perPass_data();
    void perPass();
    void furthestEachWay();
    void balancing_data();
    void balancing();
    void refusalSaysWhatToLengthen_data();
    void refusalSaysWhatToLengthen();
    void verdict_data();
    void verdict();
};

void TestReplayBalance::replayWait_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<double>("waitMs");

    QTest::newRow("1500") << "1500" << ReplayMode::Plain << 1550.0;
    QTest::newRow("1549") << "1549" << ReplayMode::Plain << 1550.0;
    QTest::newRow("1550") << "1550" << ReplayMode::Plain << 1600.0;
    QTest::newRow("0 still takes a poll") << "0" << ReplayMode::Plain << 50.0;
    QTest::newRow("negative") << "-100" << ReplayMode::Plain << 50.0;
    QTest::newRow("no number") << "abc" << ReplayMode::Plain << 50.0;
    QTest::newRow("leading number") << "300ms" << ReplayMode::Plain << 350.0;
    QTest::newRow("absurd, held to a day") << "1e300" << ReplayMode::Plain << 86'400'050.0;
    QTest::newRow("precise 1500") << "1500" << ReplayMode::Precise << 1500.0;
    QTest::newRow("precise 1549.5") << "1549.5" << ReplayMode::Precise << 1549.5;
    QTest::newRow("precise negative") << "-100" << ReplayMode::Precise << 0.0;
}

void TestReplayBalance::replayWait()
{
    QFETCH(QString, duration);
    QFETCH(ReplayMode, mode);
    QFETCH(double, waitMs);
    QCOMPARE(replayWaitMs(duration, mode), waitMs);
}

// At 9600 baud a stop code and its answer take 10 bytes x 10 bits / 9600 = 10.4167 ms (s below).
// The stop-all stops the gripper closing 1st and opening 2nd, the base right 5th and left 6th,
// the elbow up 7th and down 8th: a row waits for its own place minus one stop codes.
void TestReplayBalance::perPass_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("motionRows");
    QTest::addColumn<int>("pauseRows");
    QTest::addColumn<QList<int>>("skippedRows");
    QTest::addColumn<Nets>("taughtNet");
    QTest::addColumn<Nets>("lineNet");

    const double s = 100000.0 / 9600.0;
    const QByteArray elbowBalanced("RCAUC1500\r\nRCADC1500\r\n");
    // Both waits round up by 50 ms; at the line's pace down waits one stop code more.
    QTest::newRow("balanced, plain, 9600") << elbowBalanced << ReplayMode::Plain << 9600 << 2 << 0 << QList<int>{}
                                            << Nets{0, 0, 0, 0, 0} << Nets{0, -s, 0, 0, 0};
    QTest::newRow("balanced, plain, ideal line") << elbowBalanced << ReplayMode::Plain << 0 << 2 << 0
                                                  << QList<int>{} << Nets{0, 0, 0, 0, 0} << Nets{0, 0, 0, 0, 0};
    QTest::newRow("balanced, precise, 9600") << elbowBalanced << ReplayMode::Precise << 9600 << 2 << 0
                                             << QList<int>{} << Nets{0, 0, 0, 0, 0} << Nets{0, 0, 0, 0, 0};
    // Right 1000 waits 1050 plus 4 stop codes, left 800 waits 850 plus 5.
    QTest::newRow("unbalanced base, plain, 9600")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << ReplayMode::Plain << 9600 << 2 << 0 << QList<int>{}
        << Nets{0, 0, 200, 0, 0} << Nets{0, 0, -s, 0, 0};
    QTest::newRow("pauses only") << QByteArray("waitT1000\r\nwaitT500\r\n") << ReplayMode::Plain << 9600 << 0 << 2
                                 << QList<int>{} << Nets{0, 0, 0, 0, 0} << Nets{0, 0, 0, 0, 0};
    QTest::newRow("codes outside the table")
        << QByteArray("RCFC0100\r\nrcfcc100\r\nRCAUC300\r\n\r\nRCADC300\r\n") << ReplayMode::Plain << 9600 << 2 << 0
        << QList<int>{0, 1, 3} << Nets{0, 0, 0, 0, 0} << Nets{0, -s, 0, 0, 0};
    // Open 520 waits 550 (+30), close 480 waits 500 (+20); opening waits one stop code more.
    const QByteArray gripper("RCFOC520\r\nwaitT200\r\nRCFCC480\r\n");
    QTest::newRow("poll rounding, ideal line") << gripper << ReplayMode::Plain << 0 << 2 << 1 << QList<int>{}
                                               << Nets{40, 0, 0, 0, 0} << Nets{10, 0, 0, 0, 0};
    QTest::newRow("poll rounding, 9600") << gripper << ReplayMode::Plain << 9600 << 2 << 1 << QList<int>{}
                                         << Nets{40, 0, 0, 0, 0} << Nets{10 + s, 0, 0, 0, 0};
    QTest::newRow("poll rounding, 2400") << gripper << ReplayMode::Plain << 2400 << 2 << 1 << QList<int>{}
                                         << Nets{40, 0, 0, 0, 0} << Nets{10 + 4 * s, 0, 0, 0, 0};
    QTest::newRow("poll rounding, precise") << gripper << ReplayMode::Precise << 9600 << 2 << 1 << QList<int>{}
                                            << Nets{40, 0, 0, 0, 0} << Nets{0, 0, 0, 0, 0};
    // Up 7 x 1150 = 8050 taught, down 6 x 1350 = 8100: the taught net is -50. Up waits 7 x (50 +
    // 6 s), down 6 x (50 + 7 s): the line adds +50, and the replay's net is 0.
    const QByteArray sevenUpSixDown = QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6);
    QTest::newRow("line hides a taught difference") << sevenUpSixDown << ReplayMode::Plain << 9600 << 13 << 0
                                                    << QList<int>{} << Nets{0, -50, 0, 0, 0} << Nets{0, 50, 0, 0, 0};
    QTest::newRow("precise shows it") << sevenUpSixDown << ReplayMode::Precise << 9600 << 13 << 0 << QList<int>{}
                                      << Nets{0, -50, 0, 0, 0} << Nets{0, 0, 0, 0, 0};
    // Every joint, each way once: the shoulder (S) and the wrist (N) are told apart from the
    // elbow (A) and the base (R) by their motor letter.
    QTest::newRow("each joint")
        << QByteArray("RCFOC100\r\nRCAUC200\r\nRCRRC300\r\nRCSUC400\r\nRCNRC500\r\n"
                      "RCFCC100\r\nRCADC100\r\nRCRLC300\r\nRCSDC300\r\nRCNLC700\r\n")
        << ReplayMode::Precise << 0 << 10 << 0 << QList<int>{} << Nets{0, 100, 0, 100, -200} << Nets{0, 0, 0, 0, 0};
}

void TestReplayBalance::perPass()
{
    QFETCH(QByteArray, file);
    QFETCH(ReplayMode, mode);
    QFETCH(int, baud);
    QFETCH(int, motionRows);
    QFETCH(int, pauseRows);
    QFETCH(QList<int>, skippedRows);
    QFETCH(Nets, taughtNet);
    QFETCH(Nets, lineNet);

    const ProgramBalance balance = replayBalance(programOf(file), LineTiming::atBaud(baud), mode);
    QCOMPARE(balance.motionRows, motionRows);
    QCOMPARE(balance.pauseRows, pauseRows);
    QCOMPARE(QList<int>(balance.skippedRows.begin(), balance.skippedRows.end()), skippedRows);
    Nets taught, line;
    for (const JointBalance &joint : balance.joints) {
        taught.append(joint.taughtNetMs());
        line.append(joint.lineNetMs());
    }
    QVERIFY2(roughlyEqual(taught, taughtNet), qPrintable(shown(taught)));
    QVERIFY2(roughlyEqual(line, lineNet), qPrintable(shown(line)));
    QCOMPARE(balance.taughtBalanced(), roughlyEqual(taughtNet, Nets{0, 0, 0, 0, 0}));
}

// The furthest point of a pass is where the run turns, not where the pass ends.
void TestReplayBalance::furthestEachWay()
{
    const ProgramBalance balance = replayBalance(
        programOf("RCRLC300\r\nRCRRC1000\r\nRCRLC800\r\n"), LineTiming{}, ReplayMode::Precise);
    QCOMPARE(balance[Joint::Base].furthestNegativeMs, -300.0);
    QCOMPARE(balance[Joint::Base].furthestPositiveMs, 700.0);
    QCOMPARE(balance[Joint::Base].positive.rows, 1);
    QCOMPARE(balance[Joint::Base].negative.rows, 2);
    QCOMPARE(balance[Joint::Base].negative.lastRow, 2);
}

void TestReplayBalance::balancing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("changedRows");
    QTest::addColumn<QStringList>("durations");
    QTest::addColumn<QList<int>>("refusedJoints"); // 0 gripper .. 4 wrist

    QTest::newRow("already balanced") << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << QList<int>{} << QStringList{}
                                      << QList<int>{};
    QTest::newRow("last row grows") << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << QList<int>{1}
                                    << QStringList{"1000"} << QList<int>{};
    QTest::newRow("last row shrinks")
        << QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6) << QList<int>{12}
        << QStringList{"1300"} << QList<int>{};
    QTest::newRow("a fraction kept") << QByteArray("RCNRC100.5\r\nRCNLC100\r\n") << QList<int>{1}
                                     << QStringList{"100.5"} << QList<int>{};
    QTest::newRow("shrinks to exactly 0") << QByteArray("RCFOC100\r\nRCFCC100\r\nRCFOC100\r\n") << QList<int>{2}
                                          << QStringList{"0"} << QList<int>{};
    QTest::newRow("would go below 0, refused")
        << QByteArray("RCFCC100\r\nRCFOC500\r\nRCFOC100\r\n") << QList<int>{} << QStringList{} << QList<int>{0};
    QTest::newRow("two joints, one refused")
        << QByteArray("RCFCC100\r\nRCFOC500\r\nRCRRC700\r\nRCFOC100\r\nwaitT50\r\nRCRLC300\r\n") << QList<int>{5}
        << QStringList{"700"} << QList<int>{0};
    QTest::newRow("one way only") << QByteArray("RCSUC400\r\n") << QList<int>{0} << QStringList{"0"} << QList<int>{};
}

void TestReplayBalance::balancing()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, changedRows);
    QFETCH(QStringList, durations);
    QFETCH(QList<int>, refusedJoints);

    const StepProgram program = programOf(file);
    const BalancingPlan plan = balancingPlan(program);
    QList<int> rows;
    QStringList texts;
    for (const DurationChange &change : plan.changes) {
        rows.append(change.row);
        texts.append(change.duration);
    }
    QList<int> refused;
    for (const BalancingRefusal &refusal : plan.refused)
        refused.append(static_cast<int>(refusal.joint));
    QCOMPARE(rows, changedRows);
    QCOMPARE(texts, durations);
    QCOMPARE(refused, refusedJoints);

    // Applied, the plan leaves no taught difference on the joints it changed.
    StepProgram balanced = program;
    for (const DurationChange &change : plan.changes)
        balanced.Steps[static_cast<std::size_t>(change.row)].duration = change.duration;
    const ProgramBalance after = replayBalance(balanced, LineTiming{}, ReplayMode::Precise);
    for (const DurationChange &change : plan.changes)
        QVERIFY(after[jointDrivenBy(balanced.Steps[static_cast<std::size_t>(change.row)].code)->joint].taughtBalanced());
}

// A refused joint: the rows of the way driven less, and by how much they must grow together.
void TestReplayBalance::refusalSaysWhatToLengthen_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("joint"); // 0 gripper .. 4 wrist
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("shorterSign");
    QTest::addColumn<QList<int>>("rowsToLengthen");
    QTest::addColumn<double>("lengthenByMs");

    // Opens 500 + 100, closes 100: the last opening row (100) cannot give up 500.
    QTest::newRow("one row the other way")
        << QByteArray("RCFCC100\r\nRCFOC500\r\nRCFOC100\r\n") << 0 << 2 << -1 << QList<int>{0} << 500.0;
    // Turns left 300 + 200 against right 1000 + 100, ending right; a pause and another joint between.
    QTest::newRow("several rows, other joints between")
        << QByteArray("RCRLC300\r\nRCRRC1000\r\nwaitT50\r\nRCFOC80\r\nRCRLC200\r\nRCRRC100\r\nRCFCC80\r\n")
        << 2 << 5 << -1 << QList<int>{0, 4} << 600.0;
    // Lowers the shoulder last: the raising rows take the difference.
    QTest::newRow("the negative way longer")
        << QByteArray("RCSUC200.5\r\nRCSDC900\r\nRCSDC100\r\n") << 3 << 2 << 1 << QList<int>{0} << 799.5;
    // Never closed: no row to lengthen, one is to be added.
    QTest::newRow("no row the other way") << QByteArray("RCFOC300\r\nRCFOC200\r\n") << 0 << 1 << -1 << QList<int>{}
                                          << 500.0;
    // A row the replay sets aside does not count, neither as the last row nor as one to lengthen.
    QTest::newRow("set-aside rows left out")
        << QByteArray("RCNLC100\r\nRCNRC700\r\nRCNLC1e300\r\nRCNRC200\r\nRCNLCinf\r\n") << 4 << 3 << -1
        << QList<int>{0} << 800.0;
}

void TestReplayBalance::refusalSaysWhatToLengthen()
{
    QFETCH(QByteArray, file);
    QFETCH(int, joint);
    QFETCH(int, lastRow);
    QFETCH(int, shorterSign);
    QFETCH(QList<int>, rowsToLengthen);
    QFETCH(double, lengthenByMs);

    const StepProgram program = programOf(file);
    const BalancingPlan plan = balancingPlan(program);
    QCOMPARE(plan.refused.size(), std::size_t{1});
    const BalancingRefusal &refusal = plan.refused.front();
    QCOMPARE(static_cast<int>(refusal.joint), joint);
    QCOMPARE(refusal.lastRow, lastRow);
    QCOMPARE(refusal.shorterSign, shorterSign);
    QCOMPARE(QList<int>(refusal.rowsToLengthen.begin(), refusal.rowsToLengthen.end()), rowsToLengthen);
    QCOMPARE(refusal.lengthenByMs, lengthenByMs);

    // Done as it says, the joint comes home.
    StepProgram followed = program;
    if (!rowsToLengthen.isEmpty()) {
        Step &grown = followed.Steps[static_cast<std::size_t>(rowsToLengthen.back())];
        grown.duration = QString::number(taughtMs(grown.duration) + lengthenByMs, 'g', 15);
        QVERIFY(replayBalance(followed, LineTiming{}, ReplayMode::Precise).joints[static_cast<std::size_t>(joint)]
                    .taughtBalanced());
    }
}

// Whether a repeated program comes home in the replay chosen: within a tenth of a degree's worth of
// driving per pass at the simulated board's speeds (F 10, A 15, R 20, S 12, N 30 deg/s: 10, 6.67,
// 5, 8.33 and 3.33 ms). Each drift reads "motor net-per-pass cure", the cure with the row to change.
void TestReplayBalance::verdict_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QStringList>("drifts");

    const QByteArray elbowBalanced("RCAUC1500\r\nRCADC1500\r\n");
    QTest::newRow("balanced, precise") << elbowBalanced << ReplayMode::Precise << 9600 << QStringList{};
    QTest::newRow("balanced, plain, ideal line") << elbowBalanced << ReplayMode::Plain << 0 << QStringList{};
    // Down waits one stop code more than up: 10.4 ms a pass, more than the elbow's 6.67.
    QTest::newRow("line imbalance, plain") << elbowBalanced << ReplayMode::Plain << 9600
                                           << QStringList{"A -10.42 precise"};
    QTest::newRow("line imbalance, precise") << elbowBalanced << ReplayMode::Precise << 9600 << QStringList{};
    const QByteArray base("RCRRC1000\r\nRCRLC800\r\n");
    QTest::newRow("taught imbalance, precise") << base << ReplayMode::Precise << 9600
                                               << QStringList{"R +200.00 rows 2=1000"};
    // Evened out, the plain replay still drifts by the line's -10.4: the row and the precise replay.
    QTest::newRow("taught and line imbalance, plain") << base << ReplayMode::Plain << 9600
                                                      << QStringList{"R +189.58 rows+precise 2=1000"};
    // Taught -50 and the line's +50: the plain replay comes home, the precise one does not.
    const QByteArray sevenUpSixDown =
        QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6);
    QTest::newRow("taught imbalance hidden by the line, plain") << sevenUpSixDown << ReplayMode::Plain << 9600
                                                                << QStringList{};
    QTest::newRow("taught imbalance hidden by the line, precise") << sevenUpSixDown << ReplayMode::Precise << 9600
                                                                  << QStringList{"A -50.00 rows 13=1300"};
    // 9 ms a pass is under a tenth of a degree for the slow gripper, over it for the fast wrist.
    QTest::newRow("9 ms, gripper") << QByteArray("RCFOC109\r\nRCFCC100\r\n") << ReplayMode::Precise << 9600
                                   << QStringList{};
    QTest::newRow("11 ms, gripper") << QByteArray("RCFOC111\r\nRCFCC100\r\n") << ReplayMode::Precise << 9600
                                    << QStringList{"F +11.00 rows 2=111"};
    QTest::newRow("3 ms, wrist") << QByteArray("RCNRC103\r\nRCNLC100\r\n") << ReplayMode::Precise << 9600
                                 << QStringList{};
    QTest::newRow("4 ms, wrist") << QByteArray("RCNRC104\r\nRCNLC100\r\n") << ReplayMode::Precise << 9600
                                 << QStringList{"N +4.00 rows 2=104"};
    // The last opening row cannot give up 500 ms: the closing row is to grow; the line adds 70.8.
    QTest::newRow("refused, plain") << QByteArray("RCFCC100\r\nRCFOC500\r\nRCFOC100\r\n") << ReplayMode::Plain
                                    << 9600 << QStringList{"F +570.83 rows+precise lengthen 1 by 500"};
    // 101 base rows as 釣り合わせる leaves them (the last left turn grown from 200 to 400): right
    // 51 x (50 + 4 stop codes) against left 50 x (50 + 5), -429.17 ms a pass in the plain replay.
    QByteArray oneHundredAndOne("RCRRC200\r\n");
    for (int pair = 0; pair < 50; ++pair)
        oneHundredAndOne += pair < 49 ? "RCRRC200\r\nRCRLC200\r\n" : "RCRRC200\r\nRCRLC400\r\n";
    QTest::newRow("101 base rows, plain") << oneHundredAndOne << ReplayMode::Plain << 9600
                                          << QStringList{"R -429.17 precise"};
    QTest::newRow("101 base rows, precise") << oneHundredAndOne << ReplayMode::Precise << 9600 << QStringList{};
    // Two joints, each with its own cure: the shoulder's down stop code, too, comes one after its up one.
    QTest::newRow("two joints, plain")
        << QByteArray("RCSUC400\r\nRCAUC1500\r\nRCADC1500\r\nRCSDC300\r\n") << ReplayMode::Plain << 9600
        << QStringList{"A -10.42 precise", "S +89.58 rows+precise 4=400"};
}

void TestReplayBalance::verdict()
{
    QFETCH(QByteArray, file);
    QFETCH(ReplayMode, mode);
    QFETCH(int, baud);
    QFETCH(QStringList, drifts);

    const StepProgram program = programOf(file);
    QCOMPARE(program.StepCount, qint16(file.count('\n')));
    const ReplayVerdict verdict = replayVerdict(program, replayBalance(program, LineTiming::atBaud(baud), mode));
    static const char motors[] = "FARSN";
    QStringList shown;
    for (const JointDrift &drift : verdict.drifts) {
        QString text = QStringLiteral("%1 %2%3 ")
                           .arg(QLatin1Char(motors[static_cast<int>(drift.joint)]))
                           .arg(drift.netMs > 0 ? QStringLiteral("+") : QString())
                           .arg(drift.netMs, 0, 'f', 2);
        text += drift.cure == DriftCure::PreciseReplay ? QStringLiteral("precise")
                : drift.cure == DriftCure::ChangeRows  ? QStringLiteral("rows")
                                                       : QStringLiteral("rows+precise");
        QCOMPARE(drift.cure == DriftCure::PreciseReplay, !drift.change && !drift.refusal);
        if (drift.change)
            text += QStringLiteral(" %1=%2").arg(drift.change->row + 1).arg(drift.change->duration);
        if (drift.refusal) {
            QStringList rows;
            for (const int row : drift.refusal->rowsToLengthen)
                rows.append(QString::number(row + 1));
            text += QStringLiteral(" lengthen %1 by %2").arg(rows.join(QLatin1Char(','))).arg(drift.refusal->lengthenByMs);
        }
        shown.append(text);
    }
    QCOMPARE(shown, drifts);
    QCOMPARE(verdict.comesBack(), drifts.isEmpty());
}

QTEST_APPLESS_MAIN(TestReplayBalance)
#include "tst_replay_balance.moc"
