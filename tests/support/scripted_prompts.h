#pragma once

#include "prompts.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>
#include <deque>
#include <functional>
#include <vector>

namespace kt540::test {

// Answers the operator's boxes and dialogs as the test scripted them, and remembers each one.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        QString kind; // "critical", "question", "loss", "later", "open", "save", "text", "notice"
        QString title;
        QString text;
        FileDialogRequest request;
        QString suggestion; // the text a "text" box was prefilled with
    };

    void critical(const QString &title, const QString &text) override
    {
        shown.push_back({QStringLiteral("critical"), title, text, {}, {}});
        if (whileCriticalOpen)
            whileCriticalOpen();
    }
    bool askYesNo(const QString &title, const QString &text) override
    {
        shown.push_back({QStringLiteral("question"), title, text, {}, {}});
        if (whileQuestionOpen)
            whileQuestionOpen();
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    // 保存 / 保存しない / キャンセル.
    LossAnswer askBeforeLoss(const QString &title, const QString &text) override
    {
        shown.push_back({QStringLiteral("loss"), title, text, {}, {}});
        if (whileQuestionOpen)
            whileQuestionOpen();
        if (lossAnswers.empty())
            return LossAnswer::Cancel;
        const LossAnswer answer = lossAnswers.front();
        lossAnswers.pop_front();
        return answer;
    }
    // Answered when the test says so, with answerLater(), as a person answers a box left open.
    void askYesNoLater(const QString &title, const QString &text, std::function<void(bool)> answered) override
    {
        shown.push_back({QStringLiteral("later"), title, text, {}, {}});
        openQuestions.push_back(std::move(answered));
    }
    // The oldest question left open gets its answer; false when none is open.
    bool answerLater(bool yes)
    {
        if (openQuestions.empty())
            return false;
        const auto answered = std::move(openQuestions.front());
        openQuestions.pop_front();
        answered(yes);
        return true;
    }
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) override
    {
        return answerFile(QStringLiteral("open"), request);
    }
    std::optional<QString> chooseFileToSave(const FileDialogRequest &request) override
    {
        return answerFile(QStringLiteral("save"), request);
    }

    std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) override
    {
        shown.push_back({QStringLiteral("text"), title, label, {}, suggestion});
        if (textAnswers.empty())
            return std::nullopt;
        const QString answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }

    // Blocks as the real notice does, with no window events, asking done() every few ms.
    bool waitWithNotice(const QString &title, const QString &text, const QString &,
                        const std::function<bool()> &done) override
    {
        shown.push_back({QStringLiteral("notice"), title, text, {}, {}});
        if (whileNoticeOpen)
            whileNoticeOpen();
        QElapsedTimer open;
        open.start();
        const qint64 patience = stopWaitingAfterMs >= 0 ? stopWaitingAfterMs : kLongestNoticeMs;
        while (open.elapsed() < patience) {
            if (done())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const Shown &s : shown)
            n += s.kind == kind ? 1 : 0;
        return n;
    }

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers;                   // none left: No
    std::deque<LossAnswer> lossAnswers;              // none left: キャンセル
    std::deque<std::function<void(bool)>> openQuestions; // asked with askYesNoLater, not yet answered
    std::deque<QString> fileAnswers;                 // a null text, or none left: cancelled
    std::deque<QString> textAnswers;                 // none left: cancelled
    std::function<void()> whileCriticalOpen;         // runs as if while the box is open
    std::function<void()> whileQuestionOpen;
    std::function<void()> whileNoticeOpen;           // runs once, as the notice opens
    std::function<void()> whileFileDialogOpen;
    // The operator stops waiting after this long; -1: waits for the board, though a test that
    // would wait for ever stops waiting after kLongestNoticeMs and fails on what follows.
    int stopWaitingAfterMs = -1;
    static constexpr qint64 kLongestNoticeMs = 30000;

private:
    std::optional<QString> answerFile(const QString &kind, const FileDialogRequest &request)
    {
        shown.push_back({kind, QString(), QString(), request, {}});
        if (whileFileDialogOpen)
            whileFileDialogOpen();
        if (fileAnswers.empty())
            return std::nullopt;
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
};

} // namespace kt540::test

Q_DECLARE_METATYPE(kt540::LossAnswer)
