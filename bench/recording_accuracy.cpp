// Press and release of the real jog buttons (mouse events on the offscreen window), with the
// real clock and the simulated board: how far the duration the program measured lies from
// the time the board's joint really ran between its start and stop codes. The recorded step
// is that measurement rounded to 100 ms; the rounding is by design, the rest is our error.
#include "bench_common.h"
#include "bench_window.h"
#include "motion_codes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <cmath>
#include <cstdio>

using namespace kt540;
using namespace kt540::bench;

namespace {

// The run time of the latest stopped motor, as the board's trace gives it.
std::optional<double> lastBoardRun(const TracedBoard &board)
{
    const std::vector<TraceEvent> events = parseTrace(board.trace());
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->event == QLatin1String("STOP") && e->fields.size() >= 3)
            return e->fields.at(2).toDouble();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    const int holds = countFromCommandLine(app, QStringLiteral("Recording accuracy of the jog buttons on the simulated board."),
                                        QStringLiteral("holds"), QStringLiteral("Presses to time."), 15);

    std::printf("recording_accuracy: load average before %s\n", qPrintable(loadAverage()));
    TracedBoard board;
    BenchWindow window;
    if (!window.openOnBoard(board))
        return 1;
    window.form->findChild<QRadioButton *>(QStringLiteral("optAT"))->setChecked(true);

    std::printf("\n5. Recording: %d presses held 150 to 1500 ms on the jog buttons\n", holds);
    std::vector<double> error, beyondRounding;
    for (int i = 0; i < holds; ++i) {
        const ManualMotion &motion = manualTable()[static_cast<std::size_t>(i) % manualTable().size()];
        QWidget *button = window.form->armButton(motion.button);
        const int heldMs = 150 + (1350 * i) / std::max(1, holds - 1);
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QThread::msleep(static_cast<unsigned long>(heldMs));
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QCoreApplication::processEvents();

        const auto boardRan = lastBoardRun(board);
        const StepProgram &program = window.form->program();
        if (!boardRan || program.StepCount != i + 1 || window.prompts.shown() > 0) {
            std::fprintf(stderr, "press %d was not recorded or not seen by the board\n", i);
            return 1;
        }
        const double measured = window.form->elapsedTime() * 1000.0;
        const double recorded = program.Steps[static_cast<std::size_t>(i)].duration.toDouble();
        error.push_back(*boardRan - measured);
        // What the recorded step is off by, less the up to 50 ms the rounding to tenths allows.
        beyondRounding.push_back(std::max(0.0, std::abs(*boardRan - recorded) - 50.0));
        std::printf("  %s held %4d ms: board ran %8.3f ms, measured %6.0f ms, recorded %s ms\n", motion.startCode,
                    heldMs, *boardRan, measured, qPrintable(program.Steps[static_cast<std::size_t>(i)].duration));
    }
    const Summary e = summarize(error), r = summarize(beyondRounding);
    std::printf("  board's run minus measured: min %.3f  median %.3f  max %.3f ms\n", e.min, e.median, e.max);
    std::printf("  recorded step off the board's run beyond the 50 ms of rounding: max %.3f ms\n", r.max);
    printResultRow(QStringLiteral("Recording: board's run minus measured duration, median / max"),
                   QStringLiteral("%1 / %2 ms").arg(e.median, 0, 'f', 2).arg(e.max, 0, 'f', 2), QStringLiteral("—"),
                   std::nullopt);
    printResultRow(QStringLiteral("Recording: recorded step off the board's run beyond the rounding (max)"),
                   ms(r.max, 2), QStringLiteral("—"), std::nullopt);
    std::printf("recording_accuracy: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
