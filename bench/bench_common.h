#pragma once

// What every benchmark program shares: the simulated board with its trace kept in a file,
// a few statistics, the process's own processor time and memory, and the results rows.

#include "prompts.h"
#include "step_program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kt540::bench {

// The simulated board as a child process whose trace goes to a file, not a pipe: a pipe
// fills up while the program under measurement is busy and would then stall the board
// itself, which would show up as our own delay.
// Asks a child process to end, and kills it when it does not within a few seconds.
void endChild(QProcess &process);

class TracedBoard {
public:
    explicit TracedBoard(QStringList options = {});
    ~TracedBoard();
    TracedBoard(const TracedBoard &) = delete;
    TracedBoard &operator=(const TracedBoard &) = delete;

    // Starts the board and waits for its device; false (with the reason printed) otherwise.
    bool start();
    QString device() const { return device_; }
    QString processId() const { return QString::number(process_.processId()); }
    // Every time-stamped trace line so far.
    QStringList trace() const;
    // The trace lines written since `offset`, a place in the trace that this moves on.
    QStringList traceSince(qint64 &offset) const;
    void stop();

private:
    QStringList options_;
    QTemporaryDir dir_;
    QProcess process_;
    QString device_;
};

// One line of the board's trace: its time stamp in ms, the event word and the rest.
struct TraceEvent {
    double ms = 0;
    QString event; // RX, START, STOP, TX, ...
    QStringList fields;
};
std::vector<TraceEvent> parseTrace(const QStringList &lines);
// Board time of the first frame with this code at or after fromMs; a negative number when none.
double arrivalOf(const std::vector<TraceEvent> &events, const QString &code, double fromMs = 0);

// Order statistics over a sample; the percentile is the nearest rank.
struct Summary {
    double min = 0, median = 0, p99 = 0, max = 0, mean = 0;
    std::size_t count = 0;
};
Summary summarize(std::vector<double> values);

using SteadyTime = std::chrono::steady_clock::time_point;
inline SteadyTime now() { return std::chrono::steady_clock::now(); }
inline double msSince(SteadyTime start) { return std::chrono::duration<double, std::milli>(now() - start).count(); }
// The same monotonic clock in nanoseconds, comparable between processes on this machine.
inline long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now().time_since_epoch()).count();
}

// User plus system processor time of this whole process so far.
double processCpuMs();
// The same for another process, all its threads, from /proc.
std::optional<double> processCpuMsOf(const QString &pid);
// Peak and current resident memory of a process (self by default), in MiB, from /proc.
std::optional<double> residentPeakMiB(const QString &pid = QStringLiteral("self"));
std::optional<double> residentNowMiB(const QString &pid = QStringLiteral("self"));

// A benchmark must not be answered by a message box: every box shown makes the run invalid,
// so it is counted and printed instead of blocking.
class CountingPrompts final : public Prompts {
public:
    void critical(const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    LossAnswer askBeforeLoss(const QString &title, const QString &text) override;
    void askYesNoLater(const QString &title, const QString &text, std::function<void(bool)> answered) override;
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    // Counted like a box, and given up at once: nobody is there to press the stop switch.
    bool waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                        const std::function<bool()> &done) override;
    int shown() const { return shown_; }

private:
    int shown_ = 0;
};

// Fills the program with motion rows whose codes go round the playback table, so every
// joint and every place in the stop-all order is played; durationMs(row) gives each row's time.
void fillWithMotions(StepProgram &program, int rows, const std::function<int(int row)> &durationMs);

// 9600 baud, 8N1: ten bits on the line per byte.
inline constexpr double kLineBitsPerByte = 10.0;
inline constexpr double kLineBaud = 9600.0;
inline constexpr int kFrameBytes = 6;  // five-character code and CR
inline constexpr int kAnswerBytes = 4; // "OK\r\n"
double lineMsForBytes(int bytes);

// Rows of the results table, printed as Markdown so the run script can gather them:
// | measure | figure | goal | result |
void printResultRow(const QString &measure, const QString &figure, const QString &goal,
                    std::optional<bool> met);
QString ms(double value, int decimals = 3);

// The machine's load, printed with every figure because the machine is shared.
QString loadAverage();

// A benchmark runs headless unless a platform is named in the environment. Before the
// application is made.
void runOffscreenUnlessAsked();
// The description, --help, and one whole-number option of at least 1 (how many trials, holds,
// passes), read from the application's command line.
int countFromCommandLine(const QCoreApplication &app, const QString &description, const QString &name,
                         const QString &help, int defaultCount);

} // namespace kt540::bench
