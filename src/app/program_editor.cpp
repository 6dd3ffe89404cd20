#include "program_editor.h"

#include "placement.h"
#include "program_table_model.h"
#include "side_by_side.h"
#include "prompts.h"
#include "texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kt540 {

namespace {

const QString kGeometryKey = QStringLiteral("editor/geometry");
// Tall enough for the table and the balance panel under it; it fits a 1366 x 768 screen.
constexpr QSize kFirstSize(620, 620);

// Home and End go to the first and last row; the table's own keys go to the first and last column.
class StepTableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const int rows = model() ? model()->rowCount() : 0;
        const int column = std::max(currentIndex().column(), 0);
        if (rows > 0 && action == MoveHome)
            return model()->index(0, column);
        if (rows > 0 && action == MoveEnd)
            return model()->index(rows - 1, column);
        return QTableView::moveCursor(action, modifiers);
    }
};

QString withoutAccessKey(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// A button that does what its action does, and is enabled and named as it is.
QPushButton *buttonFor(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    auto mirror = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
        QString tip = withoutAccessKey(action->text());
        if (!action->shortcut().isEmpty())
            tip += QStringLiteral(" (%1)").arg(action->shortcut().toString(QKeySequence::NativeText));
        button->setToolTip(tip);
    };
    QObject::connect(action, &QAction::changed, button, mirror);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    mirror();
    return button;
}

} // namespace

ProgramEditor::ProgramEditor(ProgramEditorHost host, QWidget *parent)
    : QMainWindow(parent, Qt::Window), host_(std::move(host)), edits_(host_.document->rows())
{
    setObjectName(QStringLiteral("ProgramEditor"));
    createTable();
    createActions();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->addWidget(table_, 1);
    reason_ = new QLabel(central);
    reason_->setObjectName(QStringLiteral("reason"));
    reason_->setWordWrap(true);
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(reason_);
    belowTable_ = new QVBoxLayout;
    belowTable_->setObjectName(QStringLiteral("belowTable"));
    column->addLayout(belowTable_);
    createButtons(column);
    setCentralWidget(central);

    connect(&edits_, &ProgramEdits::edited, this, [this](int first, int count) {
        model_->reload();
        selectRows(first, count);
        host_.document->touched();
    });
    // The title and 保存 follow the program: whether it differs from its file, and which file.
    connect(host_.document, &ProgramDocument::stateChanged, this, [this] {
        updateTitle();
        updateActions();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ProgramEditor::updateActions);
    connect(model_, &QAbstractItemModel::modelReset, this, &ProgramEditor::updateActions);
    running_ = host_.runGoingOn && host_.runGoingOn();
    updateTitle();
    updateActions();
}

ProgramEditor::~ProgramEditor() = default;

void ProgramEditor::createTable()
{
    model_ = new ProgramTableModel(
        program(), [this](int row, const QString &typed) { return changeTime(row, typed); }, this);
    table_ = new StepTableView(this);
    table_->setObjectName(QStringLiteral("steps"));
    table_->setAccessibleName(text::t(text::EditorTableName));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::DoubleClicked);
    table_->setTabKeyNavigation(false); // Tab leaves the table for the buttons
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(ProgramTableModel::Motion, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(ProgramTableModel::RowNumber, QHeaderView::ResizeToContents);
}

void ProgramEditor::createActions()
{
    auto action = [this](const char *caption, const char *name, const QKeySequence &keys, auto handler) {
        auto *made = new QAction(text::t(caption), this);
        made->setObjectName(QLatin1String(name));
        made->setShortcut(keys);
        connect(made, &QAction::triggered, this, handler);
        return made;
    };
    deleteRows_ = action(text::EditorDelete, "deleteRows", QKeySequence::Delete, &ProgramEditor::deleteSelected);
    insertPause_ = action(text::EditorInsertPause, "insertPause", QKeySequence(Qt::Key_Insert),
                          &ProgramEditor::insertPause);
    moveUp_ = action(text::EditorMoveUp, "moveUp", QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveSelected(-1); });
    moveDown_ = action(text::EditorMoveDown, "moveDown", QKeySequence(Qt::CTRL | Qt::Key_Down),
                       [this] { moveSelected(1); });
    duplicate_ = action(text::EditorDuplicate, "duplicate", QKeySequence(Qt::CTRL | Qt::Key_D),
                        &ProgramEditor::duplicateSelected);
    save_ = action(text::EditorSave, "save", QKeySequence(Qt::CTRL | Qt::Key_S), &ProgramEditor::save);
    playRow_ = action(text::EditorPlayRow, "playRow", QKeySequence(), &ProgramEditor::playSelected);
    runFrom_ = action(text::EditorRunFromRow, "runFrom", QKeySequence(), &ProgramEditor::runFromSelected);
    // The run tried from here stops from here: the editor may cover the main window's Cancel.
    stop_ = action(text::Cancel, "stopRun", QKeySequence(Qt::Key_Escape), [this] {
        if (running_ && host_.stopRun)
            host_.stopRun();
    });
    // As the program menu's items, from here too.
    pause_ = action(text::EditorPause, "pauseRun", QKeySequence(Qt::Key_F6), [this] {
        if (running_ && host_.pauseOrResume)
            host_.pauseOrResume();
    });
    nextRow_ = action(text::NextRowItem, "nextRow", QKeySequence(Qt::Key_F10), [this] {
        if (running_ && host_.nextRow)
            host_.nextRow();
    });

    // The stack names the change to be undone or redone after these words.
    undo_ = undoStack_.createUndoAction(this, text::t(text::EditorUndo));
    undo_->setObjectName(QStringLiteral("undo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = undoStack_.createRedoAction(this, text::t(text::EditorRedo));
    redo_->setObjectName(QStringLiteral("redo"));
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(undo_, &QAction::triggered, this, [this] { showReason({}); });
    connect(redo_, &QAction::triggered, this, [this] { showReason({}); });

    QMenu *edit = menuBar()->addMenu(text::t(text::EditorEditMenu));
    edit->setObjectName(QStringLiteral("edit"));
    edit->addActions({undo_, redo_});
    edit->addSeparator();
    edit->addActions({deleteRows_, insertPause_, moveUp_, moveDown_, duplicate_});
    edit->addSeparator();
    edit->addActions({save_, playRow_, runFrom_, stop_, pause_, nextRow_});
}

void ProgramEditor::createButtons(QVBoxLayout *column)
{
    QWidget *central = column->parentWidget();
    // The edits, the history and the save, then the run's own controls.
    for (const auto &row : {std::initializer_list<QAction *>{deleteRows_, insertPause_, moveUp_, moveDown_, duplicate_},
                            std::initializer_list<QAction *>{undo_, redo_, save_},
                            std::initializer_list<QAction *>{playRow_, runFrom_, stop_, nextRow_}}) {
        auto *line = new QHBoxLayout;
        for (QAction *action : row) {
            QPushButton *button = buttonFor(action, central);
            if (action == stop_)
                stopButton_ = button;
            line->addWidget(button);
        }
        line->addStretch();
        column->addLayout(line);
    }
}

void ProgramEditor::open()
{
    placeOnFirstShow();
    show();
    raise();
    activateWindow();
    table_->setFocus();
    if (!table_->selectionModel()->hasSelection() && model_->rowCount() > 0)
        selectRows(0, 1);
}

void ProgramEditor::placeOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    bool restored = false;
    if (!host_.settingsPath.isEmpty()) {
        const QSettings settings(host_.settingsPath, QSettings::IniFormat);
        restored = restoreGeometry(settings.value(kGeometryKey).toByteArray());
    }
    if (!restored) {
        resize(kFirstSize);
        // Beside the main window, whose log and buttons the operator watches while editing; it
        // moves over when that makes room.
        if (QWidget *main = parentWidget()) {
            const SideBySide places = placeBesideWindow(main, kFirstSize);
            moveFrameTo(main, places.main);
            move(places.second);
        }
    }
    // The place may have been remembered on a larger screen; a smaller one may not hold the first size.
    keepOnScreen(this);
}

void ProgramEditor::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        rememberPlace();
    QMainWindow::hideEvent(event);
}

