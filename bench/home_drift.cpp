// How far a balanced program leaves the arm from its start pose after many passes, the plain
// replay against the precise one, while two threads of this program keep the machine busy (its
// sleeps then wake late, now and then by milliseconds); and how far 開始位置に戻す brings it
// back after a run cancelled in the middle of a row. On the simulated board at the real line's
// rate with its arm model; the joints' angles come from the board's own trace.
#include "bench_common.h"
#include "bench_window.h"
#include "texts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace kt540;
using namespace kt540::bench;

namespace {

// The simulator's default start pose, F A R S N.
const QMap<QChar, double> kStart{{'F', 15}, {'A', -15}, {'R', 0}, {'S', 15}, {'N', 0}};

// Each joint driven one way and back by the same taught time: balanced to the millisecond.
void fillBalanced(StepProgram &program)
{
    program.clear();
    for (const auto &[code, ms] : std::initializer_list<std::pair<const char *, const char *>>{
             {"RCFOC", "220"}, {"RCAUC", "260"}, {"RCRRC", "240"}, {"RCFCC", "220"}, {"RCADC", "260"}, {"RCRLC", "240"}})
        program.append(QLatin1String(code), QLatin1String(ms));
}

// Where each motor last stood once it stopped ("ANGLE A elbow 7.5 deg").
QMap<QChar, double> lastAngles(const QStringList &trace)
{
    QMap<QChar, double> angles = kStart;
    const QRegularExpression line(QStringLiteral(R"( ANGLE ([FARSN]) \w+ (-?\d+\.\d+) deg$)"));
    for (const QString &text : trace) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            angles[match.captured(1).at(0)] = match.captured(2).toDouble();
    }
    return angles;
}

// The largest distance of any joint from its start angle as the trace leaves it, and each one.
double furthestFromStart(const QStringList &trace, QString &perJoint)
{
    const QMap<QChar, double> angles = lastAngles(trace);
    double furthest = 0;
    perJoint.clear();
    for (auto it = kStart.cbegin(); it != kStart.cend(); ++it) {
        const double distance = angles[it.key()] - it.value();
        furthest = std::max(furthest, std::abs(distance));
        perJoint += QStringLiteral(" %1 %2").arg(it.key()).arg(distance, 0, 'f', 2);
    }
    return furthest;
}

// A real board is a microcontroller that no busy computer holds up; the simulated one is a
// process that the busy threads would hold up as they do the program, and its late wake-ups would
// be counted as the program's drift. So it runs above them, where the system allows that: with a
// real-time priority. At a high nice value a code that found the board idle (the first start code
// of a pass, after the click) still waited for a busy thread, one that came just after an answer
// did not, and that uneven delay moved the gripper a little every pass.
void putAboveTheBusyThreads(const TracedBoard &board)
{
    const QString taskDir = QStringLiteral("/proc/%1/task").arg(board.processId());
    const QStringList threads = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sched_param realTime{};
    realTime.sched_priority = 10;
    bool everyThread = !threads.isEmpty();
    for (const QString &thread : threads)
        everyThread = everyThread && sched_setscheduler(static_cast<pid_t>(thread.toLongLong()), SCHED_FIFO, &realTime) == 0;
    if (everyThread)
        return;
    std::printf("home_drift: no real-time priority for the simulated board (%s); it runs at nice -10\n",
                std::strerror(errno));
    constexpr int kBoardNice = -10;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(board.processId().toLongLong()), kBoardNice) != 0)
        std::printf("home_drift: the simulated board runs at the busy threads' priority (%s)\n",
                    std::strerror(errno));
}

// The window on the simulated board at the real line's rate, holding the balanced program.
bool openWithBalancedProgram(TracedBoard &board, BenchWindow &window)
{
    if (!board.start() || !window.open(board.device()))
        return false;
    putAboveTheBusyThreads(board);
    fillBalanced(window.form->program());
    return true;
}

