// Start-up time and memory, offscreen, against the simulated board:
//   - startup_probe (the program's start-up path with time stamps): process start to the
//     main window first painted, less the time the splash's timer really ran (a coarse Qt
//     timer may tick a little early, which would flatter a fixed 1500); its peak RSS after start,
//     after 1,000 rows replayed and, by default, after 3,000 (long enough to see whether the
//     growth levels off);
//   - the real kt540-arm-ctrl, unchanged: process start to the moment it has the board's
//     device open (the main window's load opens it just before the window is shown), watched
//     in /proc/<pid>/fd; its peak RSS once it is up.
#include "bench_common.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>

using namespace kt540;
using namespace kt540::bench;

namespace {

constexpr double kSplashMs = 1500;

QProcessEnvironment offscreenEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The auto-run file goes to a folder of its own, not the user's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    return env;
}

struct ProbeRun {
    double mainMs = 0, splashMs = 0, tickMs = 0, shownMs = 0, paintedMs = 0;
    // The splash's own time, from its timer's start to its tick.
    double splashTimeMs() const { return tickMs - splashMs; }
    // Everything but the splash's own time: the start-up cost the operator waits for beyond it.
    double beyondSplashMs() const { return paintedMs - splashTimeMs(); }
    double startPeakMiB = 0;
    std::vector<std::pair<int, double>> peakAfterRows; // rows played, peak RSS
    std::vector<std::pair<int, double>> rssAfterRows;  // rows played, current RSS
};

std::optional<ProbeRun> runProbe(const QString &device, int playbackRows, int timeoutMs)
{
    QTemporaryDir home;
    QProcess probe;
    probe.setProcessEnvironment(offscreenEnvironment(home));
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long startNs = monotonicNs();
    probe.start(QStringLiteral(KT540_STARTUP_PROBE),
                {QStringLiteral("--port"), device, QStringLiteral("--playback-rows"), QString::number(playbackRows)});
    if (!probe.waitForFinished(timeoutMs) || probe.exitCode() != 0) {
        std::fprintf(stderr, "startup_probe did not finish in time or failed\n");
        endChild(probe);
        return std::nullopt;
    }
    ProbeRun run;
    const auto sinceStart = [&](const QList<QByteArray> &f) { return (f.value(1).toLongLong() - startNs) / 1e6; };
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.first() == "MAIN")
            run.mainMs = sinceStart(f);
        else if (f.first() == "SPLASH")
            run.splashMs = sinceStart(f);
        else if (f.first() == "TICK")
            run.tickMs = sinceStart(f);
        else if (f.first() == "SHOWN")
            run.shownMs = sinceStart(f);
        else if (f.first() == "PAINTED")
            run.paintedMs = sinceStart(f);
        else if (f.first() == "START")
            run.startPeakMiB = f.value(2).toDouble();
        else if (f.first() == "ROWS") {
            run.peakAfterRows.emplace_back(f.value(1).toInt(), f.value(3).toDouble());
            run.rssAfterRows.emplace_back(f.value(1).toInt(), f.value(5).toDouble());
        }
    }
    if (run.paintedMs <= 0 || run.tickMs <= 0)
        return std::nullopt;
    return run;
}

bool holdsDevice(qint64 pid, const QString &device)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == device)
            return true;
    }
    return false;
}

struct RealRun {
    double deviceOpenMs = 0;
    double peakMiB = 0;
};

