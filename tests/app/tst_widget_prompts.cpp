// The real message boxes and dialogs behind the prompts: the toolkit's own texts read in
// Japanese; the all-files entry lists every file, also names without a dot, while keeping
// its caption; the text box starts with the suggestion; the notice that waits for a person
// at the board.
#include "app_main.h"
#include "scripted_prompts.h"
#include "widget_prompts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <algorithm>

using namespace kt540;

// Drives each prompt of WidgetPrompts against the real widget it opens. Most tests read or answer
// the box from a zero-delay timer. They rely on that timer firing while the prompt call is still
// waiting, so the call can stay an ordinary blocking call and the lambda finds the box as the
// active modal widget.
class RealDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitQuestionButtonsReadJapanese();
    void questionBeforeLossAnswersEachWay_data();
    void questionBeforeLossAnswersEachWay();
    void questionLeftOpenIsAnsweredLater_data();
    void questionLeftOpenIsAnsweredLater();
    void fileDialogTextsReadJapanese_data();
    void fileDialogTextsReadJapanese();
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
    // Number of WindowBlocked events seen. These arrive when a modal window starts blocking input
    // to the watched window, so any count above zero shows it was blocked at least once.
    int blocked = 0;
    // Number of paint events seen. A later count above an earlier one shows the window was
    // repainted in between.
    int paints = 0;

protected:
    // Only counts: returning false lets every event go on to the watched window, so counting
    // changes nothing it receives.
    bool eventFilter(QObject *, QEvent *event) override
    {
        blocked += event->type() == QEvent::WindowBlocked ? 1 : 0;
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A window of the program behind a box, counting what reaches it.
struct WindowBehind {
    // The counter is installed before the window is shown, so events from the first show are
    // counted too. Tests wait for the window to be exposed before opening a box over it.
    WindowBehind()
    {
        window.resize(200, 100);
        window.installEventFilter(&seen);
        window.show();
    }
    QWidget window;
    EventCounter seen;
};

// Reads a literal as UTF-8; every Japanese text the tests compare goes through here.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The captions of the buttons and then the labels a box shows, as a person reads them.
QStringList shownTexts(const QWidget *box)
{
    // Buttons are listed before labels, each group in the order findChildren returns. Hidden
    // widgets and empty captions are left out, so only what a person could read is compared.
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

// The buttons a box shows, left to right as a person sees them.
QList<QAbstractButton *> buttonsLeftToRight(const QMessageBox *box)
{
    // Sorted by each button's left edge on screen, so the list follows the layout whatever order
    // buttons() returns. Positions only mean something once the box is shown, which is why callers
    // wait for it to be exposed first.
    QList<QAbstractButton *> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton *a, const QAbstractButton *b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return buttons;
}

// Answers the box as a person would: a key, a click on the button captioned so, or its close.
void answerBox(QMessageBox *box, const QString &gesture)
{
    // The words Return, Esc and close are taken as gestures. Any other text is a button caption,
    // compared in full including its mnemonic part such as (&S).
    if (gesture == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (gesture == QLatin1String("Esc")) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else if (gesture == QLatin1String("close")) {
        // The window's own close, kept apart from Esc so that both ways of dismissing the box are
        // covered.
        box->close();
    } else {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == gesture)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }
}

} // namespace

void RealDialogs::initTestCase()
{
    // As at program start, before the first window.
    prepareApplication();
}

// Checks only what the plain yes/no question shows. The expected captions include the mnemonic
// markers the buttons keep in their text, and the box is rejected afterwards.
void RealDialogs::exitQuestionButtonsReadJapanese()
{
    QStringList buttons;
    // Zero delay: the lambda runs once askYesNo below has put the question up and is waiting for
    // its answer.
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

void RealDialogs::questionBeforeLossAnswersEachWay_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<LossAnswer>("answer");
    // Each row pairs a way of answering with the LossAnswer that askBeforeLoss must return. Return
    // takes the default button, so this row shows that 保存 is the default.
    QTest::newRow("Return") << "Return" << LossAnswer::Save;
    QTest::newRow("Esc") << "Esc" << LossAnswer::Cancel;
    QTest::newRow("the box's close") << "close" << LossAnswer::Cancel;
    QTest::newRow("click 保存") << u("保存(&S)") << LossAnswer::Save;
    QTest::newRow("click 保存しない") << u("保存しない(&N)") << LossAnswer::Discard;
    QTest::newRow("click キャンセル") << u("キャンセル") << LossAnswer::Cancel;
}

// 保存, 保存しない, キャンセル left to right; Return saves, Esc and the close cancel.
void RealDialogs::questionBeforeLossAnswersEachWay()
{
    QFETCH(QString, gesture);
    QFETCH(LossAnswer, answer);
    QStringList buttons;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Everything is recorded inside the lambda and compared only after askBeforeLoss returns,
    // because by then the box is gone.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        for (const QAbstractButton *button : buttonsLeftToRight(box))
            buttons.append(button->text());
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        answerBox(box, gesture);
    });
    WidgetPrompts prompts;
    QCOMPARE(prompts.askBeforeLoss(u("KT540 CTRL"), u("終了しますか？")), answer);
    QCOMPARE(buttons, (QStringList{u("保存(&S)"), u("保存しない(&N)"), u("キャンセル")}));
    QCOMPARE(title, u("KT540 CTRL"));
    QCOMPARE(text, u("終了しますか？"));
    QCOMPARE(icon, QMessageBox::Question);
    // No modal widget is left: every gesture closes the box before askBeforeLoss returns.
    QVERIFY(!QApplication::activeModalWidget());
}

