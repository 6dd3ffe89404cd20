#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace kt540 {

// One serial port as the system describes it.
struct PortEntry {
    QString device;       // the name the system opens it by, e.g. /dev/ttyUSB0 or COM3
    QString description;  // what the driver calls it, e.g. "FT232R USB UART"
    QString manufacturer;
    QString serialNumber;
    bool usb = false;     // a USB adapter (it has a USB vendor id)
    QString stableName;   // /dev/serial/by-id/... where the system keeps one, else empty

    // The name to open it by and to remember: the one that survives re-plugging, where there is one.
    QString preferredName() const { return stableName.isEmpty() ? device : stableName; }
    // Whether a device name, as opened or remembered, stands for this port.
    bool answersTo(const QString &name) const;
};

// The serial ports the system has now. The real one asks the system; tests list
// pseudo-terminals, which the system does not list.
class PortCatalog {
public:
    virtual ~PortCatalog() = default;
    virtual QList<PortEntry> ports() const = 0;
};

class SystemPortCatalog final : public PortCatalog {
public:
    QList<PortEntry> ports() const override;
};

// Whether one of the ports answers to a device name, as opened or remembered.
bool listsDevice(const QList<PortEntry> &ports, const QString &name);

// The links in a folder like /dev/serial/by-id, by the device each one leads to.
QMap<QString, QString> stableNamesIn(const QString &folder);

} // namespace kt540
