// A program taught through the real main window and replayed by it, against the simulated board
// at the real line's rate, on the real clock: the replay moves every joint by what the teaching
// moved it, within what the recorded durations' rounding, the replay's polls and the stop-all
// order explain.

#include "form1_fixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

// The board's motors in the order its HOME lines give them.
const QList<QChar> kMotors{'F', 'A', 'R', 'S', 'N'};

// What the test teaches: a jog button, held this long, the motor its code runs, which way the
// joint turns, the simulator's default speed for it, and the place of its stop code in the
// stop-all (RCFC0 RCFO0 RCSU0 RCSD0 RCRR0 RCRL0 RCAU0 RCAD0 RCNR0 RCNL0).
struct TaughtMotion {
    ArmButton button;
    int heldMs;
    QChar motor;
    int sign;
    double degreesPerSecond;
    int stopAllPlace;
};

// Held for whole tenths of a second plus nothing: the program measures a little more than the
// hold and rounds it to the tenth, so the recorded duration is the hold itself.
const QList<TaughtMotion> kLesson{
    {ArmButton::Elbow_up, 1000, 'A', +1, 15, 7},    {ArmButton::Shoulder_up, 800, 'S', +1, 12, 3},
    {ArmButton::Base_right, 1200, 'R', +1, 20, 5},  {ArmButton::Wrist_left, 600, 'N', -1, 30, 10},
    {ArmButton::Gripper_close, 700, 'F', -1, 10, 1}, {ArmButton::Elbow_down, 400, 'A', -1, 15, 8},
};

// Per replayed row, in ms: the recorded duration is the measured hold rounded to the tenth (up
// to 50 ms either way); the replay's wait ends at the first 50 ms poll past it (up to 50 ms
// more); the row's joint stops only when its own stop code comes up in the stop-all, each stop
// code before it 10.42 ms at 9600 baud; and a busy machine wakes a sleep late by a little.
constexpr double kRoundingMs = 50;
constexpr double kPollMs = 50;
constexpr double kStopCodeMs = 10 * 10 * 1000.0 / 9600;
constexpr double kBusyMachineMs = 20;

double toleranceDegrees(QChar motor)
{
    double degrees = 0;
    for (const TaughtMotion &motion : kLesson) {
        if (motion.motor == motor) {
            const double ms = kRoundingMs + kPollMs + (motion.stopAllPlace - 1) * kStopCodeMs + kBusyMachineMs;
            degrees += ms / 1000.0 * motion.degreesPerSecond;
        }
    }
    return degrees;
}

// Each motor's angle as the board last traced it once it stopped ("ANGLE A elbow 7.5 deg").
QMap<QChar, double> lastAngles(const QStringList &trace)
{
    QMap<QChar, double> angles;
    const QRegularExpression line(QStringLiteral(R"( ANGLE ([FARSN]) \w+ (-?\d+\.\d) deg$)"));
    for (const QString &text : trace) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            angles[match.captured(1).at(0)] = match.captured(2).toDouble();
    }
    return angles;
}

// The distances of the last HOME line: where each joint stands from where the run began.
QMap<QChar, double> lastHome(const QStringList &trace)
{
    QMap<QChar, double> distances;
    const QRegularExpression field(QStringLiteral(R"(([FARSN]) ([+-]\d+\.\d))"));
    for (const QString &text : trace) {
        if (!text.contains(QLatin1String(" HOME ")))
            continue;
        distances.clear();
        for (auto it = field.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            distances[match.captured(1).at(0)] = match.captured(2).toDouble();
        }
    }
    return distances;
}

} // namespace

class TestBoardSimReplay : public QObject {
    Q_OBJECT

private slots:
    void replayEndsWhereTheTeachingEnded();
};

void TestBoardSimReplay::replayEndsWhereTheTeachingEnded()
{
    SystemClock realClock;
    const auto f = Form1Fixture::withBoard({QStringLiteral("--line-rate"), QStringLiteral("9600")}, {},
                                           [&realClock](Form1Fixture &fixture) { fixture.clockOverride = &realClock; });
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));

    // Teaching: every press and release is a jog the board runs in real time.
    f->setAutomatic(true);
    const QMap<QChar, double> start{{'F', 15}, {'A', -15}, {'R', 0}, {'S', 15}, {'N', 0}};
    for (const TaughtMotion &motion : kLesson) {
        QWidget *button = f->arm(motion.button);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::qWait(motion.heldMs);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    }
    QCOMPARE(f->steps().size(), kLesson.size());
    for (int i = 0; i < kLesson.size(); ++i)
        QCOMPARE(f->steps()[i].duration, QString::number(kLesson[i].heldMs));
    QVERIFY(f->board->waitForFrames(2 * kLesson.size()));
    QVERIFY(f->board->waitForTrace(QStringLiteral(" ANGLE A elbow ")));
    const QMap<QChar, double> taught = lastAngles(f->board->trace());
    QCOMPARE(taught.size(), kMotors.size());

    // Replay: one click runs the whole program, each row ended by the ten stop codes.
    f->run();
    QVERIFY(f->board->waitForFrames(2 * kLesson.size() + 11 * kLesson.size()));
    QVERIFY(f->board->waitForTrace(QStringLiteral(" HOME ")));
    const QMap<QChar, double> replayed = lastHome(f->board->trace());
    QCOMPARE(replayed.size(), kMotors.size());

    for (const QChar motor : kMotors) {
        const double teachingMoved = taught[motor] - start[motor];
        const double difference = replayed[motor] - teachingMoved;
        qInfo("%c: teaching moved %+.1f deg, the replay %+.1f deg; tolerance %.1f deg", motor.toLatin1(),
              teachingMoved, replayed[motor], toleranceDegrees(motor));
        // Each joint moved at least 5 deg, so a replay that drove the wrong joint or way fails.
        QVERIFY(qAbs(teachingMoved) >= 5);
        QVERIFY2(qAbs(difference) <= toleranceDegrees(motor), qPrintable(QStringLiteral("motor %1 off by %2 deg")
                                                                             .arg(motor)
                                                                             .arg(difference)));
    }
}

QTEST_MAIN(TestBoardSimReplay)
#include "tst_board_sim_replay.moc"
