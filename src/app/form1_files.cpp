// Program files: the auto-run file and the file menu.
#include "form1.h"

#include "prompts.h"
#include "recovery_file.h"
#include "step_file.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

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

bool Form1::mayReplaceProgram(const char *question, const char *notDone, const QString &opening)
{
    const ProgramDocument &document = engine_.document();
    if (!document.hasUnsavedRows())
        return true;
    stopBeforeAsking();
    const QString lost = document.origin() == ProgramOrigin::Recording
                             ? text::t(text::UnsavedRecording).arg(document.rows().StepCount)
                             : text::t(text::UnsavedChangesOf).arg(document.shownName());
    const QString savedTo = fileNamed(document.filePath());
    // One pass over the placeholders: a file name with a % in it is shown as it is.
    const QString asked = opening.isEmpty() ? text::t(question).arg(lost, savedTo)
                                            : text::t(question).arg(lost, opening, savedTo);
    switch (services_.prompts->askBeforeLoss(text::t(text::ExitTitle), asked)) {
    case LossAnswer::Save:
        return saveBeforeGoingOn(document.filePath(), notDone);
    case LossAnswer::Discard:
        return true;
    case LossAnswer::Cancel:
        break;
    }
    return false;
}

bool Form1::saveBeforeGoingOn(const QString &path, const char *notDone)
{
    const FileResult saved = engine_.saveProgramAs(path);
    if (saved.ok)
        return true;
    // The rows are still the program: the operator may save them elsewhere, or not at all.
    services_.prompts->critical(text::t(text::FileErrorTitle), saved.error + text::t(notDone));
    return false;
}

QString Form1::exitQuestion(const ArmEngine::ExitSave &save) const
{
    const QString question = text::t(text::ExitQuestion);
    if (save.path.isEmpty())
        return question;
    // An empty recording, or every row deleted: the one question says what each answer does.
    if (engine_.saveWouldEmpty(save.path)) {
        const char *empties = isAutoRunFile(save.path) ? text::ExitEmptiesAutoRun : text::ExitEmptiesFile;
        return question + text::t(empties).arg(QDir::toNativeSeparators(save.path));
    }
    if (save.otherFilesRows)
        return question + text::t(text::ExitWritesOtherFile)
                              .arg(QDir::toNativeSeparators(engine_.document().filePath()),
                                   QDir::toNativeSeparators(services_.autoRunPath));
    return question + text::t(text::ExitSavesTo).arg(fileNamed(save.path));
}

bool Form1::confirmExit()
{
    // A run is cancelled, not paused: after キャンセル the window stands idle.
    stopBeforeAsking();
    const ArmEngine::ExitSave save = engine_.exitSave();
    LossAnswer answer = LossAnswer::Discard;
    if (save.path.isEmpty()) {
        if (!services_.prompts->askYesNo(text::t(text::ExitTitle), exitQuestion(save)))
            return false;
    } else {
        answer = services_.prompts->askBeforeLoss(text::t(text::ExitTitle), exitQuestion(save));
        if (answer == LossAnswer::Cancel)
            return false;
    }
    // The arm first: writing the file takes a moment in which no joint may still be moving.
    stopEveryJoint();
    return answer == LossAnswer::Discard || saveBeforeGoingOn(save.path, text::ExitNotDone);
}

bool Form1::isAutoRunFile(const QString &path) const
{
    return QFileInfo(path) == QFileInfo(services_.autoRunPath);
}

QString Form1::fileNamed(const QString &path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    return isAutoRunFile(path) ? text::t(text::AutoRunFileNamed).arg(shown) : shown;
}

void Form1::mnuFileOpen_Click()
{
    HandlerScope running(*this);
    stopBeforeAsking();
    const auto path = services_.prompts->chooseFileToOpen(stepFileDialog(services_.autoRunPath, false));
    if (!path)
        return;
    const auto readChosen = [this, &path] {
        ParseResult read = readStepFile(*path, OverflowPolicy::Refuse);
        if (!read.ok)
            services_.prompts->critical(text::t(text::FileErrorTitle), read.error);
        return read;
    };
    // A file that cannot be opened is told before anything is asked.
    ParseResult read = readChosen();
    if (!read.ok)
        return;
    if (engine_.document().hasUnsavedRows()) {
        if (!mayReplaceProgram(text::UnsavedLostByOpen, text::OpenNotDone, QDir::toNativeSeparators(*path)))
            return;
        // 保存 may have written the very file chosen: what opens is what it holds now.
        read = readChosen();
        if (!read.ok)
            return;
    }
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

void Form1::keepUnsavedRows()
{
    const ProgramDocument &document = engine_.document();
    if (!document.hasUnsavedRows())
        return;
    const QString opened = document.origin() == ProgramOrigin::OpenedFile ? document.filePath() : QString();
    const FileResult kept = writeRecoveryFile(services_.autoRunPath, opened, document.rows());
    // The window goes with the signal: whoever started the program from a terminal may read this.
    if (!kept.ok)
        qWarning("%s", qUtf8Printable(text::t(text::RecoveryNotKept).arg(kept.error)));
}

void Form1::offerKeptRows()
{
    const RecoveryRead kept = readRecoveryFile(services_.autoRunPath);
    if (!kept.present)
        return;
    const QString path = recoveryFilePath(services_.autoRunPath);
    const QString shown = QDir::toNativeSeparators(path);
    if (!kept.read.ok) {
        // Left where it is: the operator may still want what it holds.
        addLogLine(text::t(text::RecoveryUnreadableLog).arg(shown, kept.read.error));
        return;
    }
    const StepProgram rows = kept.read.program;
    const auto settle = [form = QPointer<Form1>(this), rows, path](bool take) {
        if (!form)
            return;
        if (take) {
            form->engine_.takeUnsavedProgram(rows);
            form->addLogLine(text::t(text::RecoveryTakenLog).arg(rows.StepCount));
        } else {
            form->addLogLine(text::t(text::RecoveryRefusedLog));
        }
        if (!QFile::remove(path))
            form->addLogLine(text::t(text::RecoveryNotRemovedLog).arg(QDir::toNativeSeparators(path)));
    };
    if (rows.StepCount == 0) {
        QFile::remove(path); // nothing to offer
        return;
    }
    services_.prompts->askYesNoLater(text::t(text::ExitTitle),
                                     text::t(text::RecoveryQuestion).arg(QString::number(rows.StepCount), shown),
                                     settle);
}

} // namespace kt540
