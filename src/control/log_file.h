#pragma once

#include "prompts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace kt540 {

// The log that outlives the window: every line of the on-screen log, and every box with the
// operator's answer, each with its date and time, in one file a day under the user's state
// folder. The oldest files go when there are more than kMaxFiles or more than kMaxBytes in all.
// A folder that cannot be written or a full disk loses only the file's lines: write() never
// blocks the arm, and the trouble is handed out once, for one line on the screen.
class LogFile {
public:
    static constexpr int kMaxFiles = 30;
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

    explicit LogFile(QString folder, std::function<QDateTime()> now = &QDateTime::currentDateTime);

    // $XDG_STATE_HOME/kt540-arm-ctrl, or ~/.local/state/kt540-arm-ctrl when it is not set.
    static QString defaultFolder();

    // Appends the text as one line (its own line ends become " / "), after the date and time.
    // False when it could not be written.
    bool write(const QString &text);
    // The first failure to write, worded for the on-screen log, once a run; empty after that
    // and while every line is written.
    QString takeTrouble();

    const QString &folder() const { return folder_; }
    // The file of the day: kt540-arm-ctrl-YYYY-MM-DD.log in the folder.
    QString pathFor(QDate day) const;

private:
    void removeOldest() const;

    QString folder_;
    std::function<QDateTime()> now_;
    QDate day_;              // the day of the file last written; a new day tidies the folder
    int linesSinceTidy_ = 0; // a long day tidies now and then too
    QString trouble_;
    bool troubleTold_ = false;
};

// Every box and dialog put to the operator, and the answer, into the log file; the boxes
// themselves are the wrapped prompts'.
class LoggedPrompts final : public Prompts {
public:
    LoggedPrompts(Prompts &shown, std::function<void(const QString &)> log);
    void critical(const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    LossAnswer askBeforeLoss(const QString &title, const QString &text) override;
    void askYesNoLater(const QString &title, const QString &text, std::function<void(bool yes)> answered) override;
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) override;
    std::optional<QString> chooseFileToSave(const FileDialogRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) override;
    bool waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                        const std::function<bool()> &done) override;

private:
    void logAnswer(const QString &answer) const;
    std::optional<QString> logChosen(std::optional<QString> chosen) const;

    Prompts &shown_;
    std::function<void(const QString &)> log_;
};

} // namespace kt540
