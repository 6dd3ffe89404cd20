// Soak: many playback passes of short rows against the simulated board, on the real clock, with
// jogs nested at the replay's event points and cancels mixed in. Afterwards it checks that
// - the resident memory stayed flat (growth from the 10 % mark to the end under a limit), and
// - on the board's trace every start was followed by its stop, nothing the board received was
//   unknown or refused, every frame sent arrived, and no joint runs at the end.
//
//   soak_playback [--passes N] [--seed S] [--max-growth-kib K]
//
// CTest runs a short version (soak_short); scripts/soak.sh runs the full 1,000 passes.
// Exit status 0 when every check passed, 1 otherwise, 2 for a bad command line.

#include "board_sim_process.h"
#include "board_trace.h"
#include "clock.h"
#include "event_points.h"
#include "play_out.h"
#include "form1.h"
#include "motion_codes.h"
#include "port_choice.h"
#include "scripted_prompts.h"
#include "serial_line.h"
#include "texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListWidget>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>

using namespace kt540;
using kt540::test::EventPoints;
using kt540::test::ScriptedPrompts;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// The real serial line, counting the frames handed to it, so the end of the run can wait until
// the board has received every one of them.
class CountingLine final : public SerialLine {
public:
    OpenResult open(const QString &device) override { return line_.open(device); }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    bool write(const QByteArray &frame) override
    {
        const bool written = line_.write(frame);
        frames += written ? 1 : 0;
        return written;
    }
    QByteArray readAvailable() override { return line_.readAvailable(); }
    void waitForInput(int ms) override { line_.waitForInput(ms); }
    bool lost() const override { return line_.lost(); }

    qint64 frames = 0;

private:
    QtSerialLine line_;
};

// The simulated board with its trace going to a file, not into this process: a thousand passes
// leave megabytes of trace, which would otherwise be the very growth the soak looks for.
class TracedBoard {
public:
    explicit TracedBoard(const QString &tracePath) : tracePath_(tracePath) {}
    ~TracedBoard() { stop(); }

