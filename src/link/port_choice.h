#pragma once

#include "port_catalog.h"
#include "port_open_failure.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kt540 {

// The port the operator chose last, kept in the user's configuration folder. A settings file
// over kMaxSettingsBytes is set aside (renamed) before anything reads it, and a file that cannot
// be read or written is reported; each of these once, through takeNotices().
class PortMemory {
public:
    static constexpr qint64 kMaxSettingsBytes = 64 * 1024;

    explicit PortMemory(QString settingsPath);
    QString remembered() const;
    void remember(const QString &device);
    const QString &settingsPath() const { return settingsPath_; }
    // What the operator has not yet been told about the settings file, for the log; emptied.
    QStringList takeNotices();

private:
    // False when the file is too large and could not be set aside: it is then left unread.
    bool setAsideIfOversized() const;
    void noteOnce(bool &told, const QString &notice) const;

    QString settingsPath_;
    mutable QStringList notices_;
    mutable bool toldSetAside_ = false;
    mutable bool toldNotRead_ = false;
    mutable bool toldNotWritten_ = false;
};

// Whether two port names lead to the same device that is there now.
bool sameDevice(const QString &a, const QString &b);

// The name to remember for a device that opened: absolute (a typed "pts/3" opens /dev/pts/3),
// the port's /dev/serial/by-id name where it has one. Nothing for a name whose number the system
// gives to the next terminal (/dev/pts/N) and for /dev/tty and /dev/ptmx; a symbolic link of
// its own to one of them (the simulated board's --link) lasts and is remembered.
std::optional<QString> lastingPortName(const QString &opened, const QList<PortEntry> &ports);

// Whether the name still leads to the same device after that device went away and came back;
// false for a numbered terminal, whose number the system gives to the next terminal made.
bool nameOutlastsDevice(const QString &device);

// The program's settings file: $XDG_CONFIG_HOME/kt540-arm-ctrl/kt540-arm-ctrl.conf on Linux.
QString portSettingsPath();

// What the start-up choice of the port looks at.
struct StartupPortFacts {
    std::optional<QString> commandLinePort; // --port, for this run only
    QString remembered;                     // empty when nothing was chosen yet
    QList<PortEntry> ports;                 // what the system lists now
    // Whether a device not in the list is there (a pseudo-terminal typed by hand is not listed).
    std::function<bool(const QString &)> deviceExists;
    QString fallback;                       // the board's port 1
};

// --port; else the remembered port if it is there; else the one USB adapter if there is
// exactly one; else port 1.
QString choosePortAtStart(const StartupPortFacts &facts);

// The start-up choice and, when a remembered port was passed over because it is missing, the
// line that says so and names the one chosen instead (empty otherwise).
struct StartupPort {
    QString device;
    QString note;
};
StartupPort choosePortAtStartWithNote(const StartupPortFacts &facts);

// The same choice with the system's facts: its ports, its devices and the remembered port.
StartupPort startupPortWithNote(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                                const PortCatalog &catalog);
QString startupPort(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                    const PortCatalog &catalog);

} // namespace kt540
