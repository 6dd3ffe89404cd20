// The main window as the operator meets it: start-up state, layout, clear and exit, and what
// happens when the board cannot be reached.
#include "form1_fixture.h"
#include "line_breaks.h"
#include "log_line_delegate.h"
#include "texts.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

class MainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void everyMenuItemHasAnAccessKeyOfItsOwn();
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
    void eachNewActionOnASilentBoardIsToldAgain_data();
    void eachNewActionOnASilentBoardIsToldAgain();
    void tabVisitsTheFocusOrder_data();
    void tabVisitsTheFocusOrder();
    void arrowsMoveWithinTheModeGroup();
    void longLogLineStaysReadable();
    void newestLogLineIsShownWhole();
    void logLinesBreakOnlyWhereTheyMay();
    void jointLabelsStandWholeAboveTheirButtons_data();
    void jointLabelsStandWholeAboveTheirButtons();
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
    // Without a recording open (with one, the close asks: tst_files). A joint still held as the
    // window closes is stopped before the port goes.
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
    // A jog without a port says so, neither waits nor reads as done, and records nothing.
    f->setAutomatic(true);
    f->hold(ArmButton::Elbow_up, 1000);
    const QString device = f->dir.filePath(QStringLiteral("no-such-tty"));
    QCOMPARE(f->log().mid(1),
             QStringList{QString::fromUtf8("ポート %1 が開いていないため、「肘を上げる」は行いませんでした").arg(device)});
    QVERIFY(f->steps().isEmpty());
    // A run that would send codes is not started, and says why; pauses alone need no board.
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    f->run();
    QCOMPARE(f->log(), (QStringList{QString::fromUtf8("指を閉じる"), QString::fromUtf8("0.3秒"),
                                    QString::fromUtf8("ポート %1 が開いていないため、再生しませんでした").arg(device)}));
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
    QVERIFY(f->log().contains(text::t(text::NoAnswerLog).arg(f->board->device())));
    QCOMPARE(f->prompts.shown.back().text, text::t(text::NoAnswerBox).arg(f->board->device()));
    QVERIFY(f->board->waitForFrames(3));
    QCOMPARE(f->board->frames(),
             (QStringList{QStringLiteral("RCRRC"), QStringLiteral("RCRR0"), QStringLiteral("RCRR0")}));
    // The window still reacts.
    f->button("cmdCls")->click();
    QVERIFY(f->log().isEmpty());
}

void MainWindow::eachNewActionOnASilentBoardIsToldAgain_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("another jog") << "jog";
    QTest::newRow("Execute") << "cmd";
}

// The short wait after a silence lasts for one operator action only: the next press or Execute
// waits the whole time-out again, and tells the operator again.
void MainWindow::eachNewActionOnASilentBoardIsToldAgain()
{
    QFETCH(QString, next);
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("1")}, {400, 30, 50});
    QVERIFY(f);
    f->hold(ArmButton::Base_right, 500);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    if (next == QLatin1String("jog")) {
        f->hold(ArmButton::Base_left, 500);
    } else {
        f->form->program().clear();
        QVERIFY(f->form->program().append(QStringLiteral("RCAUC"), QStringLiteral("100")));
        f->run();
    }
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 2);
}

