// How well the program knows where the arm is, and whether it keeps every joint off its end
// stops: a seeded random session of jogs, replays (some repeated, some cancelled) and the way
// back, against the simulated board at the real line's rate with its default arm, after each
// joint's travel was measured the way a teacher measures it (driven to each end, let go when it
// stops there, and back to the start pose). After every action the estimate of each joint's
// place is compared with the angle the board's trace gives (ANGLE); the STALL lines count the
// times a motor ran into an end stop. The same session is played again with the limits off.
#include "bench_common.h"
#include "bench_window.h"
#include "joint_travel.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>

using namespace kt540;
using namespace kt540::bench;

namespace {

// The simulator's default arm, by Joint (motors F A R S N): speed, end stops, start pose. The
// program is not told these; the benchmark uses them to turn its estimate into degrees.
struct TrueJoint {
    char motor;
    double degreesPerSecond, minimum, maximum, start;
    ArmButton positive, negative;
};
constexpr std::array<TrueJoint, kJointCount> kArm{{
    {'F', 10, 0, 30, 15, ArmButton::Gripper_open, ArmButton::Gripper_close},
    {'A', 15, -120, 60, -15, ArmButton::Elbow_up, ArmButton::Elbow_down},
    {'R', 20, -135, 135, 0, ArmButton::Base_right, ArmButton::Base_left},
    {'S', 12, -10, 80, 15, ArmButton::Shoulder_up, ArmButton::Shoulder_down},
    {'N', 30, -120, 120, 0, ArmButton::Wrist_right, ArmButton::Wrist_left},
}};

// Lets the window's events (the jog's limit timer among them) run for `ms` on the real clock.
void runEventsFor(double ms)
{
    const SteadyTime start = now();
    while (msSince(start) < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
}

int stallCount(const QStringList &trace)
{
    return int(trace.filter(QStringLiteral(" STALL ")).size());
}

struct Session {
    TracedBoard board{{QStringLiteral("--line-rate"), QStringLiteral("9600")}};
    BenchWindow window;
    ArmEngine &engine() { return window.form->engine(); }

    bool open() { return window.openOnBoard(board); }

    // Held `ms` from the press: the press itself waits for the board's answer, and a hold timed
    // from there ran that much longer on the board.
    void hold(ArmButton button, double ms)
    {
        const SteadyTime pressed = now();
        engine().pressJog(button);
        runEventsFor(ms - msSince(pressed));
        engine().releaseJog(button, std::nullopt);
    }

    // Holds the button until the board's trace tells of a new STALL (the teacher hears the joint
    // stop at its end), then lets go. The teacher reacts within a millisecond or so at either
    // end: whatever more one end's hold takes than the other's is measured as travel that way,
    // and the estimate's error grows by that share of every drive.
    bool holdToEnd(ArmButton button)
    {
        qint64 traceRead = 0;
        board.traceSince(traceRead);
        engine().pressJog(button);
        const SteadyTime start = now();
        while (stallCount(board.traceSince(traceRead)) == 0) {
            if (msSince(start) > 30000)
                return false;
            runEventsFor(1);
        }
        engine().releaseJog(button, std::nullopt);
        return true;
    }

    // Each joint: to its lower end, to its upper end, back to the start pose by eye (here: by
    // the board's true speed), as the travel window guides a teacher.
    std::optional<ArmTravel> measureTravel()
    {
        ArmTravel travel{};
        for (int joint = 0; joint < kJointCount; ++joint) {
            const TrueJoint &arm = kArm[static_cast<std::size_t>(joint)];
            TravelMeasurement measurement(static_cast<Joint>(joint));
            const QMetaObject::Connection watch =
                QObject::connect(&engine(), &ArmEngine::driveEnded,
                                 [&measurement](Joint j, int sign, double ms) { measurement.driven(j, sign, ms); });
            const bool ends = holdToEnd(arm.negative) && holdToEnd(arm.positive);
            if (ends)
                hold(arm.negative, (arm.maximum - arm.start) / arm.degreesPerSecond * 1000);
            QObject::disconnect(watch);
            if (!ends || !measurement.result())
                return std::nullopt;
            travel[static_cast<std::size_t>(joint)] = *measurement.result();
        }
        return travel;
    }
};

struct Figures {
    std::array<double, kJointCount> largestErrorDegrees{};
    int stalls = 0;
    int actions = 0;
    int boxes = 0;
    double minutes = 0;
};

// Where each motor last stood once it stopped ("ANGLE A elbow 7.5 deg").
std::array<double, kJointCount> lastAngles(const QStringList &trace)
{
    std::array<double, kJointCount> angles{};
    for (int joint = 0; joint < kJointCount; ++joint)
        angles[static_cast<std::size_t>(joint)] = kArm[static_cast<std::size_t>(joint)].start;
    static const QRegularExpression line(QStringLiteral(R"( ANGLE ([FARSN]) \w+ (-?\d+\.\d+) deg$)"));
    for (const QString &text : trace) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        for (int joint = 0; joint < kJointCount; ++joint) {
            if (kArm[static_cast<std::size_t>(joint)].motor == match.captured(1).at(0).toLatin1())
                angles[static_cast<std::size_t>(joint)] = match.captured(2).toDouble();
        }
    }
    return angles;
}

void compareWithBoard(Session &session, Figures &figures)
{
    QThread::msleep(150); // the board writes its last trace lines
    const std::array<double, kJointCount> angles = lastAngles(session.board.trace());
    const std::int64_t tick = session.engine().clock().tickMs();
    for (int joint = 0; joint < kJointCount; ++joint) {
        const TrueJoint &arm = kArm[static_cast<std::size_t>(joint)];
        const std::optional<double> share = session.engine().jointPlaces().share(static_cast<Joint>(joint), tick);
        if (!share)
            continue;
        const double estimate = arm.minimum + *share * (arm.maximum - arm.minimum);
        double &largest = figures.largestErrorDegrees[static_cast<std::size_t>(joint)];
        largest = std::max(largest, std::abs(estimate - angles[static_cast<std::size_t>(joint)]));
    }
}

// A random row: a motion of 100 to 2000 ms (whole tenths of a second, as recorded), or a pause.
void appendRandomRow(StepProgram &program, std::mt19937 &random)
{
    static const char *const codes[] = {"RCFOC", "RCFCC", "RCAUC", "RCADC", "RCRRC",
                                        "RCRLC", "RCSUC", "RCSDC", "RCNRC", "RCNLC"};
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
        program.append(QStringLiteral("waitT"), QString::number(100 * std::uniform_int_distribution<int>(1, 5)(random)));
        return;
    }
    program.append(QLatin1String(codes[std::uniform_int_distribution<int>(0, 9)(random)]),
                   QString::number(100 * std::uniform_int_distribution<int>(1, 20)(random)));
}

