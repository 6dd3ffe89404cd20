/*
 * Uses the process tree under report.procRoot to explain a failed open: who holds the device, and
 * whether brltty or ModemManager runs. processFolders lists the numeric entries, commandName reads
 * each one's comm file, and processesHolding and processRunning build on those two. withTrapAdvice
 * picks its case from the failure kind and adds a holder's name or a service's advice. Nothing is
 * cached: every call reads the tree again.
 */
#include "port_traps.h"

#include "port_open_failure.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kt540 {

namespace {

constexpr char kBrltty[] = "brltty";
constexpr char kModemManager[] = "ModemManager";

// Every process the report lists, by its number.
QStringList processFolders(const SystemReport &report)
{
    QStringList folders;
    const QDir proc(report.procRoot);
    // Only entries that parse as whole numbers are processes; a folder such as "self" or "sys" is
    // skipped.
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toLongLong(&number);
        if (number)
            folders.append(proc.filePath(entry));
    }
    return folders;
}

QString commandName(const QString &processFolder)
{
    QFile comm(processFolder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read, and trimming drops the line end. An unreadable comm gives an
    // empty name, which withTrapAdvice shows as "?".
    return QString::fromLocal8Bit(comm.readLine(64)).trimmed();
}

} // namespace

QList<PortHolder> processesHolding(const QString &device, const SystemReport &report)
{
    // Resolving links makes a by-id link and the device it points to compare equal. A device that
    // does not exist resolves to empty, so no process can match and the list stays empty.
    const QString target = QFileInfo(portDevicePath(device)).canonicalFilePath();
    QList<PortHolder> holders;
    if (target.isEmpty())
        return holders;
    // The line may hold a device open while openInstead tries another, so this process is never
    // named as a holder.
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &folder : processFolders(report)) {
        const qint64 pid = QFileInfo(folder).fileName().toLongLong();
        if (pid == self)
            continue;
        // Another user's process does not show its open files; what shows is enough to name.
        const QDir fds(folder + QStringLiteral("/fd"));
        // QDir::System is needed for links to device files and broken links to be listed. An fd
        // folder this user may not read lists nothing.
        for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.isSymLink() && QFileInfo(fd.symLinkTarget()).canonicalFilePath() == target) {
                holders.append({pid, commandName(folder)});
                // A process with several descriptors on the device is listed once.
                break;
            }
        }
    }
    return holders;
}

bool processRunning(const QString &name, const SystemReport &report)
{
    for (const QString &folder : processFolders(report)) {
        if (commandName(folder) == name)
            return true;
    }
    return false;
}

OpenResult withTrapAdvice(const QString &device, OpenResult result, const SystemReport &report)
{
    if (result.failure == OpenFailure::NotFound) {
        // The adapter's device goes away under brltty a second after it came.
        if (processRunning(QLatin1String(kBrltty), report))
            result.advice = text::t(text::BrlttyAdvice);
        return result;
    }
    // Failures of any other kind go back as they came.
    if (result.failure != OpenFailure::Busy && result.failure != OpenFailure::Permission)
        return result;
    const QList<PortHolder> holders = processesHolding(device, report);
    // A Permission failure with no visible holder stays as it was. ModemManager is tested before
    // brltty, so its advice wins when both run.
    if (holders.isEmpty()) {
        // A service running as root does not show its open files to this user: the likely one is told.
        if (result.failure == OpenFailure::Busy && processRunning(QLatin1String(kModemManager), report))
            result.advice = text::t(text::ModemManagerHoldsAdvice);
        else if (result.failure == OpenFailure::Busy && processRunning(QLatin1String(kBrltty), report))
            result.advice = text::t(text::BrlttyAdvice);
        return result;
    }
    const PortHolder &holder = holders.constFirst();
    // A holder was found, so a Permission failure becomes Busy. For example, holder {4242,
    // "ModemManager"} gives PortHeldBy filled with "ModemManager" and 4242, plus the ModemManager
    // advice.
    result.failure = OpenFailure::Busy;
    result.reason = text::t(text::PortHeldBy).arg(holder.name.isEmpty() ? QStringLiteral("?") : holder.name).arg(holder.pid);
    if (holder.name == QLatin1String(kModemManager))
        result.advice = text::t(text::ModemManagerHoldsAdvice);
    else if (holder.name == QLatin1String(kBrltty))
        result.advice = text::t(text::BrlttyAdvice);
    return result;
}

QString adviceForFirstError(const SystemReport &report)
{
    return processRunning(QLatin1String(kModemManager), report) ? text::t(text::ModemManagerErrorAdvice) : QString();
}

} // namespace kt540
