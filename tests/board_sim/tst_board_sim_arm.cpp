// The simulated arm: angles integrated from frames at given times, end stops, the distance from
// where a run began after each stop-all, the line's pace, and the arm's settings on the command
// line. Times come from a clock the test sets.

#include "arm_options.h"
#include "line_pace.h"
#include "manual_clock.h"
#include "simulated_board.h"

#include <QTest>

using namespace kt540::boardsim;
using kt540::boardsim::test::ManualClock;

namespace {

// The length equals the byte count, so a frame built here is never overlong.
Frame frameOf(const QString &code)
{
    const std::string bytes = code.toStdString();
    return Frame{bytes, bytes.size()};
}

// Keeps the trace lines beginning with the given word, in trace order; with an empty word every
// line matches.
QStringList linesStartingWith(const Reaction &reaction, const QString &word)
{
    QStringList lines;
    for (const TraceEvent &event : reaction.trace) {
        const QString text = QString::fromStdString(event.text);
        if (text.startsWith(word))
            lines.append(text);
    }
    return lines;
}

// "1500 RCAU0": the frame reaches the board 1500 ms after the start; "1500 switch" presses the
// stop switch then. End stops are looked at at every step, as the loop does when one is due.
QStringList play(SimulatedBoard &board, ManualClock &time, const QStringList &timedFrames, const QString &word)
{
    // The clock is set to each entry's absolute time, so entries are listed in time order, with
    // equal times allowed. parts[1] is either a frame code or the word switch.
    QStringList lines;
    for (const QString &timed : timedFrames) {
        const QStringList parts = timed.split(QLatin1Char(' '));
        time.now = std::chrono::milliseconds(parts[0].toLongLong());
        // End stops are noted at the new time before the frame is handled, so a stall reached in
        // between is reported before the frame can change any motor.
        lines += linesStartingWith(board.noteEndStops(), word);
        const Reaction reaction = parts[1] == QLatin1String("switch") ? board.pressStopSwitch()
                                                                       : board.handleFrame(frameOf(parts[1]));
        lines += linesStartingWith(reaction, word);
    }
    return lines;
}

// Reads the pose at a given moment rather than at the clock's time, so a motor still running can
// be asked about at any time. The order is F A R S N.
QList<double> anglesAt(const SimulatedBoard &board, Micros at)
{
    const Pose pose = board.view().arm.pose(at);
    return QList<double>(pose.begin(), pose.end());
}

// The stop codes of all ten motor directions, two per motor; the wrist's RCNR0 and RCNL0 come
// ninth and tenth.
const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                           "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

// The ten stop codes from `ms` on, each `stepMs` after the one before; with `ownFirst`, that
// one first and the others in their order, as the precise replay and a pause send them.
QStringList stopAllAt(int ms, int stepMs = 0, const QString &ownFirst = QString())
{
    // removeOne and then prepend move ownFirst to the front and leave the other nine in kStopAll
    // order.
    QStringList codes = kStopAll;
    if (!ownFirst.isEmpty()) {
        codes.removeOne(ownFirst);
        codes.prepend(ownFirst);
    }
    QStringList frames;
    for (const QString &code : codes) {
        // Example: stopAllAt(1000, 10) gives 1000 RCFC0 through 1090 RCNL0, with RCNR0 at 1080.
        frames.append(QStringLiteral("%1 %2").arg(ms).arg(code));
        ms += stepMs;
    }
    return frames;
}

} // namespace

// Each test builds its own board with a ManualClock at 0, so every time and angle it checks is
// exact.
class TestBoardSimArm : public QObject {
    Q_OBJECT

private slots:
    void anglesIntegrateRunTimes_data();
    void anglesIntegrateRunTimes();
    void endStopIsDueWhenTheJointGetsThere_data();
    void endStopIsDueWhenTheJointGetsThere();
    void distanceFromRunStartAfterEachStopAll_data();
    void distanceFromRunStartAfterEachStopAll();
    void startPoseButtonPutsTheArmBack();
    void linePaceGivesEachByteItsTime_data();
    void linePaceGivesEachByteItsTime();
    void armOptions_data();
    void armOptions();
};

