/*
 * Writes each log text as one timestamped line, appended to a file named for its day in one
 * folder. The file is reopened for every line. On a new day, and every kLinesBetweenTidies lines
 * within a day, the oldest day files are removed until the count and size caps hold. The first
 * failed write is kept as a message that takeTrouble hands out once. LoggedPrompts wraps another
 * Prompts: it logs each box's title and text before the box shows and the operator's answer after
 * it closes.
 */
#include "log_file.h"

#include "texts.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kt540 {

namespace {

constexpr char kFilePrefix[] = "kt540-arm-ctrl-";
constexpr char kFileSuffix[] = ".log";
// A day of busy logging tidies the folder this often, so one day alone cannot fill the disk unseen.
constexpr int kLinesBetweenTidies = 1000;

// CRLF is replaced first, so a pair becomes one " / " rather than two; the lone LF and CR then
// catch the rest.
QString oneLine(QString text)
{
    text = text.trimmed(); // the board's banner comes between line ends
    text.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    text.replace(QLatin1Char('\n'), QLatin1String(" / "));
    text.replace(QLatin1Char('\r'), QLatin1String(" / "));
    return text;
}

} // namespace

// The clock is passed in, and each write asks it once for both the line's time and its day.
LogFile::LogFile(QString folder, std::function<QDateTime()> now) : folder_(std::move(folder)), now_(std::move(now)) {}

// XDG_STATE_HOME is used only when set to an absolute path, else ~/.local/state; the program's own
// subfolder is appended either way.
QString LogFile::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG: a relative state folder is no folder of the user's, and is ignored.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kt540-arm-ctrl");
}

// Names are prefix, ISO date (yyyy-MM-dd), suffix, so sorting by name sorts by day.
QString LogFile::pathFor(QDate day) const
{
    return QDir(folder_).filePath(QLatin1String(kFilePrefix) + day.toString(Qt::ISODate) + QLatin1String(kFileSuffix));
}

// Returns whether the whole line reached the disk.
bool LogFile::write(const QString &text)
{
    const QDateTime at = now_();
    // The counter advances only while the day is unchanged, because the || stops at a new day. A
    // new day resets it. The tidy runs before the write, with day_ already set, so the file about
    // to be written is never removed.
    if (at.date() != day_ || ++linesSinceTidy_ >= kLinesBetweenTidies) {
        day_ = at.date();
        linesSinceTidy_ = 0;
        removeOldest();
    }
    const QString path = pathFor(day_);
    const QByteArray line =
        (at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + oneLine(text) + QLatin1Char('\n')).toUtf8();
    // Opened for each line: another run (the player, say) may write the same file, and a line
    // written is on the disk even if the program is ended at once.
    QFile file(path);
    // mkpath runs on every line, so a deleted folder is made again; a short write or a failed
    // flush counts as not written.
    const bool written = QDir().mkpath(folder_) && file.open(QIODevice::WriteOnly | QIODevice::Append)
                         && file.write(line) == line.size() && file.flush();
    // Only the first failure is kept, and none after takeTrouble has handed one out, so the
    // operator hears of it once per LogFile.
    if (!written && trouble_.isEmpty() && !troubleTold_)
        trouble_ = text::t(text::LogFileNotWritten)
                       .arg(QDir::toNativeSeparators(path), file.errorString().isEmpty() ? QString() : file.errorString());
    return written;
}

// Returns an empty string when nothing is kept; otherwise hands the message out, clears it and
// marks it told.
QString LogFile::takeTrouble()
{
    if (trouble_.isEmpty())
        return {};
    troubleTold_ = true;
    return std::exchange(trouble_, QString());
}

// A file that cannot be removed stays counted, and the next oldest is tried instead.
void LogFile::removeOldest() const
{
    QDir dir(folder_);
    // By name, which is by date: the oldest first.
    QFileInfoList files = dir.entryInfoList({QLatin1String(kFilePrefix) + QStringLiteral("*") + QLatin1String(kFileSuffix)},
                                            QDir::Files, QDir::Name);
    const QString today = QFileInfo(pathFor(day_)).fileName();
    files.removeIf([&today](const QFileInfo &file) { return file.fileName() == today; });
    // Today's file is never removed; it counts as one file and its size.
    int count = static_cast<int>(files.size()) + 1;
    // Today's size counts against kMaxBytes, so if it alone exceeds the cap, every older file is
    // removed and the total stays over.
    qint64 total = QFileInfo(pathFor(day_)).size();
    for (const QFileInfo &file : files)
        total += file.size();
    for (const QFileInfo &file : files) {
        if (count <= kMaxFiles && total <= kMaxBytes)
            break;
        if (QFile::remove(file.filePath())) {
            --count;
            total -= file.size();
        }
    }
}

