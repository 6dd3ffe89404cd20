#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

namespace kt540::test {

// What the simulated board's trace says about a whole session.
struct TraceFindings {
    qint64 received = 0;
    qint64 starts = 0;
    qint64 stops = 0;
    QStringList problems;                // unknown frames, starts and stops that do not pair up
    QStringList refused;                 // the board's ERROR answers
    QMap<char, QByteArray> runningAtEnd; // motor letter -> its start code
};

// Motors are named by the third letter of their codes; a START of a running motor is a
// reversal, which the board traces as the STOP of the old direction first.
TraceFindings traceFindings(const QList<QByteArray> &lines);
// The same, for a trace the board wrote to a file.
TraceFindings traceFindingsInFile(const QString &path);

} // namespace kt540::test