// Defaults, degrees: gripper 10/s, 0..30, from 15; elbow 15/s, -120..60, from -15; base 20/s,
// -135..135, from 0; shoulder 12/s, -10..80, from 15; wrist 30/s, -120..120, from 0.
void TestBoardSimArm::anglesIntegrateRunTimes_data()
{
    QTest::addColumn<QStringList>("timedFrames");
    QTest::addColumn<int>("atMs");
    QTest::addColumn<QList<double>>("angles"); // F A R S N
    QTest::addColumn<QStringList>("stalls");

    // Elbow: 1.5 s at 15 deg/s is 22.5 deg up from -15, giving 7.5. The other joints stay at their
    // start angles.
    QTest::newRow("elbow up 1.5 s") << QStringList{"0 RCAUC", "1500 RCAU0"} << 2000
                                    << QList<double>{15, 7.5, 0, 15, 0} << QStringList{};
    // With no stop code the base is read while still running: 1 s at 20 deg/s from 0.
    QTest::newRow("base still running") << QStringList{"0 RCRRC"} << 1000 << QList<double>{15, -15, 20, 15, 0}
                                        << QStringList{};
    // Wrist right for 1 s at 30 deg/s gives +30, then left for 0.5 s gives -15, ending at 15. The
    // other way's start code takes over at once.
    QTest::newRow("wrist reversed") << QStringList{"0 RCNRC", "1000 RCNLC", "1500 RCNL0"} << 3000
                                    << QList<double>{15, -15, 0, 15, 15} << QStringList{};
    // RCSD0 at 500 ms leaves the shoulder running up. RCSU0 at 1000 ms stops it after 1 s at 12
    // deg/s: 15 + 12 = 27.
    QTest::newRow("stop code of the other way does not stop")
        << QStringList{"0 RCSUC", "500 RCSD0", "1000 RCSU0"} << 2000 << QList<double>{15, -15, 0, 27, 0}
        << QStringList{};
    // Elbow up 2 s gives -15 + 30 = 15, and base left 3 s at 20 deg/s gives -60. Each motor keeps
    // its own times.
    QTest::newRow("two joints at once") << QStringList{"0 RCAUC", "0 RCRLC", "2000 RCAU0", "3000 RCRL0"} << 3000
                                        << QList<double>{15, 15, -60, 15, 0} << QStringList{};
    // Closing for 3 s at 10 deg/s would take the gripper from 15 to -15. It stops at 0, and one
    // STALL line is noted when the stop code's step looks at end stops.
    QTest::newRow("gripper closed onto its stop")
        << QStringList{"0 RCFCC", "3000 RCFC0"} << 4000 << QList<double>{0, -15, 0, 15, 0}
        << QStringList{"STALL RCFCC gripper at end stop 0.0 deg"};
    // Opening starts from the clamped 0, not from the -15 the run time alone would give: 1 s at 10
    // deg/s gives 10.
    QTest::newRow("opens from the stop, not from beyond it")
        << QStringList{"0 RCFCC", "3000 RCFC0", "3000 RCFOC", "4000 RCFO0"} << 5000
        << QList<double>{10, -15, 0, 15, 0} << QStringList{"STALL RCFCC gripper at end stop 0.0 deg"};
    // 120 deg of driving up from 15 is held at 80. The STALL appears at the 10000 ms step, and the
    // elbow, started at that same moment, has not moved yet.
    QTest::newRow("shoulder held at its upper stop while driven")
        << QStringList{"0 RCSUC", "10000 RCAUC"} << 10000 << QList<double>{15, -15, 0, 80, 0}
        << QStringList{"STALL RCSUC shoulder at end stop 80.0 deg"};
    // The first STALL comes from noting end stops at 2000 ms. Restarting the close at 2500 ms,
    // with the gripper already at 0, stalls again straight from the start code.
    QTest::newRow("started against its stop, stalls at once")
        << QStringList{"0 RCFCC", "2000 RCFC0", "2500 RCFCC"} << 2500 << QList<double>{0, -15, 0, 15, 0}
        << QStringList{"STALL RCFCC gripper at end stop 0.0 deg", "STALL RCFCC gripper at end stop 0.0 deg"};
    // The switch at 2000 ms stops both: wrist left 2 s at 30 gives -60, elbow down 2 s at 15 gives
    // -45. The pose read at 5000 ms is unchanged.
    QTest::newRow("stop switch stops every motor")
        << QStringList{"0 RCNLC", "0 RCADC", "2000 switch"} << 5000 << QList<double>{15, -45, 0, 15, -60}
        << QStringList{};
}

