// The main window as the operator meets it: start-up state, layout, clear and exit, and what
// happens when the board cannot be reached.
#include "form1_fixture.h"
#include "texts.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

using namespace kt540;
using namespace kt540::test;

class MainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void layoutStandsAtDesignedPlaces_data();
    void layoutStandsAtDesignedPlaces();
    void resizingMovesNothing();
    void menuBar();
    void enterOnEndAsksAndNoChangesNothing_data();
    void enterOnEndAsksAndNoChangesNothing();
    void yesWithoutRecordingClosesPortAndEnds();
    void clearEmptiesTheLogOnly();
    void titleBarCloseAsksNothingAndReleasesPort();
    void shortcutsReachTheFileCommands();
    void sharedAccessKeyMovesFocusWithoutClicking();
    void missingDeviceIsReportedAndWindowStillWorks();
    void silentBoardGivesOneMessageAndWindowComesBack();
    void tabVisitsTheFocusOrder_data();
    void tabVisitsTheFocusOrder();
    void arrowsMoveWithinTheModeGroup();
    void longLogLineStaysReadable();
};

void MainWindow::startUpState()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QVERIFY(f->child<QRadioButton>("optMT")->isChecked());
    QVERIFY(!f->child<QRadioButton>("optAT")->isChecked());
    QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    QCOMPARE(f->button("cmd")->text(), QString::fromUtf8("実\u3000\u3000\u3000行(&G)"));
    QCOMPARE(f->form->recordingStarted(), qint16(0));
    // Every graphical button shows the plain system button face.
    for (int b = 0; b <= static_cast<int>(ArmButton::cmdWait); ++b)
        QCOMPARE(shownFaceColour(f->arm(static_cast<ArmButton>(b))), systemButtonFace());
    QCOMPARE(shownFaceColour(f->button("cmd")), systemButtonFace());
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    QCOMPARE(QApplication::focusWidget(), f->button("End"));
    // Nothing is sent at start-up.
    QTest::qWait(100);
    QVERIFY(f->board->frames().isEmpty());
}

void MainWindow::layoutStandsAtDesignedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels"); // inside the parent's inner area
    QTest::addColumn<QString>("caption");
    QTest::newRow("List1") << "List1" << QRect(8, 32, 177, 208) << QString();
    QTest::newRow("optMT") << "optMT" << QRect(48, 256, 57, 24) << "手動";
    QTest::newRow("optAT") << "optAT" << QRect(48, 296, 57, 24) << "自動";
    QTest::newRow("chkLoop") << "chkLoop" << QRect(48, 336, 81, 24) << "繰り返し";
    QTest::newRow("Picture1") << "Picture1" << QRect(192, 32, 440, 208) << QString();
    QTest::newRow("cmdSave_Start") << "cmdSave_Start" << QRect(208, 248, 113, 33) << "記録開始(&S)";
    QTest::newRow("cmdSave_End") << "cmdSave_End" << QRect(208, 296, 113, 33) << "記録終了(&E)";
    QTest::newRow("cmd") << "cmd" << QRect(208, 344, 113, 33) << "実　　　行(&G)";
    QTest::newRow("cmdCls") << "cmdCls" << QRect(336, 248, 113, 33) << "受信画面クリア(&D)";
    QTest::newRow("End") << "End" << QRect(336, 344, 113, 33) << "終　　了(&E)";
    // On the picture, inside its 2-pixel sunken border.
    QTest::newRow("Gripper_open") << "Gripper_open" << QRect(18, 26, 33, 25) << "開";
    QTest::newRow("Gripper_close") << "Gripper_close" << QRect(18, 50, 33, 25) << "閉";
    QTest::newRow("Wrist_right") << "Wrist_right" << QRect(98, 26, 33, 25) << "右";
    QTest::newRow("Wrist_left") << "Wrist_left" << QRect(98, 50, 33, 25) << "左";
    QTest::newRow("Elbow_up") << "Elbow_up" << QRect(210, 26, 33, 25) << "上";
    QTest::newRow("Elbow_down") << "Elbow_down" << QRect(210, 50, 33, 25) << "下";
    QTest::newRow("Shoulder_up") << "Shoulder_up" << QRect(330, 50, 33, 25) << "上";
    QTest::newRow("Shoulder_down") << "Shoulder_down" << QRect(330, 74, 33, 25) << "下";
    QTest::newRow("Base_left") << "Base_left" << QRect(314, 170, 33, 25) << "左";
    QTest::newRow("Base_right") << "Base_right" << QRect(346, 170, 33, 25) << "右";
    QTest::newRow("cmdWait") << "cmdWait" << QRect(90, 170, 121, 33) << "一時停止";
}

void MainWindow::layoutStandsAtDesignedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, caption);
    auto f = Form1Fixture::withMissingDevice();
    auto *widget = f->form->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), pixels);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), caption);
}

