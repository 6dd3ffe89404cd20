#include "program_table_model.h"

#include "duration_text.h"
#include "motion_codes.h"
#include "replay_balance.h"
#include "texts.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <algorithm>
#include <iterator>

namespace kt540 {

namespace {

// Dark red on the window's background: a row the replay skips stands out without colour alone,
// its text says so too.
const QColor kNotPlayedColour(0x99, 0x00, 0x00);

} // namespace

ProgramTableModel::ProgramTableModel(const StepProgram &program, ChangeTime changeTime, QObject *parent)
    : QAbstractTableModel(parent), program_(program), changeTime_(std::move(changeTime)), shownRows_(rowCount())
{
}

void ProgramTableModel::reload()
{
    // Only a change in the number of rows resets the table: a reset would also close the cell
    // editor whose own change is being shown, and take the focus from the table with it.
    const int rows = rowCount();
    if (rows != shownRows_) {
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, ColumnCount - 1));
    }
}

int ProgramTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::clamp<int>(program_.StepCount, 0, StepProgram::kCapacity);
}

int ProgramTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ProgramTableModel::motionText(int row) const
{
    const QString &code = program_.Steps[row].code;
    if (const std::optional<QString> label = movingJointLabel(code))
        return *label;
    return text::t(text::EditorNotPlayed).arg(code);
}

QString ProgramTableModel::timeText(int row) const
{
    const Step &step = program_.Steps[row];
    if (!playbackLookup(step.code))
        return step.duration; // the replay never reads it
    if (!isPlayableDuration(step.duration))
        return text::t(text::EditorTimeNotPlayed).arg(step.duration);
    // The shortest text that reads back as the very number the replay waits; + 0.0 makes -0 a 0.
    const QString played = QLocale::c().toString(taughtMs(step.duration) + 0.0, 'f', QLocale::FloatingPointShortest);
    if (step.duration == played)
        return step.duration;
    const QString shown = text::t(text::EditorTimeAsPlayed).arg(step.duration, played);
    return step.duration.isEmpty() ? shown.trimmed() : shown; // "(0 ms)"
}

QVariant ProgramTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const Step &step = program_.Steps[row];
    const auto entry = playbackLookup(step.code);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == Time)
            return role == Qt::EditRole ? step.duration : timeText(row); // the edit starts from the text itself
        switch (index.column()) {
        case RowNumber:
            return row + 1;
        case Motion:
            return motionText(row);
        case Button:
            if (const std::optional<ArmButton> button = jogButtonOf(step.code))
                return text::t(text::EditorButtonShown[static_cast<int>(*button)]);
            return QString();
        case Code:
            return step.code;
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        // Each cell reads as its whole row, so moving through the table says what each row does.
        return text::t(text::EditorRowReading).arg(row + 1).arg(motionText(row), timeText(row));
    case Qt::ForegroundRole:
        return entry ? QVariant() : QBrush(kNotPlayedColour);
    case Qt::TextAlignmentRole:
        return index.column() == RowNumber || index.column() == Time
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    default:
        return {};
    }
}

QVariant ProgramTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const titles[] = {text::EditorColumnRow, text::EditorColumnMotion, text::EditorColumnButton,
                                         text::EditorColumnTime, text::EditorColumnCode};
    static_assert(std::size(titles) == ColumnCount);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return text::t(titles[section]);
}

Qt::ItemFlags ProgramTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == Time ? shown | Qt::ItemIsEditable : shown;
}

QModelIndex ProgramTableModel::buddy(const QModelIndex &index) const
{
    // F2 or typing on any cell of a row edits that row's time.
    return index.isValid() ? index.siblingAtColumn(Time) : index;
}

bool ProgramTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != Time)
        return false;
    return changeTime_(index.row(), value.toString());
}

} // namespace kt540