    bool start()
    {
        process_.setStandardOutputFile(tracePath_);
        process_.start(QStringLiteral(KT540_BOARD_SIM), {});
        if (!process_.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(5000);
        while (device_.isEmpty() && !deadline.hasExpired()) {
            QThread::msleep(20);
            QFile trace(tracePath_);
            if (trace.open(QIODevice::ReadOnly)) {
                const QByteArray first = trace.readLine().trimmed();
                if (first.startsWith("PTY "))
                    device_ = QString::fromUtf8(first.mid(4));
            }
        }
        return !device_.isEmpty();
    }
    QString device() const { return device_; }
    QString tracePath() const { return tracePath_; }

    qint64 framesReceived() const
    {
        QFile trace(tracePath_);
        if (!trace.open(QIODevice::ReadOnly))
            return 0;
        qint64 received = 0;
        while (!trace.atEnd()) {
            const QList<QByteArray> fields = trace.readLine().split(' ');
            received += fields.size() >= 2 && fields.at(1) == "RX" ? 1 : 0;
        }
        return received;
    }
    bool waitForFrames(qint64 frames, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (framesReceived() < frames) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    void stop() { test::stopChildProcess(process_); }

private:
    QString tracePath_;
    QProcess process_;
    QString device_;
};

std::optional<qint64> residentKiB()
{
    // A /proc file has no size, so it is read whole rather than line by line up to "the end".
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return std::nullopt;
}

enum class PassKind {
    Plain,            // played through
    Cancel,           // Execute clicked again at one of the row's event points
    JogAtPoint,       // a jog button pressed and released at one event point
    JogAcrossPoints,  // pressed at one event point, released at the next (or after the run)
    RepeatThenCancel, // the repeat box ticked, cancelled during the second pass
    JogBetweenRuns,   // a jog in the manual mode before the run
};
constexpr int kPassKinds = 6;

struct Counts {
    qint64 passes = 0;
    qint64 rows = 0;
    qint64 jogs = 0;
    qint64 cancels = 0;
};

// A message box the program showed: none is expected against a working board.
struct BoxSeen {
    int times = 0;
    QMap<QString, int> timesInPassKind;
    int firstPass = 0;
    QString firstPassKind;
    QStringList windowLog; // at the end of that pass
};

class Soak {
public:
    Soak(const QString &device, const QString &autoRunPath, quint32 seed)
        : random_(seed), portMemory_(QFileInfo(autoRunPath).absolutePath() + QStringLiteral("/kt540-arm-ctrl.conf"))
    {
        Form1Services services;
        services.line = &line_;
        services.clock = &clock_;
        services.prompts = &prompts_;
        services.ports = &ports_;
        services.portMemory = &portMemory_;
        services.device = device;
        services.autoRunPath = autoRunPath;
        services.endProgram = [] { say(QStringLiteral("the program asked to end")); };
        form_ = std::make_unique<Form1>(services);
        form_->Load();
        execute_ = form_->findChild<QPushButton *>(QStringLiteral("cmd"));
        repeat_ = form_->findChild<QCheckBox *>(QStringLiteral("chkLoop"));
    }

    bool linkOpen() const { return form_->isLinkOpen(); }
    qint64 framesSent() const { return line_.frames; }
    const Counts &counts() const { return counts_; }
    const QMap<QString, BoxSeen> &boxes() const { return boxes_; }

    // One click on Execute with a fresh program, and whatever the pass kind adds around it.
    // Boxes shown are noted and the soak goes on, as an operator would after clicking OK; a run
    // that did not end properly is returned, and ends the soak.
    QString runPass()
    {
        ++counts_.passes;
        const int rows = loadProgram();
        counts_.rows += rows;
        EventPoints points;
        const auto kind = static_cast<PassKind>(random_.bounded(kPassKinds));
        switch (kind) {
        case PassKind::Plain:
            break;
        case PassKind::Cancel:
            points.at(pointAmong(rows), [this] { cancel(); });
            break;
        case PassKind::JogAtPoint:
            points.at(pointAmong(rows), [this] { jog(); });
            break;
        case PassKind::JogAcrossPoints: {
            const int point = pointAmong(rows);
            points.at(point, [this] { press(); });
            points.at(point + 1, [this] { releaseHeld(); });
            break;
        }
        case PassKind::RepeatThenCancel:
            repeat_->setChecked(true);
            points.at(rows + pointAmong(rows), [this] { cancel(); });
            break;
        case PassKind::JogBetweenRuns:
            jog();
            break;
        }
        points.start();
        clickExecute();
        // The run goes on from the event loop; the limit is the machine's, never a person's.
        kt540::test::playOut([this] { return form_->engine().runActive() || form_->holdingInput(); });
        points.stop();
        releaseHeld(); // a press at the last event point has no later one to release it

        noteBoxes(kind);
        if (execute_->text() != text::t(text::Execute))
            return QStringLiteral("the run did not end: caption ") + execute_->text();
        if (repeat_->isChecked())
            return QStringLiteral("the repeat box is still ticked after the run");
        return {};
    }

private:
    // 1 to 6 rows of 0 to 50 ms: a pause one time in three, otherwise a motion.
    int loadProgram()
    {
        StepProgram &program = form_->program();
        program.clear();
        const int rows = 1 + static_cast<int>(random_.bounded(6));
        for (int row = 0; row < rows; ++row)
            program.append(randomRowCode(), QString::number(random_.bounded(51)));
        return rows;
    }

    QString randomRowCode()
    {
        if (random_.bounded(3) == 0)
            return QLatin1String(kWaitMarker);
        const auto &table = manualTable();
        return QLatin1String(table[random_.bounded(static_cast<quint32>(table.size()))].startCode);
    }

    void noteBoxes(PassKind kind)
    {
        for (const ScriptedPrompts::Shown &shown : prompts_.shown) {
            BoxSeen &seen = boxes_[shown.text];
            ++seen.timesInPassKind[kindName(kind)];
            if (seen.times++ == 0) {
                seen.firstPass = static_cast<int>(counts_.passes);
                seen.firstPassKind = kindName(kind);
                seen.windowLog = windowLog();
            }
        }
        prompts_.shown.clear();
    }

    QStringList windowLog() const
    {
        QStringList lines;
        const auto *list = form_->findChild<QListWidget *>(QStringLiteral("List1"));
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->item(i)->text());
        return lines;
    }

    static QString kindName(PassKind kind)
    {
        static const char *const names[kPassKinds] = {"plain", "cancel", "jog at an event point",
                                                      "jog across event points", "repeat then cancel",
                                                      "jog between runs"};
        return QLatin1String(names[static_cast<int>(kind)]);
    }

    int pointAmong(int rows) { return 1 + static_cast<int>(random_.bounded(rows)); }

    void clickExecute() { execute_->click(); }

    // At an event point of a run, a second click on Execute is its Cancel.
    void cancel()
    {
        clickExecute();
        ++counts_.cancels;
    }

    void press()
    {
        const auto &table = manualTable();
        held_ = form_->armButton(table[random_.bounded(static_cast<quint32>(table.size()))].button);
        QTest::mousePress(held_, Qt::LeftButton, Qt::NoModifier, held_->rect().center());
        ++counts_.jogs;
    }

    void releaseHeld()
    {
        if (!held_)
            return;
        QTest::mouseRelease(held_, Qt::LeftButton, Qt::NoModifier, held_->rect().center());
        held_ = nullptr;
    }

    void jog()
    {
        press();
        QThread::msleep(random_.bounded(20));
        releaseHeld();
    }

    QRandomGenerator random_;
    CountingLine line_;
    SystemClock clock_;
    ScriptedPrompts prompts_;
    SystemPortCatalog ports_;
    PortMemory portMemory_;
    std::unique_ptr<Form1> form_;
    QPushButton *execute_ = nullptr;
    QCheckBox *repeat_ = nullptr;
    QWidget *held_ = nullptr;
    Counts counts_;
    QMap<QString, BoxSeen> boxes_;
};

struct Options {
    int passes = 1000;
    quint32 seed = 0;
    qint64 maxGrowthKiB = 4096;
};

std::optional<Options> parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Playback soak against the simulated board"));
    parser.addHelpOption();
    const QCommandLineOption passes(QStringLiteral("passes"), QStringLiteral("Playback passes (1000)."),
                                    QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed (from the time)."),
                                  QStringLiteral("S"));
    const QCommandLineOption growth(QStringLiteral("max-growth-kib"),
                                    QStringLiteral("Largest resident memory growth allowed after the 10 % mark (4096)."),
                                    QStringLiteral("K"), QStringLiteral("4096"));
    parser.addOptions({passes, seed, growth});
    parser.process(app);