void TestBoardSimArm::anglesIntegrateRunTimes()
{
    QFETCH(QStringList, timedFrames);
    QFETCH(int, atMs);
    QFETCH(QList<double>, angles);
    QFETCH(QStringList, stalls);

    ManualClock time;
    SimulatedBoard board({}, time.clock());
    // Only STALL lines are gathered, from end-stop notes and frame reactions alike, in the order
    // they happened.
    const QStringList stallLines = play(board, time, timedFrames, QStringLiteral("STALL "));
    const QList<double> got = anglesAt(board, std::chrono::milliseconds(atMs));
    QCOMPARE(got.size(), angles.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(qAbs(got[i] - angles[i]) < 1e-9, qPrintable(QStringLiteral("joint %1: %2").arg(i).arg(got[i])));
    QCOMPARE(stallLines, stalls);
}

void TestBoardSimArm::endStopIsDueWhenTheJointGetsThere_data()
{
    QTest::addColumn<QString>("startCode");
    QTest::addColumn<qint64>("dueUs");

    // Rounded up to a whole microsecond.
    QTest::newRow("gripper closes 15 deg at 10/s") << QStringLiteral("RCFCC") << qint64(1'500'000);
    // From -15 up to 60 at 15 deg/s takes exactly 5 s.
    QTest::newRow("elbow up 75 deg at 15/s") << QStringLiteral("RCAUC") << qint64(5'000'000);
    // 65 / 12 s is 5.41666… s, which rounds up to 5416667 us.
    QTest::newRow("shoulder up 65 deg at 12/s") << QStringLiteral("RCSUC") << qint64(5'416'667);
    // From 0 left to -120 at 30 deg/s takes exactly 4 s.
    QTest::newRow("wrist left 120 deg at 30/s") << QStringLiteral("RCNLC") << qint64(4'000'000);
}

void TestBoardSimArm::endStopIsDueWhenTheJointGetsThere()
{
    QFETCH(QString, startCode);
    QFETCH(qint64, dueUs);

    ManualClock time;
    SimulatedBoard board({}, time.clock());
    // Nothing runs yet, so no end stop is due.
    QVERIFY(!board.nextEndStop());
    board.handleFrame(frameOf(startCode));
    QCOMPARE(board.nextEndStop().value_or(Micros(-1)).count(), dueUs);
    time.now = Micros(dueUs - 1);
    // One microsecond early, nothing at all is traced.
    QCOMPARE(board.noteEndStops().trace.size(), std::size_t(0));
    time.now = Micros(dueUs);
    QCOMPARE(linesStartingWith(board.noteEndStops(), QStringLiteral("STALL ")).size(), 1);
    // Reported once, and nothing more is due while it stays against the stop.
    QVERIFY(!board.nextEndStop());
}

void TestBoardSimArm::distanceFromRunStartAfterEachStopAll_data()
{
    QTest::addColumn<QStringList>("timedFrames");
    QTest::addColumn<QStringList>("homeLines");

    // In these rows a start after a lone stop code begins a new run. RCAUC to RCAU0 is a jog, so
    // the run counted from RCADC at 2000 ms gives -15 at the first stop-all; the 15 back up after
    // it brings the second line to 0.
    QTest::newRow("a replay that comes home")
        << QStringList{"0 RCAUC", "1000 RCAU0", "2000 RCADC"} + stopAllAt(3000) + QStringList{"3500 RCAUC"}
               + stopAllAt(4500)
        << QStringList{"HOME F +0.0 A -15.0 R +0.0 S +0.0 N +0.0 deg", "HOME F +0.0 A +0.0 R +0.0 S +0.0 N +0.0 deg"};
    // Wrist 1 s right gives +30. The gripper's open and stop between the stop-alls is a jog, so
    // the next run starts with RCRLC at 3000 ms and shows only the base: 0.5 s left at 20 deg/s,
    // -10.
    QTest::newRow("a jog begins a new run")
        << QStringList{"0 RCNRC"} + stopAllAt(1000) + QStringList{"2000 RCFOC", "2500 RCFO0", "3000 RCRLC"}
               + stopAllAt(3500)
        << QStringList{"HOME F +0.0 A +0.0 R +0.0 S +0.0 N +30.0 deg", "HOME F +0.0 A +0.0 R -10.0 S +0.0 N +0.0 deg"};
    // The wrist's stop code is the ninth: it runs 80 ms past the first stop code.
    QTest::newRow("a joint stops at its own place in the stop-all")
        << QStringList{"0 RCNRC"} + stopAllAt(1000, 10)
        << QStringList{"HOME F +0.0 A +0.0 R +0.0 S +0.0 N +32.4 deg"};
    // The gripper's stop codes change nothing. The shoulder's own stop at 1500 ms gives 1.5 s at
    // 12 deg/s, 18, and with no start after it the run from 0 lasts until the stop-all.
    QTest::newRow("stop codes out of order before it")
        << QStringList{"0 RCSUC", "1000 RCFC0", "1000 RCFO0", "1500 RCSU0"} + stopAllAt(2000)
        << QStringList{"HOME F +0.0 A +0.0 R +0.0 S +18.0 N +0.0 deg"};
    // With RCAU0 first in each stop-all, the elbow runs exactly 1 s each way: +15, then back to 0
    // in the same run.
    QTest::newRow("the precise replay's stop-all, the row's own first")
        << QStringList{"0 RCAUC"} + stopAllAt(1000, 0, "RCAU0") + QStringList{"2000 RCADC"}
               + stopAllAt(3000, 0, "RCAD0")
        << QStringList{"HOME F +0.0 A +15.0 R +0.0 S +0.0 N +0.0 deg", "HOME F +0.0 A +0.0 R +0.0 S +0.0 N +0.0 deg"};
    // 中断 stops the row, 再開 sends its start code again: still the run that began at 0.
    QTest::newRow("a pause and its resume stay in the run")
        << QStringList{"0 RCNRC"} + stopAllAt(1000, 0, "RCNR0") + QStringList{"5000 RCNRC"}
               + stopAllAt(6000, 0, "RCNR0")
        << QStringList{"HOME F +0.0 A +0.0 R +0.0 S +0.0 N +30.0 deg", "HOME F +0.0 A +0.0 R +0.0 S +0.0 N +60.0 deg"};
    // A stop-all, then the row's own stop code once more: the next start still follows a stop-all.
    QTest::newRow("a stop code repeated after the stop-all")
        << QStringList{"0 RCSUC"} + stopAllAt(1000) + QStringList{"1000 RCSU0", "2000 RCSDC"} + stopAllAt(3000)
        << QStringList{"HOME F +0.0 A +0.0 R +0.0 S +12.0 N +0.0 deg", "HOME F +0.0 A +0.0 R +0.0 S +0.0 N +0.0 deg"};
    // The switch at 1500 ms ends the run begun at 0. After the first line's +15, the next stop-all
    // counts only RCADC from 2000 ms: 1 s down, -15.
    QTest::newRow("the stop switch begins a new run")
        << QStringList{"0 RCAUC"} + stopAllAt(1000) + QStringList{"1500 switch", "2000 RCADC"} + stopAllAt(3000)
        << QStringList{"HOME F +0.0 A +15.0 R +0.0 S +0.0 N +0.0 deg", "HOME F +0.0 A -15.0 R +0.0 S +0.0 N +0.0 deg"};
    // Nine stop codes with the wrist's RCNL0 missing, then RCAU0 again: no stop-all was seen, so
    // there is no HOME line and no distance kept.
    QTest::newRow("an incomplete stop-all is not one")
        << QStringList{"0 RCAUC"} + stopAllAt(1000).mid(0, 9) + QStringList{"1000 RCAU0"}
        << QStringList{};
}

void TestBoardSimArm::distanceFromRunStartAfterEachStopAll()
{
    QFETCH(QStringList, timedFrames);
    QFETCH(QStringList, homeLines);

    ManualClock time;
    SimulatedBoard board({}, time.clock());
    QCOMPARE(play(board, time, timedFrames, QStringLiteral("HOME ")), homeLines);
    // A distance is kept exactly when some stop-all produced a HOME line.
    QCOMPARE(board.view().fromRunStart.has_value(), !homeLines.isEmpty());
}

void TestBoardSimArm::startPoseButtonPutsTheArmBack()
{
    ManualClock time;
    SimulatedBoard board({}, time.clock());
    // An empty word keeps every line; only the board's state afterwards matters.
    play(board, time, {"0 RCAUC", "0 RCRRC", "1000 RCAU0"}, {});
    // Elbow up 1 s from -15 is 0; base right 1 s at 20 deg/s is 20.
    QCOMPARE(anglesAt(board, Micros(1'000'000)), (QList<double>{15, 0, 20, 15, 0}));
    QCOMPARE(linesStartingWith(board.returnToStartPose(), QStringLiteral("POSE")), QStringList{"POSE start"});
    // The base's motor still runs: it goes on from its start angle.
    QCOMPARE(anglesAt(board, Micros(1'500'000)), (QList<double>{15, -15, 10, 15, 0}));
}

void TestBoardSimArm::linePaceGivesEachByteItsTime_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<QList<qint64>>("handedUs");
    QTest::addColumn<QList<qint64>>("throughUs");

    // 9600 baud: 10 bits a byte take 1041.67 us; a frame of six bytes is through after 6250 us.
    QTest::newRow("frame at 9600") << 9600 << QList<qint64>{0, 0, 0, 0, 0, 0}
                                   << QList<qint64>{1042, 2084, 3125, 4167, 5209, 6250};
    // The line is free long before 10000 us, so the byte starts when handed: 10000 + 1041.67
    // rounds up to 11042. The next waits for it and ends at 12083.33, reported as 12084.
    QTest::newRow("idle line starts afresh") << 9600 << QList<qint64>{0, 10000, 10000}
                                             << QList<qint64>{1042, 11042, 12084};
    // Bytes handed at 500 and 1500 us each wait for the one before, ending at 2083.33 and 3125 us.
    // Rounding up happens only when reporting, so it never accumulates.
    QTest::newRow("handed while the line is busy") << 9600 << QList<qint64>{0, 500, 1500}
                                                   << QList<qint64>{1042, 2084, 3125};
    // 10 bits at 2400 baud take 4166.67 us; 8333.33 rounds up to 8334.
    QTest::newRow("2400 baud") << 2400 << QList<qint64>{0, 0, 0, 0} << QList<qint64>{4167, 8334, 12500, 16667};
    // 86.8 us a byte: 86.8, 173.6 and 260.4 round up to 87, 174 and 261.
    QTest::newRow("115200 baud") << 115200 << QList<qint64>{0, 0, 0} << QList<qint64>{87, 174, 261};
    // Baud 0 gives each byte back at the time it was handed.
    QTest::newRow("no rate: no time of its own") << 0 << QList<qint64>{5, 5, 9} << QList<qint64>{5, 5, 9};
}

