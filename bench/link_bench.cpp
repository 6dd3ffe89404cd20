// The board link against the simulated board on a pseudo-terminal, side by side with what
// the same board costs without the program:
//   1. round trip (a code and its "OK"): our link, a plain Python script, and a raw
//      poll/read/write loop on the device, which is the pseudo-terminal's own floor;
//   2. processor time while the board answers 2 s late: our link and a busy-polling loop;
//   3. stop-all: the ten answered stop codes end to end, against a real 9600-baud line.
#include "bench_common.h"
#include "board_link.h"
#include "motion_codes.h"
#include "serial_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace kt540;
using namespace kt540::bench;

namespace {

// Every timed exchange in sections 1 and 2 and the warm-up sends this one code, so all clients are
// measured on the same frame and the same answer.
const QString kCode = QStringLiteral("RCFC0"); // a stop code: answered "OK", moves nothing

// The device opened as a bare file descriptor in raw mode, as a C program would.
class RawPort {
public:
    // When open fails, fd_ stays -1 and the terminal settings are skipped. Callers must check
    // isOpen() before timing anything.
    explicit RawPort(const QString &device)
    {
        // O_NONBLOCK makes read return at once when nothing is waiting, which readInto and
        // busyExchange depend on. O_NOCTTY keeps the device from becoming this process's
        // controlling terminal.
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            return;
        termios settings{};
        tcgetattr(fd_, &settings);
        // Raw mode turns off line editing, echo and carriage-return translation, so the trailing
        // '\r' goes out unchanged and answer bytes can be read as soon as they arrive.
        cfmakeraw(&settings);
        cfsetispeed(&settings, B9600);
        cfsetospeed(&settings, B9600);
        tcsetattr(fd_, TCSANOW, &settings);
        // Discards input and output still queued from an earlier client, so a leftover "OK" cannot
        // end this port's first exchange early.
        tcflush(fd_, TCIOFLUSH);
    }
    ~RawPort()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Copying is deleted because two copies would close the same descriptor twice.
    RawPort(const RawPort &) = delete;
    RawPort &operator=(const RawPort &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Only a complete write counts. A short write on the non-blocking descriptor, or -1, makes the
    // caller's exchange fail.
    bool send(const QByteArray &frame) const { return ::write(fd_, frame.constData(), frame.size()) == frame.size(); }
    // Appends whatever is waiting; never blocks.
    void readInto(QByteArray &received) const
    {
        char buffer[256];
        // On an empty non-blocking descriptor read returns -1. The count > 0 test ignores that,
        // and end-of-file too, leaving received unchanged.
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count > 0)
            received.append(buffer, static_cast<int>(count));
    }
    bool waitReadable(int timeoutMs) const
    {
        // A positive return means the descriptor is ready. A timeout (0) and an error (-1) both
        // give false.
        pollfd fd{fd_, POLLIN, 0};
        return ::poll(&fd, 1, timeoutMs) > 0;
    }

private:
    int fd_ = -1;
};

QByteArray frameOf(const QString &code)
{
    // The frame is the code's Latin-1 bytes plus a carriage return, so "RCFC0" becomes six bytes.
    return code.toLatin1() + '\r';
}

// The floor: write, sleep in poll() until readable, read, until "OK".
bool rawExchange(const RawPort &port, const QByteArray &frame)
{
    if (!port.send(frame))
        return false;
    QByteArray received;
    // The search covers all bytes gathered so far, so an answer split across reads, such as "O"
    // then "K\r", still ends the loop.
    while (!received.contains("OK")) {
        // The 5 s limit restarts for each poll, so an answer that trickles in can take longer in
        // total. Only 5 s with no byte at all fails the exchange.
        if (!port.waitReadable(5000))
            return false;
        port.readInto(received);
    }
    return true;
}

// The reference for the processor share: the design's read loop, read after read with no
// pause at all, until "OK". Benchmark only; the program never waits like this.
bool busyExchange(const RawPort &port, const QByteArray &frame)
{
    if (!port.send(frame))
        return false;
    QByteArray received;
    const SteadyTime start = now();
    // Nothing sleeps here, and readInto returns at once, so processor time tracks wall time for
    // the whole wait.
    while (!received.contains("OK")) {
        port.readInto(received);
        // The 10 s wall-clock limit is checked after every read, so a board that never answers
        // still ends the loop.
        if (msSince(start) > 10000)
            return false;
    }
    return true;
}

// The members are built in declaration order. line and prompts come before link, so the references
// link's initializer takes are to objects that already exist. Moving link above them would hand it
// unbuilt members.
struct LinkUnderTest {
    explicit LinkUnderTest(const QString &device) : link(line, prompts, [](const QString &) {})
    {
        // When opening fails, callers return nullopt without sending anything.
        opened = link.open(device);
    }
    QtSerialLine line;
    CountingPrompts prompts;
    BoardLink link;
    bool opened = false;
};

// Each call opens and flushes the device afresh, so every round's raw client starts on an empty
// queue.
std::optional<std::vector<double>> timeRawRoundTrips(const QString &device, int count)
{
    RawPort port(device);
    if (!port.isOpen())
        return std::nullopt;
    const QByteArray frame = frameOf(kCode);
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        const SteadyTime start = now();
        if (!rawExchange(port, frame))
            return std::nullopt;
        samples.push_back(msSince(start));
    }
    return samples;
}

