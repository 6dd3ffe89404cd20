// The simulated board's preview window: the frame rate it reaches while the arm moves, and what
// the simulator with its window costs in processor time while the arm stands still (and, for
// comparison, while it moves).
//
//   board_sim_preview            prints the results rows and the details

#include "arm_view.h"
#include "bench_common.h"
#include "preview_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <cstdio>

using namespace kt540;
using namespace kt540::bench;
using namespace kt540::boardsim;

namespace {

constexpr int kFrameRateSeconds = 3;
constexpr double kSmoothFramesPerSecond = 30;
constexpr int kStillSeconds = 5;
constexpr double kStillShareGoal = 5.0; // percent of one core

// The window's events, as its program's event loop runs them, without polling in between.
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window in this process, two joints moving on the real clock: frames painted per second,
// and the processor time each frame costs.
void measureFrameRate()
{
    const auto started = std::chrono::steady_clock::now();
    const Clock clock = [started] {
        return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - started);
    };
    PreviewWindow window(defaultArmSettings(), clock, [](char) {});
    window.resize(960, 560);
    window.show();
    // The first paint loads the fonts; that is start-up, not a frame.
    runEventsFor(500);

    BoardView view{ArmModel(), {}, {"RCRRC", "RCSUC"}, false, {}};
    view.arm.drive(2, +1, clock()); // base: 20 deg/s, 135 deg away
    view.arm.drive(3, +1, clock()); // shoulder: 12 deg/s, 65 deg away
    view.running[2] = "RCRRC";
    view.running[3] = "RCSUC";
    window.showView(view);

    const long long framesBefore = window.armView()->framesPainted();
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    runEventsFor(kFrameRateSeconds * 1000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double frames = static_cast<double>(window.armView()->framesPainted() - framesBefore);
    const double fps = frames / seconds;
    const double cpuPerFrame = (processCpuMs() - cpuBefore) / std::max(frames, 1.0);
    std::printf("  %s platform: %.0f frames in %.2f s while two joints move, %.2f ms of processor a frame\n",
                qPrintable(QGuiApplication::platformName()), frames, seconds, cpuPerFrame);
    printResultRow(QStringLiteral("Preview frame rate while the arm moves"),
                   QStringLiteral("%1 frames/s (%2 ms of processor a frame)")
                       .arg(fps, 0, 'f', 1)
                       .arg(cpuPerFrame, 0, 'f', 2),
                   QStringLiteral("≥ %1 frames/s").arg(kSmoothFramesPerSecond), fps >= kSmoothFramesPerSecond);
}

// Processor share of one core that the process used over the next `seconds`.
std::optional<double> shareOverSeconds(const QString &pid, int seconds)
{
    const std::optional<double> before = processCpuMsOf(pid);
    QElapsedTimer timer;
    timer.start();
    QThread::sleep(static_cast<unsigned long>(seconds));
    const std::optional<double> after = processCpuMsOf(pid);
    if (!before || !after)
        return std::nullopt;
    return (*after - *before) / static_cast<double>(timer.elapsed()) * 100.0;
}

// The real simulator with --show at the real line's rate: still, then with a joint moving.
bool measureSimulatorShare()
{
    TracedBoard board({QStringLiteral("--show"), QStringLiteral("--line-rate"), QStringLiteral("9600")});
    if (!board.start())
        return false;
    QSerialPort port(board.device());
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(board.device()));
        return false;
    }
    // Start-up (fonts, the first paint) is not standing still.
    QThread::sleep(1);
    const std::optional<double> still = shareOverSeconds(board.processId(), kStillSeconds);

    port.write("RCRRC\r");
    port.waitForBytesWritten(1000);
    const std::optional<double> moving = shareOverSeconds(board.processId(), kFrameRateSeconds);
    port.write("RCRR0\r");
    port.waitForBytesWritten(1000);
    if (!still || !moving) {
        std::fprintf(stderr, "no processor times for the simulator\n");
        return false;
    }
    std::printf("  kt540-board-sim --show --line-rate 9600: %.2f %% of a core still for %d s, %.1f %% while the base "
                "turns for %d s\n",
                *still, kStillSeconds, *moving, kFrameRateSeconds);
    printResultRow(QStringLiteral("Simulator with its window, arm standing still"),
                   QStringLiteral("%1 % of a core").arg(*still, 0, 'f', 2),
                   QStringLiteral("< %1 %").arg(kStillShareGoal), *still < kStillShareGoal);
    printResultRow(QStringLiteral("Simulator with its window, a joint moving"),
                   QStringLiteral("%1 % of a core").arg(*moving, 0, 'f', 1), QStringLiteral("—"), std::nullopt);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::printf("  load average before: %s\n", qPrintable(loadAverage()));
    measureFrameRate();
    const bool measured = measureSimulatorShare();
    std::printf("  load average after: %s\n", qPrintable(loadAverage()));
    return measured ? 0 : 1;
}