void TestBoardSimArm::linePaceGivesEachByteItsTime()
{
    QFETCH(int, baud);
    QFETCH(QList<qint64>, handedUs);
    QFETCH(QList<qint64>, throughUs);

    // One LinePace per row, so the busy time left by one call carries into the next.
    LinePace line(baud);
    QList<qint64> got;
    for (const qint64 handed : handedUs)
        got.append(line.through(Micros(handed)).count());
    QCOMPARE(got, throughUs);
}

void TestBoardSimArm::armOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("joint");
    QTest::addColumn<QList<double>>("speedMinMaxStart");

    // Columns: the option, its text, whether it is taken, the joint it touches (0 F, 1 A, 2 R, 3
    // S, 4 N), and that joint's speed, minimum, maximum and start afterwards.
    QTest::newRow("elbow speed") << "speed" << "A=20" << true << 1 << QList<double>{20, -120, 60, -15};
    QTest::newRow("fractional speed") << "speed" << "F=2.5" << true << 0 << QList<double>{2.5, 0, 30, 15};
    // Rejected rows expect the defaults untouched: a refused option changes nothing.
    QTest::newRow("zero speed") << "speed" << "A=0" << false << 1 << QList<double>{15, -120, 60, -15};
    QTest::newRow("speed not a number") << "speed" << "A=fast" << false << 1 << QList<double>{15, -120, 60, -15};
    QTest::newRow("unknown motor") << "speed" << "X=20" << false << 1 << QList<double>{15, -120, 60, -15};
    QTest::newRow("no equals sign") << "speed" << "A20" << false << 1 << QList<double>{15, -120, 60, -15};
    QTest::newRow("base end stops") << "end-stops" << "R=-90:45" << true << 2 << QList<double>{20, -90, 45, 0};
    // Narrowing the shoulder to 20..40 moves its start of 15 up to the new minimum, 20.
    QTest::newRow("start moves onto a narrowed stop")
        << "end-stops" << "S=20:40" << true << 3 << QList<double>{12, 20, 40, 20};
    QTest::newRow("minimum above maximum") << "end-stops" << "R=10:-10" << false << 2
                                           << QList<double>{20, -135, 135, 0};
    QTest::newRow("one number only") << "end-stops" << "R=10" << false << 2 << QList<double>{20, -135, 135, 0};
    QTest::newRow("trailing text") << "end-stops" << "R=-10:10deg" << false << 2
                                   << QList<double>{20, -135, 135, 0};
}

void TestBoardSimArm::armOptions()
{
    QFETCH(QString, option);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, joint);
    QFETCH(QList<double>, speedMinMaxStart);

    ArmSettings settings = defaultArmSettings();
    std::string error;
    const bool ok = option == QLatin1String("speed") ? applySpeedOption(settings, text.toStdString(), error)
                                                     : applyEndStopsOption(settings, text.toStdString(), error);
    QCOMPARE(ok, accepted);
    // An error text is written exactly when the option is refused.
    QCOMPARE(error.empty(), accepted);
    const JointSettings &got = settings[static_cast<std::size_t>(joint)];
    QCOMPARE((QList<double>{got.degreesPerSecond, got.minimum, got.maximum, got.start}), speedMinMaxStart);
}

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestBoardSimArm)
#include "tst_board_sim_arm.moc"
