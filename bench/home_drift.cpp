// How far a balanced program leaves the arm from its start pose after many passes, the design's
// replay against the precise one, on the simulated board at the real line's rate with its arm
// model. The joints' angles come from the board's own trace.
#include "bench_common.h"
#include "bench_window.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <cstdio>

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

// The largest distance of any joint from its start angle after `passes` runs of the program.
double furthestAfter(bool precise, int passes, QString &perJoint)
{
    TracedBoard board({QStringLiteral("--line-rate"), QStringLiteral("9600")});
    if (!board.start())
        return -1;
    BenchWindow window;
    if (!window.open(board.device()))
        return -1;
    window.form->findChild<QAction *>(QStringLiteral("mnuPreciseReplay"))->setChecked(precise);
    fillBalanced(window.form->program());
    for (int pass = 0; pass < passes; ++pass)
        window.clickExecute();
    QThread::msleep(300); // the board writes its last trace lines
    const QMap<QChar, double> angles = lastAngles(board.trace());
    double furthest = 0;
    perJoint.clear();
    for (auto it = kStart.cbegin(); it != kStart.cend(); ++it) {
        const double distance = angles[it.key()] - it.value();
        furthest = std::max(furthest, std::abs(distance));
        perJoint += QStringLiteral(" %1 %2").arg(it.key()).arg(distance, 0, 'f', 2);
    }
    return window.prompts.shown() > 0 ? -1 : furthest;
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    const int passes = countFromCommandLine(app, QStringLiteral("Distance from the start pose after a balanced program is "
                                                    "replayed many times, design's and precise replay."),
                                        QStringLiteral("passes"), QStringLiteral("Passes of the program."), 50);

    std::printf("home_drift: load average before %s\n", qPrintable(loadAverage()));
    QString designJoints, preciseJoints;
    const double design = furthestAfter(false, passes, designJoints);
    const double precise = furthestAfter(true, passes, preciseJoints);
    if (design < 0 || precise < 0) {
        std::fprintf(stderr, "a run did not complete cleanly\n");
        return 1;
    }
    std::printf("\nBalanced six-row program, %d passes at 9600 baud; distance from the start angle, deg:\n", passes);
    std::printf("  design's replay:%s\n  precise replay: %s\n", qPrintable(designJoints), qPrintable(preciseJoints));
    printResultRow(QStringLiteral("Balanced program after %1 passes, design's replay: furthest joint from its start")
                       .arg(passes),
                   QStringLiteral("%1°").arg(design, 0, 'f', 2), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Balanced program after %1 passes, precise replay: furthest joint from its start")
                       .arg(passes),
                   QStringLiteral("%1°").arg(precise, 0, 'f', 2), QStringLiteral("≤ 0.5°"), precise <= 0.5);
    std::printf("home_drift: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