void MainWindow::tabVisitsTheFocusOrder_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("order"); // focus after each Tab, starting on End
    // Places 0 to 27; labels hold theirs without taking the focus, the picture takes its own
    // (11, between Execute and the pause button), and the mode group is one stop, at its
    // selected option.
    const QStringList before{"End", "List1"};
    const QStringList after{"cmdSave_Start", "cmdSave_End", "chkLoop", "cmdCls", "cmd",
                            "Picture1", "cmdWait", "Gripper_open", "Gripper_close", "Elbow_up", "Elbow_down",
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

// Lines that wrap (the refused auto-run file, logged while the window is still hidden, and the
// copy kept beside it), then the lines of a recording: after every append the newest line is in view, whole,
// and every line has the height its wrapped text needs, so none is cut short.
void MainWindow::newestLogLineIsShownWhole()
{
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        QDir().mkpath(QFileInfo(f.autoRunPath()).absolutePath());
        QFile refused(f.autoRunPath());
        QVERIFY(refused.open(QIODevice::WriteOnly));
        refused.write(QByteArray("RCFCC\0\0\0", 8));
    });
    QVERIFY(f);
    auto *list = f->child<QListWidget>("List1");
    QCOMPARE(list->count(), 2);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));

    auto newestShownWhole = [&] {
        const QRect view = list->viewport()->rect();
        const int textWidth = view.width() - 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        for (int i = 0; i < list->count(); ++i) {
            const QRect row = list->visualItemRect(list->item(i));
            const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, textWidth, 10000),
                                                                  Qt::TextWordWrap, list->item(i)->text());
            if (row.height() < needed.height())
                return QStringLiteral("row %1 is %2 px tall, its text needs %3").arg(i).arg(row.height()).arg(needed.height());
        }
        const int newest = list->count() - 1;
        const QRect last = list->visualItemRect(list->item(newest));
        if (!view.contains(last))
            return QStringLiteral("newest row at %1,%2 %3x%4 outside the view %5x%6")
                .arg(last.x()).arg(last.y()).arg(last.width()).arg(last.height()).arg(view.width()).arg(view.height());
        // What a screen reader is told: the newest line is showing.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface *row = reader ? reader->child(newest) : nullptr;
        if (!row || row->text(QAccessible::Name) != list->item(newest)->text() || row->state().offscreen)
            return QStringLiteral("a screen reader finds the newest line not showing");
        return QString();
    };
    QCOMPARE(newestShownWhole(), QString());

    // The save keeps the refused file beside and says so; 記録終了 follows. The rows are laid
    // out again once the scroll bar has come: the newest line is in view when that has settled.
    f->button("cmdSave_End")->click();
    QCOMPARE(f->log().last(), QString::fromUtf8("記録終了"));
    QTRY_COMPARE(newestShownWhole(), QString());
    for (int i = 0; i < 8; ++i) {
        f->hold(ArmButton::cmdWait, 300);
        QTRY_COMPARE(newestShownWhole(), QString());
    }
    QVERIFY(list->verticalScrollBar()->value() > 0); // the list did overflow
}

// Lines with paths in them, as a teacher meets them at start (two notes of the start-up port
// choice in one row, the refused auto-run file, the missing device): each is
// drawn whole (a row as tall as its lines, none wider than the list), a path stays on one line
// where it fits and otherwise starts a line of its own, Japanese breaks between phrases, and
// the whole line is also in the row's tooltip.
void MainWindow::logLinesBreakOnlyWhereTheyMay()
{
    QString settings;
    auto f = Form1Fixture::withMissingDevice([&](Form1Fixture &g) {
        QDir().mkpath(QFileInfo(g.autoRunPath()).absolutePath());
        QFile refused(g.autoRunPath());
        QVERIFY(refused.open(QIODevice::WriteOnly));
        refused.write(QByteArray("RCFCC\0\0\0", 8));
        settings = g.dir.filePath(QStringLiteral("config/kt540-arm-ctrl/kt540-arm-ctrl.conf"));
        g.startupNote = text::t(text::SettingsSetAsideLog).arg(settings, QStringLiteral("70000"), settings + ".too-large")
                        + QLatin1Char('\n') + text::t(text::RememberedPortMissingLog).arg("/dev/ttyUSB7", "/dev/pts/2");
    });
    auto *list = f->child<QListWidget>("List1");
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    const auto *drawn = qobject_cast<const LogLineDelegate *>(list->itemDelegate());
    QVERIFY2(drawn, "the log draws its lines with its own delegate");

    const QStringList paths{settings, settings + ".too-large", "/dev/ttyUSB7", "/dev/pts/2", f->autoRunPath(),
                            f->dir.filePath(QStringLiteral("no-such-tty"))};
    const QStringList words{"起動しました", "使わずに", "見つかりません", "デバイスはありません", "ファイルを", "使えません"};
    const QFontMetricsF metrics(list->font());
    int pathsSeen = 0;
    // Rows as tall as their lines overflow the list: the scroll bar comes, and the rows are their narrowest.
    QTRY_VERIFY2(list->verticalScrollBar()->isVisible(), "the rows do not overflow the list");
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        QCOMPARE(list->item(i)->toolTip(), text);
        const WrappedText wrapped(text, list->font(), drawn->textWidth());
        const QStringList lines = wrapped.lines();
        const QString shown = lines.join(QLatin1Char('|'));
        QCOMPARE(lines.join(QString()), QString(text).remove(QLatin1Char('\n')));
        const QRect row = list->visualItemRect(list->item(i));
        QVERIFY2(row.height() >= wrapped.size().height(), qPrintable(QStringLiteral("row %1 cut: %2").arg(i).arg(shown)));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= list->viewport()->width(), qPrintable(line));
        for (const QString &path : paths) {
            if (!text.contains(path))
                continue;
            ++pathsSeen;
            const auto holds = [&](const QString &line) {
                return metrics.horizontalAdvance(path) <= drawn->textWidth() ? line.contains(path)
                                                                              : line.startsWith(path.left(8));
            };
            QVERIFY2(std::any_of(lines.begin(), lines.end(), holds), qPrintable(path + QStringLiteral(" broken: ") + shown));
        }
        for (const QString &word : words) {
            if (text.contains(word))
                QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(word); }),
                         qPrintable(word + QStringLiteral(" broken: ") + shown));
        }
    }
    QCOMPARE(pathsSeen, 6);
}

