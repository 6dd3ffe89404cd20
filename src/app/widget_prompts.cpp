#include "widget_prompts.h"

#include "texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace kt540 {

namespace {

// How often a notice asks whether its wait is over: quick for the eye, idle for the processor.
constexpr int kNoticePollMs = 20;

QWidget *ownerWindow()
{
    return QApplication::activeWindow();
}

// "*.*" means every file where it comes from, but here it would hide names without a dot. The
// entry keeps its caption and lists every file.
void listEveryFileForStarDotStar(QFileDialog &dialog)
{
    auto apply = [&dialog](const QString &filter) {
        if (!filter.endsWith(QLatin1String("(*.*)")))
            return;
        if (auto *model = dialog.findChild<QFileSystemModel *>())
            model->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
    apply(dialog.selectedNameFilter());
}

std::optional<QString> runFileDialog(const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(ownerWindow());
    // Qt's own dialog on every desktop, so the filters behave the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
    listEveryFileForStarDotStar(dialog);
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

LossAnswer WidgetPrompts::askBeforeLoss(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, ownerWindow());
    // One role for all three: every platform's button layout then keeps them in the order added,
    // the order a person knows them in.
    QPushButton *save = box.addButton(text::t(text::LossSave), QMessageBox::ActionRole);
    QPushButton *discard = box.addButton(text::t(text::LossDiscard), QMessageBox::ActionRole);
    QPushButton *cancel = box.addButton(text::t(text::LossCancel), QMessageBox::ActionRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return LossAnswer::Save;
    if (box.clickedButton() == discard)
        return LossAnswer::Discard;
    return LossAnswer::Cancel;
}

void WidgetPrompts::askYesNoLater(const QString &title, const QString &text, std::function<void(bool)> answered)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown, not executed: the program's own event loop runs on, and application-modal keeps
    // every window of the program from taking input until the box is answered.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        answered(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->show();
}

bool WidgetPrompts::waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                                   const std::function<bool()> &done)
{
    if (done()) // over before the notice would even show
        return true;
    QMessageBox notice(QMessageBox::Information, title, text, QMessageBox::NoButton, ownerWindow());
    QPushButton *stop = notice.addButton(stopButton, QMessageBox::RejectRole);
    notice.setEscapeButton(stop);
    // Application-modal: the windows behind repaint but take no input, so no handler of theirs
    // runs nested in the wait; the timer is the only work done in the notice's event loop.
    notice.setWindowModality(Qt::ApplicationModal);
    bool finished = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &notice, [&] {
        if (finished || !done())
            return;
        finished = true;
        notice.done(QDialog::Accepted);
    });
    poll.start(kNoticePollMs);
    notice.exec();
    return finished;
}

std::optional<QString> WidgetPrompts::chooseFileToOpen(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<QString> WidgetPrompts::chooseFileToSave(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

std::optional<QString> WidgetPrompts::askText(const QString &title, const QString &label, const QString &suggestion)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(ownerWindow(), title, label, QLineEdit::Normal, suggestion, &accepted);
    if (!accepted)
        return std::nullopt;
    return text;
}

} // namespace kt540
