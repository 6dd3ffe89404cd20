// Replays a program of motion rows on the simulated board with the real clock and reports,
// from the board's own trace, how long each joint really ran against its recorded time.
//
// A row's motion lasts from its start code reaching the board to its own stop code reaching
// it. By design that is the recorded duration plus at most one 50 ms poll (the wait ends at
// the first poll past the duration), the answer to the start code, and the answered stop
// codes that come before the row's own in the stop-all order.
#include "bench_common.h"
#include "bench_window.h"
#include "motion_codes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace kt540;
using namespace kt540::bench;

namespace {

constexpr double kPollMs = 50;

struct PlayedRow {
    QString code;
    double startMs = 0; // the start code reached the board
    double stopMs = 0;  // its own stop code reached the board
    double boardRanMs = 0;
};

// Pairs each start code the board received with the first later arrival of its stop code.
std::vector<PlayedRow> playedRows(const std::vector<TraceEvent> &events)
{
    std::vector<PlayedRow> rows;
    bool open = false;
    for (const TraceEvent &e : events) {
        if (e.event == QLatin1String("RX") && !e.fields.isEmpty()) {
            const QString code = e.fields.first();
            if (code.endsWith(QLatin1Char('C')) && !open) {
                rows.push_back(PlayedRow{code, e.ms, 0, 0});
                open = true;
            } else if (open && code == rows.back().code.left(4) + QLatin1Char('0')) {
                rows.back().stopMs = e.ms;
                open = false;
            }
        } else if (e.event == QLatin1String("STOP") && e.fields.size() >= 3 && !rows.empty()) {
            rows.back().boardRanMs = e.fields.at(2).toDouble();
        }
    }
    if (open)
        rows.pop_back();
    return rows;
}

// Median round trip of one answered code on this board, the unit of the design's bound.
double measureRoundTrip(BoardLink &link, int count)
{
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        link.beginOperatorAction();
        const SteadyTime start = now();
        link.SendCommand(QStringLiteral("RCFC0"));
        samples.push_back(msSince(start));
    }
    return summarize(samples).median;
}

// How late a 50 ms sleep of the system clock wakes: the wait rule cannot be better than this.
Summary measureSleepLateness(Clock &clock, int count)
{
    std::vector<double> late;
    for (int i = 0; i < count; ++i) {
        const SteadyTime start = now();
        clock.sleepMs(static_cast<int>(kPollMs));
        late.push_back(msSince(start) - kPollMs);
    }
    return summarize(late);
}

double slopePerRow(const std::vector<double> &values)
{
    const double n = static_cast<double>(values.size());
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = static_cast<double>(i);
        sx += x;
        sy += values[i];
        sxy += x * values[i];
        sxx += x * x;
    }
    const double denominator = n * sxx - sx * sx;
    return denominator == 0 ? 0 : (n * sxy - sx * sy) / denominator;
}

} // namespace

