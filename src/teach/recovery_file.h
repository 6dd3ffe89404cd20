#pragma once

// Rows no save had written when a termination signal (a log-out, a shut-down, a kill) ended the
// program, kept in a step file beside the auto-run file until the next start offers them. No
// widgets here.

#include "file_writing.h"
#include "step_file.h"
#include "step_program.h"

#include <QString>

namespace kt540 {

// auto_run.txt.recovered beside the auto-run file.
QString recoveryFilePath(const QString &autoRunPath);

// Writes the rows to recoveryFilePath(autoRunPath), through QSaveFile, in the step-file format.
// Refused when that name is, through a link or otherwise, the auto-run file itself or the file
// the program was opened from (`openedPath`, empty when none): neither is ever written unasked.
FileResult writeRecoveryFile(const QString &autoRunPath, const QString &openedPath, const StepProgram &rows);

// The kept rows, when there is a recovery file; a file that cannot be used is a failed read.
struct RecoveryRead {
    bool present = false;
    ParseResult read;
};
RecoveryRead readRecoveryFile(const QString &autoRunPath);

} // namespace kt540
