#pragma once

// Why a serial device did not open, in words that tell the operator what to do: a device that
// is not there, a lock file left by a program that has ended, a port that is not a port.

#include "serial_line.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kt540 {

// The device a port name stands for, as the serial port opens it: a bare name is under /dev.
QString portDevicePath(const QString &name);

// The reason a device must not be opened as the board's port, or empty: the controlling
// terminal /dev/tty and the pseudo-terminal master /dev/ptmx are not serial ports, and the
// codes sent there would land in a terminal or make a new pseudo-terminal.
QString refusedAsPort(const QString &device);

// Where serial lock files are kept, in the order they are looked for.
QStringList serialLockFolders();

struct StaleLock {
    QString path;   // the lock file
    qint64 pid = 0; // the process that left it, which is not running any more
};

// The lock file for a port (LCK.. and its name with '/' as '_') in one of the folders, when it
// names a process that has ended.
std::optional<StaleLock> staleLockFile(const QString &portName, const QStringList &lockFolders);

// A failed open of portName (as given to the serial port), told better where we know more than the serial port said: a device that is
// not there is missing (whatever the port reports), a stale lock file is named with what to do.
OpenResult explainedOpenFailure(const QString &portName, OpenResult raw);

} // namespace kt540
