#pragma once

#include "port_catalog.h"

namespace kt540::test {

// The ports a test says the system has: pseudo-terminals of simulated boards, which the
// system itself does not list, described as real adapters would be.
class ListedPorts final : public PortCatalog {
public:
    QList<PortEntry> ports() const override { return entries; }
    QList<PortEntry> entries;
};

// An entry as a USB serial adapter shows up, with no stable name unless one is given.
inline PortEntry usbAdapter(const QString &device, const QString &serialNumber, const QString &stableName = {})
{
    return {device, QStringLiteral("FT232R USB UART"), QStringLiteral("FTDI"), serialNumber, true, stableName};
}

// An entry as a port on the machine's own board shows up: no maker, no serial number.
inline PortEntry builtInPort(const QString &device)
{
    return {device, QString(), QString(), QString(), false, QString()};
}

} // namespace kt540::test
