/*
 * Runs the simulated board as a child process whose standard output goes to a trace file in a
 * private temporary folder, and reads that file back as whole lines. start() must succeed before
 * device() or the trace mean anything; traceSince() lets a caller read on from where it stopped.
 * The rest serves the benchmark programs: trace lines become time-stamped events, samples become
 * order statistics, and processor time and resident memory come from getrusage and /proc.
 * CountingPrompts counts and prints every box it would show, answering at once instead of waiting.
 */
#include "bench_common.h"

#include "motion_codes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>
#include <unistd.h>

namespace kt540::bench {

TracedBoard::TracedBoard(QStringList options) : options_(std::move(options)) {}

TracedBoard::~TracedBoard()
{
    stop();
}

// Fails at once if the temporary folder could not be made. Otherwise it starts the board, then
// polls the trace file every 5 ms, for up to 5 s and only while the child runs, for a first line
// of the form "PTY <device>".
bool TracedBoard::start()
{
    if (!dir_.isValid()) {
        std::fprintf(stderr, "no temporary folder for the board's trace\n");
        return false;
    }
    process_.setProgram(QStringLiteral(KT540_BOARD_SIM));
    process_.setArguments(options_);
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("trace.txt")));
    // The board reads nothing from this process's standard input.
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(5000)) {
        std::fprintf(stderr, "the simulated board did not start: %s\n", qPrintable(process_.errorString()));
        return false;
    }
    QFile file(dir_.filePath(QStringLiteral("trace.txt")));
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray first = file.readLine();
            file.close();
            // The line must end in a newline, so a device path that is only half written is never
            // taken.
            if (first.startsWith("PTY ") && first.endsWith('\n')) {
                device_ = QString::fromUtf8(first.mid(4)).trimmed();
                return true;
            }
        }
        QThread::msleep(5);
    }
    std::fprintf(stderr, "the simulated board printed no device\n");
    return false;
}

QStringList TracedBoard::trace() const
{
    // A local offset of zero reads from the start and moves no caller's place.
    qint64 fromTheStart = 0;
    return traceSince(fromTheStart);
}

QStringList TracedBoard::traceSince(qint64 &offset) const
{
    QFile file(dir_.filePath(QStringLiteral("trace.txt")));
    QStringList lines;
    // When the file cannot be opened or the seek fails, the list is empty and the offset is
    // unchanged.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return lines;
    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        if (!bytes.endsWith('\n'))
            break; // the board is still writing this line: it is read whole next time
        // Every whole line moves the offset on, including blank ones and the PTY line, so none of
        // them is read again.
        offset += bytes.size();
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1String("PTY ")))
            lines.append(line);
    }
    return lines;
}

// Returns at once for a process that is not running, so calling stop() from the destructor after
// an explicit stop does nothing more. Otherwise it asks the process to end, waits up to 3 s, then
// kills it and waits up to 3 s more.
void endChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void TracedBoard::stop()
{
    endChild(process_);
}

std::vector<TraceEvent> parseTrace(const QStringList &lines)
{
    std::vector<TraceEvent> events;
    for (const QString &line : lines) {
        // For example, "12.5 RX RCAUC" becomes ms 12500, event RX and fields [RCAUC]. Lines with
        // fewer than two fields, or whose first field is not a number, are dropped.
        QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const double seconds = fields.takeFirst().toDouble(&ok);
        if (!ok)
            continue;
        TraceEvent event;
        event.ms = seconds * 1000.0;
        event.event = fields.takeFirst();
        event.fields = fields;
        events.push_back(event);
    }
    return events;
}

double arrivalOf(const std::vector<TraceEvent> &events, const QString &code, double fromMs)
{
    for (const TraceEvent &e : events) {
        // Scans in trace order and returns the first RX whose first field is the code.
        if (e.event == QLatin1String("RX") && e.ms >= fromMs && !e.fields.isEmpty() && e.fields.first() == code)
            return e.ms;
    }
    return -1;
}

Summary summarize(std::vector<double> values)
{
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    // Nearest rank: the index is ceil(p·n)−1, clamped to the last element. With n = 10 and p =
    // 0.99, ceil(9.9) = 10 gives index 9, the maximum.
    const auto rank = [&](double p) {
        const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
        return values[std::min(index, values.size() - 1)];
    };
    s.count = values.size();
    s.min = values.front();
    s.max = values.back();
    // An even count averages the middle pair: for 1, 2, 3, 4 this is (2+3)/2 = 2.5.
    s.median = values.size() % 2 == 1
                   ? values[values.size() / 2]
                   : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
    s.p99 = rank(0.99);
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    return s;
}

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // For example, 2 s and 500000 µs give 2500 ms.
    const auto toMs = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

