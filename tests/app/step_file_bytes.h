#pragma once

// Step files as bytes on disk, for tests that put a file in place and read back what was saved.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace kt540::test {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the bytes, making the folder first; false when they could not all be written.
inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The same inside a test function: a file that cannot be written fails the test.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(writeFileBytes(path, bytes));
}

// n pause rows, "waitT0" to "waitT<n-1>", each ended by CR LF.
inline QByteArray manyRows(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += "waitT" + QByteArray::number(i) + "\r\n";
    return bytes;
}

} // namespace kt540::test
