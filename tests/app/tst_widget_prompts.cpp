// The real message boxes and file dialog behind the prompts: the toolkit's own texts read in
// Japanese, and the all-files entry lists every file, also names without a dot, while keeping
// its caption.
#include "app_main.h"
#include "widget_prompts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kt540;

class FileDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitQuestionButtonsReadJapanese();
    void fileDialogTextsReadJapanese_data();
    void fileDialogTextsReadJapanese();
    void allFilesEntryListsNamesWithoutADot();
};

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The captions of the buttons and then the labels a box shows, as a person reads them.
QStringList shownTexts(const QWidget *box)
{
    QStringList texts;
    for (const QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty())
            texts.append(button->text());
    }
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

void FileDialogs::initTestCase()
{
    // As at program start, before the first window.
    prepareApplication();
}

void FileDialogs::exitQuestionButtonsReadJapanese()
{
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (const QAbstractButton *button : box->findChild<QDialogButtonBox *>()->buttons())
            buttons.append(button->text());
        box->reject();
    });
    WidgetPrompts prompts;
    prompts.askYesNo(u("終了"), u("終了しますか？"));
    QCOMPARE(buttons, (QStringList{u("はい(&Y)"), u("いいえ(&N)")}));
}

void FileDialogs::fileDialogTextsReadJapanese_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("texts"); // every caption of a button or label it shows
    const QStringList labels{u("アドレス:"), u("ファイル名(&N):"), u("ファイルの種類:")};
    QTest::newRow("open") << false << QStringList{u("開く(&O)"), u("キャンセル")} + labels;
    QTest::newRow("save as") << true << QStringList{u("保存(&S)"), u("キャンセル")} + labels;
}

void FileDialogs::fileDialogTextsReadJapanese()
{
    QFETCH(bool, save);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    FileDialogRequest request;
    request.folder = dir.path();
    request.filters = {u("テキスト ファイル (*.txt)")};
    request.selectedFilter = 0;
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        shown = shownTexts(dialog);
        dialog->reject();
    });
    WidgetPrompts prompts;
    if (save)
        prompts.chooseFileToSave(request);
    else
        prompts.chooseFileToOpen(request);
    QCOMPARE(shown, texts);
}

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
