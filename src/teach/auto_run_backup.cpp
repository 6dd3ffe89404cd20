#include "auto_run_backup.h"

#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kt540 {

namespace {

constexpr qint64 kCopyChunkBytes = 64 * 1024;

bool holdsExactly(QFile &file, const QByteArray &bytes)
{
    return file.size() == bytes.size() && file.read(bytes.size() + 1) == bytes;
}

// Streams the open file into the copy; the copy replaces an earlier one only once it is whole.
FileResult copyInto(QFile &from, const QString &copyPath)
{
    QSaveFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly))
        return FileResult{false, copy.errorString()};
    from.seek(0);
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kCopyChunkBytes);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? from.errorString() : copy.errorString();
            copy.cancelWriting();
            return FileResult{false, reason};
        }
    }
    if (!copy.commit())
        return FileResult{false, copy.errorString()};
    return FileResult{true, {}};
}

} // namespace

QString autoRunBackupPath(const QString &autoRunPath)
{
    return autoRunPath + QStringLiteral(".bak");
}

bool fileHoldsSomething(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

FileResult keepPreviousAutoRun(const QString &path, const QByteArray &newBytes)
{
    // An empty file has nothing worth a copy, and would push out the one earlier copy there is.
    if (!fileHoldsSomething(path))
        return FileResult{true, {}};
    const QString copyPath = autoRunBackupPath(path);
    const auto failed = [&copyPath](const QString &reason) {
        return FileResult{false, text::t(text::AutoRunBackupFailed).arg(QDir::toNativeSeparators(copyPath), reason)};
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    if (holdsExactly(file, newBytes))
        return FileResult{true, {}};
    const FileResult copied = copyInto(file, copyPath);
    return copied.ok ? copied : failed(copied.error);
}

} // namespace kt540