void RealDialogs::questionLeftOpenIsAnsweredLater_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("yes");
    // Return answers yes, so はい is the default; Esc counts as no.
    QTest::newRow("Return") << "Return" << true;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("click いいえ") << u("いいえ(&N)") << false;
}

// Asked without an event loop of its own: the call returns with the box up, the windows behind
// blocked, and the answer comes from the program's own event loop, once.
void RealDialogs::questionLeftOpenIsAnsweredLater()
{
    QFETCH(QString, gesture);
    QFETCH(bool, yes);
    // The window is shown and exposed before the question, so the question has a window to block
    // and the blocked counter can rise.
    WindowBehind behind;
    QVERIFY(QTest::qWaitForWindowExposed(&behind.window));

    QList<bool> answers;
    WidgetPrompts prompts;
    // The callback appends rather than assigns, so a second call would show up as an extra entry
    // in the final comparison.
    prompts.askYesNoLater(u("KT540 CTRL"), u("前回の"), [&](bool answer) { answers.append(answer); });
    // Still empty right after the call: no answer may come before the box is answered.
    QVERIFY(answers.isEmpty());
    // QPointer becomes null when the box is deleted, which is how the test sees it go away after
    // answering.
    QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Checked only after exposure, once the ApplicationModal box has had the chance to block the
    // window behind it.
    QVERIFY(behind.seen.blocked > 0);
    QStringList buttons;
    for (const QAbstractButton *button : buttonsLeftToRight(box))
        buttons.append(button->text());
    QCOMPARE(buttons, (QStringList{u("はい(&Y)"), u("いいえ(&N)")}));
    QCOMPARE(box->text(), u("前回の"));

    answerBox(box, gesture);
    // QTRY_VERIFY keeps processing events until the box is gone, giving the program's event loop
    // the chance to deliver the answer. It fails after its default timeout.
    QTRY_VERIFY(box.isNull()); // gone once answered
    QCOMPARE(answers, QList<bool>{yes});
}

void RealDialogs::fileDialogTextsReadJapanese_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("texts"); // every caption of a button or label it shows
    // The labels follow the two buttons, matching the order shownTexts gives. The same three
    // labels appear whether opening or saving.
    const QStringList labels{u("アドレス:"), u("ファイル名(&N):"), u("ファイルの種類:")};
    QTest::newRow("open") << false << QStringList{u("開く(&O)"), u("キャンセル")} + labels;
    QTest::newRow("save as") << true << QStringList{u("保存(&S)"), u("キャンセル")} + labels;
}

