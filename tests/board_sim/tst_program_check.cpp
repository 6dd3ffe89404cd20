// --check: what replaying a step program does to the arm, worked out from the file alone at
// 9600 baud with the simulator's default speeds and end stops: what the teacher must change, and
// apart from it what the replay adds on the line.

#include "program_check.h"
#include "step_file.h"

#include <QTest>

using namespace kt540;
using namespace kt540::boardsim;

namespace {

StepProgram programOf(const QByteArray &fileBytes)
{
    return parseSteps(fileBytes, OverflowPolicy::Refuse).program;
}

const QStringList kFindingWords{QStringLiteral("DRIFTS"), QStringLiteral("CHANGE"), QStringLiteral("END STOP"),
                                QStringLiteral("REPEATED"), QStringLiteral("LINE")};

QStringList findings(const QString &report)
{
    QStringList lines;
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        for (const QString &word : kFindingWords) {
            if (line.startsWith(word + QLatin1Char(':')))
                lines.append(line);
        }
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(kt540::ReplayMode)

class TestProgramCheck : public QObject {
    Q_OBJECT

private slots:
    void programs_data();
    void programs();
    void impossibleTimesAreSetAside();
    void assumedSpeedsAreTheSimulatorsDefaults();
    void comingBackFollowsTheJointsSpeed();
};

// At 9600 baud a stop code and its answer take 10 bytes x 10 bits / 9600 = 10.4167 ms. The
// stop-all order puts the gripper's close 1st and open 2nd, the base's right 5th and left 6th,
// the elbow's up (RCAU0) 7th and down (RCAD0) 8th. Default speeds: gripper 10, elbow 15, base
// 20 deg/s; the elbow starts at -15 between -120 and 60. A joint comes back when each pass brings
// it within a tenth of a degree: 10 ms for the gripper, 6.67 for the elbow, 5 for the base.
void TestProgramCheck::programs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("needsChange");
    QTest::addColumn<bool>("comesBack");

    const ReplayMode plain = ReplayMode::Plain;
    const ReplayMode precise = ReplayMode::Precise;
    const QString elbowDrifts = QStringLiteral("DRIFTS: elbow (A) drifts -10.4 ms (-0.16 deg) every pass in the plain "
                                               "replay at 9600 baud; the precise replay removes it");
    const QString elbowLine = QStringLiteral("LINE: elbow (A): the replay adds -10.4 ms every pass at 9600 baud; the "
                                             "precise replay removes it");
    // Up waits 1550 + 6 stop codes, down 1550 + 7: down wins by one stop code every pass,
    // 0.15625 deg; the elbow reaches -120 from -15 when n x 0.15625 >= 105, in pass 672.
    const QString elbowRepeated = QStringLiteral("REPEATED: elbow (A) drifts -0.16 deg every pass; it reaches its "
                                                 "lower end stop (-120.0 deg) in pass 672");
    QTest::newRow("balanced, but not at the line's pace")
        << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << plain << QStringList{elbowDrifts, elbowRepeated, elbowLine}
        << false << false;
    QTest::newRow("balanced, precise") << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << precise << QStringList{}
                                       << false << true;
    // Right 1000 and left 800: the last row takes the 200 ms. At 9600 baud right waits 1050 + 4
    // stop codes, left 850 + 5: net 189.583 ms or 3.7917 deg, peak 21.833: pass 31.
    // Evened out, the plain replay would still drift by the line's part: the row and the precise replay.
    QTest::newRow("taught times drift")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << plain
        << QStringList{"DRIFTS: base (R) drifts +189.6 ms (+3.79 deg) every pass in the plain replay at 9600 baud; "
                       "changing row 2 from 800 to 1000 ms and the precise replay remove it",
                       "CHANGE: base (R) is driven right 200.0 ms (4.00 deg) more than left every pass; change row 2 "
                       "from 800 to 1000 ms",
                       "REPEATED: base (R) drifts +3.79 deg every pass; it reaches its upper end stop (135.0 deg) in "
                       "pass 31",
                       "LINE: base (R): the replay adds -10.4 ms every pass at 9600 baud; the precise replay removes it"}
        << true << false;
    // Precise: 200 ms or 4 deg a pass, peak 20 deg: (n - 1) x 4 + 20 >= 135 from pass 30 on.
    QTest::newRow("taught times drift, precise")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << precise
        << QStringList{"DRIFTS: base (R) drifts +200.0 ms (+4.00 deg) every pass in the precise replay; changing row "
                       "2 from 800 to 1000 ms removes it",
                       "CHANGE: base (R) is driven right 200.0 ms (4.00 deg) more than left every pass; change row 2 "
                       "from 800 to 1000 ms",
                       "REPEATED: base (R) drifts +4.00 deg every pass; it reaches its upper end stop (135.0 deg) in "
                       "pass 30"}
        << true << false;
    QTest::newRow("pauses only") << QByteArray("waitT1000\r\nwaitT500\r\n") << plain << QStringList{} << false
                                 << true;
    QTest::newRow("codes outside the table are skipped")
        << QByteArray("RCFC0100\r\nrcfcc100\r\nRCAUC300\r\n\r\nRCADC300\r\n") << plain
        << QStringList{elbowDrifts, elbowRepeated, elbowLine} << false << false;
    // The gripper closes 20.5 deg in 2050 ms from 15: onto its stop in the first pass. Closing
    // stops first, so the line adds only the poll's 50 ms.
    QTest::newRow("one pass reaches an end stop")
        << QByteArray("RCFCC2000\r\n") << plain
        << QStringList{"DRIFTS: gripper (F) drifts -2050.0 ms (-20.50 deg) every pass in the plain replay at 9600 "
                       "baud; changing row 1 from 2000 to 0 ms and the precise replay remove it",
                       "CHANGE: gripper (F) is driven close 2000.0 ms (20.00 deg) more than open every pass; change "
                       "row 1 from 2000 to 0 ms",
                       "END STOP: gripper (F) reaches its lower end stop (0.0 deg) within the first pass",
                       "LINE: gripper (F): the replay adds -50.0 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true << false;
    // Opening stops second in the stop-all, closing first: open gets one stop code more, 0.104
    // deg a pass. Pass n peaks at (n - 1) x 0.104 + 5.604 >= 15 from pass 92 on.
    QTest::newRow("the gripper opens by one stop code a pass")
        << QByteArray("RCFOC500\r\nwaitT200\r\nRCFCC500\r\n") << plain
        << QStringList{"DRIFTS: gripper (F) drifts +10.4 ms (+0.10 deg) every pass in the plain replay at 9600 baud; "
                       "the precise replay removes it",
                       "REPEATED: gripper (F) drifts +0.10 deg every pass; it reaches its upper end stop (30.0 deg) "
                       "in pass 92",
                       "LINE: gripper (F): the replay adds +10.4 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << false << false;
    // Up 7 x 1150 = 8050 taught against down 6 x 1350 = 8100; the replay waits 7 x 1200 and
    // 6 x 1400 and the stop codes 7 x 6 = 6 x 7, so it does not drift, but up runs 8400 ms plus
    // 42 stop codes, 132.6 deg, while the elbow has 75 deg above its start.
    QTest::newRow("no drift, yet an end stop in one pass")
        << QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6) << plain
        << QStringList{"CHANGE: elbow (A) is driven down 50.0 ms (0.75 deg) more than up every pass; change row 13 "
                       "from 1350 to 1300 ms",
                       "END STOP: elbow (A) reaches its upper end stop (60.0 deg) within the first pass",
                       "LINE: elbow (A): the replay adds +50.0 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true << false;
    // Balanced taught times, yet up runs 6000 ms plus the line's 112.5, 91.7 deg, where the elbow
    // has 75 deg above its start: it must change though nothing drifts.
    QTest::newRow("balanced, yet an end stop in the first pass")
        << QByteArray("RCAUC6000\r\nRCADC6000\r\n") << plain
        << QStringList{elbowDrifts, "END STOP: elbow (A) reaches its upper end stop (60.0 deg) within the first pass",
                       elbowLine}
        << true << false;
    // 7 x 258 = 6 x 301 taught; the polls add 7 x 42 = 6 x 49 and the stop codes 7 x 6 = 6 x 7.
    QTest::newRow("comes home") << QByteArray("RCAUC258\r\n").repeated(7) + QByteArray("RCADC301\r\n").repeated(6)
                                << plain << QStringList{} << false << true;
    // Opening last and by more than it closed: that row cannot take the difference. Open waits
    // 550 + 150 and one stop code each time, close 150: the line adds 50 + 2 stop codes.
    QTest::newRow("no row can take the difference")
        << QByteArray("RCFCC100\r\nRCFOC500\r\nRCFOC100\r\n") << plain
        << QStringList{"DRIFTS: gripper (F) drifts +570.8 ms (+5.71 deg) every pass in the plain replay at 9600 "
                       "baud; lengthening the rows close (1) by 500.0 ms together and the precise replay remove it",
                       "CHANGE: gripper (F) is driven open 500.0 ms (5.00 deg) more than close every pass; row 3 "
                       "cannot take the difference (it would go below 0 ms): change the rows open by hand",
                       "REPEATED: gripper (F) drifts +5.71 deg every pass; it reaches its upper end stop (30.0 deg) "
                       "in pass 3",
                       "LINE: gripper (F): the replay adds +70.8 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true << false;
    // The report's program: 101 base rows as 釣り合わせる leaves them (the last left turn grown
    // from 200 to 400). Right 51 x (50 + 4 stop codes) against left 50 x (50 + 5): -429.2 ms or
    // -8.58 deg a pass, the lowest point at each pass's end: n x 8.58 >= 135 in pass 16.
    QByteArray oneHundredAndOne("RCRRC200\r\n");
    for (int pair = 0; pair < 50; ++pair)
        oneHundredAndOne += pair < 49 ? "RCRRC200\r\nRCRLC200\r\n" : "RCRRC200\r\nRCRLC400\r\n";
    QTest::newRow("101 base rows, plain")
        << oneHundredAndOne << plain
        << QStringList{"DRIFTS: base (R) drifts -429.2 ms (-8.58 deg) every pass in the plain replay at 9600 baud; "
                       "the precise replay removes it",
                       "REPEATED: base (R) drifts -8.58 deg every pass; it reaches its lower end stop (-135.0 deg) "
                       "in pass 16",
                       "LINE: base (R): the replay adds -429.2 ms every pass at 9600 baud; the precise replay removes "
                       "it"}
        << false << false;
    QTest::newRow("101 base rows, precise") << oneHundredAndOne << precise << QStringList{} << false << true;
}

void TestProgramCheck::programs()
{
    QFETCH(QByteArray, file);
    QFETCH(ReplayMode, mode);
    QFETCH(QStringList, expected);
    QFETCH(bool, needsChange);
    QFETCH(bool, comesBack);

    const StepProgram program = programOf(file);
    const CheckVerdict verdict = checkReport(QStringLiteral("program.txt"), program, checkProgram(program, 9600, mode),
                                             defaultArmSettings());
    QCOMPARE(findings(verdict.report), expected);
    QCOMPARE(verdict.needsChange, needsChange);
    // Says the program comes home only when every joint comes back each pass in the replay checked.
    const QString replay = mode == ReplayMode::Precise ? QStringLiteral("the precise replay")
                                                       : QStringLiteral("the plain replay at 9600 baud");
    QCOMPARE(verdict.report.contains(QStringLiteral("Repeated in %1, the arm comes back to its start pose: every joint "
                                                    "within 0.1 deg a pass.\n")
                                         .arg(replay)),
             comesBack);
    QCOMPARE(verdict.report.contains(QStringLiteral("comes back to its start pose")), comesBack);
}

// The program knows no speeds until a joint's travel is measured: it assumes the simulator's.
void TestProgramCheck::assumedSpeedsAreTheSimulatorsDefaults()
{
    for (std::size_t i = 0; i < kAssumedDegreesPerSecond.size(); ++i)
        QCOMPARE(kAssumedDegreesPerSecond[i], defaultArmSettings()[i].degreesPerSecond);
    QCOMPARE(comesBackWithinMs(defaultArmSettings()), kt540::comesBackWithinMs());
}

// A tenth of a degree is 10 ms of the gripper at 10 deg/s, 20 ms at 5 deg/s: the stop code the
// plain replay adds to opening each pass (10.4 ms) drifts at the one speed and not at the other.
void TestProgramCheck::comingBackFollowsTheJointsSpeed()
{
    const StepProgram program = programOf("RCFOC500\r\nwaitT200\r\nRCFCC500\r\n");
    ArmSettings slow = defaultArmSettings();
    slow[0].degreesPerSecond = 5.0;
    const QString home = QStringLiteral("the arm comes back to its start pose");
    QVERIFY(!checkReport(QStringLiteral("p.txt"), program, checkProgram(program, 9600), defaultArmSettings())
                 .report.contains(home));
    const QString report = checkReport(QStringLiteral("p.txt"), program, checkProgram(program, 9600), slow).report;
    QVERIFY2(report.contains(home), qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("DRIFTS:")));
}

void TestProgramCheck::impossibleTimesAreSetAside()
{
    // As the replay does: such a row is not played, and the report names it once.
    const StepProgram program =
        programOf("RCFCC1e300\r\nRCFCC600000\r\nRCFOC99999999\r\nwaitTinf\r\nRCFOC600000\r\nwaitT-5\r\n");
    const ProgramCheck check = checkProgram(program, 9600);
    QCOMPARE(QList<int>(check.replay.setAsideRows.begin(), check.replay.setAsideRows.end()), (QList<int>{0, 2, 3, 5}));
    QVERIFY(check.replay.skippedRows.empty());
    QCOMPARE(check.replay.motionRows, 2);
    QCOMPARE(check.replay.pauseRows, 0);
    const CheckVerdict verdict = checkReport(QStringLiteral("program.txt"), program, check, defaultArmSettings());
    QCOMPARE(verdict.report.count(QStringLiteral("Set aside, time not a number of ms from 0 to 600000: row 1 3 4 6\n")), 1);
}

QTEST_APPLESS_MAIN(TestProgramCheck)
#include "tst_program_check.moc"
