#include "widget_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace kt540 {

namespace {

QWidget *ownerWindow()
{
    return QApplication::activeWindow();
}

std::optional<QString> runFileDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(ownerWindow());
    dialog.setAcceptMode(mode);
    // The open dialog does not insist that the chosen file exists; the read reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.folder);
    dialog.setNameFilters(request.filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    // No default suffix: a name typed without an extension is used as typed.
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

void WidgetPrompts::critical(const QString &title, const QString &text)
{
    QMessageBox::critical(ownerWindow(), title, text, QMessageBox::Ok);
}

bool WidgetPrompts::askYesNo(const QString &title, const QString &text)
{
    return QMessageBox::question(ownerWindow(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}

std::optional<QString> WidgetPrompts::chooseFileToOpen(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> WidgetPrompts::chooseFileToSave(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

} // namespace kt540
