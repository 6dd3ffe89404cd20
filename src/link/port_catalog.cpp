/*
 * Lists the serial ports the system reports and matches device names against them.
 * SystemPortCatalog pairs each port with the /dev/serial/by-id link that resolves to the same
 * device, with both sides keyed by the resolved path. answersTo resolves names the same way, so a
 * remembered link name and the raw device name stand for one port.
 */
#include "port_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace kt540 {

namespace {

// Where udev keeps a name per adapter made of its maker, model and serial number.
constexpr char kStableNameFolder[] = "/dev/serial/by-id";

QString canonicalDevice(const QString &name)
{
    // canonicalFilePath is empty for a name that does not exist, so such a name is compared as
    // written.
    const QString target = QFileInfo(name).canonicalFilePath();
    return target.isEmpty() ? name : target;
}

} // namespace

bool PortEntry::answersTo(const QString &name) const
{
    if (name.isEmpty())
        return false;
    return name == device || (!stableName.isEmpty() && name == stableName)
           || canonicalDevice(name) == canonicalDevice(device);
}

bool listsDevice(const QList<PortEntry> &ports, const QString &name)
{
    return std::any_of(ports.cbegin(), ports.cend(), [&](const PortEntry &p) { return p.answersTo(name); });
}

QMap<QString, QString> stableNamesIn(const QString &folder)
{
    QMap<QString, QString> byDevice;
    const QDir dir(folder);
    // System lets links to device nodes be listed, and sorting by name makes the kept link the
    // alphabetically first one.
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString target = link.canonicalFilePath();
        // Several links may lead to one device; the first by name is kept, so the choice is stable.
        if (!target.isEmpty() && !byDevice.contains(target))
            byDevice.insert(target, link.absoluteFilePath());
    }
    return byDevice;
}

QList<PortEntry> SystemPortCatalog::ports() const
{
    const QMap<QString, QString> stable = stableNamesIn(QLatin1String(kStableNameFolder));
    QList<PortEntry> entries;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        PortEntry entry;
        entry.device = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.serialNumber = info.serialNumber();
        entry.usb = info.hasVendorIdentifier();
        // QMap::value gives an empty string for a port that has no link.
        entry.stableName = stable.value(canonicalDevice(entry.device));
        entries.append(entry);
    }
    return entries;
}

} // namespace kt540
