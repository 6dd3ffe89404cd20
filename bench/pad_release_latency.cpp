// How soon a controller's stick let go stops its joint: the real main window jogs from a
// controller whose kernel events this program writes into a socket pair, as the kernel writes
// them into /dev/input/event*. Two figures: the stop code handed to the serial line, timed on this
// process's clock from the release's write (the goal's figure); and its arrival at the simulated
// board, from the board's trace, tied to this process's clock at each hold's start code (the
// board's own scheduling on a busy machine shows in it, both ways).
#include "bench_common.h"
#include "bench_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <linux/input.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace kt540;
using namespace kt540::bench;

namespace {

// The real line, with the time each code was handed to it.
class TimedLine final : public SerialLine {
public:
    OpenResult open(const QString &device) override { return line_.open(device); }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    bool write(const QByteArray &frame) override
    {
        written.push_back({frame.left(5), msSince(epoch_)});
        return line_.write(frame);
    }
    QByteArray readAvailable() override { return line_.readAvailable(); }
    void waitForInput(int ms) override { line_.waitForInput(ms); }
    bool lost() const override { return line_.lost(); }

    double writtenAt(const QByteArray &code) const
    {
        for (auto it = written.rbegin(); it != written.rend(); ++it) {
            if (it->first == code)
                return it->second;
        }
        return -1;
    }
    double nowMs() const { return msSince(epoch_); }
    std::vector<std::pair<QByteArray, double>> written;

private:
    QtSerialLine line_;
    SteadyTime epoch_ = now();
};

bool writeEvent(int fd, quint16 type, quint16 code, int value)
{
    input_event events[2] = {};
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    for (input_event &e : events) {
        e.input_event_sec = t.tv_sec;
        e.input_event_usec = t.tv_nsec / 1000;
    }
    events[0].type = type;
    events[0].code = code;
    events[0].value = value;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    return ::write(fd, events, sizeof events) == sizeof events;
}

// Runs the event loop until done() or the time is up; false when it timed out.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    const int holds = countFromCommandLine(
        app, QStringLiteral("Time from a controller's stick let go to its stop code at the simulated board."),
        QStringLiteral("holds"), QStringLiteral("Holds of the stick (100 to 500 ms each)."), 100);

    std::printf("pad_release_latency: load average before %s\n", qPrintable(loadAverage()));
    TracedBoard board;
    TimedLine line;
    GamepadFinder finder{QString()};
    BenchWindow window;
    window.lineInstead = &line;
    window.gamepads = &finder;
    if (!window.openOnBoard(board))
        return 1;
    window.form->findChild<QAction *>(QStringLiteral("mnuGamepadJog"))->setChecked(true);
    QApplication::setActiveWindow(window.form.get());
    if (!runUntil([&] { return window.form->isActiveWindow(); }, 5000)) {
        std::fprintf(stderr, "the main window did not become active\n");
        return 1;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 1;
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    PadInfo info;
    info.name = QStringLiteral("bench pad");
    info.key = QStringLiteral("bench");
    info.axes.push_back({ABS_X, -32768, 32767});
    finder.adopt(fds[0], info);

    std::mt19937 random(540); // the same holds every time the benchmark runs
    std::vector<double> latencies;
    std::vector<double> arrivals;
    qint64 traceOffset = 0;
    for (int hold = 0; hold < holds; ++hold) {
        const int holdMs = std::uniform_int_distribution<int>(100, 500)(random);
        line.written.clear();
        if (!writeEvent(fds[1], EV_ABS, ABS_X, 32767)
            || !runUntil([&] { return line.writtenAt("RCRRC") >= 0; }, 5000)) {
            std::fprintf(stderr, "hold %d: no start code\n", hold);
            return 1;
        }
        const double startWritten = line.writtenAt("RCRRC");
        runUntil([] { return false; }, holdMs);
        const double letGo = line.nowMs();
        if (!writeEvent(fds[1], EV_ABS, ABS_X, 0) || !runUntil([&] { return line.writtenAt("RCRR0") >= 0; }, 5000)) {
            std::fprintf(stderr, "hold %d: no stop code\n", hold);
            return 1;
        }
        runUntil([] { return false; }, 150); // the board answers and writes its trace
        const std::vector<TraceEvent> events = parseTrace(board.traceSince(traceOffset));
        const double startArrived = arrivalOf(events, QStringLiteral("RCRRC"));
        const double stopArrived = arrivalOf(events, QStringLiteral("RCRR0"));
        if (startArrived < 0 || stopArrived < 0 || window.prompts.shown() > 0) {
            std::fprintf(stderr, "hold %d: the board did not trace both codes, or a message box\n", hold);
            return 1;
        }
        const double latency = line.writtenAt("RCRR0") - letGo;
        const double arrival = (stopArrived - startArrived) - (letGo - startWritten);
        latencies.push_back(latency);
        arrivals.push_back(arrival);
        std::printf("  hold %3d of %3d ms: stop code on the line %.2f ms after the stick was let go, at the board %.2f ms\n",
                    hold + 1, holdMs, latency, arrival);
    }
    ::close(fds[1]);
    const Summary s = summarize(latencies);
    const Summary a = summarize(arrivals);
    std::printf("\nStick let go to its stop code, %zu holds:\n"
                "  on the line:  min %.2f  median %.2f  p99 %.2f  max %.2f ms\n"
                "  at the board: min %.2f  median %.2f  p99 %.2f  max %.2f ms\n",
                s.count, s.min, s.median, s.p99, s.max, a.min, a.median, a.p99, a.max);
    printResultRow(QStringLiteral("Controller stick let go to its stop code on the line (%1 holds): median / max")
                       .arg(s.count),
                   QStringLiteral("%1 / %2 ms").arg(s.median, 0, 'f', 1).arg(s.max, 0, 'f', 1),
                   QStringLiteral("≤ 15 ms"), s.median <= 15 && s.max <= 15);
    printResultRow(QStringLiteral("The same at the simulated board, by its trace: median / max"),
                   QStringLiteral("%1 / %2 ms").arg(a.median, 0, 'f', 1).arg(a.max, 0, 'f', 1), QStringLiteral("—"),
                   std::nullopt);
    std::printf("pad_release_latency: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