std::optional<std::vector<double>> timeOurRoundTrips(const QString &device, int count)
{
    LinkUnderTest ours(device);
    if (!ours.opened)
        return std::nullopt;
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        // Called before each timed exchange and outside the timed span, as in timeOurStopAlls.
        ours.link.beginOperatorAction();
        const SteadyTime start = now();
        // Any outcome other than Ok abandons the whole batch, not just this sample.
        if (ours.link.SendCommand(kCode) != ReplyOutcome::Ok)
            return std::nullopt;
        samples.push_back(msSince(start));
    }
    return samples;
}

std::optional<std::vector<double>> timeScriptRoundTrips(const QString &device, int count)
{
    QProcess script;
    // The script receives the device, the sample count and the code as arguments. Its path is
    // fixed when the benchmark is built.
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KT540_REFERENCE_SCRIPT), device, QString::number(count), kCode});
    // The 120 s limit covers the whole batch. A timeout, a crash or a non-zero exit all count as
    // failure, and the script's stderr is printed.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        std::fprintf(stderr, "reference script failed: %s\n", script.readAllStandardError().constData());
        return std::nullopt;
    }
    std::vector<double> samples;
    // Each stdout line that parses as a number is one sample in milliseconds. Other lines are
    // skipped, and the count check below rejects a batch with missing or extra samples.
    for (const QByteArray &line : script.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const double value = line.toDouble(&ok);
        if (ok)
            samples.push_back(value);
    }
    if (samples.size() != static_cast<std::size_t>(count))
        return std::nullopt;
    return samples;
}

void printSummary(const char *who, const Summary &s)
{
    std::printf("  %-34s median %8.3f ms  p99 %8.3f ms  min %8.3f  max %8.3f  (n=%zu)\n", who, s.median, s.p99,
                s.min, s.max, s.count);
}

// Round trips in interleaved rounds, so a change in the machine's load falls on all three.
bool benchRoundTrip(const QString &device, int total, int rounds)
{
    std::printf("\n1. Round trip: %d × \"%s\" and its \"OK\", %d interleaved rounds\n", total, qPrintable(kCode),
                rounds);
    std::vector<double> raw, ours, script;
    // Integer division drops the remainder: 1000 over 5 rounds gives 200 per client per round, and
    // 1003 would still give 1000 samples each.
    const int perRound = total / rounds;
    // Each round runs raw, then ours, then the script, each opening the device itself. The clients
    // take turns and never share the line.
    for (int round = 0; round < rounds; ++round) {
        const auto r = timeRawRoundTrips(device, perRound);
        const auto o = timeOurRoundTrips(device, perRound);
        const auto s = timeScriptRoundTrips(device, perRound);
        if (!r || !o || !s) {
            std::fprintf(stderr, "round trip failed in round %d (raw %d, ours %d, script %d)\n", round, bool(r),
                         bool(o), bool(s));
            return false;
        }
        raw.insert(raw.end(), r->begin(), r->end());
        ours.insert(ours.end(), o->begin(), o->end());
        script.insert(script.end(), s->begin(), s->end());
    }
    const Summary rawS = summarize(raw), ourS = summarize(ours), scriptS = summarize(script);
    printSummary("pseudo-terminal floor (poll/read)", rawS);
    printSummary("our board link (SendCommand)", ourS);
    printSummary("reference script (python3-serial)", scriptS);
    // Below 1 means our median beats the script's. overFloor is the time the link adds beyond the
    // bare poll/read loop.
    const double ratio = ourS.median / scriptS.median;
    const double overFloor = ourS.median - rawS.median;
    std::printf("  ratio ours/script (median) %.3f, p99 %.3f; ours over the floor %.3f ms (median)\n", ratio,
                ourS.p99 / scriptS.p99, overFloor);
    printResultRow(QStringLiteral("Round trip, our link: median / p99"),
                   ms(ourS.median) + QStringLiteral(" / ") + ms(ourS.p99), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Round trip, Python script: median / p99"),
                   ms(scriptS.median) + QStringLiteral(" / ") + ms(scriptS.p99), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Round trip, pseudo-terminal floor: median / p99"),
                   ms(rawS.median) + QStringLiteral(" / ") + ms(rawS.p99), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Round trip ratio, ours / script (median)"), QString::number(ratio, 'f', 2),
                   QStringLiteral("≤ 1.0"), ratio <= 1.0);
    printResultRow(QStringLiteral("Round trip, ours over the floor (median)"), ms(overFloor),
                   QStringLiteral("≤ 1 ms"), overFloor <= 1.0);
    return true;
}

