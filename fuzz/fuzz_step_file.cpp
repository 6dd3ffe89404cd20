// Fuzzes the step-file reader with any bytes, under both overflow policies, and checks the
// reading rules of docs/step-file-format.md as properties rather than single examples:
// - a refused read leaves nothing half-read; a refusal happens only for the listed reasons;
// - every field is one row, split after its fifth character, and no character is lost or made up;
// - the two policies agree wherever they should;
// - whatever was read comes back the same after being written and read again.

#include "fuzz_check.h"
#include "step_file.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kt540;

namespace {

constexpr int kCodeLength = 5;

bool isFieldEnd(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The reader's decoding rule: UTF-8 when the whole file is valid UTF-8 (a leading byte-order
// mark skipped), otherwise every byte one Latin-1 character.
QString decodedText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Fields as the rules count them: each comma, CR LF, lone CR or lone LF ends one, and text after
// the last of them is one more.
int fieldCount(const QString &text)
{
    int fields = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isFieldEnd(text.at(i)))
            continue;
        ++fields;
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    if (!text.isEmpty() && !isFieldEnd(text.back()))
        ++fields;
    return fields;
}

QString withoutFieldEnds(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!isFieldEnd(c))
            kept += c;
    }
    return kept;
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

QString joinedRows(const StepProgram &program)
{
    QString joined;
    for (int row = 0; row < program.StepCount; ++row)
        joined += program.Steps[row].code + program.Steps[row].duration;
    return joined;
}

// A program that was read holds no field ends and no short code with a duration, so writing
// it and reading it back must give the very same rows, and writing those the same bytes.
void checkRoundTrip(const StepProgram &program)
{
    const QByteArray written = serializeSteps(program);
    if (written.size() > kMaxStepFileBytes)
        return; // re-encoding Latin-1 as UTF-8 can double the size: the cap then refuses it
    const ParseResult reread = parseSteps(written, OverflowPolicy::Refuse);
    FUZZ_CHECK(reread.ok);
    FUZZ_CHECK(reread.program == program);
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
    const QString text = decodedText(bytes);
    const int fields = fieldCount(text);
    FUZZ_CHECK(keeping.ok && keeping.error.isEmpty());
    checkRowShapes(keeping.program);
    FUZZ_CHECK(keeping.program.StepCount == std::min(fields, StepProgram::kCapacity));
    FUZZ_CHECK(keeping.droppedRows == std::max(0, fields - StepProgram::kCapacity));
    if (fields > StepProgram::kCapacity) {
        checkRefused(refusing);
    } else {
        FUZZ_CHECK(refusing.ok && refusing.error.isEmpty() && refusing.droppedRows == 0);
        FUZZ_CHECK(refusing.program == keeping.program);
        // Every character of the text is in a row, in order; only the field ends are gone.
        FUZZ_CHECK(joinedRows(keeping.program) == withoutFieldEnds(text));
    }
    checkRoundTrip(keeping.program);
    return 0;
}
