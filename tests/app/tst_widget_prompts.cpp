// The real file dialog behind the prompts: the all-files entry lists every file, also names
// without a dot, while keeping its caption.
#include "widget_prompts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kt540;

class FileDialogs : public QObject {
    Q_OBJECT
private slots:
    void allFilesEntryListsNamesWithoutADot();
};

void FileDialogs::allFilesEntryListsNamesWithoutADot()
{
    QTemporaryDir dir;
    for (const char *name : {"taught.txt", "taught", "notes.md"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.folder = dir.path();
    request.filters = {QString::fromUtf8("すべてのファイル (*.*)"), QString::fromUtf8("テキスト ファイル (*.txt)")};
    request.selectedFilter = 1;

    QStringList filtersShown;
    QString preselected;
    QStringList nameFiltersForAll;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filtersShown = dialog->nameFilters();
        preselected = dialog->selectedNameFilter();
        dialog->selectNameFilter(request.filters[0]);
        // selectNameFilter does not emit; choosing the entry in the combo box does.
        emit dialog->filterSelected(request.filters[0]);
        nameFiltersForAll = dialog->findChild<QFileSystemModel *>()->nameFilters();
        dialog->reject();
    });
    WidgetPrompts prompts;
    QVERIFY(!prompts.chooseFileToOpen(request).has_value()); // cancelled
    QCOMPARE(filtersShown, request.filters);
    QCOMPARE(preselected, request.filters[1]);
    QCOMPARE(nameFiltersForAll, QStringList{QStringLiteral("*")});
}

QTEST_MAIN(FileDialogs)
#include "tst_widget_prompts.moc"
