#pragma once

#include "port_catalog.h"

#include <QString>
#include <functional>
#include <optional>

namespace kt540 {

// The port the operator chose last, kept in the user's configuration folder.
class PortMemory {
public:
    explicit PortMemory(QString settingsPath);
    QString remembered() const;
    void remember(const QString &device);
    const QString &settingsPath() const { return settingsPath_; }

private:
    QString settingsPath_;
};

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

// The same choice with the system's facts: its ports, its devices and the remembered port.
QString startupPort(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                    const PortCatalog &catalog);

} // namespace kt540
