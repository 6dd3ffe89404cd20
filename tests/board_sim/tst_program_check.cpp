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

const QStringList kFindingWords{QStringLiteral("CHANGE"), QStringLiteral("END STOP"), QStringLiteral("REPEATED"),
                                QStringLiteral("LINE")};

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

class TestProgramCheck : public QObject {
    Q_OBJECT

private slots:
    void programs_data();
    void programs();
    void impossibleTimesAreSetAside();
};

// At 9600 baud a stop code and its answer take 10 bytes x 10 bits / 9600 = 10.4167 ms. The
// stop-all order puts the gripper's close 1st and open 2nd, the base's right 5th and left 6th,
// the elbow's up (RCAU0) 7th and down (RCAD0) 8th. Default speeds: gripper 10, elbow 15, base
// 20 deg/s; the elbow starts at -15 between -120 and 60.
void TestProgramCheck::programs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("needsChange");

    const QString elbowLine = QStringLiteral("LINE: elbow (A): the replay adds -10.4 ms every pass at 9600 baud; the "
                                             "precise replay removes it");
    // Up waits 1550 + 6 stop codes, down 1550 + 7: down wins by one stop code every pass,
    // 0.15625 deg; the elbow reaches -120 from -15 when n x 0.15625 >= 105, in pass 672.
    const QString elbowRepeated = QStringLiteral("REPEATED: elbow (A) drifts -0.16 deg every pass; it reaches its "
                                                 "lower end stop (-120.0 deg) in pass 672");
    QTest::newRow("balanced, but not at the line's pace")
        << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << QStringList{elbowRepeated, elbowLine} << false;
    // Right 1000 and left 800: the last row takes the 200 ms. At 9600 baud right waits 1050 + 4
    // stop codes, left 850 + 5: net 189.583 ms or 3.7917 deg, peak 21.833: pass 31.
    QTest::newRow("taught times drift")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n")
        << QStringList{"CHANGE: base (R) is driven right 200.0 ms (4.00 deg) more than left every pass; change row 2 "
                       "from 800 to 1000 ms",
                       "REPEATED: base (R) drifts +3.79 deg every pass; it reaches its upper end stop (135.0 deg) in "
                       "pass 31",
                       "LINE: base (R): the replay adds -10.4 ms every pass at 9600 baud; the precise replay removes it"}
        << true;
    QTest::newRow("pauses only") << QByteArray("waitT1000\r\nwaitT500\r\n") << QStringList{} << false;
    QTest::newRow("codes outside the table are skipped")
        << QByteArray("RCFC0100\r\nrcfcc100\r\nRCAUC300\r\n\r\nRCADC300\r\n") << QStringList{elbowRepeated, elbowLine}
        << false;
    // The gripper closes 20.5 deg in 2050 ms from 15: onto its stop in the first pass. Closing
    // stops first, so the line adds only the poll's 50 ms.
    QTest::newRow("one pass reaches an end stop")
        << QByteArray("RCFCC2000\r\n")
        << QStringList{"CHANGE: gripper (F) is driven close 2000.0 ms (20.00 deg) more than open every pass; change "
                       "row 1 from 2000 to 0 ms",
                       "END STOP: gripper (F) reaches its lower end stop (0.0 deg) within the first pass",
                       "LINE: gripper (F): the replay adds -50.0 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true;
    // Opening stops second in the stop-all, closing first: open gets one stop code more, 0.104
    // deg a pass. Pass n peaks at (n - 1) x 0.104 + 5.604 >= 15 from pass 92 on.
    QTest::newRow("the gripper opens by one stop code a pass")
        << QByteArray("RCFOC500\r\nwaitT200\r\nRCFCC500\r\n")
        << QStringList{"REPEATED: gripper (F) drifts +0.10 deg every pass; it reaches its upper end stop (30.0 deg) "
                       "in pass 92",
                       "LINE: gripper (F): the replay adds +10.4 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << false;
    // Up 7 x 1150 = 8050 taught against down 6 x 1350 = 8100; the replay waits 7 x 1200 and
    // 6 x 1400 and the stop codes 7 x 6 = 6 x 7, so it does not drift, but up runs 8400 ms plus
    // 42 stop codes, 132.6 deg, while the elbow has 75 deg above its start.
    QTest::newRow("no drift, yet an end stop in one pass")
        << QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6)
        << QStringList{"CHANGE: elbow (A) is driven down 50.0 ms (0.75 deg) more than up every pass; change row 13 "
                       "from 1350 to 1300 ms",
                       "END STOP: elbow (A) reaches its upper end stop (60.0 deg) within the first pass",
                       "LINE: elbow (A): the replay adds +50.0 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true;
    // Balanced taught times, yet up runs 6000 ms plus the line's 112.5, 91.7 deg, where the elbow
    // has 75 deg above its start: it must change though nothing drifts.
    QTest::newRow("balanced, yet an end stop in the first pass")
        << QByteArray("RCAUC6000\r\nRCADC6000\r\n")
        << QStringList{"END STOP: elbow (A) reaches its upper end stop (60.0 deg) within the first pass", elbowLine}
        << true;
    // 7 x 258 = 6 x 301 taught; the polls add 7 x 42 = 6 x 49 and the stop codes 7 x 6 = 6 x 7.
    QTest::newRow("comes home") << QByteArray("RCAUC258\r\n").repeated(7) + QByteArray("RCADC301\r\n").repeated(6)
                                << QStringList{} << false;
    // Opening last and by more than it closed: that row cannot take the difference. Open waits
    // 550 + 150 and one stop code each time, close 150: the line adds 50 + 2 stop codes.
    QTest::newRow("no row can take the difference")
        << QByteArray("RCFCC100\r\nRCFOC500\r\nRCFOC100\r\n")
        << QStringList{"CHANGE: gripper (F) is driven open 500.0 ms (5.00 deg) more than close every pass; row 3 "
                       "cannot take the difference (it would go below 0 ms): change the rows open by hand",
                       "REPEATED: gripper (F) drifts +5.71 deg every pass; it reaches its upper end stop (30.0 deg) "
                       "in pass 3",
                       "LINE: gripper (F): the replay adds +70.8 ms every pass at 9600 baud; the precise replay "
                       "removes it"}
        << true;
}

void TestProgramCheck::programs()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QFETCH(bool, needsChange);

    const StepProgram program = programOf(file);
    const CheckVerdict verdict = checkReport(QStringLiteral("program.txt"), program, checkProgram(program, 9600),
                                             defaultArmSettings());
    QCOMPARE(findings(verdict.report), expected);
    QCOMPARE(verdict.needsChange, needsChange);
    // Never says the program comes home when it must change.
    QCOMPARE(verdict.report.contains(QStringLiteral("comes back to its start pose")), !needsChange);
}

void TestProgramCheck::impossibleTimesAreSetAside()
{
    // As the replay does: such a row is not played, and the report names it once.
    const StepProgram program = programOf("RCFCC1e300\r\nRCFCC600000\r\nRCFOC99999999\r\nwaitTinf\r\nRCFOC600000\r\n");
    const ProgramCheck check = checkProgram(program, 9600);
    QCOMPARE(QList<int>(check.replay.setAsideRows.begin(), check.replay.setAsideRows.end()), (QList<int>{0, 2, 3}));
    QVERIFY(check.replay.skippedRows.empty());
    QCOMPARE(check.replay.motionRows, 2);
    QCOMPARE(check.replay.pauseRows, 0);
    const CheckVerdict verdict = checkReport(QStringLiteral("program.txt"), program, check, defaultArmSettings());
    QCOMPARE(verdict.report.count(QStringLiteral("Set aside, time not a number of ms up to 600000: row 1 3 4\n")), 1);
}

QTEST_APPLESS_MAIN(TestProgramCheck)
#include "tst_program_check.moc"
