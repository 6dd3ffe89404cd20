#pragma once

// The program editor's changes to a StepProgram, each one an undoable command. No widgets
// here: the editor window pushes the commands on its undo stack, and tests drive them directly.

#include "step_program.h"

#include <QObject>
#include <QString>
#include <QUndoCommand>
#include <memory>
#include <optional>

namespace kt540 {

// The longest time a row may be given by hand: ten minutes.
inline constexpr int kMaxEditedStepMs = 600000;

// A typed time as the row's duration text: a whole number of ms from 0 to kMaxEditedStepMs,
// blanks around it and full-width digits allowed, written back in ASCII digits without leading
// zeros. Nothing for anything else.
std::optional<QString> editedDurationText(const QString &typed);

// A change asked for: the command that makes it (not yet done: push it to do it), or the reason,
// for the operator, why it is refused. Neither when there is nothing to do (no such rows, a move
// past the first or last row).
struct EditRequest {
    std::unique_ptr<QUndoCommand> command;
    QString refusal;
};

// Makes the changes to one program. Rows are counted from 0; a range is its first row and count.
class ProgramEdits : public QObject {
    Q_OBJECT
public:
    explicit ProgramEdits(StepProgram &program, QObject *parent = nullptr);

    const StepProgram &program() const { return program_; }

    // The row gets the typed time; it is then written to a file as a recorded row is.
    EditRequest changeDuration(int row, const QString &typed);
    EditRequest deleteRows(int first, int count);
    // A pause row of the typed time goes in before `row`; at the end when row is StepCount.
    EditRequest insertPause(int row, const QString &typed);
    // The rows move one place up (by -1) or down (by +1), the row they pass taking their old place.
    EditRequest moveRows(int first, int count, int by);
    // Copies of the rows go in right after them.
    EditRequest duplicateRows(int first, int count);

signals:
    // A change was done or undone; these rows show it (count 0: the change left no row there).
    void edited(int first, int count);

private:
    friend class ProgramEditCommand;
    bool isRange(int first, int count) const;

    StepProgram &program_;
};

} // namespace kt540