std::optional<double> processCpuMsOf(const QString &pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The command name in parentheses may hold blanks: the fields are counted after it.
    const QByteArray stat = file.readAll();
    // Skipping the last ')' and the blank after it makes the state field (field 3) index 0, so
    // index 11 is field 14.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    bool userOk = false, systemOk = false;
    const double user = fields.value(11).toDouble(&userOk);   // utime, field 14
    const double system = fields.value(12).toDouble(&systemOk); // stime, field 15
    if (!userOk || !systemOk)
        return std::nullopt;
    // Clock ticks become ms. For example, 250 ticks at 100 ticks a second give 2500 ms.
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// Finds the first line starting with "key:". For "VmRSS:   10240 kB", the text after the colon
// simplifies to "10240 kB" and yields 10240. The colon keeps one key from matching a longer key
// that begins with it.
std::optional<double> statusKiB(const QString &pid, const char *key)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            const QList<QByteArray> parts = line.mid(prefix.size()).simplified().split(' ');
            bool ok = false;
            const double kib = parts.value(0).toDouble(&ok);
            if (ok)
                return kib;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<double> residentPeakMiB(const QString &pid)
{
    const auto kib = statusKiB(pid, "VmHWM");
    // For example, 10240 KiB gives 10 MiB; a missing key or process gives nullopt.
    return kib ? std::optional<double>(*kib / 1024.0) : std::nullopt;
}

std::optional<double> residentNowMiB(const QString &pid)
{
    const auto kib = statusKiB(pid, "VmRSS");
    return kib ? std::optional<double>(*kib / 1024.0) : std::nullopt;
}

void CountingPrompts::critical(const QString &title, const QString &text)
{
    // Counted and printed, never shown, so the run does not block.
    ++shown_;
    std::fprintf(stderr, "message box during the benchmark: %s: %s\n", qPrintable(title), qPrintable(text));
}

bool CountingPrompts::askYesNo(const QString &title, const QString &text)
{
    ++shown_;
    std::fprintf(stderr, "question during the benchmark: %s: %s\n", qPrintable(title), qPrintable(text));
    // Every question is answered no.
    return false;
}

LossAnswer CountingPrompts::askBeforeLoss(const QString &title, const QString &text)
{
    // Counted once through askYesNo; the answer is always Cancel.
    askYesNo(title, text);
    return LossAnswer::Cancel;
}

void CountingPrompts::askYesNoLater(const QString &title, const QString &text, std::function<void(bool)> answered)
{
    // The answer is delivered before this call returns, not later.
    answered(askYesNo(title, text));
}

bool CountingPrompts::waitWithNotice(const QString &title, const QString &text, const QString &,
                                     const std::function<bool()> &done)
{
    // A condition already met counts nothing; otherwise the wait is abandoned at once.
    if (done())
        return true;
    ++shown_;
    std::fprintf(stderr, "notice during the benchmark: %s: %s\n", qPrintable(title), qPrintable(text));
    return false;
}

void fillWithMotions(StepProgram &program, int rows, const std::function<int(int row)> &durationMs)
{
    // Motion codes, in the order of the playback table.
    std::vector<const char *> codes;
    for (const PlaybackEntry &entry : playbackTable()) {
        if (entry.kind == StepKind::Motion)
            codes.push_back(entry.code);
    }
    program.clear();
    // Codes repeat in turn: with three motion codes, row 4 gets the second code.
    for (int row = 0; row < rows; ++row)
        program.append(QLatin1String(codes[static_cast<std::size_t>(row) % codes.size()]),
                       QString::number(durationMs(row)));
}

double lineMsForBytes(int bytes)
{
    // For a frame of 6 bytes: 6 × 10 / 9600 × 1000 = 6.25 ms.
    return bytes * kLineBitsPerByte / kLineBaud * 1000.0;
}

void printResultRow(const QString &measure, const QString &figure, const QString &goal, std::optional<bool> met)
{
    // No verdict prints a dash; a missed goal is printed in bold.
    const QString result = !met ? QStringLiteral("—") : *met ? QStringLiteral("met") : QStringLiteral("**missed**");
    std::printf("| %s | %s | %s | %s |\n", qPrintable(measure), qPrintable(figure), qPrintable(goal),
                qPrintable(result));
    // Flushed so that each row reaches a pipe as soon as it is printed.
    std::fflush(stdout);
}

QString ms(double value, int decimals)
{
    return QString::number(value, 'f', decimals) + QStringLiteral(" ms");
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The first three fields of /proc/loadavg; a missing field is printed empty.
    const QList<QByteArray> parts = file.readAll().split(' ');
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(parts.value(0)), QString::fromLatin1(parts.value(1)),
                                          QString::fromLatin1(parts.value(2)));
}

void runOffscreenUnlessAsked()
{
    // Only when the variable is unset or empty, and it takes effect only if called before the
    // application is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int countFromCommandLine(const QCoreApplication &app, const QString &description, const QString &name,
                         const QString &help, int defaultCount)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption count(name, help, QStringLiteral("N"), QString::number(defaultCount));
    parser.addOption(count);
    parser.process(app);
    // A value that is not a number reads as 0, so it and anything smaller become 1.
    return std::max(1, parser.value(count).toInt());
}

} // namespace kt540::bench
