#pragma once

#include "program_document.h"
#include "program_edits.h"
#include "step_file.h"

#include <QMainWindow>
#include <QUndoStack>
#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace kt540 {

class Prompts;
class ProgramTableModel;

// What the editor needs of the main window: the program, and the main window's own replay and
// save, so that a row tried from here is played and saved exactly as the main window does it.
struct ProgramEditorHost {
    ProgramDocument *document = nullptr; // the program, where it came from, whether it is saved
    Prompts *prompts = nullptr;
    std::function<bool()> runGoingOn;
    std::function<void(int row)> playRow;    // plays the row once
    std::function<void(int row)> runFromRow; // runs from the row to the end
    std::function<void()> stopRun;           // cancels the run that plays, as the main window's Cancel
    std::function<void()> pauseOrResume;     // 中断, or 再開 while paused, as the program menu's item
    std::function<void()> nextRow;           // 次の行, as the program menu's item
    // Writes the program to its file; nothing when the operator chose to keep the file as it is.
    std::function<std::optional<FileResult>()> saveProgram;
    QString settingsPath; // where the window's size and place are kept; empty keeps nothing
};

// The program editor: the rows of the program in a table, changed by keyboard or buttons, each
// change undoable; saved and tried through the main window. One window, hidden when closed.
class ProgramEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit ProgramEditor(ProgramEditorHost host, QWidget *parent = nullptr);
    ~ProgramEditor() override;

    // Shows the window, or brings it to the front; the table takes the focus.
    void open();
    // The program differs from what its file holds: changes made here, or rows recorded.
    bool hasUnsavedEdits() const;
    // Under the table: room for panels that show more about the program.
    QVBoxLayout *belowTable() const { return belowTable_; }
    // For such a panel: the edits it follows, and the history its own edits join.
    ProgramEdits &edits() { return edits_; }
    QUndoStack &undoStack() { return undoStack_; }
    // What stops a run from here: its button, and the action that Esc and Alt+C reach.
    QAbstractButton *stopButton() const { return stopButton_; }
    QAction *stopAction() const { return stop_; }
    // 中断/再開 (F6) and 次の行 (F10), whose keys act at once during a row's wait.
    QAction *pauseAction() const { return pause_; }
    QAction *nextRowAction() const { return nextRow_; }

    // The main window's side.
    void programChangedOutside(bool replaced); // rows appended (false) or a new program (true)
    void programSaved();
    void runningChanged(bool running);
    void rowPlaying(int row);
    // The run may be paused (or is, and may go on), or waits for 次の行.
    void showRunHold(bool pausable, bool paused, bool awaitingNextRow);

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createTable();
    void createActions();
    void createButtons(QVBoxLayout *column);
    void placeOnFirstShow();
    void rememberPlace() const;

    bool changeTime(int row, const QString &typed);
    void deleteSelected();
    void insertPause();
    void moveSelected(int by);
    void duplicateSelected();
    void save();
    void playSelected();
    void runFromSelected();
    // Pushes a change, or shows why it was refused.
    bool apply(EditRequest request);

    struct Range {
        int first = -1;
        int count = 0;
    };
    Range selectedRows() const;
    void selectRows(int first, int count);
    void updateActions();
    void updateTitle();
    void showReason(const QString &reason);

    StepProgram &program() { return host_.document->rows(); }

    ProgramEditorHost host_;
    ProgramEdits edits_;
    QUndoStack undoStack_;
    bool running_ = false;
    bool pausable_ = false;
    bool awaitingNextRow_ = false;
    bool placed_ = false;
    ProgramTableModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QLabel *reason_ = nullptr;
    QVBoxLayout *belowTable_ = nullptr;
    QAction *deleteRows_ = nullptr;
    QAction *insertPause_ = nullptr;
    QAction *moveUp_ = nullptr;
    QAction *moveDown_ = nullptr;
    QAction *duplicate_ = nullptr;
    QAction *undo_ = nullptr;
    QAction *redo_ = nullptr;
    QAction *save_ = nullptr;
    QAction *playRow_ = nullptr;
    QAction *runFrom_ = nullptr;
    QAction *stop_ = nullptr;
    QAction *pause_ = nullptr;
    QAction *nextRow_ = nullptr;
    QAbstractButton *stopButton_ = nullptr;
};

} // namespace kt540
