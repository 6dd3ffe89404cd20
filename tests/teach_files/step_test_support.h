#pragma once

// Small helpers shared by the program-file tests: building a program from rows, showing one in
// a failed comparison, and reading a file's raw bytes.

#include "step_file.h"
#include "step_program.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QtTest/QTest>

#include <initializer_list>
#include <utility>

namespace kt540 {

inline StepProgram programOf(std::initializer_list<std::pair<QString, QString>> rows)
{
    StepProgram program;
    for (const auto &[code, duration] : rows) {
        if (!program.append(code, duration))
            qFatal("test program has more than %d rows", StepProgram::kCapacity);
    }
    return program;
}

// QCOMPARE finds this by argument-dependent lookup and prints both programs when they differ.
inline char *toString(const StepProgram &program)
{
    QString shown = QStringLiteral("StepCount %1:").arg(program.StepCount);
    for (int row = 0; row < program.StepCount && row < StepProgram::kCapacity; ++row) {
        shown += QStringLiteral(" [%1|%2]").arg(program.Steps[row].code.left(40),
                                                program.Steps[row].duration.left(40));
    }
    return QTest::toString(shown);
}

} // namespace kt540

Q_DECLARE_METATYPE(kt540::StepProgram)
Q_DECLARE_METATYPE(kt540::OverflowPolicy)

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<cannot open>");
    return file.readAll();
}

inline bool putFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