// One session: `actions` random actions, or until `minutes` have passed when actions is 0.
Figures playSession(Session &session, unsigned seed, int actions, double minutes)
{
    Figures figures;
    std::mt19937 random(seed);
    Form1 *form = session.window.form.get();
    QAction *home = form->findChild<QAction *>(QStringLiteral("mnuGoHome"));
    const SteadyTime start = now();
    for (int action = 0; actions > 0 ? action < actions : msSince(start) < minutes * 60000; ++action) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 5) {
            // A jog of 0.1 to 4 s, held by a teacher who does not watch the arm.
            const TrueJoint &arm = kArm[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 4)(random))];
            const bool up = std::uniform_int_distribution<int>(0, 1)(random) == 1;
            session.hold(up ? arm.positive : arm.negative, std::uniform_int_distribution<int>(100, 4000)(random));
        } else if (kind < 9) {
            // A replay of a short taught program, once or repeated, cancelled now and then.
            StepProgram &program = form->program();
            program.clear();
            const int rows = std::uniform_int_distribution<int>(1, 5)(random);
            for (int row = 0; row < rows; ++row)
                appendRandomRow(program, random);
            const int passes = std::uniform_int_distribution<int>(1, 3)(random);
            session.engine().setRepeat(passes > 1);
            session.engine().setPassCount(passes);
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                const int cancelAfter = std::uniform_int_distribution<int>(200, 3000)(random);
                QTimer::singleShot(cancelAfter, form, [form] {
                    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                    QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
                });
            }
            session.window.clickExecute();
            runEventsFor(300); // a cancel timed after the run's end lands here, harmlessly
        } else if (home->isEnabled()) {
            home->trigger();
            BenchWindow::playToEnd(*form);
        }
        ++figures.actions;
        compareWithBoard(session, figures);
    }
    figures.minutes = msSince(start) / 60000.0;
    figures.stalls = stallCount(session.board.trace());
    figures.boxes = session.window.prompts.shown();
    return figures;
}

