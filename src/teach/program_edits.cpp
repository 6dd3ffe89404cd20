#include "program_edits.h"

#include "motion_codes.h"
#include "texts.h"

#include <algorithm>
#include <vector>

namespace kt540 {

std::optional<QString> editedDurationText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    // Seven digits hold every allowed time with leading zeros to spare and cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 7)
        return std::nullopt;
    // A Japanese input method may give full-width digits; other scripts' digits are not times here.
    constexpr char16_t kFullWidthZero = u'\uFF10';
    int value = 0;
    for (const QChar c : trimmed) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - u'0';
        else if (c.unicode() >= kFullWidthZero && c.unicode() <= kFullWidthZero + 9)
            digit = c.unicode() - kFullWidthZero;
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > kMaxEditedStepMs)
        return std::nullopt;
    return QString::number(value);
}

namespace {

struct Rows {
    int first;
    int count;
};

} // namespace

// Every change replaces a range of rows by others and back; the kinds differ in which rows.
class ProgramEditCommand : public QUndoCommand {
public:
    // Rows first .. first + before.size() - 1 become `after`; the rows past them shift. Once done
    // the change is shown by the rows `done`, once undone by the rows `undone`.
    ProgramEditCommand(ProgramEdits &edits, const char *name, int first, std::vector<Step> before,
                       std::vector<Step> after, Rows done, Rows undone)
        : QUndoCommand(text::t(name)), edits_(edits), first_(first), before_(std::move(before)),
          after_(std::move(after)), done_(done), undone_(undone)
    {
    }

    void redo() override
    {
        replace(before_.size(), after_);
        emit edits_.edited(done_.first, done_.count);
    }
    void undo() override
    {
        replace(after_.size(), before_);
        emit edits_.edited(undone_.first, undone_.count);
    }

private:
    void replace(std::size_t oldCount, const std::vector<Step> &rows)
    {
        StepProgram &program = edits_.program_;
        const int count = program.StepCount;
        const int tailStart = first_ + static_cast<int>(oldCount);
        std::vector<Step> tail(program.Steps.begin() + tailStart, program.Steps.begin() + count);
        int row = first_;
        for (const Step &step : rows)
            program.Steps[row++] = step;
        for (Step &step : tail)
            program.Steps[row++] = std::move(step);
        // Rows given up become empty cells again, as when the program is emptied.
        if (row < count)
            std::fill(program.Steps.begin() + row, program.Steps.begin() + count, Step{});
        program.StepCount = static_cast<qint16>(row);
    }

    ProgramEdits &edits_;
    int first_;
    std::vector<Step> before_;
    std::vector<Step> after_;
    Rows done_;
    Rows undone_;
};

namespace {

// By default a change is shown by the rows it put in, and its undoing by the rows it took out.
EditRequest make(ProgramEdits &edits, const char *name, int first, std::vector<Step> before,
                 std::vector<Step> after, std::optional<Rows> done = {}, std::optional<Rows> undone = {})
{
    const Rows doneRows = done.value_or(Rows{first, static_cast<int>(after.size())});
    const Rows undoneRows = undone.value_or(Rows{first, static_cast<int>(before.size())});
    return {std::make_unique<ProgramEditCommand>(edits, name, first, std::move(before), std::move(after),
                                                 doneRows, undoneRows),
            {}};
}

EditRequest refused(const QString &reason)
{
    return {nullptr, reason};
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f')
           || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// What was typed, as a refusal quotes it: its start, on one line. A pasted page or a held-down
// key would otherwise fill the editor with the quote.
QString quotedEntry(const QString &typed)
{
    constexpr qsizetype kLongestQuote = 20; // the longest allowed time, with blanks, fits whole
    qsizetype end = std::find_if(typed.cbegin(), typed.cend(), isLineBreak) - typed.cbegin();
    if (end == typed.size() && end <= kLongestQuote)
        return typed;
    end = std::min(end, kLongestQuote);
    if (end > 0 && typed.at(end - 1).isHighSurrogate())
        --end; // half a character would show as a box
    return typed.left(end) + text::t(text::QuoteCut);
}

EditRequest refusedTime(const QString &typed)
{
    return refused(text::t(text::EditTimeRefused).arg(quotedEntry(typed)));
}

// A row made in the editor has no bytes of a file behind it: a save writes it as a recorded row.
Step asRecorded(const Step &step)
{
    return Step{step.code, step.duration};
}

} // namespace

ProgramEdits::ProgramEdits(StepProgram &program, QObject *parent) : QObject(parent), program_(program) {}

bool ProgramEdits::isRange(int first, int count) const
{
    return first >= 0 && count > 0 && first + count <= program_.StepCount;
}

EditRequest ProgramEdits::changeDuration(int row, const QString &typed)
{
    if (!isRange(row, 1))
        return {};
    const auto duration = editedDurationText(typed);
    if (!duration)
        return refusedTime(typed);
    const Step &old = program_.Steps[row];
    if (old.duration == *duration)
        return {};
    return make(*this, text::EditChangeTime, row, {old}, {Step{old.code, *duration}});
}

EditRequest ProgramEdits::deleteRows(int first, int count)
{
    if (!isRange(first, count))
        return {};
    return make(*this, text::EditDelete, first,
                {program_.Steps.begin() + first, program_.Steps.begin() + first + count}, {});
}

EditRequest ProgramEdits::insertPause(int row, const QString &typed)
{
    if (row < 0 || row > program_.StepCount)
        return {};
    const auto duration = editedDurationText(typed);
    if (!duration)
        return refusedTime(typed);
    if (program_.isFull())
        return refused(text::t(text::ProgramFull));
    return make(*this, text::EditInsertPause, row, {}, {Step{QLatin1String(kWaitMarker), *duration}});
}

EditRequest ProgramEdits::moveRows(int first, int count, int by)
{
    if (!isRange(first, count) || (by != -1 && by != 1))
        return {};
    // The rows and the one they pass, as they stand and as they will stand.
    const int start = by < 0 ? first - 1 : first;
    if (!isRange(start, count + 1))
        return {};
    std::vector<Step> before(program_.Steps.begin() + start, program_.Steps.begin() + start + count + 1);
    std::vector<Step> after = before;
    if (by < 0)
        std::rotate(after.begin(), after.begin() + 1, after.end());
    else
        std::rotate(after.begin(), after.end() - 1, after.end());
    // Moved rows keep the bytes they were read from: a save gives them back as they were.
    return make(*this, text::EditMove, start, std::move(before), std::move(after), Rows{first + by, count},
                Rows{first, count});
}

EditRequest ProgramEdits::duplicateRows(int first, int count)
{
    if (!isRange(first, count))
        return {};
    if (program_.StepCount + count > StepProgram::kCapacity)
        return refused(text::t(text::ProgramFull));
    std::vector<Step> copies;
    for (int row = first; row < first + count; ++row)
        copies.push_back(asRecorded(program_.Steps[row]));
    return make(*this, text::EditDuplicate, first + count, {}, std::move(copies), std::nullopt, Rows{first, count});
}

} // namespace kt540