void MainWindow::jointLabelsStandWholeAboveTheirButtons_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("below"); // the button right under it
    QTest::newRow("Label5 土台") << "Label5" << "Base_left";
    QTest::newRow("Label3 指") << "Label3" << "Gripper_open";
    QTest::newRow("Label6 肩") << "Label6" << "Shoulder_up";
}

// Every stroke of the label's text is on the screen: counted in the window as painted, against
// the same text drawn alone with room to spare.
void MainWindow::jointLabelsStandWholeAboveTheirButtons()
{
    QFETCH(QString, label);
    QFETCH(QString, below);
    auto f = Form1Fixture::withMissingDevice();
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    auto *shown = f->child<QLabel>(label.toLatin1().constData());
    QVERIFY(shown);
    QCOMPARE(shown->height(), 16);
    QVERIFY(shown->geometry().bottom() < f->child<QWidget>(below.toLatin1().constData())->geometry().top());

    auto inkIn = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return dark;
    };
    auto *picture = f->child<QWidget>("Picture1");
    const int onScreen = inkIn(picture->grab(shown->geometry()).toImage());
    QLabel alone(shown->text());
    alone.setFont(shown->font());
    alone.setPalette(shown->palette());
    alone.setAutoFillBackground(true);
    alone.adjustSize();
    alone.resize(alone.width() + 8, alone.height() + 8);
    const int whole = inkIn(alone.grab().toImage());
    QVERIFY(whole > 0);
    QCOMPARE(onScreen, whole);
}

void MainWindow::everyMenuItemHasAnAccessKeyOfItsOwn()
{
    // Two items of one menu with the same access key: Alt and the letter only moves between them,
    // whichever of them is enabled now.
    auto f = Form1Fixture::withMissingDevice();
    for (QMenu *menu : f->form->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly)) {
        QMap<QChar, QString> keys;
        for (QAction *item : menu->actions()) {
            const QString caption = item->text();
            const qsizetype marker = caption.indexOf(QLatin1Char('&'));
            if (item->isSeparator() || marker < 0 || marker + 1 >= caption.size())
                continue;
            const QChar key = caption.at(marker + 1).toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(QStringLiteral("%1: %2 and %3").arg(menu->title(), keys.value(key), caption)));
            keys.insert(key, caption);
        }
    }
}

QTEST_MAIN(MainWindow)
#include "tst_form1.moc"
