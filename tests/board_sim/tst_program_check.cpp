// --check: what replaying a step program does to the arm, worked out from the file alone, on an
// ideal line and at 9600 baud, with the simulator's default speeds and end stops.

#include "program_check.h"
#include "step_file.h"

#include <QtTest>

using namespace kt540;
using namespace kt540::boardsim;

namespace {

StepProgram programOf(const QByteArray &fileBytes)
{
    return parseSteps(fileBytes, OverflowPolicy::Refuse).program;
}

QList<double> netMs(const LinePass &line)
{
    QList<double> nets;
    for (const JointPass &joint : line.joints)
        nets.append(joint.netMs());
    return nets;
}

bool roughlyEqual(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (qAbs(a[i] - b[i]) > 1e-6)
            return false;
    }
    return true;
}

QStringList linesStartingWith(const std::string &report, const QString &word)
{
    QStringList lines;
    for (const QString &line : QString::fromStdString(report).split(QLatin1Char('\n'))) {
        if (line.startsWith(word))
            lines.append(line);
    }
    return lines;
}

} // namespace

class TestProgramCheck : public QObject {
    Q_OBJECT

private slots:
    void replayWaitEndsAtTheFirstPollPastTheDuration_data();
    void replayWaitEndsAtTheFirstPollPastTheDuration();
    void programs_data();
    void programs();
    void impossibleTimesAreSetAside();
};

void TestProgramCheck::replayWaitEndsAtTheFirstPollPastTheDuration_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<double>("waitMs");

    QTest::newRow("1500") << "1500" << 1550.0;
    QTest::newRow("1549") << "1549" << 1550.0;
    QTest::newRow("1550") << "1550" << 1600.0;
    QTest::newRow("0 still takes a poll") << "0" << 50.0;
    QTest::newRow("negative") << "-100" << 50.0;
    QTest::newRow("no number") << "abc" << 50.0;
    QTest::newRow("leading number") << "300ms" << 350.0;
}

void TestProgramCheck::replayWaitEndsAtTheFirstPollPastTheDuration()
{
    QFETCH(QString, duration);
    QFETCH(double, waitMs);
    QCOMPARE(replayWaitMs(duration), waitMs);
}

// At 9600 baud a stop code and its answer take 10 bytes x 10 bits / 9600 = 10.4167 ms. The
// stop-all order puts the elbow's up (RCAU0) 7th and down (RCAD0) 8th, the base's right 5th
// and left 6th. Default speeds: gripper 10, elbow 15, base 20 deg/s.
void TestProgramCheck::programs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("motionRows");
    QTest::addColumn<int>("pauseRows");
    QTest::addColumn<QList<int>>("skippedRows");
    QTest::addColumn<QList<double>>("idealNetMs"); // F A R S N
    QTest::addColumn<QList<double>>("pacedNetMs");
    QTest::addColumn<QStringList>("warnings");

    const double stopCode = 100000.0 / 9600.0;
    // Up waits 1550 + 6 stop codes, down 1550 + 7: down wins by one stop code every pass,
    // 0.15625 deg; the elbow reaches -120 from -15 when n x 0.15625 >= 105, in pass 672.
    QTest::newRow("balanced, but not at the line's pace")
        << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << 2 << 0 << QList<int>{} << QList<double>{0, 0, 0, 0, 0}
        << QList<double>{0, -stopCode, 0, 0, 0}
        << QStringList{"WARNING: elbow (A) at 9600 baud: drifts -0.16 deg every pass; repeated, it reaches its "
                       "lower end stop (-120.0 deg) in pass 672"};
    // Right waits 1050 and left 850: +200 ms, +4 deg a pass. Pass n peaks at (n - 1) x 4 + 21
    // >= 135 from pass 30 on. At 9600 baud: right 1050 + 4 stop codes, left 850 + 5, net
    // 189.583 ms or 3.7917 deg, peak 21.833: pass 31.
    QTest::newRow("drifting")
        << QByteArray("RCRRC1000\r\nRCRLC800\r\n") << 2 << 0 << QList<int>{} << QList<double>{0, 0, 200, 0, 0}
        << QList<double>{0, 0, 200 - stopCode, 0, 0}
        << QStringList{"WARNING: base (R) on an ideal line: drifts +4.00 deg every pass; repeated, it reaches its "
                       "upper end stop (135.0 deg) in pass 30",
                       "WARNING: base (R) at 9600 baud: drifts +3.79 deg every pass; repeated, it reaches its "
                       "upper end stop (135.0 deg) in pass 31"};
    QTest::newRow("pauses only") << QByteArray("waitT1000\r\nwaitT500\r\n") << 0 << 2 << QList<int>{}
                                 << QList<double>{0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0} << QStringList{};
    QTest::newRow("codes outside the table are skipped")
        << QByteArray("RCFC0100\r\nrcfcc100\r\nRCAUC300\r\n\r\nRCADC300\r\n") << 2 << 0 << QList<int>{1, 2, 4}
        << QList<double>{0, 0, 0, 0, 0} << QList<double>{0, -stopCode, 0, 0, 0}
        << QStringList{"WARNING: elbow (A) at 9600 baud: drifts -0.16 deg every pass; repeated, it reaches its "
                       "lower end stop (-120.0 deg) in pass 672"};
    // The gripper closes 20.5 deg in 2050 ms from 15: onto its stop in the first pass.
    QTest::newRow("one pass reaches an end stop")
        << QByteArray("RCFCC2000\r\n") << 1 << 0 << QList<int>{} << QList<double>{-2050, 0, 0, 0, 0}
        << QList<double>{-2050, 0, 0, 0, 0}
        << QStringList{"WARNING: gripper (F) on an ideal line: drifts -20.50 deg every pass; repeated, it reaches "
                       "its lower end stop (0.0 deg) in pass 1",
                       "WARNING: gripper (F) at 9600 baud: drifts -20.50 deg every pass; repeated, it reaches "
                       "its lower end stop (0.0 deg) in pass 1"};
    // Opening stops second in the stop-all, closing first: open gets one stop code more, 0.104
    // deg a pass. Pass n peaks at (n - 1) x 0.104 + 5.604 >= 15 from pass 92 on.
    QTest::newRow("the gripper opens by one stop code a pass")
        << QByteArray("RCFOC500\r\nwaitT200\r\nRCFCC500\r\n") << 2 << 1 << QList<int>{}
        << QList<double>{0, 0, 0, 0, 0} << QList<double>{stopCode, 0, 0, 0, 0}
        << QStringList{"WARNING: gripper (F) at 9600 baud: drifts +0.10 deg every pass; repeated, it reaches its "
                       "upper end stop (30.0 deg) in pass 92"};
    // Seven rows up of 300 ms waits and six down of 350 ms: 2100 ms each way, and the stop
    // codes 7 x 6 = 6 x 7 as well.
    QTest::newRow("comes home on both lines")
        << QByteArray("RCAUC250\r\n").repeated(7) + QByteArray("RCADC300\r\n").repeated(6) << 13 << 0
        << QList<int>{} << QList<double>{0, 0, 0, 0, 0} << QList<double>{0, 0, 0, 0, 0} << QStringList{};
}

