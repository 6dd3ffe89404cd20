// The real dialogs behind the prompts: the all-files entry lists every file, also names
// without a dot, while keeping its caption; the text box starts with the suggestion; the notice
// that waits for a person at the board.
#include "widget_prompts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace kt540;

class RealDialogs : public QObject {
    Q_OBJECT
private slots:
    void allFilesEntryListsNamesWithoutADot();
    void textBoxOffersTheSuggestionAndReturnsTheTypedText_data();
    void textBoxOffersTheSuggestionAndReturnsTheTypedText();
    void noticeStaysUntilDoneOrStopped_data();
    void noticeStaysUntilDoneOrStopped();
};

namespace {

// Counts what reaches a window while a notice is up.
class EventCounter : public QObject {
public:
    int blocked = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        blocked += event->type() == QEvent::WindowBlocked ? 1 : 0;
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

void RealDialogs::allFilesEntryListsNamesWithoutADot()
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

void RealDialogs::textBoxOffersTheSuggestionAndReturnsTheTypedText_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("cancelled") << false;
}

void RealDialogs::textBoxOffersTheSuggestionAndReturnsTheTypedText()
{
    QFETCH(bool, accept);
    QString titleShown;
    QString labelShown;
    QString prefilled;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        titleShown = dialog->windowTitle();
        labelShown = dialog->labelText();
        auto *edit = dialog->findChild<QLineEdit *>();
        QVERIFY(edit);
        prefilled = edit->text();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("/dev/pts/7"));
        QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    WidgetPrompts prompts;
    const auto typed = prompts.askText(QStringLiteral("Port"), QStringLiteral("Device:"), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(titleShown, QStringLiteral("Port"));
    QCOMPARE(labelShown, QStringLiteral("Device:"));
    QCOMPARE(prefilled, QStringLiteral("/dev/ttyS0"));
    QCOMPARE(typed, accept ? std::optional<QString>(QStringLiteral("/dev/pts/7")) : std::nullopt);
}

void RealDialogs::noticeStaysUntilDoneOrStopped_data()
{
    QTest::addColumn<bool>("operatorStops");
    QTest::newRow("the wait ends by itself") << false;
    QTest::newRow("the operator stops waiting") << true;
}

void RealDialogs::noticeStaysUntilDoneOrStopped()
{
    QFETCH(bool, operatorStops);
    QWidget behind;
    behind.resize(200, 100);
    EventCounter seen;
    behind.installEventFilter(&seen);
    behind.show();
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    behind.activateWindow();

    bool over = false;
    int asked = 0;
    QString shownText;
    QStringList buttons;
    int paintsBefore = 0;
    QTimer::singleShot(150, [&] {
        auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(notice);
        shownText = notice->text();
        for (QAbstractButton *button : notice->buttons())
            buttons.append(button->text());
        paintsBefore = seen.paints;
        behind.update(); // the window behind still repaints
    });
    QTimer::singleShot(400, [&] {
        auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(notice);
        if (operatorStops)
            notice->buttons().constFirst()->click();
        else
            over = true;
    });
    WidgetPrompts prompts;
    const bool done = prompts.waitWithNotice(QStringLiteral("KT540 ARM CTRL"), QStringLiteral("waiting"),
                                             QStringLiteral("stop"), [&] {
                                                 ++asked;
                                                 return over;
                                             });
    QCOMPARE(done, !operatorStops);
    QCOMPARE(shownText, QStringLiteral("waiting"));
    QCOMPARE(buttons, QStringList{QStringLiteral("stop")});
    QVERIFY(seen.blocked > 0);            // no input reaches the window behind
    QVERIFY(seen.paints > paintsBefore);  // but it is painted
    QVERIFY2(asked > 5, qPrintable(QString::number(asked))); // asked again and again, not once
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(RealDialogs)
#include "tst_widget_prompts.moc"
