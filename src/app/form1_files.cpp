// Program files: the auto-run file and the file menu.
#include "form1.h"

#include "auto_run_backup.h"
#include "playable_rows.h"
#include "prompts.h"
#include "step_file.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>

namespace kt540 {

namespace {

FileDialogRequest stepFileDialog(const QString &autoRunPath, bool saving)
{
    FileDialogRequest request;
    // Both dialogs open in the auto-run file's folder, listing its text files.
    request.folder = QFileInfo(autoRunPath).absolutePath();
    request.filters = {text::t(text::FilterAllFiles), text::t(text::FilterTextFiles)};
    request.selectedFilter = 1; // text files
    request.confirmOverwrite = saving;
    return request;
}

} // namespace

void Form1::LoadAutoRunFile()
{
    const AutoRunLoad load = loadAutoRunFile(services_.autoRunPath);
    switch (load.kind) {
    case AutoRunLoad::Loaded:
        program_ = load.program;
        if (load.droppedRows > 0) {
            addLogLine(text::t(text::AutoRunTruncatedLog).arg(load.droppedRows));
            // The rows left out are still in the file: the first save must not drop them unseen.
            keepOverlongAutoRun_ = true;
        }
        tellRowsSetAside();
        break;
    case AutoRunLoad::CreatedEmpty:
        break;
    case AutoRunLoad::Refused:
        keepRefusedAutoRun_ = true;
        [[fallthrough]];
    case AutoRunLoad::Failed:
        addLogLine(text::t(text::AutoRunLoadFailedLog).arg(load.error));
        break;
    }
}

FileResult Form1::SaveAutoRunFile()
{
    const QString &path = services_.autoRunPath;
    if (keepRefusedAutoRun_ || keepOverlongAutoRun_) {
        // The refused or over-long file may be the operator's only copy of a program: no save
        // goes over it until it is kept.
        const KeptCopy kept = keepRefusedFile(path);
        if (!kept.ok) {
            const QString reason = text::t(text::RefusedFileNotKept).arg(kept.error);
            return FileResult{false, text::t(text::StepFileWriteFailed).arg(QDir::toNativeSeparators(path), reason)};
        }
        const char *keptLog = keepRefusedAutoRun_ ? text::AutoRunKeptLog : text::AutoRunOverlongKeptLog;
        if (!kept.copyPath.isEmpty())
            addLogLine(text::t(keptLog).arg(QDir::toNativeSeparators(kept.copyPath)));
        keepRefusedAutoRun_ = false;
        keepOverlongAutoRun_ = false;
    }
    const FileResult saved = saveAutoRunFile(path, program_);
    if (!saved.notice.isEmpty())
        addLogLine(saved.notice);
    if (saved.ok)
        emit programSaved();
    return saved;
}

bool Form1::mayEmptyAutoRun()
{
    // A click on 記録開始 by mistake must not wipe the taught program unasked.
    if (program_.StepCount > 0 || !fileHoldsSomething(services_.autoRunPath))
        return true;
    stopBeforeAsking();
    return services_.prompts->askYesNo(text::t(text::ExitTitle), text::t(text::EmptyProgramQuestion));
}

bool Form1::saveRecordingBeforeExit()
{
    if (!mayEmptyAutoRun())
        return true; // the operator keeps the file as it is and leaves
    const FileResult saved = SaveAutoRunFile();
    // The taught program is not given up silently: the operator may stay and save it elsewhere.
    return saved.ok
           || services_.prompts->askYesNo(text::t(text::ExitTitle), saved.error + text::t(text::ExitWithoutSaving));
}

void Form1::mnuFileOpen_Click()
{
    HandlerScope running(*this);
    stopBeforeAsking();
    const auto path = services_.prompts->chooseFileToOpen(stepFileDialog(services_.autoRunPath, false));
    if (!path)
        return;
    const ParseResult read = readStepFile(*path, OverflowPolicy::Refuse);
    if (!read.ok) {
        services_.prompts->critical(text::t(text::FileErrorTitle), read.error);
        return;
    }
    program_ = read.program;
    emit programChanged(true);
    tellRowsSetAside();
}

void Form1::tellRowsSetAside()
{
    const QList<int> rows = rowsSetAsideForTime(program_);
    if (rows.isEmpty())
        return;
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    addLogLine(text::t(text::RowsSetAsideLog).arg(numbers.join(text::t(text::RowListSeparator))));
}

void Form1::mnuFileSave_Click()
{
    HandlerScope running(*this);
    stopBeforeAsking();
    const auto path = services_.prompts->chooseFileToSave(stepFileDialog(services_.autoRunPath, true));
    if (!path)
        return;
    // Saved over the auto-run file, the program goes the auto-run way, with its copies.
    const bool autoRun = QFileInfo(*path) == QFileInfo(services_.autoRunPath);
    const FileResult written = autoRun ? SaveAutoRunFile() : writeStepFile(*path, program_);
    if (!written.ok)
        services_.prompts->critical(text::t(text::FileErrorTitle), written.error);
}

} // namespace kt540
