// How soon a Cancel click stops the arm: the real main window replays one long row on the
// simulated board, a click on the run button is queued at a random moment of the row's wait,
// as the window system queues a click made while the program is busy, and the board's trace
// gives the time the moving joint's own stop code arrived. The row drives the joint whose stop
// code comes seventh in the stop-all's fixed order, so a cancel that kept that order shows.
//
// The click time is on this process's clock, the stop code's on the board's: both are tied
// together at the row's start code, which leaves the window a fraction of a millisecond after
// the run begins; the figure is low by that fraction at most.
#include "bench_common.h"
#include "bench_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <random>

using namespace kt540;
using namespace kt540::bench;

namespace {

void queueClick(QWidget *button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    const int trials = countFromCommandLine(app, QStringLiteral("Time from a Cancel click on the real main window to the first stop code at the simulated board."),
                                        QStringLiteral("trials"), QStringLiteral("Cancels per row time (1 to 5 s)."), 4);

    std::printf("cancel_latency: load average before %s\n", qPrintable(loadAverage()));
    TracedBoard board;
    BenchWindow window;
    if (!window.openOnBoard(board))
        return 1;
    QWidget *runButton = window.form->findChild<QPushButton *>(QStringLiteral("cmd"));
    std::mt19937 random(540); // the same moments every time the benchmark runs
    std::vector<double> latencies;
    for (int rowMs = 1000; rowMs <= 5000; rowMs += 1000) {
        for (int trial = 0; trial < trials; ++trial) {
            StepProgram &program = window.form->program();
            program.clear();
            program.append(QStringLiteral("RCAUC"), QString::number(rowMs));
            // Anywhere in the wait but its first and last 100 ms.
            const int clickAfterMs = std::uniform_int_distribution<int>(100, rowMs - 100)(random);
            const int traceBefore = static_cast<int>(board.trace().size());
            std::unique_ptr<QThread> operatorHand(QThread::create([&] {
                QThread::msleep(static_cast<unsigned long>(clickAfterMs));
                queueClick(runButton);
            }));
            operatorHand->start();
            window.clickExecute();
            operatorHand->wait();
            QThread::msleep(200); // the board writes its last trace lines
            QCoreApplication::processEvents();
            const std::vector<TraceEvent> events = parseTrace(board.trace().mid(traceBefore));
            const double startMs = arrivalOf(events, QStringLiteral("RCAUC"), 0);
            const double stopMs = startMs < 0 ? -1 : arrivalOf(events, QStringLiteral("RCAU0"), startMs);
            if (stopMs < 0 || window.prompts.shown() > 0) {
                std::fprintf(stderr, "row of %d ms: no start code and stop code at the board, or a message box\n",
                             rowMs);
                return 1;
            }
            const double latency = stopMs - startMs - clickAfterMs;
            latencies.push_back(latency);
            std::printf("  row %d ms, click after %4d ms: the joint's stop code %.1f ms later\n", rowMs, clickAfterMs,
                        latency);
        }
    }
    const Summary s = summarize(latencies);
    std::printf("\nCancel click to the moving joint's stop code at the board, %zu cancels over rows of 1 to 5 s:\n"
                "  min %.1f  median %.1f  p99 %.1f  max %.1f ms\n",
                s.count, s.min, s.median, s.p99, s.max);
    printResultRow(QStringLiteral("Cancel click to the moving joint's stop code at the board (rows of 1 to 5 s): median / max"),
                   QStringLiteral("%1 / %2 ms").arg(s.median, 0, 'f', 1).arg(s.max, 0, 'f', 1),
                   QStringLiteral("≤ 15 ms"), s.median <= 15 && s.max <= 15);
    std::printf("cancel_latency: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