LoggedPrompts::LoggedPrompts(Prompts &shown, std::function<void(const QString &)> log)
    : shown_(shown), log_(std::move(log))
{
}

void LoggedPrompts::logAnswer(const QString &answer) const
{
    log_(text::t(text::LogAnswer).arg(answer));
}

// The choice is passed through unchanged; only the logged path uses native separators.
std::optional<QString> LoggedPrompts::logChosen(std::optional<QString> chosen) const
{
    logAnswer(chosen ? QDir::toNativeSeparators(*chosen) : text::t(text::LogAnswerCancelled));
    return chosen;
}

// Logged before the box shows and answered after it closes, so the log follows the operator's
// order.
void LoggedPrompts::critical(const QString &title, const QString &text)
{
    log_(text::t(text::LogBox).arg(title, text));
    shown_.critical(title, text);
    logAnswer(text::t(text::LogAnswerOk));
}

bool LoggedPrompts::askYesNo(const QString &title, const QString &text)
{
    log_(text::t(text::LogBox).arg(title, text));
    const bool yes = shown_.askYesNo(title, text);
    logAnswer(text::t(yes ? text::LogAnswerYes : text::LogAnswerNo));
    return yes;
}

LossAnswer LoggedPrompts::askBeforeLoss(const QString &title, const QString &text)
{
    log_(text::t(text::LogBox).arg(title, text));
    const LossAnswer answer = shown_.askBeforeLoss(title, text);
    // Cancel's caption stays when the switch matches no other answer.
    const char *button = text::LossCancel;
    switch (answer) {
    case LossAnswer::Save:
        button = text::LossSave;
        break;
    case LossAnswer::Discard:
        button = text::LossDiscard;
        break;
    case LossAnswer::Cancel:
        break;
    }
    // The button's caption as the operator read it, without its access key.
    logAnswer(text::t(button).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
    return answer;
}

// The answer is logged when the callback fires, not when this returns. Because this is captured,
// the LoggedPrompts must outlive the box. A null answered is allowed.
void LoggedPrompts::askYesNoLater(const QString &title, const QString &text, std::function<void(bool yes)> answered)
{
    log_(text::t(text::LogBox).arg(title, text));
    shown_.askYesNoLater(title, text, [this, answered = std::move(answered)](bool yes) {
        logAnswer(text::t(yes ? text::LogAnswerYes : text::LogAnswerNo));
        if (answered)
            answered(yes);
    });
}

std::optional<QString> LoggedPrompts::chooseFileToOpen(const FileDialogRequest &request)
{
    log_(text::t(text::LogOpenDialog).arg(QDir::toNativeSeparators(request.folder)));
    return logChosen(shown_.chooseFileToOpen(request));
}

std::optional<QString> LoggedPrompts::chooseFileToSave(const FileDialogRequest &request)
{
    log_(text::t(text::LogSaveDialog).arg(QDir::toNativeSeparators(request.folder)));
    return logChosen(shown_.chooseFileToSave(request));
}

std::optional<QString> LoggedPrompts::askText(const QString &title, const QString &label, const QString &suggestion)
{
    log_(text::t(text::LogBox).arg(title, label));
    const std::optional<QString> typed = shown_.askText(title, label, suggestion);
    // The typed text is quoted, so an empty answer shows as "" rather than as nothing.
    logAnswer(typed ? QStringLiteral("\"%1\"").arg(*typed) : text::t(text::LogAnswerCancelled));
    return typed;
}

bool LoggedPrompts::waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                                   const std::function<bool()> &done)
{
    log_(text::t(text::LogBox).arg(title, text));
    const bool finished = shown_.waitWithNotice(title, text, stopButton, done);
    // A wait the operator stopped logs the stop button's caption with its & markers removed.
    logAnswer(finished ? text::t(text::LogNoticeEnded) : QString(stopButton).remove(QLatin1Char('&')));
    return finished;
}

} // namespace kt540
