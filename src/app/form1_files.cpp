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

bool Form1::mayEmpty(const QString &path)
{
    // A click on 記録開始 by mistake, or every row deleted, must not wipe a file's program unasked.
    if (!engine_.saveWouldEmpty(path))
        return true;
    stopBeforeAsking();
    const QString question = isAutoRunFile(path) ? text::t(text::EmptyProgramQuestion)
                                                 : text::t(text::EmptyFileQuestion).arg(QDir::toNativeSeparators(path));
    return services_.prompts->askYesNo(text::t(text::ExitTitle), question);
}

bool Form1::mayReplaceProgram(const char *question, const QString &replacement)
{
    const ProgramDocument &document = engine_.document();
    if (!document.hasUnsavedRows())
        return true;
    stopBeforeAsking();
    const QString lost = document.origin() == ProgramOrigin::Recording
                             ? text::t(text::UnsavedRecording).arg(document.rows().StepCount)
                             : text::t(text::UnsavedChangesOf).arg(document.shownName());
    QString asked = text::t(question).arg(lost);
    if (!replacement.isEmpty())
        asked = asked.arg(replacement);
    return services_.prompts->askYesNo(text::t(text::ExitTitle), asked);
}

QString Form1::exitQuestion() const
{
    const ArmEngine::ExitSave save = engine_.exitSave();
    const QString question = text::t(text::ExitQuestion);
    if (save.path.isEmpty())
        return question;
    const QString autoRun = QDir::toNativeSeparators(services_.autoRunPath);
    if (save.otherFilesRows)
        return question + text::t(text::ExitWritesOtherFile)
                              .arg(QDir::toNativeSeparators(engine_.document().filePath()), autoRun);
    const QString target = isAutoRunFile(save.path) ? text::t(text::AutoRunFileNamed).arg(autoRun)
                                                    : QDir::toNativeSeparators(save.path);
    return question + text::t(text::ExitSavesTo).arg(target);
}

bool Form1::saveBeforeExit()
{
    const ArmEngine::ExitSave save = engine_.exitSave();
    if (save.path.isEmpty())
        return true;
    if (!mayEmpty(save.path))
        return true; // the operator keeps the file as it is and leaves
    const FileResult saved = engine_.saveProgramAs(save.path);
    // The taught program is not given up silently: the operator may stay and save it elsewhere.
    const char *exitAnyway = isAutoRunFile(save.path) ? text::ExitWithoutSaving : text::ExitWithoutSavingFile;
    return saved.ok || services_.prompts->askYesNo(text::t(text::ExitTitle), saved.error + text::t(exitAnyway));
}

bool Form1::isAutoRunFile(const QString &path) const
{
    return QFileInfo(path) == QFileInfo(services_.autoRunPath);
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
    if (!mayReplaceProgram(text::UnsavedLostByOpen, QDir::toNativeSeparators(*path)))
        return;
    addLogLine(text::t(text::FileOpenedLog).arg(QDir::toNativeSeparators(*path)).arg(read.program.StepCount));
    engine_.replaceProgram(read.program, *path);
}

void Form1::mnuFileSave_Click()
{
    HandlerScope running(*this);
    stopBeforeAsking();
    const auto path = services_.prompts->chooseFileToSave(stepFileDialog(services_.autoRunPath, true));
    if (!path)
        return;
    // Saved over the auto-run file, the program goes the auto-run way, with its copies; saved
    // anywhere, the program is that file's from now on.
    const FileResult written = engine_.saveProgramAs(*path);
    if (!written.ok)
        services_.prompts->critical(text::t(text::FileErrorTitle), written.error);
}

} // namespace kt540
