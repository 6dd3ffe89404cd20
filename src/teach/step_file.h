#pragma once

// Step program files: the byte format, reading and writing them, the presence test and the
// auto-run file. No widgets here; the main window shows or logs the results.
//
// Writing: one line per row in use, column 0 then column 1 with nothing between, each line
// ended by CR LF; nothing before, after or around. An empty program is a 0-byte file. Texts are
// written as UTF-8, exactly as stored: nothing is trimmed, quoted or checked. A row that was
// read from a file and is unchanged is written as the bytes it was read from, with the comma or
// line end that closed it, and a byte-order mark read in front is written back; so a file read
// and saved unchanged comes back byte for byte, whatever its encoding and line ends.
//
// Reading (full description with examples in docs/step-file-format.md):
// - A UTF-8 byte-order mark at the very start is kept aside (StepProgram::byteOrderMark).
// - A field ends at a comma, a CR LF, a lone CR or a lone LF, which it consumes. These are ASCII
//   bytes that no UTF-8 or Shift-JIS character contains, so fields are cut from the bytes. The
//   end is tested before each field, so a last line needs no line end and a file ending in one
//   line end has no empty row after it; "A\r\n\r\n" has two rows, the second empty.
// - Each field is decoded on its own: as UTF-8 when it is valid UTF-8, else as Shift-JIS (CP932)
//   when it is valid there, else as Latin-1 (every byte one character).
// - Each field is one row: its first five characters (so a character is never cut in half) are
//   the code, the rest is the duration text. The split is by position alone; blanks are kept and
//   double quotes are ordinary characters, so the file is taken literally.
// - Refused, leaving nothing half-read: a file over kMaxStepFileBytes, a file holding a NUL
//   byte (a binary or UTF-16 file, not a step program), and - under OverflowPolicy::Refuse -
//   more than StepProgram::kCapacity rows.
//
// A read yields a new program; the caller replaces its own only when the read succeeded, so a
// failed read never empties the program it had.

#include "file_writing.h"
#include "step_program.h"

#include <QByteArray>
#include <QString>

namespace kt540 {

// 101 rows of reasonable text are a few KB; the cap leaves room for long duration texts while
// keeping a hostile file's cost in memory and time bounded.
inline constexpr qint64 kMaxStepFileBytes = 1024 * 1024;

// The exact bytes of the file for rows 0 to StepCount - 1.
QByteArray serializeSteps(const StepProgram &program);

enum class OverflowPolicy {
    Refuse,        // the open command: more than 101 rows is a failed read
    KeepFirstRows, // the start-up load: keep rows 0 to 100 and count the rest as dropped
};

struct ParseResult {
    bool ok = false;
    StepProgram program; // the rows read; empty when !ok
    int droppedRows = 0; // rows past the capacity that KeepFirstRows left out
    QString error;       // the reason, for the operator, when !ok
};

ParseResult parseSteps(const QByteArray &bytes, OverflowPolicy policy);

// Through saveBytesToFile, which keeps the old file whole or puts its bytes back; a failure says
// whether the file that was there still holds its program.
FileResult writeStepFile(const QString &path, const StepProgram &program);

// Refuses anything but a regular file and reads at most kMaxStepFileBytes + 1 bytes.
ParseResult readStepFile(const QString &path, OverflowPolicy policy);

// -1 when strPathName is a regular file that can be opened for reading now, otherwise 0 (missing,
// a folder, a device or pipe, unreadable). Leaves nothing open.
qint16 FileExists(const QString &strPathName);

// "C:/Program Files/KT540 ARM CTRL/auto_run.txt" on Windows; elsewhere
// $XDG_DATA_HOME/KT540 ARM CTRL/auto_run.txt, with ~/.local/share when XDG_DATA_HOME is unset or
// empty. Qt separators: use QDir::toNativeSeparators to show it.
QString autoRunPath();
// The auto-run file's folder, which is also the file dialogs' initial folder.
QString programFolder();

// Creates the folder that holds filePath, with its parents, when it is missing.
FileResult ensureFolderOf(const QString &filePath);
FileResult ensureAutoRunFolder();

struct AutoRunLoad {
    enum Kind {
        Loaded,       // program holds the file's rows; droppedRows > 0 means it was cut to 101
        CreatedEmpty, // there was no file, so an empty one was created; program empty
        Refused,      // a file is there but cannot be used; left as it is; error says why
        Failed,       // no file, and none could be created; error says why; program empty
    };
    Kind kind = Failed;
    StepProgram program;
    int droppedRows = 0;
    QString error;
};

// The start-up load: a file that is there is read with KeepFirstRows, and left as it is when the
// read is refused (also when it cannot be opened, or is a folder or a pipe); otherwise the folder
// and an empty file are created. Logs nothing.
AutoRunLoad loadAutoRunFile(const QString &path);

struct KeptCopy {
    bool ok = false;
    QString copyPath; // where the copy went; empty when there was no file to keep
    QString error;    // the reason, for the operator, when !ok
};

// Copies the file at path beside it as path + ".bad", or ".bad.1", ".bad.2" ... when that name
// is taken, never over an earlier copy. Used before the first save over an auto-run file that
// was refused at start, so that a program the operator may still need is not lost.
KeptCopy keepRefusedFile(const QString &path);

// The auto-run save: makes the folder when it is missing, keeps the file that is there as
// auto_run.txt.bak when the save changes it (keepPreviousAutoRun), then writeStepFile.
FileResult saveAutoRunFile(const QString &path, const StepProgram &program);

} // namespace kt540
