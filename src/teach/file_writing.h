#pragma once

// Putting bytes into a file wherever it lives, so that the file the operator had is never lost:
// a new file is renamed over the old one where the folder allows it, and where it does not, the
// old file is overwritten in place with its bytes put back when the write fails. No widgets here.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace kt540 {

struct FileResult {
    bool ok = false;
    QString error; // the reason, for the operator, when !ok
    // Set when !ok: the file that was there may hold something else now (its old bytes could not
    // be put back). A failure that left it as it was, or where there was no file, leaves it false.
    bool fileChanged = false;
    // Set when ok: something the operator should still hear of, for the log.
    QString notice{};
};

// Through QSaveFile: the previous file stays whole until the new one is complete. A symbolic
// link stays a link (its target is saved) and the file keeps its owner, group and mode. The file
// is written in place, where the temporary file and rename would change what the operator sees:
// in a folder we may not write to (a file we may write), for a file with more than one hard link
// (every name shows the new bytes), and for a file whose owner or group a new file of ours could
// not take. In place, the new size is reserved before anything is overwritten, and a write that
// still fails puts the old bytes back.
FileResult saveBytesToFile(const QString &path, const QByteArray &bytes);

// One write into the open file, returning as QFileDevice::write does: the bytes written, or -1.
using FileWrite = std::function<qint64(QFileDevice &file, const char *data, qint64 size)>;

// The same, with every write of the save, the putting back included, going through `write`: a
// test makes one of them fail to see what the other defences do on their own.
FileResult saveBytesToFile(const QString &path, const QByteArray &bytes, const FileWrite &write);

} // namespace kt540
