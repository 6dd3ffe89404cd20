#pragma once

#include "step_program.h"

#include <QObject>
#include <QString>

namespace kt540 {

// Where the taught program's rows came from.
enum class ProgramOrigin {
    AutoRun,    // the auto-run file: read at start, or saved there since
    OpenedFile, // a file opened through the file menu, or saved under its name since
    Recording,  // begun by 記録開始: no file holds it yet, and it goes to the auto-run file
};

// The one taught program: its rows, where they came from and whether they differ from what that
// file holds. Every view of the program (the editor's title, its save, the exit's question) asks
// here, so none keeps its own idea of whether it is saved. No widgets here.
class ProgramDocument : public QObject {
    Q_OBJECT
public:
    explicit ProgramDocument(QString autoRunPath, QObject *parent = nullptr);

    // The rows, changed in place by the recorder and the editor; touched() tells of it.
    StepProgram &rows() { return rows_; }
    const StepProgram &rows() const { return rows_; }

    ProgramOrigin origin() const { return origin_; }
    // The file the rows are saved to: the one they came from; a recording's is the auto-run file.
    const QString &filePath() const { return origin_ == ProgramOrigin::OpenedFile ? path_ : autoRunPath_; }
    bool savesToAutoRun() const { return origin_ != ProgramOrigin::OpenedFile; }
    // The rows differ from what their file held when it was read or last saved; a recording has
    // nothing saved yet, so any row it holds counts.
    bool modified() const { return !(rows_ == fileRows_); }
    // Replacing the program now would lose rows no save has written. An emptied program loses
    // nothing its file does not still hold.
    bool hasUnsavedRows() const { return modified() && rows_.StepCount > 0; }
    // Which program it is, for the operator: the auto-run file's, its file's name, or a new recording.
    QString shownName() const;

    // The rows read from a file replace the program; an opened auto-run file is the auto-run program.
    void read(const QString &path, const StepProgram &rows);
    // 記録開始: an empty recording replaces the program.
    void beginRecording();
    // Rows no file holds replace the program, as a recording's would: saved, they go to the
    // auto-run file. Rows kept when the program last ended unsaved come back this way.
    void takeUnsaved(const StepProgram &rows);
    // The rows were written to the file at path: they are now that file's program.
    void savedTo(const QString &path);
    // The rows were changed in place (a recorded row, an edit, its undo).
    void touched();

signals:
    // A new program took the place of the old one: what showed the old one starts afresh.
    void replaced();
    // Whether the rows differ from their file, or which file that is, changed.
    void stateChanged();

private:
    void settle(ProgramOrigin origin, const QString &path);

    QString autoRunPath_;
    StepProgram rows_;
    StepProgram fileRows_; // what the file held, as rows
    ProgramOrigin origin_ = ProgramOrigin::AutoRun;
    QString path_;
    bool shownModified_ = false; // as last told by stateChanged
};

} // namespace kt540