// share is processor time over wall time. For example, a 2005 ms wait that used 4 ms of processor
// gives 0.002, printed as 0.200 %.
struct WaitCost {
    double wallMs = 0;
    double cpuMs = 0;
    double share() const { return cpuMs / wallMs; }
};

WaitCost measureWait(const std::function<bool()> &exchange, bool &ok)
{
    // The processor reading is taken before the clock starts and again after it stops, so the
    // bracket encloses the entire exchange.
    const double cpuBefore = processCpuMs();
    const SteadyTime start = now();
    ok = exchange();
    return WaitCost{msSince(start), processCpuMs() - cpuBefore};
}

// Processor time while the board takes 2 s to answer, ours and the busy loop, alternately.
bool benchWaitingCpu(int repeats)
{
    constexpr int kDelayMs = 2000;
    std::printf("\n2. Processor time while the board answers %d ms late, %d waits each\n", kDelayMs, repeats);
    // This section starts its own board with a delayed answer, separate from the one main starts.
    // Sections 1 and 3 keep using main's board.
    TracedBoard board({QStringLiteral("--quiet"), QStringLiteral("--delay"), QString::number(kDelayMs)});
    if (!board.start())
        return false;
    std::vector<double> ourShares, busyShares;
    for (int i = 0; i < repeats; ++i) {
        bool ok = false;
        {
            LinkUnderTest ours(board.device());
            if (!ours.opened)
                return false;
            const WaitCost cost = measureWait([&] { return ours.link.SendCommand(kCode) == ReplyOutcome::Ok; }, ok);
            // A wall time shorter than the delay means the answer seen was not the delayed one, so
            // the run fails rather than record a wrong share.
            if (!ok || cost.wallMs < kDelayMs) {
                std::fprintf(stderr, "our wait did not see the late answer\n");
                return false;
            }
            std::printf("  ours: waited %.1f ms, processor %.2f ms (%.3f %%)\n", cost.wallMs, cost.cpuMs,
                        100 * cost.share());
            ourShares.push_back(cost.share());
        }
        {
            RawPort port(board.device());
            const WaitCost cost = measureWait([&] { return busyExchange(port, frameOf(kCode)); }, ok);
            if (!ok) {
                std::fprintf(stderr, "the busy loop did not see the late answer\n");
                return false;
            }
            std::printf("  busy loop: waited %.1f ms, processor %.2f ms (%.1f %%)\n", cost.wallMs, cost.cpuMs,
                        100 * cost.share());
            busyShares.push_back(cost.share());
        }
    }
    // Medians of the shares are converted to percent. Only ours is scored, against the 1 % target.
    const double ours = summarize(ourShares).median * 100, busy = summarize(busyShares).median * 100;
    printResultRow(QStringLiteral("Processor while waiting 2 s, ours (median share)"),
                   QString::number(ours, 'f', 3) + QStringLiteral(" %"), QStringLiteral("< 1 %"), ours < 1.0);
    printResultRow(QStringLiteral("Processor while waiting 2 s, busy-polling loop"),
                   QString::number(busy, 'f', 1) + QStringLiteral(" %"), QStringLiteral("—"), std::nullopt);
    return true;
}

std::optional<std::vector<double>> timeOurStopAlls(const QString &device, int runs)
{
    LinkUnderTest ours(device);
    if (!ours.opened)
        return std::nullopt;
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        ours.link.beginOperatorAction();
        const SteadyTime start = now();
        // One sample is the time for the whole stop-all sequence. A single failed code abandons
        // the batch.
        for (const StopEntry &entry : stopAllSequence()) {
            if (ours.link.SendCommand(QLatin1String(entry.stopCode)) != ReplyOutcome::Ok)
                return std::nullopt;
        }
        samples.push_back(msSince(start));
    }
    return samples;
}

std::optional<std::vector<double>> timeRawStopAlls(const QString &device, int runs)
{
    RawPort port(device);
    if (!port.isOpen())
        return std::nullopt;
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        const SteadyTime start = now();
        for (const StopEntry &entry : stopAllSequence()) {
            if (!rawExchange(port, frameOf(QLatin1String(entry.stopCode))))
                return std::nullopt;
        }
        samples.push_back(msSince(start));
    }
    return samples;
}