QString perJoint(const Figures &figures)
{
    QString text;
    for (int joint = 0; joint < kJointCount; ++joint)
        text += QStringLiteral(" %1 %2").arg(QLatin1Char(kArm[static_cast<std::size_t>(joint)].motor))
                    .arg(figures.largestErrorDegrees[static_cast<std::size_t>(joint)], 0, 'f', 2);
    return text;
}

double largest(const Figures &figures)
{
    return *std::max_element(figures.largestErrorDegrees.begin(), figures.largestErrorDegrees.end());
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A seeded random session of jogs, replays, cancels and the way back on the simulated board with each "
        "joint's travel measured: the estimate's largest error against the board's angles, and the end stops "
        "hit, with the limits on and off."));
    parser.addHelpOption();
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("Actions in the session (default: as many as fit in "
                                                        "--minutes)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("Length of the session."),
                                           QStringLiteral("MIN"), QStringLiteral("10"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The session's random seed."),
                                        QStringLiteral("N"), QStringLiteral("31"));
    parser.addOption(countOption);
    parser.addOption(minutesOption);
    parser.addOption(seedOption);
    parser.process(app);
    const int count = std::max(0, parser.value(countOption).toInt());
    const double minutes = std::max(0.1, parser.value(minutesOption).toDouble());
    const unsigned seed = parser.value(seedOption).toUInt();

    std::printf("travel_session: load average before %s\n", qPrintable(loadAverage()));
    Session limited;
    if (!limited.open())
        return 1;
    const SteadyTime measuring = now();
    const std::optional<ArmTravel> travel = limited.measureTravel();
    if (!travel) {
        std::fprintf(stderr, "the travel could not be measured\n");
        return 1;
    }
    std::printf("Travel measured in %.0f s (ms up/right/open, down/left/close, start %%):\n", msSince(measuring) / 1000);
    for (int joint = 0; joint < kJointCount; ++joint) {
        const TrueJoint &arm = kArm[static_cast<std::size_t>(joint)];
        const JointTravel &one = (*travel)[static_cast<std::size_t>(joint)];
        std::printf("  %c %.0f / %.0f (board %.0f), start %.1f (board %.1f)\n", arm.motor, one.positiveMs,
                    one.negativeMs, (arm.maximum - arm.minimum) / arm.degreesPerSecond * 1000, one.startShare * 100,
                    (arm.start - arm.minimum) / (arm.maximum - arm.minimum) * 100);
    }
    const int stallsWhileMeasuring = stallCount(limited.board.trace());
    limited.engine().setTravel(*travel);
    limited.engine().armAtStartPose();
    const Figures on = playSession(limited, seed, count, minutes);

    // The same session on a fresh board in its start pose, with the same travel and the limits off.
    Session unlimited;
    if (!unlimited.open())
        return 1;
    unlimited.engine().setTravel(*travel);
    unlimited.engine().armAtStartPose();
    unlimited.engine().setTravelLimits({0.05, false});
    const Figures off = playSession(unlimited, seed, count, minutes);
    if (on.boxes > 0 || off.boxes > 0) {
        std::fprintf(stderr, "a message box was shown: the run is not valid\n");
        return 1;
    }

    std::printf("\nSeed %u, %d actions in %.1f min (limits on), %.1f min (off); largest error of the estimate, deg:\n"
                "  limits on: %s\n  limits off:%s\n",
                seed, on.actions, on.minutes, off.minutes, qPrintable(perJoint(on)), qPrintable(perJoint(off)));
    std::printf("STALL lines: %d with the limits (after the %d of the measurement itself), %d without\n",
                on.stalls - stallsWhileMeasuring, stallsWhileMeasuring, off.stalls);
    printResultRow(QStringLiteral("Random session of %1 actions, limits on: the estimate's largest error, any joint")
                       .arg(on.actions),
                   QStringLiteral("%1°").arg(largest(on), 0, 'f', 2), QStringLiteral("≤ 2°"), largest(on) <= 2.0);
    printResultRow(QStringLiteral("The same session: end stops hit (STALL), limits on; limits off beside it"),
                   QStringLiteral("%1 (off: %2)").arg(on.stalls - stallsWhileMeasuring).arg(off.stalls),
                   QStringLiteral("0"), on.stalls - stallsWhileMeasuring == 0);
    std::printf("travel_session: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
