#include "port_open_failure.h"

#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace kt540 {

namespace {

bool processHasEnded(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

// The process id on the lock file's first line (as text, padded or not); 0 when there is none.
qint64 lockOwner(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = file.readLine(64).trimmed().toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace

QString portDevicePath(const QString &name)
{
    // As the serial port itself reads a bare name: a device under /dev.
    const bool bare = !name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1String("./"))
                      && !name.startsWith(QLatin1String("../"));
    return QDir::cleanPath(bare ? QStringLiteral("/dev/") + name : QFileInfo(name).absoluteFilePath());
}

QString refusedAsPort(const QString &device)
{
    const QFileInfo info(portDevicePath(device));
    const QString target = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (target == QLatin1String("/dev/tty") || target == QLatin1String("/dev/ptmx"))
        return text::t(text::PortNotASerialPort).arg(target);
    return {};
}

QStringList serialLockFolders()
{
    return {QStringLiteral("/var/lock"),      QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock")};
}

std::optional<StaleLock> staleLockFile(const QString &portName, const QStringList &lockFolders)
{
    // Named as the serial port names it: the device without its /dev/.
    QString name = portDevicePath(portName);
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    const QString fileName = QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &folder : lockFolders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        const qint64 pid = lockOwner(path);
        if (processHasEnded(pid))
            return StaleLock{path, pid};
        return std::nullopt; // the first lock file found is the one that counts
    }
    return std::nullopt;
}

OpenResult explainedOpenFailure(const QString &portName, OpenResult raw)
{
    const QString systemLocation = portDevicePath(portName);
    if (!QFileInfo::exists(systemLocation))
        return {OpenFailure::NotFound, text::t(text::PortMissingReason)};
    if (const auto stale = staleLockFile(portName, serialLockFolders()))
        return {OpenFailure::Other, text::t(text::PortStaleLockReason).arg(stale->path).arg(stale->pid)};
    // Qt calls a port that another program holds (its lock file, or TIOCEXCL) a permission
    // error; a device this user may read and write is busy, not forbidden.
    const QFileInfo file(systemLocation);
    if (raw.failure == OpenFailure::Permission && file.isReadable() && file.isWritable())
        return {OpenFailure::Busy, text::t(text::PortBusyReason)};
    return raw;
}

} // namespace kt540
