#pragma once

// One earlier generation of the auto-run file, kept beside it as auto_run.txt.bak, so that a
// save by mistake (記録開始 clicked, then 終了) can be undone by hand. No widgets here.

#include "file_writing.h"

#include <QByteArray>
#include <QString>

namespace kt540 {

QString autoRunBackupPath(const QString &autoRunPath);

// Before newBytes replace the file at path: copies the file to autoRunBackupPath(path),
// replacing an earlier copy, when it holds something and newBytes differ from it. Nothing is
// copied for a missing or empty file or one that is not a regular file; an earlier copy then
// stays. A copy cut short leaves the earlier one whole.
FileResult keepPreviousAutoRun(const QString &path, const QByteArray &newBytes);

// Whether the file at path holds at least one byte; false when it is missing or not a file.
bool fileHoldsSomething(const QString &path);

} // namespace kt540
