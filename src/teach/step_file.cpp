#include "step_file.h"

#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace kt540 {

namespace {

constexpr int kCodeLength = 5;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QString kByteOrderMark(QChar(0xFEFF));

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

ParseResult refusedParse(const QString &reason)
{
    ParseResult result;
    result.error = reason;
    return result;
}

FileResult failedFile(const QString &reason)
{
    return FileResult{false, reason};
}

// Stateless, so that a multi-byte sequence cut off at the end counts as invalid, not as pending.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

bool endsField(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

struct FieldSpan {
    qsizetype begin;
    qsizetype end;  // the comma or line end, or the end of the text
    qsizetype next; // where the following field starts
};

FieldSpan fieldAt(const QString &content, qsizetype begin)
{
    qsizetype end = begin;
    while (end < content.size() && !endsField(content.at(end)))
        ++end;
    qsizetype next = end;
    if (next < content.size()) {
        const bool crLf = content.at(next) == QLatin1Char('\r') && next + 1 < content.size()
                          && content.at(next + 1) == QLatin1Char('\n');
        next += crLf ? 2 : 1;
    }
    return FieldSpan{begin, end, next};
}

// Just past the first five characters of the field; a surrogate pair is one character.
qsizetype codeEnd(const QString &content, const FieldSpan &field)
{
    qsizetype pos = field.begin;
    for (int taken = 0; taken < kCodeLength && pos < field.end; ++taken) {
        const bool pair = content.at(pos).isHighSurrogate() && pos + 1 < field.end
                          && content.at(pos + 1).isLowSurrogate();
        pos += pair ? 2 : 1;
    }
    return pos;
}

} // namespace

QByteArray serializeSteps(const StepProgram &program)
{
    // StepCount is a plain field; a value out of range must not read past the table.
    const int rows = std::clamp<int>(program.StepCount, 0, StepProgram::kCapacity);
    QByteArray bytes;
    // A file that begins with U+FEFF reads back with that character taken for a byte-order
    // mark and dropped; a real mark in front keeps it. Only a read file can hold one there.
    if (rows > 0 && (program.Steps[0].code + program.Steps[0].duration).startsWith(kByteOrderMark))
        bytes += kByteOrderMark.toUtf8();
    for (int row = 0; row < rows; ++row) {
        const Step &step = program.Steps[row];
        bytes += step.code.toUtf8();
        bytes += step.duration.toUtf8();
        bytes += kLineEnd;
    }
    return bytes;
}

ParseResult parseSteps(const QByteArray &bytes, OverflowPolicy policy)
{
    if (bytes.size() > kMaxStepFileBytes)
        return refusedParse(text::t(text::StepFileTooLarge).arg(kMaxStepFileBytes));
    if (bytes.contains('\0'))
        return refusedParse(text::t(text::StepFileHasNul));

    const QString content = decodeText(bytes);
    ParseResult result;
    // The end of the text is tested before each field, so a final line end adds no empty row.
    for (qsizetype pos = 0; pos < content.size();) {
        const FieldSpan field = fieldAt(content, pos);
        pos = field.next;
        if (result.program.isFull()) {
            if (policy == OverflowPolicy::Refuse)
                return refusedParse(text::t(text::StepFileTooManySteps));
            ++result.droppedRows;
            continue;
        }
        const qsizetype split = codeEnd(content, field);
        result.program.append(content.mid(field.begin, split - field.begin),
                              content.mid(split, field.end - split));
    }
    result.ok = true;
    return result;
}

FileResult writeStepFile(const QString &path, const StepProgram &program)
{
    const auto failed = [&path](const QString &reason) {
        return failedFile(text::t(text::StepFileWriteFailed).arg(shown(path), reason));
    };
    QSaveFile file(path);
    // Unbuffered, with every write checked here: Qt 6.4's commit() ignores a failed flush of
    // its buffer and would put a cut-off file (disk full) in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    const QByteArray bytes = serializeSteps(program);
    // A short write is continued, so that the next attempt reports the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return failed(reason);
        }
        done += written;
    }
    if (!file.commit())
        return failed(file.errorString());
    return FileResult{true, {}};
}

ParseResult readStepFile(const QString &path, OverflowPolicy policy)
{
    const auto failed = [&path](const QString &reason) {
        return refusedParse(text::t(text::StepFileReadFailed).arg(shown(path), reason));
    };
    // Opening a pipe for reading would wait for a writer; a folder has no lines.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return failed(text::t(text::StepFileNotRegular));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // One byte over the cap is enough for parseSteps to refuse, whatever the file's real size.
    const QByteArray bytes = file.read(kMaxStepFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    ParseResult parsed = parseSteps(bytes, policy);
    if (!parsed.ok)
        parsed.error = text::t(text::StepFileReadFailed).arg(shown(path), parsed.error);
    return parsed;
}

qint16 FileExists(const QString &strPathName)
{
    if (!QFileInfo(strPathName).isFile())
        return 0;
    QFile file(strPathName); // closed when it goes out of scope
    return file.open(QIODevice::ReadOnly) ? -1 : 0;
}

QString autoRunPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Program Files/KT540 ARM CTRL/auto_run.txt");
#else
    // A relative XDG_DATA_HOME is invalid by the XDG rules, and would make the fixed path
    // depend on the working directory.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/KT540 ARM CTRL/auto_run.txt"));
#endif
}

QString programFolder()
{
    return QFileInfo(autoRunPath()).path();
}

FileResult ensureFolderOf(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return failedFile(text::t(text::StepFolderCreateFailed).arg(shown(folder)));
    return FileResult{true, {}};
}

FileResult ensureAutoRunFolder()
{
    return ensureFolderOf(autoRunPath());
}

AutoRunLoad loadAutoRunFile(const QString &path)
{
    AutoRunLoad load;
    if (FileExists(path) != 0) {
        // A refused file is left as it is: it may be the operator's only copy of a program.
        ParseResult read = readStepFile(path, OverflowPolicy::KeepFirstRows);
        load.kind = read.ok ? AutoRunLoad::Loaded : AutoRunLoad::Failed;
        load.program = read.program;
        load.droppedRows = read.droppedRows;
        load.error = read.error;
        return load;
    }
    const FileResult folder = ensureFolderOf(path);
    if (!folder.ok) {
        load.error = folder.error;
        return load;
    }
    // Opening for appending creates a missing file and never cuts an existing one.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        load.error = text::t(text::StepFileCreateFailed).arg(shown(path), file.errorString());
        return load;
    }
    load.kind = AutoRunLoad::CreatedEmpty;
    return load;
}

FileResult saveAutoRunFile(const QString &path, const StepProgram &program)
{
    const FileResult folder = ensureFolderOf(path);
    if (!folder.ok) // name the file the operator's program was meant for, with the folder's reason
        return failedFile(text::t(text::StepFileWriteFailed).arg(shown(path), folder.error));
    return writeStepFile(path, program);
}

} // namespace kt540