void MainWindow::resizingMovesNothing()
{
    auto f = Form1Fixture::withMissingDevice();
    f->form->show();
    QList<QPair<QWidget *, QRect>> before;
    for (QWidget *w : f->form->findChildren<QWidget *>())
        before.append({w, w->geometry()});
    f->form->resize(1000, 700);
    f->form->showMaximized();
    QCoreApplication::processEvents();
    for (const auto &[w, rect] : before) {
        if (w->parentWidget() && w->parentWidget()->parentWidget() == f->form.get())
            QCOMPARE(w->geometry(), rect); // every control placed on the client area
    }
    QCOMPARE(f->button("End")->geometry(), QRect(336, 344, 113, 33));
}

void MainWindow::menuBar()
{
    auto f = Form1Fixture::withMissingDevice();
    auto *file = f->form->findChild<QMenu *>(QStringLiteral("file"));
    QVERIFY(file);
    QCOMPARE(file->title(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    auto *open = f->form->findChild<QAction *>(QStringLiteral("mnuFileOpen"));
    auto *save = f->form->findChild<QAction *>(QStringLiteral("mnuFileSave"));
    auto *version = f->form->findChild<QAction *>(QStringLiteral("Version"));
    QVERIFY(open && save && version);
    QCOMPARE(file->actions(), (QList<QAction *>{open, save}));
    QCOMPARE(open->text(), QString::fromUtf8("開く"));
    QCOMPARE(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(save->text(), QString::fromUtf8("名前を付けて保存"));
    QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    QCOMPARE(version->text(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    QVERIFY(!version->menu());
}

void MainWindow::enterOnEndAsksAndNoChangesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void MainWindow::enterOnEndAsksAndNoChangesNothing()
{
    QFETCH(int, key);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->prompts.yesNoAnswers = {false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(f->prompts.count(QStringLiteral("question")), 1);
    QCOMPARE(f->prompts.shown[0].title, QStringLiteral("KT540 CTRL"));
    QCOMPARE(f->prompts.shown[0].text, QString::fromUtf8("終了しますか？"));
    QCOMPARE(f->endCalls, 0);
    QVERIFY(f->form->isLinkOpen());
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    // The port still works.
    f->hold(ArmButton::Gripper_open, 200);
    QVERIFY(f->board->waitForFrames(2));
}

void MainWindow::yesWithoutRecordingClosesPortAndEnds()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    const QDateTime before = QFileInfo(f->autoRunPath()).lastModified();
    f->prompts.yesNoAnswers = {true};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QVERIFY(!f->form->isLinkOpen());
    QCOMPARE(QFileInfo(f->autoRunPath()).lastModified(), before);
    QVERIFY(f->board->frames().isEmpty()); // nothing sent at exit
}

void MainWindow::clearEmptiesTheLogOnly()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(true);
    f->hold(ArmButton::Wrist_left, 300);
    const auto steps = f->steps();
    QVERIFY(f->log().size() > 1);
    f->button("cmdCls")->click();
    QVERIFY(f->log().isEmpty());
    QCOMPARE(f->steps(), steps);
    QVERIFY(f->automatic());
    QVERIFY(f->form->isLinkOpen());
    f->hold(ArmButton::cmdWait, 100);
    QCOMPARE(f->log().constFirst(), QString::fromUtf8("一時停止"));
}

void MainWindow::titleBarCloseAsksNothingAndReleasesPort()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->show();
    f->button("cmdSave_Start")->click();
    // A joint still held as the window closes is stopped before the port goes.
    QWidget *held = f->arm(ArmButton::Base_left);
    QTest::mousePress(held, Qt::LeftButton, {}, held->rect().center());
    QVERIFY(f->form->close());
    QVERIFY(f->board->waitForTrace(QStringLiteral("STOP RCRLC")));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCRLC"), QStringLiteral("RCRL0")}));
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(f->endCalls, 0);
    QVERIFY(!f->form->isLinkOpen());
    // The port is free again: another program can open it.
    QtSerialLine other;
    QVERIFY(other.open(f->board->device()).ok());
}

void MainWindow::shortcutsReachTheFileCommands()
{
    auto f = Form1Fixture::withMissingDevice();
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->prompts.shown.clear();
    QTest::keyClick(f->form.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(f->form.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f->prompts.shown.size(), size_t(2));
    QCOMPARE(f->prompts.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(f->prompts.shown[1].kind, QStringLiteral("save"));
}

void MainWindow::sharedAccessKeyMovesFocusWithoutClicking()
{
    // "記録終了(&E)" and "終　　了(&E)" share Alt+E: Qt moves the focus between them instead.
    auto f = Form1Fixture::withMissingDevice();
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->prompts.shown.clear();
    QSet<QWidget *> focused;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(f->form.get(), Qt::Key_E, Qt::AltModifier);
        focused.insert(QApplication::focusWidget());
    }
    QCOMPARE(focused, (QSet<QWidget *>{f->button("cmdSave_End"), f->button("End")}));
    QVERIFY(f->prompts.shown.empty());
    QVERIFY(!f->log().contains(QString::fromUtf8("記録終了")));
}

void MainWindow::missingDeviceIsReportedAndWindowStillWorks()
{
    auto f = Form1Fixture::withMissingDevice();
    QCOMPARE(f->log().size(), 1);
    QVERIFY(f->log()[0] != QStringLiteral("Port Open"));
    QVERIFY(f->log()[0].contains(QStringLiteral("no-such-tty")));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(!f->form->isLinkOpen());
    QCOMPARE(f->button("cmd")->text(), QString::fromUtf8("実　　　行(&G)"));
    // A jog without a port logs but neither waits nor pretends to have reached a board.
    f->hold(ArmButton::Elbow_up, 1000);
    QCOMPARE(f->log().mid(1), (QStringList{QString::fromUtf8("肘を上げる"), QString::fromUtf8("1.0秒")}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
}

void MainWindow::silentBoardGivesOneMessageAndWindowComesBack()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("1")}, {400, 30, 50});
    QVERIFY(f);
    QElapsedTimer timer;
    timer.start();
    f->hold(ArmButton::Base_right, 500);
    // Press and release are one operator action: told once, held for one time-out and the
    // short waits after it (the stop code sent before the box, the release's).
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(timer.elapsed() < 400 + 2 * 30 + 1500);
    QVERIFY(f->log().contains(text::t(text::NoAnswerLog)));
    QVERIFY(f->board->waitForFrames(3));
    QCOMPARE(f->board->frames(),
             (QStringList{QStringLiteral("RCRRC"), QStringLiteral("RCRR0"), QStringLiteral("RCRR0")}));
    // The window still reacts.
    f->button("cmdCls")->click();
    QVERIFY(f->log().isEmpty());
}

void MainWindow::tabVisitsTheFocusOrder_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("order"); // focus after each Tab, starting on End
    // Places 0 to 27; labels and the picture hold theirs without taking the focus, and the
    // mode group is one stop, at its selected option.
    const QStringList before{"End", "List1"};
    const QStringList after{"cmdSave_Start", "cmdSave_End", "chkLoop", "cmdCls", "cmd",
                            "cmdWait", "Gripper_open", "Gripper_close", "Elbow_up", "Elbow_down",
                            "Base_right", "Base_left", "Shoulder_up", "Shoulder_down",
                            "Wrist_right", "Wrist_left", "End"};
    QTest::newRow("manual selected") << false << before + QStringList{"optMT"} + after;
    QTest::newRow("automatic selected") << true << before + QStringList{"optAT"} + after;
}

void MainWindow::tabVisitsTheFocusOrder()
{
    QFETCH(bool, automatic);
    QFETCH(QStringList, order);
    auto f = Form1Fixture::withMissingDevice();
    f->setAutomatic(automatic);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    QCOMPARE(QApplication::focusWidget(), f->button("End"));
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, order);

    // Shift+Tab walks the same order back.
    QStringList back{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(back, order);
}

void MainWindow::arrowsMoveWithinTheModeGroup()
{
    auto f = Form1Fixture::withMissingDevice();
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    auto *manual = f->child<QRadioButton>("optMT");
    auto *automatic = f->child<QRadioButton>("optAT");
    f->child<QWidget>("List1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), manual);
    // Space on the selected option changes nothing.
    QTest::keyClick(manual, Qt::Key_Space);
    QVERIFY(manual->isChecked());
    // An arrow moves to the other option (自動 stands below 手動) and selects it; Tab then
    // leaves the group.
    QTest::keyClick(manual, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), automatic);
    QVERIFY(f->automatic());
    QTest::keyClick(automatic, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->button("cmdSave_Start"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), automatic);
    QTest::keyClick(automatic, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), manual);
    QVERIFY(!f->automatic());
}

void MainWindow::longLogLineStaysReadable()
{
    // The port error names the device and the reason: longer than the list is wide.
    auto f = Form1Fixture::withMissingDevice();
    auto *list = f->child<QListWidget>("List1");
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    const QString line = f->log().constFirst();
    QVERIFY(list->fontMetrics().horizontalAdvance(line) > list->viewport()->width());
    f->button("cmdCls")->click();
    f->hold(ArmButton::Elbow_up, 1000);
    list->addItem(line);
    QCoreApplication::processEvents();

    // No scroll bar across the bottom, and the last line lies wholly inside the list's view.
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    QVERIFY(list->viewport()->rect().contains(last));
    // Wrapped onto more lines rather than cut at the right edge.
    QVERIFY(last.height() >= 2 * list->fontMetrics().lineSpacing());
}

QTEST_MAIN(MainWindow)
#include "tst_form1.moc"