void ProgramEditor::closeEvent(QCloseEvent *event)
{
    // Closing the window that started a row must not leave the row playing unseen.
    if (running_ && host_.stopRun)
        host_.stopRun();
    QMainWindow::closeEvent(event);
}

void ProgramEditor::rememberPlace() const
{
    if (host_.settingsPath.isEmpty())
        return;
    QSettings settings(host_.settingsPath, QSettings::IniFormat);
    settings.setValue(kGeometryKey, saveGeometry());
}

bool ProgramEditor::hasUnsavedEdits() const
{
    return host_.document->modified();
}

void ProgramEditor::programChangedOutside(bool replaced)
{
    // Undo works on rows where this window left them; after a change from outside it would not.
    const Range kept = selectedRows();
    // What was said of the program before (saved, a refused time) is no longer true of it.
    if (!running_)
        showReason({});
    undoStack_.clear();
    model_->reload();
    const int rows = model_->rowCount();
    if (replaced || kept.first < 0)
        selectRows(rows > 0 ? 0 : -1, rows > 0 ? 1 : 0);
    else
        selectRows(kept.first, kept.count);
    // A recorded row is shown as it comes in.
    if (!replaced && rows > 0)
        table_->scrollToBottom();
    updateTitle();
}

void ProgramEditor::programSaved()
{
    undoStack_.setClean();
    updateTitle();
    updateActions();
}

void ProgramEditor::runningChanged(bool running)
{
    running_ = running;
    // A run reads the rows as it goes: it must never see one half changed.
    table_->setEnabled(!running);
    if (running)
        showReason(text::t(text::EditorRunning));
    else if (reason_->text() == text::t(text::EditorRunning))
        showReason({});
    updateActions();
}

void ProgramEditor::rowPlaying(int row)
{
    selectRows(row, 1);
}