    Options options;
    bool passesOk = false;
    bool growthOk = false;
    options.passes = parser.value(passes).toInt(&passesOk);
    options.maxGrowthKiB = parser.value(growth).toLongLong(&growthOk);
    bool seedOk = true;
    options.seed = parser.isSet(seed) ? parser.value(seed).toUInt(&seedOk)
                                      : static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
    if (!passesOk || options.passes < 10 || !growthOk || options.maxGrowthKiB < 0 || !seedOk) {
        std::fprintf(stderr, "soak_playback: --passes needs a number of at least 10, --seed and "
                             "--max-growth-kib whole numbers\n");
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Options> options = parseOptions(app);
    if (!options)
        return 2;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        say(QStringLiteral("FAIL: no temporary folder"));
        return 1;
    }
    TracedBoard board(dir.filePath(QStringLiteral("board-trace.txt")));
    if (!board.start()) {
        say(QStringLiteral("FAIL: the simulated board did not start"));
        return 1;
    }
    say(QStringLiteral("soak: %1 passes, seed %2, board on %3")
            .arg(options->passes).arg(options->seed).arg(board.device()));

    Soak soak(board.device(), dir.filePath(QStringLiteral("KT540 ARM CTRL/auto_run.txt")), options->seed);
    if (!soak.linkOpen()) {
        say(QStringLiteral("FAIL: the program could not open the board's port"));
        return 1;
    }

