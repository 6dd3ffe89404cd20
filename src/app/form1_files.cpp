// Program files: the auto-run file and the file menu.
#include "form1.h"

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
        if (load.droppedRows > 0)
            addLogLine(text::t(text::AutoRunTruncatedLog).arg(load.droppedRows));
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
    if (keepRefusedAutoRun_) {
        // The refused file may be the operator's only copy of a program: no save goes over it
        // until it is kept.
        const KeptCopy kept = keepRefusedFile(path);
        if (!kept.ok) {
            const QString reason = text::t(text::RefusedFileNotKept).arg(kept.error);
            return FileResult{false, text::t(text::StepFileWriteFailed).arg(QDir::toNativeSeparators(path), reason)};
        }
        if (!kept.copyPath.isEmpty())
            addLogLine(text::t(text::AutoRunKeptLog).arg(QDir::toNativeSeparators(kept.copyPath)));
        keepRefusedAutoRun_ = false;
    }
    const FileResult saved = saveAutoRunFile(path, program_);
    if (saved.ok)
        emit programSaved();
    return saved;
}

void Form1::mnuFileOpen_Click()
{
    HandlerScope running(*this);
    const auto path = services_.prompts->chooseFileToOpen(stepFileDialog(services_.autoRunPath, false));
    if (!path)
        return;
    const ParseResult read = readStepFile(*path, OverflowPolicy::Refuse);
    if (!read.ok) {
        services_.prompts->critical(text::t(text::ErrorTitle), read.error);
        return;
    }
    program_ = read.program;
    emit programChanged(true);
}

void Form1::mnuFileSave_Click()
{
    HandlerScope running(*this);
    const auto path = services_.prompts->chooseFileToSave(stepFileDialog(services_.autoRunPath, true));
    if (!path)
        return;
    const FileResult written = writeStepFile(*path, program_);
    if (!written.ok)
        services_.prompts->critical(text::t(text::ErrorTitle), written.error);
}

} // namespace kt540