void RealDialogs::fileDialogTextsReadJapanese()
{
    QFETCH(bool, save);
    QFETCH(QStringList, texts);
    // An empty temporary folder keeps the dialog's contents the same on every run. It is removed
    // when dir goes out of scope.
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
        // Rejected after reading, so the choose call below returns as cancelled and its result is
        // not needed.
        dialog->reject();
    });
    WidgetPrompts prompts;
    if (save)
        prompts.chooseFileToSave(request);
    else
        prompts.chooseFileToOpen(request);
    QCOMPARE(shown, texts);
}

void RealDialogs::allFilesEntryListsNamesWithoutADot()
{
    QTemporaryDir dir;
    // One name with the text extension, one with no dot at all, and one the text filter would
    // hide. Opening each for writing creates it empty.
    for (const char *name : {"taught.txt", "taught", "notes.md"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.folder = dir.path();
    request.filters = {QString::fromUtf8("すべてのファイル (*.*)"), QString::fromUtf8("テキスト ファイル (*.txt)")};
    // Index 1 preselects the text filter, so switching to the all-files entry later is a real
    // change of filter.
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
        // The dialog's file system model holds the patterns actually applied. Expecting just *
        // rather than *.* is what lets taught, which has no dot, be listed.
        nameFiltersForAll = dialog->findChild<QFileSystemModel *>()->nameFilters();
        dialog->reject();
    });
    WidgetPrompts prompts;
    // The dialog was rejected, so no file comes back.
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
        // Selecting all first makes the typed text replace the suggestion instead of being added
        // to it. The suggestion was already saved in prefilled.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("/dev/pts/7"));
        // The same text is typed in both rows, so only Return or Escape decides between a value
        // and nullopt.
        QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    WidgetPrompts prompts;
    const auto typed = prompts.askText(QStringLiteral("Port"), QStringLiteral("Device:"), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(titleShown, QStringLiteral("Port"));
    QCOMPARE(labelShown, QStringLiteral("Device:"));
    QCOMPARE(prefilled, QStringLiteral("/dev/ttyS0"));
    // A cancelled box yields nullopt even though text was typed.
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
    WindowBehind behind;
    QVERIFY(QTest::qWaitForWindowExposed(&behind.window));
    // Made active before the notice opens, so the notice comes up over a window that had focus.
    behind.window.activateWindow();

    bool over = false;
    int asked = 0;
    QString shownText;
    QStringList buttons;
    int paintsBefore = 0;
    // At 150 ms the notice is up. Its text and buttons are read, and the paint count is taken as a
    // baseline before asking the window behind to repaint.
    QTimer::singleShot(150, [&] {
        auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(notice);
        shownText = notice->text();
        for (QAbstractButton *button : notice->buttons())
            buttons.append(button->text());
        paintsBefore = behind.seen.paints;
        behind.window.update(); // the window behind still repaints
    });
    // At 400 ms the wait ends one of two ways. Clicking the notice's first button, its only one,
    // stands for the operator stopping; setting over lets the condition end it.
    QTimer::singleShot(400, [&] {
        auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(notice);
        if (operatorStops)
            notice->buttons().constFirst()->click();
        else
            over = true;
    });
    WidgetPrompts prompts;
    // Expected to return true when the condition ended the wait and false when the button stopped
    // it, as the comparison with operatorStops shows. The condition lambda counts each time it is
    // asked.
    const bool done = prompts.waitWithNotice(QStringLiteral("KT540 ARM CTRL"), QStringLiteral("waiting"),
                                             QStringLiteral("stop"), [&] {
                                                 ++asked;
                                                 return over;
                                             });
    QCOMPARE(done, !operatorStops);
    QCOMPARE(shownText, QStringLiteral("waiting"));
    QCOMPARE(buttons, QStringList{QStringLiteral("stop")});
    QVERIFY(behind.seen.blocked > 0);     // no input reaches the window behind
    QVERIFY(behind.seen.paints > paintsBefore); // but it is painted
    // Over about 400 ms the condition must be asked more than five times, so it is polled
    // repeatedly while the notice stays up.
    QVERIFY2(asked > 5, qPrintable(QString::number(asked))); // asked again and again, not once
    QVERIFY(!QApplication::activeModalWidget());
}

// QTEST_MAIN creates the widget application the real dialogs need.
QTEST_MAIN(RealDialogs)
#include "tst_widget_prompts.moc"
