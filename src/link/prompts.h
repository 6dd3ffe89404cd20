#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kt540 {

// What a file dialog is told before it is shown.
struct FileDialogRequest {
    QString folder;         // the folder the dialog opens in
    QStringList filters;    // captions with their patterns, e.g. "テキスト ファイル (*.txt)"
    int selectedFilter = 0; // index into filters
    bool confirmOverwrite = false;
};

// The answers to a question asked before something would lose rows no save has written.
enum class LossAnswer {
    Save,    // save first, then go on
    Discard, // go on without saving
    Cancel,  // do nothing
};

// Every question the program puts to the operator goes through here, so tests can answer them.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal box with the critical icon and one OK button.
    virtual void critical(const QString &title, const QString &text) = 0;
    // A modal Yes/No box with the question icon, Yes the default; true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    // A modal box with the question icon and the buttons 保存, 保存しない and キャンセル in that
    // order: 保存 the default, キャンセル the answer of Esc and of the box's own close.
    virtual LossAnswer askBeforeLoss(const QString &title, const QString &text) = 0;
    // A Yes/No box that is shown and left to the operator: this returns at once, without an event
    // loop of its own, and `answered` is called later, once, with true for Yes. While it is up no
    // window of the program takes input.
    virtual void askYesNoLater(const QString &title, const QString &text, std::function<void(bool yes)> answered) = 0;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> chooseFileToSave(const FileDialogRequest &request) = 0;
    // A modal box asking for one line of text, prefilled with `suggestion`; nothing when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) = 0;
    // A modal notice with one button, stopButton, for a wait that a person at the board ends.
    // It stays up, the window repainting behind it but taking no input, while done() is false;
    // done() is asked often and must not block. True when done() closed it, false when the
    // operator stopped waiting.
    virtual bool waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                                const std::function<bool()> &done) = 0;
};

} // namespace kt540
