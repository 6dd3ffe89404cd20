// The program's own start-up, step for step as kt540-arm-ctrl does it (application, fonts,
// real seams, the shell with its 1500 ms splash, then the main window's load and show), with
// time stamps on the monotonic clock so the benchmark that starts it can tell how long the
// way from process start to the main window took. The real program's command line stays as
// it is: this probe exists so that the moment the window is shown can be seen from outside.
//
// Printed, one per line: MAIN <ns>, SPLASH <ns> (shown, its timer started), TICK <ns> (the
// splash's timer), SHOWN <ns>, PAINTED <ns>, START PEAK_MIB <peak> RSS_MIB <now>,
// and with --playback-rows, after every run of 100: ROWS <played> PEAK_MIB <peak> RSS_MIB <now>.
#include "app_main.h"
#include "app_shell.h"
#include "bench_common.h"
#include "bench_window.h"
#include "clock.h"
#include "looks.h"
#include "serial_line.h"
#include "step_file.h"
#include "widget_prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace kt540;
using namespace kt540::bench;

namespace {

void stamp(const char *what)
{
    std::printf("%s %lld\n", what, monotonicNs());
    std::fflush(stdout);
}

void printPeak(const char *prefix)
{
    std::printf("%s PEAK_MIB %.1f RSS_MIB %.1f\n", prefix, residentPeakMiB().value_or(-1),
                residentNowMiB().value_or(-1));
    std::fflush(stdout);
}

// Reports the first paint of the window after it was shown: from then on it is on the screen.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    std::function<void()> onPainted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onPainted) {
            auto done = std::move(onPainted);
            onPainted = nullptr;
            done();
        }
        return QObject::eventFilter(watched, event);
    }
};

int shortDuration(int row)
{
    return (row * 10) % 50; // 0 to 40 ms: one 50 ms poll each
}

// Long playback for the memory figures: runs of 100 rows, each started by its own click
// from the event loop, as the operator starts them.
void playRows(Form1 &form, int rows, int played = 0)
{
    if (played >= rows) {
        // Ends as the program's own 終了 does, at once: a close would rightly ask about the
        // rows this probe put in, and no one is there to answer.
        std::fflush(stdout);
        std::_Exit(EXIT_SUCCESS);
    }
    const int run = std::min(100, rows - played);
    fillWithMotions(form.program(), run, shortDuration);
    form.findChild<QPushButton *>(QStringLiteral("cmd"))->click();
    // The run goes on from the event loop; the next one starts once it has ended.
    BenchWindow::playToEnd(form);
    played += run;
    std::printf("ROWS %d", played);
    printPeak("");
    QTimer::singleShot(0, &form, [&form, rows, played] { playRows(form, rows, played); });
}

} // namespace

int main(int argc, char *argv[])
{
    stamp("MAIN");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kt540-arm-ctrl"));
    prepareApplication();
    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Serial device of the board."),
                                  QStringLiteral("NAME"), defaultBoardDevice());
    const QCommandLineOption playbackRows(QStringLiteral("playback-rows"),
                                          QStringLiteral("Rows to replay after the start, in runs of 100."),
                                          QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({port, playbackRows});
    parser.process(app);

    const RealServices real(parser.value(port), [] {
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    });
    AppShell shell(real.services());
    FirstPaint mainPaint;
    const int rows = parser.value(playbackRows).toInt();
    QObject::connect(&shell, &AppShell::mainWindowShown, &shell, [&] {
        stamp("SHOWN");
        shell.mainWindow()->installEventFilter(&mainPaint);
        mainPaint.onPainted = [&] {
            stamp("PAINTED");
            printPeak("START");
            // After the paint has finished: the runs start from the event loop, as the operator's would.
            QTimer::singleShot(0, &shell, [&] { playRows(*shell.mainWindow(), rows); });
        };
    });
    shell.start();
    // The splash's timer starts as it is shown, inside start().
    stamp("SPLASH");
    QObject::connect(shell.splash(), &Form2::timer1Ticked, [] { stamp("TICK"); });
    return app.exec();
}
