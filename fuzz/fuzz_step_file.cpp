// Fuzzes the step-file reader with any bytes, under both overflow policies, and checks the
// reading rules of docs/step-file-format.md as properties rather than single examples:
// - a refused read leaves nothing half-read; a refusal happens only for the listed reasons;
// - every field is one row, split after its fifth character, and no character is lost or made up;
// - the two policies agree wherever they should;
// - whatever the reader accepts is written back byte for byte, and a program cut to 101 rows is
//   written back as the file's first 101 rows;
// - the same rows typed in rather than read (no bytes to keep) also come back the same.

#include "fuzz_check.h"
#include "step_file.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace kt540;

namespace {

constexpr int kCodeLength = 5;

bool isFieldEnd(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool isFieldEnd(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

std::optional<QString> strictlyDecoded(QStringDecoder decoder, const QByteArray &bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    const QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
}

// The reader's decoding rule, field by field: UTF-8 (a mark in it is a character), else
// Shift-JIS, else every byte one Latin-1 character.
QString decodedField(const QByteArray &field)
{
    const auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    if (const auto text = strictlyDecoded(QStringDecoder(QStringConverter::Utf8, flags), field))
        return *text;
    if (const auto text = strictlyDecoded(QStringDecoder("Shift_JIS", QStringConverter::Flag::Stateless), field))
        return *text;
    return QString::fromLatin1(field);
}

// The bytes after a leading byte-order mark, which the reader keeps aside.
QByteArray withoutMark(const QByteArray &bytes)
{
    return bytes.startsWith(kUtf8Mark) ? bytes.mid(kUtf8Mark.size()) : bytes;
}

// Fields as the rules count them: each comma, CR LF, lone CR or lone LF ends one, and bytes
// after the last of them are one more.
int fieldCount(const QByteArray &bytes)
{
    int fields = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isFieldEnd(bytes.at(i)))
            continue;
        ++fields;
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
    }
    if (!bytes.isEmpty() && !isFieldEnd(bytes.back()))
        ++fields;
    return fields;
}

// Characters as the reader counts them: a surrogate pair is one.
int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

bool holdsFieldEnd(const QString &text)
{
    for (const QChar c : text) {
        if (isFieldEnd(c))
            return true;
    }
    return false;
}

void checkRowShapes(const StepProgram &program)
{
    FUZZ_CHECK(program.StepCount >= 0 && program.StepCount <= StepProgram::kCapacity);
    for (int row = 0; row < StepProgram::kCapacity; ++row) {
        const Step &step = program.Steps[row];
        if (row >= program.StepCount) {
            FUZZ_CHECK(step.code.isEmpty() && step.duration.isEmpty());
            continue;
        }
        FUZZ_CHECK(characterCount(step.code) <= kCodeLength);
        // A duration only follows a whole five-character code.
        FUZZ_CHECK(step.duration.isEmpty() || characterCount(step.code) == kCodeLength);
        FUZZ_CHECK(!holdsFieldEnd(step.code) && !holdsFieldEnd(step.duration));
    }
}

void checkRefused(const ParseResult &result)
{
    FUZZ_CHECK(!result.ok);
    FUZZ_CHECK(!result.error.isEmpty());
    FUZZ_CHECK(result.program == StepProgram{});
    FUZZ_CHECK(result.droppedRows == 0);
}

// Every row read carries its field's bytes and ending, and the field's characters are the row's
// code and duration. Returns the rows' bytes joined, as they stood in the file.
QByteArray checkedRowBytes(const StepProgram &program)
{
    QByteArray joined;
    for (int row = 0; row < program.StepCount; ++row) {
        const Step &step = program.Steps[row];
        FUZZ_CHECK(step.source.has_value());
        FUZZ_CHECK(step.code + step.duration == decodedField(step.source->field));
        joined += step.source->field + step.source->ending;
    }
    return joined;
}

// The same rows typed in, with no bytes to keep: written as UTF-8 and read back the same, and
// that file written again gives the same bytes.
void checkTextRoundTrip(const StepProgram &read)
{
    StepProgram typed;
    for (int row = 0; row < read.StepCount; ++row)
        typed.append(read.Steps[row].code, read.Steps[row].duration);
    const QByteArray written = serializeSteps(typed);
    if (written.size() > kMaxStepFileBytes)
        return; // re-encoding Latin-1 as UTF-8 can double the size: the cap then refuses it
    const ParseResult reread = parseSteps(written, OverflowPolicy::Refuse);
    FUZZ_CHECK(reread.ok);
    FUZZ_CHECK(reread.program == typed);
    FUZZ_CHECK(serializeSteps(reread.program) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ParseResult refusing = parseSteps(bytes, OverflowPolicy::Refuse);
    const ParseResult keeping = parseSteps(bytes, OverflowPolicy::KeepFirstRows);

    if (bytes.size() > kMaxStepFileBytes || bytes.contains('\0')) {
        checkRefused(refusing);
        checkRefused(keeping);
        return 0;
    }

    // Within the cap and without NUL, only the row count can refuse, and only under Refuse.
    const QByteArray body = withoutMark(bytes);
    const int fields = fieldCount(body);
    FUZZ_CHECK(keeping.ok && keeping.error.isEmpty());
    FUZZ_CHECK(keeping.program.byteOrderMark == (body.size() != bytes.size()));
    checkRowShapes(keeping.program);
    const QByteArray rowBytes = checkedRowBytes(keeping.program);
    FUZZ_CHECK(keeping.program.StepCount == std::min(fields, StepProgram::kCapacity));
    FUZZ_CHECK(keeping.droppedRows == std::max(0, fields - StepProgram::kCapacity));
    const QByteArray written = serializeSteps(keeping.program);
    if (fields > StepProgram::kCapacity) {
        checkRefused(refusing);
        // The first 101 rows, as they stood in the file.
        FUZZ_CHECK(body.startsWith(rowBytes));
        FUZZ_CHECK(bytes.startsWith(written));
    } else {
        FUZZ_CHECK(refusing.ok && refusing.error.isEmpty() && refusing.droppedRows == 0);
        FUZZ_CHECK(refusing.program == keeping.program);
        FUZZ_CHECK(rowBytes == body);
        // Byte for byte, whatever the encoding, line ends and mark.
        FUZZ_CHECK(written == bytes);
    }
    checkTextRoundTrip(keeping.program);
    return 0;
}
