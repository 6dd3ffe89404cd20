// The log file behind the on-screen log, and ファイル → ログのフォルダを開く.
#include "form1.h"

#include "texts.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QUrl>

namespace kt540 {

void Form1::writeToLogFile(const QString &line)
{
    if (!services_.logFile)
        return;
    services_.logFile->write(line);
    // Said once a run, on the screen only: the arm goes on as it was.
    const QString trouble = services_.logFile->takeTrouble();
    if (!trouble.isEmpty()) {
        auto *item = new QListWidgetItem(trouble, List1);
        item->setToolTip(trouble);
        List1->scrollToBottom();
    }
}

void Form1::addLogFolderItem(QMenu *menu)
{
    if (!services_.logFile)
        return;
    mnuLogFolder = menu->addAction(text::t(text::LogFolderItem));
    mnuLogFolder->setObjectName(QStringLiteral("mnuLogFolder"));
    connect(mnuLogFolder, &QAction::triggered, this, &Form1::openLogFolder);
}

void Form1::openLogFolder()
{
    HandlerScope running(*this);
    const QString folder = services_.logFile->folder();
    // Before the first line of a run that could not write, the folder may not be there yet.
    QDir().mkpath(folder);
    if (!services_.openUrl || !services_.openUrl(QUrl::fromLocalFile(folder)))
        addLogLine(text::t(text::LogFolderNotOpened).arg(QDir::toNativeSeparators(folder)));
}

} // namespace kt540
