// The port menu: the serial ports the system has, the open one checked, and a device typed
// by hand. Choosing one moves the link there as the load sequence opens it.
#include "form1.h"

#include "port_catalog.h"
#include "port_choice.h"
#include "prompts.h"
#include "texts.h"

#include <QAction>
#include <QMenu>

namespace kt540 {

namespace {

// What the system says about a port, after its device name: "/dev/ttyUSB0  FT232R USB UART, FTDI, S/N A1".
QString portCaption(const PortEntry &entry)
{
    QStringList details;
    for (const QString &detail : {entry.description, entry.manufacturer})
        if (!detail.isEmpty())
            details.append(detail);
    if (!entry.serialNumber.isEmpty())
        details.append(text::t(text::PortSerialNumber).arg(entry.serialNumber));
    if (details.isEmpty())
        return entry.device;
    return text::t(text::PortItem).arg(entry.device, details.join(text::t(text::PortDetailSeparator)));
}

} // namespace

void Form1::listPorts()
{
    port->clear();
    const QString openDevice = link_.isOpen() ? link_.device() : QString();
    const QList<PortEntry> entries = services_.ports->ports();
    for (const PortEntry &entry : entries)
        addPortItem(portCaption(entry), entry.preferredName(), entry.answersTo(openDevice));
    // A device typed by hand (a pseudo-terminal) is not listed by the system, yet it is the open one.
    if (!openDevice.isEmpty() && !listsDevice(entries, openDevice) && !simulatedBoardIsOpen())
        addPortItem(openDevice, openDevice, true);
    if (port->isEmpty())
        port->addAction(text::t(text::PortNoneFound))->setEnabled(false);
    addSimulatedBoardItem();
    port->addSeparator();
    QAction *byHand = port->addAction(text::t(text::PortTypeByHand), this, &Form1::typePortByHand);
    byHand->setObjectName(QStringLiteral("mnuPortByHand"));
    // A replay must not lose its board under it.
    byHand->setEnabled(!runActive());
}

void Form1::addPortItem(const QString &caption, const QString &device, bool open)
{
    QAction *item = port->addAction(caption, this, [this, device] { choosePort(device); });
    item->setData(device);
    item->setCheckable(true);
    item->setChecked(open);
    item->setEnabled(!runActive());
}

void Form1::typePortByHand()
{
    stopBeforeAsking();
    const auto typed = services_.prompts->askText(text::t(text::PortTypeByHandTitle),
                                                  text::t(text::PortTypeByHandLabel), link_.device());
    // Opened as a serial device and nothing else: the name goes to the serial port only.
    if (typed && !typed->trimmed().isEmpty())
        choosePort(typed->trimmed());
}

void Form1::choosePort(const QString &device)
{
    // A joint still held from the old port is stopped there, before that port goes.
    releaseHeldButtonsNow();
    // Only a port that opened is kept for the next start: a failed choice must not replace one
    // that worked, and a name that will not find the same board again is not kept at all.
    if (link_.switchTo(device)) {
        engine_.armReplaced();
        useTravelOfBoard();
        if (const auto lasting = lastingPortName(device, services_.ports->ports()))
            services_.portMemory->remember(*lasting);
    }
    endSimulatedBoardUnlessOpen();
    logSettingsNotices();
}

void Form1::logSettingsNotices()
{
    for (const QString &notice : services_.portMemory->takeNotices())
        addLogLine(notice);
}

void Form1::logStartupPortNotes()
{
    if (!services_.startupNote.isEmpty())
        addLogLine(services_.startupNote);
    logSettingsNotices();
}

} // namespace kt540
