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
    engine_.loadAutoRunFile();
}

FileResult Form1::SaveAutoRunFile()
{
    return engine_.saveAutoRunFile();
}

bool Form1::mayEmptyAutoRun()
{
    // A click on 記録開始 by mistake must not wipe the taught program unasked.
    if (!engine_.saveWouldEmptyAutoRun())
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
    engine_.replaceProgram(read.program);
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
    const FileResult written = autoRun ? SaveAutoRunFile() : writeStepFile(*path, engine_.program());
    if (!written.ok)
        services_.prompts->critical(text::t(text::FileErrorTitle), written.error);
}

} // namespace kt540
