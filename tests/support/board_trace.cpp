/*
 * Scans the board's trace lines to count received frames, starts and stops, and to collect
 * refusals and pairing problems. Each START or STOP code names its motor by its third character.
 * The running map holds the current start code for each motor, and what is left at the end becomes
 * runningAtEnd. traceFindingsInFile reads a file into lines, and an unreadable file becomes a
 * problem entry rather than a failure.
 */
#include "board_trace.h"

#include <QFile>

namespace kt540::test {

TraceFindings traceFindings(const QList<QByteArray> &lines)
{
    TraceFindings found;
    QMap<char, QByteArray> running;
    for (const QByteArray &untrimmed : lines) {
        const QByteArray line = untrimmed.trimmed();
        const QList<QByteArray> fields = line.split(' ');
        // Blank lines and lines without a code field are skipped.
        if (fields.size() < 3)
            continue;
        const QByteArray &event = fields.at(1);
        const QByteArray &code = fields.at(2);
        if (event == "RX") {
            ++found.received;
            if (code == "??")
                found.problems.append(QStringLiteral("unknown frame: ") + QString::fromUtf8(line));
        } else if (event == "TX" && code == "ERROR") {
            found.refused.append(QStringLiteral("the board refused a frame: ") + QString::fromUtf8(line));
        } else if (event == "START" && code.size() == 5) {
            ++found.starts;
            // A second START for the same motor is reported, and the newer code replaces the old
            // one.
            if (running.contains(code.at(2)))
                found.problems.append(QStringLiteral("started while running: ") + QString::fromUtf8(line));
            running.insert(code.at(2), code);
        } else if (event == "STOP" && code.size() == 5) {
            ++found.stops;
            // The STOP must carry exactly its START's code. value() returns empty for an absent
            // motor, so a STOP with no START is reported too. The motor is removed either way.
            if (running.value(code.at(2)) != code)
                found.problems.append(QStringLiteral("stop without its start: ") + QString::fromUtf8(line));
            running.remove(code.at(2));
        }
    }
    found.runningAtEnd = running;
    return found;
}

TraceFindings traceFindingsInFile(const QString &path)
{
    QFile trace(path);
    if (!trace.open(QIODevice::ReadOnly)) {
        TraceFindings found;
        found.problems.append(QStringLiteral("the trace cannot be read: ") + trace.errorString());
        return found;
    }
    QList<QByteArray> lines;
    while (!trace.atEnd())
        lines.append(trace.readLine());
    return traceFindings(lines);
}

} // namespace kt540::test
