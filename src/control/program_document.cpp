/*
 * Keeps the taught program's rows beside a copy of what its file held, and modified() compares the
 * two. read, savedTo and takeUnsaved reset or clear that copy. touched() emits stateChanged only
 * when that answer changes. The calls that replace the program emit stateChanged, then replaced;
 * savedTo keeps the rows and emits stateChanged only.
 */
#include "program_document.h"

#include "texts.h"

#include <QFileInfo>

namespace kt540 {

ProgramDocument::ProgramDocument(QString autoRunPath, QObject *parent)
    : QObject(parent), autoRunPath_(std::move(autoRunPath))
{
}

QString ProgramDocument::shownName() const
{
    switch (origin_) {
    case ProgramOrigin::AutoRun:
        return text::t(text::ProgramNameAutoRun);
    case ProgramOrigin::OpenedFile:
        return QFileInfo(path_).fileName();
    case ProgramOrigin::Recording:
        break;
    }
    // Reached for a recording, and for any value the cases above do not list.
    return text::t(text::ProgramNameRecording);
}

void ProgramDocument::read(const QString &path, const StepProgram &rows)
{
    rows_ = rows;
    // QFileInfo equality compares the files' paths, not the strings, so a relative and an absolute
    // path to the auto-run file both match.
    const bool autoRun = QFileInfo(path) == QFileInfo(autoRunPath_);
    settle(autoRun ? ProgramOrigin::AutoRun : ProgramOrigin::OpenedFile, path);
    emit replaced();
}

void ProgramDocument::beginRecording()
{
    rows_.clear();
    fileRows_.clear();
    origin_ = ProgramOrigin::Recording;
    path_.clear();
    shownModified_ = false;
    emit stateChanged();
    emit replaced();
}

void ProgramDocument::takeUnsaved(const StepProgram &rows)
{
    rows_ = rows;
    fileRows_.clear();
    origin_ = ProgramOrigin::Recording;
    path_.clear();
    // Taken from modified() rather than set false: rows that differ from the emptied file copy
    // show as unsaved at once.
    shownModified_ = modified();
    emit stateChanged();
    emit replaced();
}

void ProgramDocument::savedTo(const QString &path)
{
    const bool autoRun = QFileInfo(path) == QFileInfo(autoRunPath_);
    settle(autoRun ? ProgramOrigin::AutoRun : ProgramOrigin::OpenedFile, path);
}

void ProgramDocument::settle(ProgramOrigin origin, const QString &path)
{
    fileRows_ = rows_;
    origin_ = origin;
    // Only an opened file keeps its path; filePath() gives autoRunPath_ for the others.
    path_ = origin == ProgramOrigin::OpenedFile ? path : QString();
    shownModified_ = false;
    emit stateChanged();
}

void ProgramDocument::touched()
{
    // A further edit to rows already modified changes nothing shown, so it emits nothing.
    if (modified() == shownModified_)
        return;
    shownModified_ = modified();
    emit stateChanged();
}

} // namespace kt540
