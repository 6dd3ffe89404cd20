#include "recovery_file.h"

#include "texts.h"

#include <QDir>
#include <QFileInfo>

namespace kt540 {

QString recoveryFilePath(const QString &autoRunPath)
{
    return autoRunPath + QStringLiteral(".recovered");
}

FileResult writeRecoveryFile(const QString &autoRunPath, const QString &openedPath, const StepProgram &rows)
{
    const QString path = recoveryFilePath(autoRunPath);
    // QFileInfo compares the files the names lead to, so a link planted under the recovery
    // name does not lead the write onto a program file.
    const QFileInfo target(path);
    if (target == QFileInfo(autoRunPath) || (!openedPath.isEmpty() && target == QFileInfo(openedPath))) {
        const QString reason = text::t(text::RecoveryWouldOverwrite);
        return FileResult{false, text::t(text::StepFileWriteFailed).arg(QDir::toNativeSeparators(path), reason)};
    }
    return writeStepFile(path, rows);
}

RecoveryRead readRecoveryFile(const QString &autoRunPath)
{
    const QString path = recoveryFilePath(autoRunPath);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    return RecoveryRead{true, readStepFile(path, OverflowPolicy::Refuse)};
}

} // namespace kt540
