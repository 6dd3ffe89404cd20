#include "step_file.h"

#include "auto_run_backup.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace kt540 {

namespace {

constexpr int kCodeLength = 5;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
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
std::optional<QString> decodedWithoutError(QStringDecoder decoder, const QByteArray &bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 first; then Shift-JIS, the code page of the Japanese Windows machines these programs
// come from; Latin-1 decodes anything. The file keeps its bytes, so this only decides which
// characters the code and the duration hold.
QString decodeField(const QByteArray &field)
{
    constexpr auto strict = QStringConverter::Flag::Stateless;
    // The file's own mark is taken off before; one at the start of a field is a character.
    constexpr auto keepMark = strict | QStringConverter::Flag::ConvertInitialBom;
    if (auto text = decodedWithoutError(QStringDecoder(QStringConverter::Utf8, keepMark), field))
        return *text;
    if (auto text = decodedWithoutError(QStringDecoder("Shift_JIS", strict), field))
        return *text;
    return QString::fromLatin1(field);
}

// Just past the first five characters; a surrogate pair is one character.
qsizetype codeEnd(const QString &text)
{
    qsizetype pos = 0;
    for (int taken = 0; taken < kCodeLength && pos < text.size(); ++taken) {
        const bool pair = text.at(pos).isHighSurrogate() && pos + 1 < text.size()
                          && text.at(pos + 1).isLowSurrogate();
        pos += pair ? 2 : 1;
    }
    return pos;
}

Step stepOfField(const QByteArray &field)
{
    const QString text = decodeField(field);
    const qsizetype split = codeEnd(text);
    return Step{text.left(split), text.mid(split)};
}

bool endsField(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

struct FieldSpan {
    qsizetype begin;
    qsizetype end;  // the comma or line end, or the end of the bytes
    qsizetype next; // where the following field starts
};

FieldSpan fieldAt(const QByteArray &bytes, qsizetype begin)
{
    qsizetype end = begin;
    while (end < bytes.size() && !endsField(bytes.at(end)))
        ++end;
    qsizetype next = end;
    if (next < bytes.size()) {
        const bool crLf = bytes.at(next) == '\r' && next + 1 < bytes.size() && bytes.at(next + 1) == '\n';
        next += crLf ? 2 : 1;
    }
    return FieldSpan{begin, end, next};
}

// The bytes a row was read from still give its code and duration: nothing has changed it.
bool unchangedSinceRead(const Step &step)
{
    return step.source && stepOfField(step.source->field) == step;
}

} // namespace

QByteArray serializeSteps(const StepProgram &program)
{
    // StepCount is a plain field; a value out of range must not read past the table.
    const int rows = std::clamp<int>(program.StepCount, 0, StepProgram::kCapacity);
    QByteArray bytes;
    // A first row that begins with U+FEFF would read back with that character taken for a
    // byte-order mark and dropped; a mark in front keeps it.
    const bool markedFirstRow
        = rows > 0 && (program.Steps[0].code + program.Steps[0].duration).startsWith(kByteOrderMark);
    if (program.byteOrderMark || markedFirstRow)
        bytes += kUtf8Mark;
    for (int row = 0; row < rows; ++row) {
        const Step &step = program.Steps[row];
        if (unchangedSinceRead(step)) {
            bytes += step.source->field;
            // A last line read without a line end needs one when a row follows it.
            const bool needsLineEnd = step.source->ending.isEmpty() && row + 1 < rows;
            bytes += needsLineEnd ? kLineEnd : step.source->ending;
        } else {
            bytes += step.code.toUtf8();
            bytes += step.duration.toUtf8();
            bytes += kLineEnd;
        }
    }
    return bytes;
}

ParseResult parseSteps(const QByteArray &bytes, OverflowPolicy policy)
{
    if (bytes.size() > kMaxStepFileBytes)
        return refusedParse(text::t(text::StepFileTooLarge).arg(kMaxStepFileBytes));
    if (bytes.contains('\0'))
        return refusedParse(text::t(text::StepFileHasNul));

    ParseResult result;
    qsizetype pos = 0;
    if (bytes.startsWith(kUtf8Mark)) {
        result.program.byteOrderMark = true;
        pos = kUtf8Mark.size();
    }
    // The end is tested before each field, so a final line end adds no empty row.
    while (pos < bytes.size()) {
        const FieldSpan span = fieldAt(bytes, pos);
        pos = span.next;
        if (result.program.isFull()) {
            if (policy == OverflowPolicy::Refuse)
                return refusedParse(text::t(text::StepFileTooManySteps));
            ++result.droppedRows;
            continue;
        }
        const QByteArray field = bytes.mid(span.begin, span.end - span.begin);
        Step step = stepOfField(field);
        step.source = StepSource{field, bytes.mid(span.end, span.next - span.end)};
        result.program.append(std::move(step));
    }
    result.ok = true;
    return result;
}

FileResult writeStepFile(const QString &path, const StepProgram &program)
{
    const bool wasThere = QFileInfo::exists(path);
    FileResult written = saveBytesToFile(path, serializeSteps(program));
    if (!written.ok) {
        written.error = text::t(text::StepFileWriteFailed).arg(shown(path), written.error);
        // The operator must know whether the program that was in the file is still there.
        if (written.fileChanged)
            written.error += text::t(text::StepFileMayBeCut);
        else if (wasThere)
            written.error += text::t(text::StepFileUnchanged);
    }
    return written;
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
    // A file that is there but that FileExists cannot open (unreadable, a folder, a pipe) is
    // refused with the reason like one that does not read; opening it to create it could cut
    // it, or wait for a pipe's reader.
    if (FileExists(path) != 0 || QFileInfo::exists(path)) {
        // A refused file is left as it is: it may be the operator's only copy of a program.
        ParseResult read = readStepFile(path, OverflowPolicy::KeepFirstRows);
        load.kind = read.ok ? AutoRunLoad::Loaded : AutoRunLoad::Refused;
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

KeptCopy keepRefusedFile(const QString &path)
{
    const QFileInfo original(path);
    if (!original.exists())
        return KeptCopy{true, {}, {}};
    // Reading a pipe to copy it would wait for a writer.
    if (!original.isFile())
        return KeptCopy{false, {}, text::t(text::StepFileNotRegular)};
    for (int number = 0;; ++number) {
        QString copyPath = path + QStringLiteral(".bad");
        if (number > 0)
            copyPath += QLatin1Char('.') + QString::number(number);
        const QFileInfo copy(copyPath);
        if (copy.exists() || copy.isSymLink())
            continue;
        QFile file(path);
        if (!file.copy(copyPath))
            return KeptCopy{false, {}, file.errorString()};
        return KeptCopy{true, copyPath, {}};
    }
}

FileResult saveAutoRunFile(const QString &path, const StepProgram &program)
{
    const FileResult folder = ensureFolderOf(path);
    if (!folder.ok) // name the file the operator's program was meant for, with the folder's reason
        return failedFile(text::t(text::StepFileWriteFailed).arg(shown(path), folder.error));
    // The program that was there is copied aside first. Where no copy can be made (a folder the
    // operator may not write to, holding a file they may), the new program is still saved: the
    // operator chose to save it, and refusing would leave only the old one.
    const FileResult kept = keepPreviousAutoRun(path, serializeSteps(program));
    FileResult written = writeStepFile(path, program);
    if (written.ok && !kept.ok)
        written.notice = kept.error;
    return written;
}

} // namespace kt540
