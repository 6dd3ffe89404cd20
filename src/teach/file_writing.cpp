#include "file_writing.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kt540 {

namespace {

FileResult failedFile(const QString &reason, bool fileChanged = false)
{
    return FileResult{false, reason, fileChanged};
}

// Every byte, or the reason why not; a short write is continued, so that the next attempt
// reports the system's reason.
bool writeAll(QFileDevice &file, const QByteArray &bytes, const FileWrite &write)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = write(file, bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// What a save must keep of the file that is there (links followed).
struct ExistingFile {
    bool exists = false;
    bool regular = false;
#ifdef Q_OS_UNIX
    struct stat status {};
#endif
};

ExistingFile existingFile(const QString &path)
{
    ExistingFile file;
#ifdef Q_OS_UNIX
    file.exists = ::stat(QFile::encodeName(path).constData(), &file.status) == 0;
    file.regular = file.exists && S_ISREG(file.status.st_mode);
#else
    const QFileInfo info(path);
    file.exists = info.exists();
    file.regular = info.isFile();
#endif
    return file;
}

bool hasOtherHardLinks(const ExistingFile &file)
{
#ifdef Q_OS_UNIX
    return file.regular && file.status.st_nlink > 1;
#else
    Q_UNUSED(file);
    return false;
#endif
}

// Gives the open new file the owner, group and mode of the one it replaces. False when that is
// not allowed (someone else's file, a group we are not in); the new file is then unusable.
bool takeOwnerAndMode(int handle, const ExistingFile &file)
{
#ifdef Q_OS_UNIX
    if (!file.exists)
        return true;
    struct stat now {};
    if (::fstat(handle, &now) != 0)
        return false;
    const struct stat &old = file.status;
    // Only what differs is changed: a chown to the same owner is refused to anyone but the owner.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(handle, old.st_uid, old.st_gid) != 0)
        return false;
    const mode_t mode = old.st_mode & 07777;
    // fchown clears the set-id bits, so the mode is set after it.
    return (now.st_mode & 07777) == mode || ::fchmod(handle, mode) == 0;
#else
    Q_UNUSED(handle);
    Q_UNUSED(file);
    return true;
#endif
}

// Takes the blocks a file of `size` bytes needs before any old byte is overwritten, so that a
// full disk fails here, with the old file whole. Empty, or the system's reason.
QString reserveSize(QFile &file, qint64 size)
{
#ifdef Q_OS_UNIX
    if (size <= file.size())
        return {};
    const int error = ::posix_fallocate(file.handle(), 0, size);
    return error == 0 ? QString() : qt_error_string(error);
#else
    Q_UNUSED(file);
    Q_UNUSED(size);
    return {};
#endif
}

// As `printf > file` writes, the same file with its links, owner and mode, except that the old
// bytes the new ones cover are read first and put back when the write fails part-way.
FileResult writeInPlace(const QString &path, const QByteArray &bytes, const FileWrite &write)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failedFile(file.errorString());
    const qint64 oldSize = file.size();
    const QByteArray covered = file.read(bytes.size());
    if (covered.size() != std::min<qint64>(oldSize, bytes.size()))
        return failedFile(file.errorString());
    if (const QString reason = reserveSize(file, bytes.size()); !reason.isEmpty()) {
        // A reservation the file system could not finish may have grown the file all the same.
        const bool asBefore = file.size() == oldSize || file.resize(oldSize);
        return failedFile(reason, !asBefore);
    }
    if (file.seek(0) && writeAll(file, bytes, write) && file.resize(bytes.size()))
        return FileResult{true, {}};
    const QString reason = file.errorString();
    const bool restored = file.seek(0) && writeAll(file, covered, write) && file.resize(oldSize);
    return failedFile(reason, !restored);
}

FileResult writeThroughSaveFile(const QString &path, const QByteArray &bytes, const ExistingFile &existing,
                                const FileWrite &write)
{
    QSaveFile file(path);
    // Unbuffered, with every write checked here: Qt 6.4's commit() ignores a failed flush of
    // its buffer and would put a cut-off file (disk full) in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // A folder we may not write to, with a file we may write: written in place as by hand,
        // by our own code rather than QSaveFile's fallback, which cuts the file first.
        return existing.regular ? writeInPlace(path, bytes, write) : failedFile(file.errorString());
    }
    if (!takeOwnerAndMode(file.handle(), existing)) {
        file.cancelWriting();
        return writeInPlace(path, bytes, write);
    }
    if (!writeAll(file, bytes, write)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failedFile(reason);
    }
    if (!file.commit())
        return failedFile(file.errorString());
    return FileResult{true, {}};
}

} // namespace

FileResult saveBytesToFile(const QString &path, const QByteArray &bytes)
{
    return saveBytesToFile(path, bytes, [](QFileDevice &file, const char *data, qint64 size) {
        return file.write(data, size);
    });
}

FileResult saveBytesToFile(const QString &path, const QByteArray &bytes, const FileWrite &write)
{
    const ExistingFile existing = existingFile(path);
    // A rename would leave the other names with the old bytes.
    return hasOtherHardLinks(existing) ? writeInPlace(path, bytes, write)
                                       : writeThroughSaveFile(path, bytes, existing, write);
}

} // namespace kt540
