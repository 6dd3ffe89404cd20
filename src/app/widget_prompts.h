/*
 * Declares the widget-based Prompts: each call except askYesNoLater blocks in its dialog's own
 * event loop and returns the answer itself.
 */
#pragma once

#include "prompts.h"

namespace kt540 {

// The operator's questions as real modal message boxes and file dialogs.
class WidgetPrompts final : public Prompts {
public:
    void critical(const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    LossAnswer askBeforeLoss(const QString &title, const QString &text) override;
    // Returns at once; the box deletes itself on close, and answered gets true only when Yes was
    // clicked.
    void askYesNoLater(const QString &title, const QString &text, std::function<void(bool yes)> answered) override;
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) override;
    std::optional<QString> chooseFileToSave(const FileDialogRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) override;
    // True when done() held, either at once or at a poll; false when the stop button or Escape
    // closed the notice.
    bool waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                        const std::function<bool()> &done) override;
};

} // namespace kt540
