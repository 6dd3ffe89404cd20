#pragma once

#include "prompts.h"

namespace kt540 {

// The operator's questions as real modal message boxes and file dialogs.
class WidgetPrompts final : public Prompts {
public:
    void critical(const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) override;
    std::optional<QString> chooseFileToSave(const FileDialogRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) override;
};

} // namespace kt540