int main(int argc, char *argv[])
{
    runOffscreenUnlessAsked();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Playback timing of the real main window on the simulated board."));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Motion rows, 1 to 101."),
                                        QStringLiteral("N"), QStringLiteral("50"));
    const QCommandLineOption durationOption(QStringLiteral("duration"), QStringLiteral("Each row's time in ms."),
                                            QStringLiteral("MS"), QStringLiteral("300"));
    const QCommandLineOption perRowOption(QStringLiteral("per-row"), QStringLiteral("Print every row."));
    parser.addOptions({rowsOption, durationOption, perRowOption});
    parser.process(app);
    const int rowCount = std::clamp(parser.value(rowsOption).toInt(), 1, StepProgram::kCapacity);
    const int durationMs = parser.value(durationOption).toInt();

    std::printf("playback_timing: load average before %s\n", qPrintable(loadAverage()));
    TracedBoard board;
    BenchWindow window;
    if (!window.openOnBoard(board))
        return 1;
    const double roundTripMs = measureRoundTrip(window.form->link(), 200);
    const Summary sleepLate = measureSleepLateness(window.clock, 40);

    fillWithMotions(window.form->program(), rowCount, [durationMs](int) { return durationMs; });
    const int traceBefore = static_cast<int>(board.trace().size());
    const SteadyTime runStart = now();
    window.clickExecute();
    const double runMs = msSince(runStart);
    QThread::msleep(200); // the board writes its last trace lines
    const QStringList trace = board.trace().mid(traceBefore);
    const std::vector<PlayedRow> rows = playedRows(parseTrace(trace));
    if (static_cast<int>(rows.size()) != rowCount || window.prompts.shown() > 0) {
        std::fprintf(stderr, "expected %d played rows, the board saw %zu; %d message boxes\n", rowCount, rows.size(),
                     window.prompts.shown());
        return 1;
    }

    std::vector<double> overshoot, overBound, boardDifference;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlayedRow &row = rows[i];
        const double ran = row.stopMs - row.startMs;
        const int before = stopAllPlace(row.code).value_or(0) - 1; // stop codes ahead of its own
        const double bound = kPollMs + (1 + before) * roundTripMs;
        overshoot.push_back(ran - durationMs);
        overBound.push_back(ran - durationMs - bound);
        boardDifference.push_back(row.boardRanMs - ran);
        if (parser.isSet(perRowOption))
            std::printf("  row %3zu %s ran %9.3f ms  overshoot %7.3f ms  bound %7.3f ms\n", i, qPrintable(row.code),
                        ran, ran - durationMs, bound);
    }
    const Summary o = summarize(overshoot), b = summarize(overBound);
    const double sumDurations = static_cast<double>(rowCount) * durationMs;
    const double boardSpan = rows.back().stopMs - rows.front().startMs;
    // Every row also pays its start code's answer and all ten stop codes before the next row.
    const double cycleBound = kPollMs + (1 + kJogButtonCount) * roundTripMs;
    const double drift = runMs - sumDurations;
    const double driftBound = rowCount * cycleBound;
    const double trend = slopePerRow(overshoot) * rowCount;
    const std::size_t edgeRows = std::max<std::size_t>(1, rows.size() / 5);
    const Summary firstRows = summarize({overshoot.begin(), overshoot.begin() + static_cast<long>(edgeRows)});
    const Summary lastRows = summarize({overshoot.end() - static_cast<long>(edgeRows), overshoot.end()});

    std::printf("\n4. Playback: %d motion rows of %d ms, real clock, simulated board\n", rowCount, durationMs);
    std::printf("  round trip on this board (median of 200): %.3f ms; a 50 ms sleep wakes late by %.3f ms "
                "(median), %.3f ms (max)\n",
                roundTripMs, sleepLate.median, sleepLate.max);
    std::printf("  overshoot per row over %d ms: min %.3f  median %.3f  p99 %.3f  max %.3f ms\n", durationMs, o.min,
                o.median, o.p99, o.max);
    std::printf("  design's bound per row: 50 ms poll + (1 + stop codes before its own) × %.3f ms = %.3f to %.3f ms\n",
                roundTripMs, kPollMs + roundTripMs, kPollMs + kJogButtonCount * roundTripMs);
    std::printf("  overshoot minus bound: min %.3f  median %.3f  p99 %.3f  max %.3f ms (negative: within)\n", b.min,
                b.median, b.p99, b.max);
    std::printf("  board's own STOP times agree with the RX times within %.3f ms\n",
                std::max(std::abs(summarize(boardDifference).min), std::abs(summarize(boardDifference).max)));
    std::printf("  total: click to end %.1f ms, board's first start to last stop %.1f ms, sum of durations %.0f ms\n",
                runMs, boardSpan, sumDurations);
    std::printf("  drift: %.1f ms over %d rows (%.3f ms per row); bound %d × %.3f ms = %.1f ms\n", drift, rowCount,
                drift / rowCount, rowCount, cycleBound, driftBound);
    std::printf("  overshoot trend over the run %.3f ms; median of first %zu rows %.3f ms, of last %zu rows %.3f ms\n",
                trend, edgeRows, firstRows.median, edgeRows, lastRows.median);

    printResultRow(QStringLiteral("Playback overshoot per row (%1 rows of %2 ms): min / median / p99 / max")
                       .arg(rowCount)
                       .arg(durationMs),
                   QStringLiteral("%1 / %2 / %3 / %4 ms")
                       .arg(o.min, 0, 'f', 2)
                       .arg(o.median, 0, 'f', 2)
                       .arg(o.p99, 0, 'f', 2)
                       .arg(o.max, 0, 'f', 2),
                   QStringLiteral("—"), std::nullopt);
    printResultRow(QStringLiteral("Playback overshoot minus the design's bound: median / max"),
                   QStringLiteral("%1 / %2 ms").arg(b.median, 0, 'f', 2).arg(b.max, 0, 'f', 2),
                   QStringLiteral("median ≤ 0"), b.median <= 0);
    printResultRow(QStringLiteral("Playback total over the sum of durations (%1 rows)").arg(rowCount),
                   QStringLiteral("%1 ms (bound %2 ms)").arg(drift, 0, 'f', 1).arg(driftBound, 0, 'f', 1),
                   QStringLiteral("≤ bound, no trend"), drift <= driftBound && std::abs(trend) <= kPollMs / 2);
    std::printf("playback_timing: load average after %s\n", qPrintable(loadAverage()));
    return 0;
}