void ProgramEditor::showRunHold(bool pausable, bool paused, bool awaitingNextRow)
{
    pausable_ = pausable;
    awaitingNextRow_ = awaitingNextRow;
    pause_->setText(text::t(paused ? text::EditorResume : text::EditorPause));
    updateActions();
}

bool ProgramEditor::changeTime(int row, const QString &typed)
{
    return apply(edits_.changeDuration(row, typed));
}

void ProgramEditor::deleteSelected()
{
    const Range rows = selectedRows();
    apply(edits_.deleteRows(rows.first, rows.count));
}

void ProgramEditor::insertPause()
{
    const Range rows = selectedRows();
    const int at = rows.first < 0 ? model_->rowCount() : rows.first;
    if (program().isFull()) {
        showReason(text::t(text::ProgramFull)); // refused before its time is asked for nothing
        return;
    }
    const auto typed = host_.prompts->askText(text::t(text::EditorPauseTimeTitle), text::t(text::EditorPauseTimeLabel),
                                              text::t(text::EditorPauseTimeSuggestion));
    if (typed)
        apply(edits_.insertPause(at, *typed));
    table_->setFocus();
}

void ProgramEditor::moveSelected(int by)
{
    const Range rows = selectedRows();
    apply(edits_.moveRows(rows.first, rows.count, by));
}

void ProgramEditor::duplicateSelected()
{
    const Range rows = selectedRows();
    apply(edits_.duplicateRows(rows.first, rows.count));
}

bool ProgramEditor::apply(EditRequest request)
{
    if (running_)
        return false;
    showReason(request.refusal);
    if (!request.command)
        return false;
    undoStack_.push(request.command.release());
    return true;
}

void ProgramEditor::save()
{
    if (!host_.document->modified())
        return; // nothing a save would write: the shortcut does nothing, as the button
    const std::optional<FileResult> saved = host_.saveProgram();
    if (!saved)
        return; // the operator kept the file as it was
    if (!saved->ok) {
        host_.prompts->critical(text::t(text::ErrorTitle), saved->error);
        return;
    }
    const ProgramDocument &document = *host_.document;
    showReason(document.origin() == ProgramOrigin::AutoRun
                   ? text::t(text::EditorSaved)
                   : text::t(text::EditorSavedTo).arg(QDir::toNativeSeparators(document.filePath())));
}

void ProgramEditor::playSelected()
{
    if (const Range rows = selectedRows(); rows.first >= 0 && !running_)
        host_.playRow(rows.first);
}

void ProgramEditor::runFromSelected()
{
    if (const Range rows = selectedRows(); rows.first >= 0 && !running_)
        host_.runFromRow(rows.first);
}

ProgramEditor::Range ProgramEditor::selectedRows() const
{
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return {};
    int first = selected.first().row();
    int last = first;
    for (const QModelIndex &index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    return {first, last - first + 1};
}

void ProgramEditor::selectRows(int first, int count)
{
    QItemSelectionModel *selection = table_->selectionModel();
    const int rows = model_->rowCount();
    if (rows == 0 || first < 0) {
        selection->clear();
        updateActions();
        return;
    }
    // A change that left no row where it was shows the row that took its place, or the last one.
    first = std::min(first, rows - 1);
    const int last = std::min(first + std::max(count, 1), rows) - 1;
    const QModelIndex current = model_->index(first, std::max(table_->currentIndex().column(), 0));
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(model_->index(first, 0), model_->index(last, ProgramTableModel::ColumnCount - 1)),
                      QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(current);
    updateActions();
}

void ProgramEditor::updateActions()
{
    const Range rows = selectedRows();
    const bool rowChosen = rows.first >= 0;
    const bool editable = !running_;
    deleteRows_->setEnabled(editable && rowChosen);
    insertPause_->setEnabled(editable);
    moveUp_->setEnabled(editable && rowChosen && rows.first > 0);
    moveDown_->setEnabled(editable && rowChosen && rows.first + rows.count < model_->rowCount());
    duplicate_->setEnabled(editable && rowChosen);
    playRow_->setEnabled(editable && rowChosen);
    runFrom_->setEnabled(editable && rowChosen);
    // Only when the program differs from what its file holds: there is something to write.
    save_->setEnabled(editable && host_.document->modified());
    stop_->setEnabled(running_);
    pause_->setEnabled(running_ && pausable_);
    nextRow_->setEnabled(running_ && awaitingNextRow_);
    // The stack enables these by what it holds; a run keeps them off.
    undo_->setEnabled(editable && undoStack_.canUndo());
    redo_->setEnabled(editable && undoStack_.canRedo());
}

void ProgramEditor::updateTitle()
{
    const QString title = text::t(text::EditorTitleOf).arg(host_.document->shownName());
    setWindowTitle(hasUnsavedEdits() ? title + QLatin1Char('*') : title);
}

void ProgramEditor::showReason(const QString &reason)
{
    reason_->setText(reason);
}

} // namespace kt540