    QStringList failures;
    const int markPass = options->passes / 10;
    qint64 markKiB = 0;
    qint64 peakKiB = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int pass = 1; pass <= options->passes; ++pass) {
        const QString problem = soak.runPass();
        if (!problem.isEmpty()) {
            failures.append(QStringLiteral("pass %1: %2").arg(pass).arg(problem));
            break;
        }
        const qint64 rss = residentKiB().value_or(0);
        peakKiB = std::max(peakKiB, rss);
        if (pass == markPass)
            markKiB = rss;
        if (pass % 100 == 0)
            say(QStringLiteral("pass %1: %2 s, VmRSS %3 KiB").arg(pass).arg(elapsed.elapsed() / 1000).arg(rss));
    }
    const qint64 endKiB = residentKiB().value_or(0);
    const qint64 seconds = elapsed.elapsed() / 1000;

    // The last stop codes may still be on their way; every frame sent must arrive.
    if (!board.waitForFrames(soak.framesSent(), 10000))
        failures.append(QStringLiteral("the board received %1 of %2 frames").arg(board.framesReceived()).arg(soak.framesSent()));
    board.stop();
    const test::TraceFindings trace = test::traceFindingsInFile(board.tracePath());
    failures += (trace.problems + trace.refused).mid(0, 10);
    if (trace.received != soak.framesSent())
        failures.append(QStringLiteral("frames sent %1, received %2").arg(soak.framesSent()).arg(trace.received));
    for (auto it = trace.runningAtEnd.cbegin(); it != trace.runningAtEnd.cend(); ++it)
        failures.append(QStringLiteral("still running at the end: ") + QString::fromLatin1(it.value()));
    if (trace.starts == 0)
        failures.append(QStringLiteral("no joint ever started: the soak played nothing"));

    for (auto it = soak.boxes().cbegin(); it != soak.boxes().cend(); ++it) {
        QStringList byKind;
        for (auto kind = it->timesInPassKind.cbegin(); kind != it->timesInPassKind.cend(); ++kind)
            byKind.append(QStringLiteral("%1: %2").arg(kind.key()).arg(kind.value()));
        failures.append(QStringLiteral("a box was shown %1 times (%2): \"%3\"; first in pass %4 (%5), the window's log then: %6")
                            .arg(it->times).arg(byKind.join(QLatin1String(", ")))
                            .arg(QString(it.key()).replace(QLatin1String("\r\n"), QLatin1String(" ")))
                            .arg(it->firstPass).arg(it->firstPassKind, it->windowLog.join(QLatin1String(" | "))));
    }

    const Counts &counts = soak.counts();
    say(QStringLiteral("played: %1 rows in %2 passes, %3 jogs, %4 cancels, in %5 s")
            .arg(counts.rows).arg(counts.passes).arg(counts.jogs).arg(counts.cancels).arg(seconds));
    say(QStringLiteral("board: %1 frames sent, %2 received, %3 starts, %4 stops, %5 running at the end")
            .arg(soak.framesSent()).arg(trace.received).arg(trace.starts).arg(trace.stops)
            .arg(trace.runningAtEnd.size()));
    const qint64 growthKiB = endKiB - markKiB;
    say(QStringLiteral("memory: VmRSS %1 KiB after pass %2 (10 %), %3 KiB at the end, peak %4 KiB; growth %5 KiB, limit %6 KiB")
            .arg(markKiB).arg(markPass).arg(endKiB).arg(peakKiB).arg(growthKiB).arg(options->maxGrowthKiB));
    if (kAddressSanitizer) {
        // Freed memory waits in AddressSanitizer's quarantine, so the resident size climbs
        // whatever the program does; LeakSanitizer checks for leaks in that build instead.
        say(QStringLiteral("memory check skipped: built with AddressSanitizer"));
    } else if (markKiB <= 0 || endKiB <= 0) {
        failures.append(QStringLiteral("VmRSS could not be read from /proc/self/status"));
    } else if (growthKiB > options->maxGrowthKiB) {
        failures.append(QStringLiteral("resident memory grew by %1 KiB").arg(growthKiB));
    }

    for (const QString &failure : failures)
        say(QStringLiteral("FAIL: ") + failure);
    say(failures.isEmpty() ? QStringLiteral("soak passed") : QStringLiteral("soak FAILED (seed %1)").arg(options->seed));
    return failures.isEmpty() ? 0 : 1;
}
