// The program in English once English is chosen: the main window's controls and menus, the log
// of a jog, a box's text with the toolkit's own buttons, and the language menu's choice kept for
// the next start. The Japanese texts are pinned by the other window tests, which choose nothing.
#include "../app/form1_fixture.h"
#include "app_main.h"
#include "language.h"
#include "texts.h"
#include "widget_prompts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

class English : public QObject {
    Q_OBJECT
private slots:
    // The language is chosen once, before any test slot runs, so every fixture built afterwards
    // starts in English.
    void initTestCase() { prepareApplication(Language::English); }
    void controlsReadEnglish_data();
    void controlsReadEnglish();
    void menusReadEnglish();
    void jogIsLoggedInEnglish();
    void exitQuestionIsEnglish();
    void boxButtonsAreTheToolkitsEnglish();
    void languageChoiceIsKeptForTheNextStart_data();
    void languageChoiceIsKeptForTheNextStart();
};

// Each row pairs a widget's object name with the caption it must show; an ampersand marks the
// letter underlined as the keyboard shortcut, so "&Go" shows Go with G underlined.
void English::controlsReadEnglish_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::newRow("record") << "cmdSave_Start" << "&Start recording";
    QTest::newRow("end recording") << "cmdSave_End" << "&End recording";
    QTest::newRow("run") << "cmd" << "&Go";
    QTest::newRow("clear") << "cmdCls" << "Clear the log (&D)";
    QTest::newRow("exit") << "End" << "&Exit";
    QTest::newRow("pause") << "cmdWait" << "Pause";
    QTest::newRow("elbow up") << "Elbow_up" << "Up";
    QTest::newRow("gripper open") << "Gripper_open" << "Op";
    QTest::newRow("log heading") << "Label2" << "Log";
    QTest::newRow("elbow label") << "Label4" << "Elbow";
    QTest::newRow("manual") << "optMT" << "Hand";
    QTest::newRow("automatic") << "optAT" << "Auto";
    QTest::newRow("repeat") << "chkLoop" << "Repeat";
}

void English::controlsReadEnglish()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    // The window is built with its port absent; captions need no traffic on the line.
    auto f = Form1Fixture::withMissingDevice();
    auto *widget = f->form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Labels and buttons both carry text(), but through unrelated classes, so the widget is cast
    // to whichever kind it is.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QAbstractButton *>(widget)->text(), caption);
    // The title is the same in either language, so it is pinned here too.
    QCOMPARE(f->form->windowTitle(), QStringLiteral("KT540 ARM CTRL"));
}

void English::menusReadEnglish()
{
    auto f = Form1Fixture::withMissingDevice();
    QStringList titles;
    for (QAction *item : f->form->menuBar()->actions())
        titles.append(item->text());
    // The whole list is compared, so an added, dropped or reordered top-level menu fails the test.
    QCOMPARE(titles, (QStringList{"&File", "&Port", "P&rogram", "&Language", "&About"}));
    QStringList fileItems;
    for (QAction *item : f->child<QMenu>("file")->actions())
        fileItems.append(item->text());
    // Only the first two File items are pinned; items after them may change freely.
    QCOMPARE(fileItems.mid(0, 2), (QStringList{"Open", "Save as"}));
}

void English::jogIsLoggedInEnglish()
{
    auto f = Form1Fixture::withAnsweringLine();
    // The elbow-up button is held for 1500 ms, which the log is expected to show as "1.5s" after
    // the port line and the English name of the move.
    f->hold(ArmButton::Elbow_up, 1500);
    QCOMPARE(f->log(), (QStringList{"Port Open", "Raise the elbow", "1.5s"}));
}

void English::exitQuestionIsEnglish()
{
    auto f = Form1Fixture::withMissingDevice();
    // The one scripted answer is No, so clicking Exit asks but does not end the program.
    f->prompts.yesNoAnswers = {false};
    f->button("End")->click();
    // The box that the missing device brought at start, then the question.
    QCOMPARE(f->prompts.shown.size(), size_t(2));
    // Only the start of the port message is pinned, since the rest names the device.
    QVERIFY(f->prompts.shown.front().text.startsWith(QStringLiteral("The port ")));
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 CTRL"));
    QCOMPARE(f->prompts.shown.back().text, QStringLiteral("Exit the program?"));
}

void English::boxButtonsAreTheToolkitsEnglish()
{
    QStringList buttons;
    QString shown;
    // askYesNo blocks in the box's own event loop, so this zero-delay timer fires while the box is
    // up; it reads the text and buttons, then rejects the box so askYesNo returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->text();
        for (const QAbstractButton *button : box->findChild<QDialogButtonBox *>()->buttons())
            buttons.append(button->text());
        box->reject();
    });
    WidgetPrompts prompts;
    prompts.askYesNo(QStringLiteral("KT540 CTRL"), text::t(text::ExitQuestion));
    QCOMPARE(shown, QStringLiteral("Exit the program?"));
    // These captions come from the toolkit's standard buttons, not from the program's own texts.
    QCOMPARE(buttons, (QStringList{"&Yes", "&No"}));
}

void English::languageChoiceIsKeptForTheNextStart_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("logged");
    // The log names the chosen language in that language's own writing, even while the program
    // speaks English.
    QTest::newRow("日本語") << "mnuLanguage_ja" << "ja" << QString::fromUtf8("From the next start the program speaks 日本語");
    QTest::newRow("English") << "mnuLanguage_en" << "en" << "From the next start the program speaks English";
}

void English::languageChoiceIsKeptForTheNextStart()
{
    QFETCH(QString, item);
    QFETCH(QString, kept);
    QFETCH(QString, logged);
    auto f = Form1Fixture::withMissingDevice();
    auto *menu = f->child<QMenu>("language");
    QVERIFY(menu);
    // Nothing remembered yet: Japanese is checked, whatever this run speaks.
    QVERIFY(f->form->findChild<QAction *>(QStringLiteral("mnuLanguage_ja"))->isChecked());
    QVERIFY(menu->actions().constFirst()->text().contains(QStringLiteral("next start")));
    f->form->findChild<QAction *>(item)->trigger();
    // The raw INI key and the program's own reader of that file are both checked, so the written
    // value and its reading must agree.
    QCOMPARE(QSettings(f->portMemory.settingsPath(), QSettings::IniFormat).value("language").toString(), kept);
    QCOMPARE(languageCode(rememberedLanguage(f->portMemory.settingsPath())), kept);
    // The notice is the newest log line, written in this run's language.
    QCOMPARE(f->log().constLast(), logged);
    // The windows keep this run's language until the next start.
    QCOMPARE(f->button("End")->text(), QStringLiteral("&Exit"));
}

QTEST_MAIN(English)
#include "tst_english.moc"
