#pragma once

// Two services of a Debian desktop that get between a USB serial adapter and this program, told
// from what the system reports: brltty takes CH340 and CP210x adapters for braille displays (the
// device goes away a second after it is plugged in), and ModemManager sends modem commands to a
// new serial device (the board answers codes it does not know with ERROR and waits for its stop
// switch). And the process that holds a busy port, by name.

#include "serial_line.h"

#include <QList>
#include <QString>

namespace kt540 {

struct PortHolder {
    qint64 pid = 0;
    QString name; // the process's command name
};

// The processes other than this one with the device open, from each process's open files.
QList<PortHolder> processesHolding(const QString &device, const SystemReport &report);
// Whether a process of that command name runs.
bool processRunning(const QString &name, const SystemReport &report);

// The failed open told with what the system reports: the process holding a busy port named,
// and, where brltty or ModemManager is the likely cause, the command that takes it away.
OpenResult withTrapAdvice(const QString &device, OpenResult result, const SystemReport &report);
// When the board's first answer on a port just opened is ERROR: what ModemManager does, if it
// runs; empty otherwise.
QString adviceForFirstError(const SystemReport &report);

} // namespace kt540