// The balanced program cancelled `cancelAfterMs` into its run, then 開始位置に戻す.
double furthestAfterHoming(int cancelAfterMs, QString &perJoint)
{
    TracedBoard board({QStringLiteral("--line-rate"), QStringLiteral("9600")});
    BenchWindow window;
    if (!openWithBalancedProgram(board, window))
        return -1;
    // The operator's Esc, queued as the window system queues a key pressed during a wait.
    Form1 *form = window.form.get();
    QTimer::singleShot(cancelAfterMs, form, [form] {
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    window.clickExecute();
    // A run that was not cancelled would leave only the line's small part to bring back.
    const auto *log = window.form->findChild<QListWidget *>(QStringLiteral("List1"));
    if (log->findItems(text::t(text::Cancelled), Qt::MatchExactly).isEmpty())
        return -1;
    QAction *home = window.form->findChild<QAction *>(QStringLiteral("mnuGoHome"));
    if (!home->isEnabled())
        return -1;
    home->trigger();
    BenchWindow::playToEnd(*window.form);
    QThread::msleep(300); // the board writes its last trace lines
    const double furthest = furthestFromStart(board.trace(), perJoint);
    return window.prompts.shown() > 0 || home->isEnabled() ? -1 : furthest;
}

// The largest distance of any joint from its start angle after `passes` runs of the program; and
// the same as the program measured it on the line (its writes, at the board's speeds), which
// leaves out what the pseudo-terminal and the board's process add on a busy machine.
double furthestAfter(bool precise, int passes, QString &perJoint, double &lineFurthest)
{
    TracedBoard board({QStringLiteral("--line-rate"), QStringLiteral("9600")});
    BenchWindow window;
    if (!openWithBalancedProgram(board, window))
        return -1;
    window.form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->setChecked(precise);
    ArmEngine &engine = window.form->engine();
    JointNets measured{};
    QObject::connect(&engine, &ArmEngine::passMeasured, [&engine, &measured] {
        for (std::size_t joint = 0; joint < measured.size(); ++joint)
            measured[joint] += (*engine.motionLedger().lastCompletePass())[joint];
    });
    for (int pass = 0; pass < passes; ++pass)
        window.clickExecute();
    lineFurthest = 0;
    for (std::size_t joint = 0; joint < measured.size(); ++joint)
        lineFurthest = std::max(lineFurthest, std::abs(measured[joint]) * kAssumedDegreesPerSecond[joint] / 1000.0);
    QThread::msleep(300); // the board writes its last trace lines
    const double furthest = furthestFromStart(board.trace(), perJoint);
    return window.prompts.shown() > 0 ? -1 : furthest;
}

// Threads that spin until the object goes: the machine kept busy, as when other programs run.
class BusyMachine {
public:
    explicit BusyMachine(int threads)
    {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spins = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spins = spins + 1;
            });
    }
    ~BusyMachine()
    {
        stop_ = true;
        for (std::thread &thread : threads_)
            thread.join();
    }
    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Distance from the start pose after a balanced program is "
                                                    "replayed many times on a busy machine, plain and precise "
                                                    "replay; and after "
                                                    "a run cancelled mid-row, the way back to the start pose."));
    parser.addHelpOption();
    const QCommandLineOption passesOption(QStringLiteral("passes"), QStringLiteral("Passes of the program."),
                                          QStringLiteral("N"), QStringLiteral("500"));
    parser.addOption(passesOption);
    const QCommandLineOption cancelOption(QStringLiteral("cancel-after"),
                                          QStringLiteral("When the cancelled run is cancelled, in ms."),
                                          QStringLiteral("MS"), QStringLiteral("900"));
    parser.addOption(cancelOption);
    const QCommandLineOption busyOption(QStringLiteral("busy-threads"),
                                        QStringLiteral("Threads that keep the machine busy during the replays."),
                                        QStringLiteral("N"), QStringLiteral("2"));
    parser.addOption(busyOption);
    parser.process(app);
    const int passes = std::max(1, parser.value(passesOption).toInt());
    const int cancelAfterMs = std::max(1, parser.value(cancelOption).toInt());
    const int busyThreads = std::max(0, parser.value(busyOption).toInt());

    std::printf("home_drift: load average before %s\n", qPrintable(loadAverage()));
    QString designJoints, preciseJoints;
    double design = -1;
    double precise = -1;
    double designLine = 0;
    double preciseLine = 0;
    {
        const BusyMachine busy(busyThreads);
        design = furthestAfter(false, passes, designJoints, designLine);
        precise = furthestAfter(true, passes, preciseJoints, preciseLine);
        std::printf("home_drift: load average with %d busy threads %s\n", busyThreads, qPrintable(loadAverage()));
    }
    // The board prints angles to a tenth: a difference of two is compared as it is printed.
    precise = std::round(precise * 100) / 100;
    design = std::round(design * 100) / 100;
    QString homingJoints;
    const double homing = furthestAfterHoming(cancelAfterMs, homingJoints);
    if (design < 0 || precise < 0 || homing < 0) {
        std::fprintf(stderr, "a run did not complete cleanly\n");
        return 1;
    }
    std::printf("\nBalanced six-row program, %d passes at 9600 baud, %d busy threads; distance from the start "
                "angle, deg:\n",
                passes, busyThreads);
    std::printf("  plain replay:%s\n  precise replay: %s\n", qPrintable(designJoints), qPrintable(preciseJoints));
    std::printf("As the program measured it on the line, furthest joint: plain %.2f deg, precise %.2f deg\n", designLine,
                preciseLine);
    printResultRow(QStringLiteral("Balanced program after %1 passes on a busy machine, plain replay: furthest "
                                  "joint from its start")
                       .arg(passes),
                   QStringLiteral("%1°").arg(design, 0, 'f', 2), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Balanced program after %1 passes on a busy machine, precise replay: furthest "
                                  "joint from its start")
                       .arg(passes),
                   QStringLiteral("%1°").arg(precise, 0, 'f', 2), QStringLiteral("≤ 0.3°"), precise <= 0.3);
    std::printf("\nBalanced program cancelled %d ms into its run, then 開始位置に戻す; distance, deg:\n  %s\n",
                cancelAfterMs, qPrintable(homingJoints));
    printResultRow(QStringLiteral("開始位置に戻す after a run cancelled %1 ms in: furthest joint from its start")
                       .arg(cancelAfterMs),
                   QStringLiteral("%1°").arg(homing, 0, 'f', 2), QStringLiteral("≤ 1°"), homing <= 1.0);
    std::printf("home_drift: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