// Ours and the raw loop in alternating rounds, so both see the same load.
bool benchStopAll(const QString &device, int runs)
{
    // Each client gets runs / kRounds per round, so 200 runs give 20 each, and fewer than ten runs
    // give no samples.
    constexpr int kRounds = 10;
    std::printf("\n3. Stop-all: the ten answered stop codes, %d runs, %d interleaved rounds\n", runs, kRounds);
    std::vector<double> ours, raw;
    for (int round = 0; round < kRounds; ++round) {
        const auto o = timeOurStopAlls(device, runs / kRounds);
        const auto r = timeRawStopAlls(device, runs / kRounds);
        if (!o || !r)
            return false;
        ours.insert(ours.end(), o->begin(), o->end());
        raw.insert(raw.end(), r->begin(), r->end());
    }
    const Summary s = summarize(ours), f = summarize(raw);
    // This is the line time for kJogButtonCount exchanges, each a frame plus its answer, at 10
    // bits per byte and 9600 baud, as the printout below states.
    const double lineMs = kJogButtonCount * (lineMsForBytes(kFrameBytes) + lineMsForBytes(kAnswerBytes));
    // Our median as a percent of that line time. For instance, 0.2 ms against a 20 ms line gives 1
    // %, right at the target.
    const double share = s.median / lineMs * 100;
    printSummary("pseudo-terminal floor, ten exchanges", f);
    printSummary("ours, ten SendCommand calls", s);
    std::printf("  the same exchange on a 9600-baud line: %d × (%d + %d bytes × 10 bits) = %.2f ms\n",
                kJogButtonCount, kFrameBytes, kAnswerBytes, lineMs);
    std::printf("  ours: %.3f ms = %.2f %% of the line's time; of it the program's own share over the floor "
                "%.3f ms = %.2f %%\n",
                s.median, share, s.median - f.median, (s.median - f.median) / lineMs * 100);
    printResultRow(QStringLiteral("Stop-all (10 answered codes), ours: median / p99"),
                   ms(s.median) + QStringLiteral(" / ") + ms(s.p99), QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Stop-all, pseudo-terminal floor: median"), ms(f.median), QStringLiteral("—"),
                   std::nullopt);
    printResultRow(QStringLiteral("Stop-all on a real 9600-baud line (computed)"), ms(lineMs, 2), QStringLiteral("—"),
                   std::nullopt);
    printResultRow(QStringLiteral("Stop-all, ours as overhead over the line's time"),
                   QString::number(share, 'f', 2) + QStringLiteral(" %"), QStringLiteral("< 1 %"), share < 1.0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // An application object must exist before the command-line parser and QProcess are used.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Round trip, waiting processor time and stop-all of the board link."));
    parser.addHelpOption();
    const QCommandLineOption roundTrips(QStringLiteral("round-trips"), QStringLiteral("Round trips per client."),
                                        QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption waits(QStringLiteral("waits"), QStringLiteral("Late answers waited for per loop."),
                                   QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption stopAllRuns(QStringLiteral("stop-all-runs"), QStringLiteral("Stop-all runs."),
                                         QStringLiteral("N"), QStringLiteral("200"));
    parser.addOptions({roundTrips, waits, stopAllRuns});
    parser.process(app);

    std::printf("link_bench: load average before %s\n", qPrintable(loadAverage()));
    // A quiet board shared by sections 1 and 3.
    TracedBoard board({QStringLiteral("--quiet")});
    if (!board.start())
        return 1;
    std::printf("simulated board on %s\n", qPrintable(board.device()));

    // Fifty untimed exchanges run before any measurement, so the first timed samples do not carry
    // start-up costs. Their results are ignored.
    RawPort warmUp(board.device());
    for (int i = 0; i < 50; ++i)
        rawExchange(warmUp, frameOf(kCode));

    // The round count is fixed at 5. A non-numeric option value converts to 0, giving zero samples
    // per round.
    bool ok = benchRoundTrip(board.device(), parser.value(roundTrips).toInt(), 5);
    // Each benchmark is called before ok is combined, so a failed section does not skip the ones
    // after it.
    ok = benchWaitingCpu(parser.value(waits).toInt()) && ok;
    ok = benchStopAll(board.device(), parser.value(stopAllRuns).toInt()) && ok;
    std::printf("link_bench: load average after %s\n", qPrintable(loadAverage()));
    // The exit code is 1 if any section failed.
    return ok ? 0 : 1;
}
