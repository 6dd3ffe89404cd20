/*
 * Remembers the chosen serial port in an INI settings file and picks the port to use at start-up.
 * PortMemory reads and writes one key, first setting aside a file that has grown too large, and
 * queues each kind of problem once for the caller to drain with takeNotices. lastingPortName
 * decides which opened name is worth remembering. The start-up choice works from a
 * StartupPortFacts gathered from the command line, the remembered key, the port catalog and the
 * filesystem, so the deciding step can be run on made-up facts.
 */
#include "port_choice.h"

#include "serial_line.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace kt540 {

namespace {

constexpr char kPortKey[] = "link/port";

} // namespace

PortMemory::PortMemory(QString settingsPath) : settingsPath_(std::move(settingsPath)) {}

QString PortMemory::remembered() const
{
    if (!setAsideIfOversized())
        return {};
    const QSettings settings(settingsPath_, QSettings::IniFormat);
    // A missing file is not an error: QSettings reports NoError and the key reads back empty.
    if (settings.status() != QSettings::NoError) {
        noteOnce(toldNotRead_, text::t(text::SettingsNotReadLog).arg(QDir::toNativeSeparators(settingsPath_)));
        return {};
    }
    return settings.value(QLatin1String(kPortKey)).toString();
}

void PortMemory::remember(const QString &device)
{
    const auto notWritten = [this] {
        noteOnce(toldNotWritten_, text::t(text::SettingsNotWrittenLog).arg(QDir::toNativeSeparators(settingsPath_)));
    };
    if (!setAsideIfOversized())
        return notWritten();
    QSettings settings(settingsPath_, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPortKey), device);
    // sync writes now, so that status reports on this write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        notWritten();
}

QStringList PortMemory::takeNotices()
{
    return std::exchange(notices_, QStringList());
}

bool PortMemory::setAsideIfOversized() const
{
    // Parsed whole on every read and write, a huge file would stall the window and fill memory.
    const QFileInfo file(settingsPath_);
    // A missing file passes; a file of exactly 65536 bytes is kept and one of 65537 is set aside.
    if (!file.isFile() || file.size() <= kMaxSettingsBytes)
        return true;
    const QString aside = settingsPath_ + QStringLiteral(".too-large");
    // QFile::rename does not replace an existing file, so the old one is removed first.
    QFile::remove(aside); // an earlier oversized file; only the latest one is kept
    if (!QFile::rename(settingsPath_, aside)) {
        // Shares the not-read flag with remembered(), so a failed rename and a failed read are
        // reported once between them.
        noteOnce(toldNotRead_, text::t(text::SettingsNotReadLog).arg(QDir::toNativeSeparators(settingsPath_)));
        return false;
    }
    noteOnce(toldSetAside_, text::t(text::SettingsSetAsideLog)
                                .arg(QDir::toNativeSeparators(settingsPath_))
                                .arg(file.size())
                                .arg(QDir::toNativeSeparators(aside)));
    return true;
}

void PortMemory::noteOnce(bool &told, const QString &notice) const
{
    // The flags are never cleared, so a fault that repeats after takeNotices is not reported
    // again.
    if (told)
        return;
    told = true;
    notices_.append(notice);
}

bool sameDevice(const QString &a, const QString &b)
{
    const QString first = QFileInfo(portDevicePath(a)).canonicalFilePath();
    // A name that does not exist resolves to empty, so two missing names never match, even when
    // spelled alike.
    return !first.isEmpty() && first == QFileInfo(portDevicePath(b)).canonicalFilePath();
}

std::optional<QString> lastingPortName(const QString &opened, const QList<PortEntry> &ports)
{
    const QString absolute = portDevicePath(opened);
    for (const PortEntry &entry : ports) {
        // A by-id link wins over the raw path it resolves to, so /dev/ttyUSB0 with a link is
        // remembered by the link.
        if (!entry.stableName.isEmpty() && entry.answersTo(absolute))
            return entry.stableName;
    }
    static const QRegularExpression numberedTerminal(QStringLiteral("^/dev/pts/[0-9]+$"));
    // With no link, /dev/pts/3 gives nothing and /dev/ttyUSB0 is remembered as written.
    if (numberedTerminal.match(absolute).hasMatch() || absolute == QLatin1String("/dev/tty")
        || absolute == QLatin1String("/dev/ptmx"))
        return std::nullopt;
    return absolute;
}

bool nameOutlastsDevice(const QString &device)
{
    // With an empty port list, only the terminal test decides.
    return lastingPortName(device, {}).has_value();
}

QString portSettingsPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/kt540-arm-ctrl/kt540-arm-ctrl.conf"));
}

namespace {

// A numbered terminal kept by an earlier version may be someone's shell by now.
bool rememberedLasts(const StartupPortFacts &facts)
{
    return !facts.remembered.isEmpty() && nameOutlastsDevice(facts.remembered);
}

} // namespace

QString choosePortAtStart(const StartupPortFacts &facts)
{
    if (facts.commandLinePort)
        return *facts.commandLinePort;
    if (rememberedLasts(facts)
        && (listsDevice(facts.ports, facts.remembered) || (facts.deviceExists && facts.deviceExists(facts.remembered))))
        return facts.remembered;
    QList<PortEntry> adapters;
    std::copy_if(facts.ports.cbegin(), facts.ports.cend(), std::back_inserter(adapters),
                 [](const PortEntry &p) { return p.usb; });
    // Zero or several USB adapters are ambiguous, and both fall through to the fallback.
    if (adapters.size() == 1)
        return adapters.constFirst().preferredName();
    return facts.fallback;
}

StartupPort choosePortAtStartWithNote(const StartupPortFacts &facts)
{
    StartupPort choice{choosePortAtStart(facts), {}};
    // No note is made for a remembered numbered terminal, or when the remembered port was the one
    // chosen.
    if (!facts.commandLinePort && rememberedLasts(facts) && choice.device != facts.remembered)
        choice.note = text::t(text::RememberedPortMissingLog).arg(facts.remembered, choice.device);
    return choice;
}

StartupPort startupPortWithNote(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                                const PortCatalog &catalog)
{
    StartupPortFacts facts;
    facts.commandLinePort = commandLinePort;
    // The settings file is read only when it can matter.
    facts.remembered = commandLinePort ? QString() : memory.remembered();
    facts.ports = catalog.ports();
    facts.deviceExists = [](const QString &device) { return QFileInfo::exists(device); };
    facts.fallback = defaultBoardDevice();
    return choosePortAtStartWithNote(facts);
}

QString startupPort(const std::optional<QString> &commandLinePort, const PortMemory &memory,
                    const PortCatalog &catalog)
{
    return startupPortWithNote(commandLinePort, memory, catalog).device;
}

} // namespace kt540
