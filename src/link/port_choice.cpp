#include "port_choice.h"

#include "serial_line.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace kt540 {

namespace {

constexpr char kPortKey[] = "link/port";

} // namespace

PortMemory::PortMemory(QString settingsPath) : settingsPath_(std::move(settingsPath)) {}

QString PortMemory::remembered() const
{
    const QSettings settings(settingsPath_, QSettings::IniFormat);
    return settings.value(QLatin1String(kPortKey)).toString();
}

void PortMemory::remember(const QString &device)
{
    QSettings settings(settingsPath_, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPortKey), device);
}

QString portSettingsPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/kt540-arm-ctrl/kt540-arm-ctrl.conf"));
}

QString choosePortAtStart(const StartupPortFacts &facts)
{
    if (facts.commandLinePort)
        return *facts.commandLinePort;
    if (!facts.remembered.isEmpty()
        && (listsDevice(facts.ports, facts.remembered) || (facts.deviceExists && facts.deviceExists(facts.remembered))))
        return facts.remembered;
    QList<PortEntry> adapters;
    std::copy_if(facts.ports.cbegin(), facts.ports.cend(), std::back_inserter(adapters),
                 [](const PortEntry &p) { return p.usb; });
    if (adapters.size() == 1)
        return adapters.constFirst().preferredName();
    return facts.fallback;
}

QString startupPort(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                    const PortCatalog &catalog)
{
    StartupPortFacts facts;
    facts.commandLinePort = commandLinePort;
    facts.remembered = memory.remembered();
    facts.ports = catalog.ports();
    facts.deviceExists = [](const QString &device) { return QFileInfo::exists(device); };
    facts.fallback = defaultBoardDevice();
    return choosePortAtStart(facts);
}

} // namespace kt540