void TestProgramCheck::programs()
{
    QFETCH(QByteArray, file);
    QFETCH(int, motionRows);
    QFETCH(int, pauseRows);
    QFETCH(QList<int>, skippedRows);
    QFETCH(QList<double>, idealNetMs);
    QFETCH(QList<double>, pacedNetMs);
    QFETCH(QStringList, warnings);

    const ProgramCheck check = checkProgram(programOf(file), defaultArmSettings(), 9600);
    QCOMPARE(check.motionRows, motionRows);
    QCOMPARE(check.pauseRows, pauseRows);
    QCOMPARE(QList<int>(check.skippedRows.begin(), check.skippedRows.end()), skippedRows);
    QVERIFY2(roughlyEqual(netMs(check.ideal), idealNetMs), "ideal line");
    QVERIFY2(roughlyEqual(netMs(check.paced), pacedNetMs), "at 9600 baud");

    bool drifts = false;
    const std::string report = checkReport("program.txt", check, defaultArmSettings(), drifts);
    QCOMPARE(linesStartingWith(report, QStringLiteral("WARNING")), warnings);
    QCOMPARE(drifts, !warnings.isEmpty());
    QCOMPARE(linesStartingWith(report, QStringLiteral("Comes home")).size(), warnings.isEmpty() ? 1 : 0);
}

void TestProgramCheck::impossibleTimesAreSetAside()
{
    // As the replay does: such a row is not played, and the report names it once.
    const ProgramCheck check = checkProgram(
        programOf("RCFCC1e300\r\nRCFCC600000\r\nRCFOC99999999\r\nwaitTinf\r\nRCFOC600000\r\n"),
        defaultArmSettings(), 9600);
    QCOMPARE(QList<int>(check.setAsideRows.begin(), check.setAsideRows.end()), (QList<int>{1, 3, 4}));
    QVERIFY(check.skippedRows.empty());
    QCOMPARE(check.motionRows, 2);
    QCOMPARE(check.pauseRows, 0);
    bool drifts = false;
    const std::string report = checkReport("program.txt", check, defaultArmSettings(), drifts);
    QVERIFY(report.find("set aside (time not a number of ms up to 600000): row 1 3 4\n") != std::string::npos);
}

QTEST_APPLESS_MAIN(TestProgramCheck)
#include "tst_program_check.moc"