// The real program: started as an operator would, with only --port; /proc shows when it opens the device.
std::optional<RealRun> runRealProgram(const QString &device, int timeoutMs)
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(offscreenEnvironment(home));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    const SteadyTime start = now();
    program.start(QStringLiteral(KT540_ARM_CTRL), {QStringLiteral("--port"), device});
    if (!program.waitForStarted(5000))
        return std::nullopt;
    RealRun run;
    const QDeadlineTimer deadline(timeoutMs);
    while (!holdsDevice(program.processId(), device)) {
        if (deadline.hasExpired() || program.state() != QProcess::Running) {
            endChild(program);
            return std::nullopt;
        }
        QThread::usleep(1000);
    }
    run.deviceOpenMs = msSince(start);
    // Once open, the window is shown in the same handler; give it time to paint, then read its peak.
    QThread::msleep(500);
    run.peakMiB = residentPeakMiB(QString::number(program.processId())).value_or(-1);
    endChild(program);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up time and memory of the program."));
    parser.addHelpOption();
    const QCommandLineOption startsOption(QStringLiteral("starts"), QStringLiteral("Starts of each kind."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows replayed for the memory figure."),
                                        QStringLiteral("N"), QStringLiteral("3000"));
    parser.addOptions({startsOption, rowsOption});
    parser.process(app);
    const int starts = std::max(1, parser.value(startsOption).toInt());
    const int rows = std::max(100, parser.value(rowsOption).toInt());

    std::printf("startup_memory: load average before %s\n", qPrintable(loadAverage()));
    TracedBoard board({QStringLiteral("--quiet")});
    if (!board.start())
        return 1;

    std::printf("\n6. Start-up, offscreen, %d starts each (the first may find cold caches)\n", starts);
    std::vector<double> beyond, splashTime, toSplash, afterTick, opened, realPeak, startPeak;
    for (int i = 0; i < starts; ++i) {
        const auto probe = runProbe(board.device(), 0, 20000);
        const auto real = runRealProgram(board.device(), 20000);
        if (!probe || !real) {
            std::fprintf(stderr, "start %d failed\n", i);
            return 1;
        }
        std::printf("  start %d: probe main() at %.1f ms, splash shown %.1f ms, its timer ran %.1f ms, main window "
                    "shown %.1f ms and painted %.1f ms after process start, peak %.1f MiB; kt540-arm-ctrl has the "
                    "device open at %.1f ms, peak %.1f MiB\n",
                    i + 1, probe->mainMs, probe->splashMs, probe->splashTimeMs(), probe->shownMs,
                    probe->paintedMs, probe->startPeakMiB, real->deviceOpenMs, real->peakMiB);
        beyond.push_back(probe->beyondSplashMs());
        splashTime.push_back(probe->splashTimeMs());
        toSplash.push_back(probe->splashMs);
        afterTick.push_back(probe->paintedMs - probe->tickMs);
        opened.push_back(real->deviceOpenMs - kSplashMs);
        startPeak.push_back(probe->startPeakMiB);
        realPeak.push_back(real->peakMiB);
    }
    const Summary b = summarize(beyond), t = summarize(splashTime), o = summarize(opened);
    std::printf("  median (max): process start to splash shown %.1f (%.1f) ms; splash timer %.1f (min %.1f) ms; "
                "tick to main window painted %.1f (%.1f) ms\n",
                summarize(toSplash).median, summarize(toSplash).max, t.median, t.min, summarize(afterTick).median,
                summarize(afterTick).max);
    std::printf("  start-up beyond the splash (main window painted less the splash timer's own time): median "
                "%.1f ms, max %.1f ms\n",
                b.median, b.max);
    std::printf("  kt540-arm-ctrl: device open less 1500 ms, median %.1f ms, max %.1f ms\n", o.median, o.max);

    std::printf("\n   Memory: %d rows replayed in runs of 100 (rows of 0 to 40 ms)\n", rows);
    const auto longRun = runProbe(board.device(), rows, 600000);
    if (!longRun || longRun->peakAfterRows.empty()) {
        std::fprintf(stderr, "the long playback failed\n");
        return 1;
    }
    for (std::size_t i = 0; i < longRun->peakAfterRows.size(); ++i)
        std::printf("  after %4d rows: peak %.1f MiB, now %.1f MiB\n", longRun->peakAfterRows[i].first,
                    longRun->peakAfterRows[i].second, longRun->rssAfterRows[i].second);
    const auto peakAt = [&](int played) {
        for (const auto &[rowsPlayed, peak] : longRun->peakAfterRows) {
            if (rowsPlayed >= played)
                return peak;
        }
        return longRun->peakAfterRows.back().second;
    };
    const int lastRows = longRun->peakAfterRows.back().first;
    const double afterFirstRun = longRun->peakAfterRows.front().second;
    const int thousandMark = std::min(1000, lastRows);
    const double afterThousand = peakAt(thousandMark);
    const double afterAll = longRun->peakAfterRows.back().second;
    // Flat means no growth over the last thousand rows: a cache that fills and then stays full is flat.
    const int flatFrom = std::max(100, lastRows - 1000);
    const double lateGrowth = afterAll - peakAt(flatFrom);

    printResultRow(QStringLiteral("Start-up beyond the splash: process start to main window painted, less the "
                                  "splash timer's time (median / max)"),
                   QStringLiteral("%1 / %2 ms").arg(b.median, 0, 'f', 1).arg(b.max, 0, 'f', 1),
                   QStringLiteral("< 300 ms"), b.median < 300);
    printResultRow(QStringLiteral("Splash timer, set to 1500 ms: time it ran (median / min)"),
                   QStringLiteral("%1 / %2 ms").arg(t.median, 0, 'f', 1).arg(t.min, 0, 'f', 1), QStringLiteral("—"),
                   std::nullopt);
    printResultRow(QStringLiteral("kt540-arm-ctrl: process start to device open, less 1500 ms (median)"),
                   ms(o.median, 1), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Peak RSS after start: startup probe / kt540-arm-ctrl (median)"),
                   QStringLiteral("%1 / %2 MiB")
                       .arg(summarize(startPeak).median, 0, 'f', 1)
                       .arg(summarize(realPeak).median, 0, 'f', 1),
                   QStringLiteral("< 80 MB"), summarize(realPeak).median * 1.048576 < 80);
    const QString flatGoal = QStringLiteral("< 80 MB, flat (< 1 MiB)");
    const double earlyGrowth = afterThousand - afterFirstRun;
    printResultRow(QStringLiteral("Peak RSS after %1 rows replayed; growth over rows 100 to %1").arg(thousandMark),
                   QStringLiteral("%1 MiB; +%2 MiB").arg(afterThousand, 0, 'f', 1).arg(earlyGrowth, 0, 'f', 1), flatGoal,
                   afterThousand * 1.048576 < 80 && earlyGrowth < 1.0);
    if (lastRows > 1000)
        printResultRow(QStringLiteral("Peak RSS after %1 rows; growth over rows %2 to %1").arg(lastRows).arg(flatFrom),
                       QStringLiteral("%1 MiB; +%2 MiB").arg(afterAll, 0, 'f', 1).arg(lateGrowth, 0, 'f', 1), flatGoal,
                       afterAll * 1.048576 < 80 && lateGrowth < 1.0);
    std::printf("startup_memory: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
