// The program editor through its real window: opening it, the table it shows, changing rows by
// keys and buttons with undo and redo, the 101-row limit, saving, the exit, and trying rows on
// the simulated board through the main window's replay.
#include "stop_all_codes.h"
#include "balance_panel.h"
#include "event_points.h"
#include "form1_fixture.h"
#include "step_file_bytes.h"
#include "program_editor.h"
#include "texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QScreen>

using namespace kt540;
using namespace kt540::test;

Q_DECLARE_METATYPE(kt540::ArmButton)

namespace {


// As an operator would keep it: a lone LF, a comma between rows, no line end at the end.
const QByteArray kOpenedFile = "RCFCC300\nwaitT800,RCAUC1500\r\nrcsuc200\r\nRCNLC400";

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The window that takes the keys; a child window counts as active with its parent, so ask the
// application which one it is.
bool frontWindowBecomes(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The main window on screen and active, so its shortcuts reach it as a person's keys do.
bool showMainWindow(Form1Fixture &f)
{
    f.form->show();
    f.form->activateWindow();
    return frontWindowBecomes(f.form.get());
}

ProgramEditor *editorOf(Form1Fixture &f)
{
    return f.form->findChild<ProgramEditor *>();
}

// Opens the editor with Ctrl+E on the main window.
ProgramEditor *openEditor(Form1Fixture &f)
{
    if (!showMainWindow(f))
        return nullptr;
    QTest::keyClick(f.form.get(), Qt::Key_E, Qt::ControlModifier);
    ProgramEditor *editor = editorOf(f);
    return editor && frontWindowBecomes(editor) ? editor : nullptr;
}

// Opens a step file through the file menu.
void openFile(Form1Fixture &f, const QByteArray &bytes)
{
    const QString path = f.dir.filePath(QStringLiteral("opened.txt"));
    writeFile(path, bytes);
    f.prompts.fileAnswers = {path};
    f.form->findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
}

// The program started again on the settings file the fixture's program leaves; that one ends.
std::unique_ptr<Form1Fixture> restarted(std::unique_ptr<Form1Fixture> f)
{
    const QByteArray settings = readAll(f->portMemory.settingsPath());
    f.reset();
    return Form1Fixture::withMissingDevice(
        [&](Form1Fixture &next) { writeFileBytes(next.portMemory.settingsPath(), settings); });
}

QTableView *tableOf(ProgramEditor *editor)
{
    return editor->findChild<QTableView *>(QStringLiteral("steps"));
}

// What the table shows, a row a line, its cells joined by "|".
QStringList shownRows(ProgramEditor *editor)
{
    const QAbstractItemModel *model = tableOf(editor)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(model->index(r, c).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QList<int> selectedRows(ProgramEditor *editor)
{
    QList<int> rows;
    for (const QModelIndex &index : tableOf(editor)->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString reasonShown(ProgramEditor *editor)
{
    return editor->findChild<QLabel *>(QStringLiteral("reason"))->text();
}

QPushButton *editorButton(ProgramEditor *editor, const QString &action)
{
    return editor->findChild<QPushButton *>(action + QStringLiteral("Button"));
}

QStringList codesAndTimes(const Form1Fixture &f)
{
    QStringList rows;
    for (const Step &step : f.steps())
        rows.append(step.code + QLatin1Char(' ') + step.duration);
    return rows;
}

// Selects rows of the table as a person does: a click on the first, Shift+Down for the rest.
void selectWithKeys(ProgramEditor *editor, int first, int count)
{
    QTableView *table = tableOf(editor);
    QTest::keyClick(table, Qt::Key_Home);
    for (int i = 0; i < first; ++i)
        QTest::keyClick(table, Qt::Key_Down);
    for (int i = 1; i < count; ++i)
        QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
}

// Enter ends the edit once the window's events run, as they do between a person's keys.
void endEdit(ProgramEditor *editor)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), tableOf(editor));
}

// Types on the table as a person does: the first key opens the edit, the rest go where the
// focus then is, and Enter ends it.
void typeTime(ProgramEditor *editor, const QString &typed)
{
    QTest::keyClicks(tableOf(editor), typed.left(1));
    QTest::keyClicks(QApplication::focusWidget(), typed.mid(1));
    endEdit(editor);
}

} // namespace

class Editor : public QObject {
    Q_OBJECT
private slots:
    void opensWithCtrlEAndFromTheMenuOnce();
    void placeIsBesideFirstThenRemembered();
    void firstPlaceStaysOnTheScreen();
    void aPlaceOffTheScreenIsBroughtInside_data();
    void aPlaceOffTheScreenIsBroughtInside();
    void tableListsRecordedRows();
    void namesEveryRowAsItsJogButtonDoes_data();
    void namesEveryRowAsItsJogButtonDoes();
    void tableListsAnOpenedFileWithTheMisspeltRowMarked();
    void tableShowsARowAppendedDuringARun();
    void timeIsShownAsTheReplayReadsIt_data();
    void timeIsShownAsTheReplayReadsIt();
    void typedTimes_data();
    void typedTimes();
    void aLongEntryLeavesTheWindowsSizeAlone_data();
    void aLongEntryLeavesTheWindowsSizeAlone();
    void editsWithUndoAndRedo_data();
    void editsWithUndoAndRedo();
    void limitOf101Rows_data();
    void limitOf101Rows();
    void saveGivesAnOpenedFileBackByteForByte();
    void exitWithUnsavedEdits_data();
    void exitWithUnsavedEdits();
    void changesFromOutsideAfterAnEdit_data();
    void changesFromOutsideAfterAnEdit();
    void oneQuestionBeforeTheProgramIsLostOrAFileEmptied_data();
    void oneQuestionBeforeTheProgramIsLostOrAFileEmptied();
    void tabReachesEveryControl();
    void tryingRowsOnTheBoard_data();
    void tryingRowsOnTheBoard();
    void measuredPassIsAWholeOne();
    void editsAreRefusedDuringARun_data();
    void editsAreRefusedDuringARun();
    void aRowTriedHereStopsFromHere_data();
    void aRowTriedHereStopsFromHere();
};

void Editor::opensWithCtrlEAndFromTheMenuOnce()
{
    auto f = Form1Fixture::withMissingDevice();
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    f->form->program().append(QStringLiteral("waitT"), QStringLiteral("800"));
    // The menu stands between the port menu and the language menu.
    QStringList titles;
    for (QAction *action : f->form->menuBar()->actions())
        titles.append(action->text());
    QCOMPARE(titles, (QStringList{u("ﾌｧｲﾙ(&F)"), u("ﾎﾟｰﾄ(&P)"), u("ﾌﾟﾛｸﾞﾗﾑ(&R)"), u("言語 / Language(&L)"),
                                  u("ﾊﾞｰｼﾞｮﾝ情報(&A)")}));
    auto *menu = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().first()->text(), u("編集(&E)..."));

    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->isModal());
    // The rows put in here are no file's yet: the auto-run program with changes no save wrote.
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - 自動実行ファイル*"));
    QCOMPARE(QApplication::focusWidget(), tableOf(editor));
    QCOMPARE(selectedRows(editor), QList<int>{0});
    // Home and End choose the first and last row, whatever column is current.
    QTest::keyClick(tableOf(editor), Qt::Key_Right);
    QTest::keyClick(tableOf(editor), Qt::Key_End);
    QCOMPARE(selectedRows(editor), QList<int>{1});
    QTest::keyClick(tableOf(editor), Qt::Key_Home);
    QCOMPARE(selectedRows(editor), QList<int>{0});

    // Again from the menu, with the main window in front: the same window comes to the front.
    f->form->activateWindow();
    QVERIFY(frontWindowBecomes(f->form.get()));
    menu->actions().first()->trigger();
    QVERIFY(frontWindowBecomes(editor));
    QCOMPARE(f->form->findChildren<ProgramEditor *>().size(), 1);
}

void Editor::placeIsBesideFirstThenRemembered()
{
    auto f = Form1Fixture::withMissingDevice();
    // The headless screen is too narrow for both windows side by side: the editor stands at the
    // edge with more room, here the left (80 pixels against 78 beside the main window's frame).
    const QRect area = f->form->screen()->availableGeometry();
    QCOMPARE(area, QRect(0, 0, 800, 800));
    f->form->move(80, 200);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QCOMPARE(editor->frameGeometry().left(), area.left());
    QVERIFY(area.contains(editor->frameGeometry()));
    editor->setGeometry(QRect(40, 50, 700, 500));
    const QRect moved = editor->geometry();
    editor->close();
    auto g = restarted(std::move(f));
    ProgramEditor *again = openEditor(*g);
    QVERIFY(again);
    QCOMPARE(again->geometry().size(), moved.size());
    QCOMPARE(again->geometry().topLeft(), moved.topLeft());
}

void Editor::aPlaceOffTheScreenIsBroughtInside_data()
{
    // The client area the editor had when it closed, from the screen's available area.
    QTest::addColumn<QRect>("grownBy");      // added to the area's left, top, width and height
    QTest::addColumn<QPoint>("frameAt");     // where the frame stands after a restart, from the area's top left
    QTest::addColumn<QSize>("frameSmaller"); // how much smaller than the area the frame then is
    QTest::newRow("1830 x 985, as a long entry once made it")
        << QRect(100, 50, 1030, 185) << QPoint(0, 0) << QSize(0, 0);
    // Its place before the show is taken for its frame's: moved in just as far as it stuck out.
    QTest::newRow("wider only, off the left edge") << QRect(-300, 100, 400, -300) << QPoint(0, 100) << QSize(0, 296);
}

void Editor::aPlaceOffTheScreenIsBroughtInside()
{
    QFETCH(QRect, grownBy);
    QFETCH(QPoint, frameAt);
    QFETCH(QSize, frameSmaller);
    auto f = Form1Fixture::withMissingDevice();
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    const QRect area = editor->screen()->availableGeometry();
    editor->setGeometry(area.adjusted(grownBy.left(), grownBy.top(), grownBy.left() + grownBy.width(),
                                      grownBy.top() + grownBy.height()));
    // The window system took it as given: the fault came back with the next start.
    QVERIFY(!area.contains(editor->frameGeometry()));
    editor->close();
    auto g = restarted(std::move(f));
    ProgramEditor *again = openEditor(*g);
    QVERIFY(again);
    const QRect frame = again->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    QCOMPARE(frame.topLeft() - area.topLeft(), frameAt);
    QCOMPARE(area.size() - frame.size(), frameSmaller);
}

void Editor::firstPlaceStaysOnTheScreen()
{
    auto f = Form1Fixture::withMissingDevice();
    const QRect area = f->form->screen()->availableGeometry();
    f->form->move(area.topLeft());
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    // Aligned with the main window's top it would reach below the screen: it stays on it, its
    // title bar at the top, and at the right edge, where there is more room.
    const QRect frame = editor->frameGeometry();
    QVERIFY(area.contains(frame));
    QCOMPARE(frame.top(), area.top());
    QCOMPARE(frame.right(), area.right());
}

void Editor::tableListsRecordedRows()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::Elbow_up, 1500);
    f->hold(ArmButton::cmdWait, 800);
    // Taught with Elbow_up ("RCAUC"): named by the elbow, which it moves, though the replay lists
    // it as the shoulder and lights Shoulder_up.
    QCOMPARE(shownRows(editor), (QStringList{u("1|肘を上げる|肘 上|1500|RCAUC"), u("2|一時停止|一時停止|800|waitT")}));
}

// Every start code, recorded from its jog button: the table names the row as the log named the
// jog, and its button by the joint and the caption of the button that was held.
void Editor::namesEveryRowAsItsJogButtonDoes_data()
{
    QTest::addColumn<ArmButton>("button");
    QTest::addColumn<QString>("code");
    QTest::newRow("RCFCC") << ArmButton::Gripper_close << "RCFCC";
    QTest::newRow("RCFOC") << ArmButton::Gripper_open << "RCFOC";
    QTest::newRow("RCAUC") << ArmButton::Elbow_up << "RCAUC";
    QTest::newRow("RCADC") << ArmButton::Elbow_down << "RCADC";
    QTest::newRow("RCRRC") << ArmButton::Base_right << "RCRRC";
    QTest::newRow("RCRLC") << ArmButton::Base_left << "RCRLC";
    QTest::newRow("RCSUC") << ArmButton::Shoulder_up << "RCSUC";
    QTest::newRow("RCSDC") << ArmButton::Shoulder_down << "RCSDC";
    QTest::newRow("RCNRC") << ArmButton::Wrist_right << "RCNRC";
    QTest::newRow("RCNLC") << ArmButton::Wrist_left << "RCNLC";
}

void Editor::namesEveryRowAsItsJogButtonDoes()
{
    QFETCH(ArmButton, button);
    QFETCH(QString, code);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    f->button("cmdSave_Start")->click();
    const int logged = int(f->log().size());
    f->hold(button, 300);
    QVERIFY(f->log().size() > logged);
    const QString jogName = f->log().at(logged); // what the press logged, "肘を上げる"
    const QString joint = jogName.section(u("を"), 0, 0);
    const QString caption = qobject_cast<QAbstractButton *>(f->arm(button))->text();
    QCOMPARE(shownRows(editor), QStringList{u("1|%1|%2 %3|300|%4").arg(jogName, joint, caption, code)});
}

void Editor::tableListsAnOpenedFileWithTheMisspeltRowMarked()
{
    auto f = Form1Fixture::withMissingDevice();
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    openFile(*f, kOpenedFile);
    QCOMPARE(shownRows(editor), (QStringList{u("1|指を閉じる|指 閉|300|RCFCC"), u("2|一時停止|一時停止|800|waitT"),
                                             u("3|肘を上げる|肘 上|1500|RCAUC"),
                                             u("4|再生されません (不明なコード \"rcsuc\")||200|rcsuc"),
                                             u("5|手首を左回転|手首 左|400|RCNLC")}));
    // A screen reader reads any cell of a row as the whole row.
    const QModelIndex code = tableOf(editor)->model()->index(3, 4);
    QCOMPARE(code.data(Qt::AccessibleTextRole).toString(), u("4, 再生されません (不明なコード \"rcsuc\"), 200"));
    QCOMPARE(tableOf(editor)->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), u("1, 指を閉じる, 300"));
}

void Editor::tableShowsARowAppendedDuringARun()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->program().append(QStringLiteral("waitT"), QStringLiteral("100"));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QStringList duringRun;
    EventPoints points;
    points.at(1, [&] {
        f->hold(ArmButton::Gripper_open, 500); // recorded: a run selects the automatic mode
        duringRun = shownRows(editor);
    });
    points.start();
    f->run();
    points.stop();
    QCOMPARE(duringRun, (QStringList{u("1|一時停止|一時停止|100|waitT"), u("2|指を開く|指 開|500|RCFOC")}));
}

void Editor::timeIsShownAsTheReplayReadsIt_data()
{
    QTest::addColumn<QString>("row"); // a line of a file, without its line end
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain number") << "RCFCC1500" << "1500";
    QTest::newRow("plain fraction") << "RCFCC1.5" << "1.5";
    QTest::newRow("the longest") << "waitT600000" << "600000";
    QTest::newRow("exponent") << "RCFCC1e3" << "1e3 (1000 ms)";
    QTest::newRow("exponent on a pause") << "waitT1e3" << "1e3 (1000 ms)";
    QTest::newRow("small exponent") << "RCFCC1e-3" << "1e-3 (0.001 ms)";
    QTest::newRow("trailing zero fraction") << "RCFCC1500.0" << "1500.0 (1500 ms)";
    QTest::newRow("leading zero") << "RCFCC0800" << "0800 (800 ms)";
    QTest::newRow("plus sign") << "RCFCC+5" << "+5 (5 ms)";
    QTest::newRow("blanks inside") << "RCFCC 1 500" << " 1 500 (1500 ms)";
    QTest::newRow("text after the number") << "RCFCC12x" << "12x (12 ms)";
    QTest::newRow("negative") << "RCFCC-5" << u("-5 (再生されません)");
    QTest::newRow("negative zero is zero") << "RCFCC-0" << "-0 (0 ms)";
    QTest::newRow("no number") << "RCFCCabc" << "abc (0 ms)";
    QTest::newRow("empty") << "RCFCC" << "(0 ms)";
    QTest::newRow("full-width digits are no number to the replay") << u("RCFCC１５００") << u("１５００ (0 ms)");
    QTest::newRow("past ten minutes") << "RCFCC600001" << u("600001 (再生されません)");
    QTest::newRow("too large a number") << "RCFCC1e300" << u("1e300 (再生されません)");
    QTest::newRow("infinity") << "waitTinf" << u("inf (再生されません)");
    // A row skipped for its code: its time is never read.
    QTest::newRow("unknown code") << "rcfcc1e3" << "1e3";
}

void Editor::timeIsShownAsTheReplayReadsIt()
{
    QFETCH(QString, row);
    QFETCH(QString, shown);
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, row.toUtf8() + "\r\n");
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    const QModelIndex time = table->model()->index(0, 3);
    QCOMPARE(time.data().toString(), shown);
    // A screen reader reads the time as shown.
    QVERIFY(time.data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", ") + shown));
    // The edit starts from the text as the file has it, and the program keeps that text.
    selectWithKeys(editor, 0, 1);
    QTest::keyClick(table, Qt::Key_F2);
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(line);
    QCOMPARE(line->text(), row.mid(5));
    QTest::keyClick(line, Qt::Key_Escape);
    QCOMPARE(f->steps()[0].duration, row.mid(5));
}

void Editor::typedTimes_data()
{
    QTest::addColumn<int>("column"); // the cell the edit starts on
    QTest::addColumn<bool>("f2");    // F2 first, else the typing starts the edit
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");
    QTest::newRow("typed on the time") << 3 << false << "2000" << "2000" << "";
    QTest::newRow("F2 on the code cell") << 4 << true << "2000" << "2000" << "";
    QTest::newRow("typed on the motion") << 1 << false << "750" << "750" << "";
    QTest::newRow("past ten minutes") << 3 << false << "600001" << "1500"
                                      << u("時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: \"600001\"");
    QTest::newRow("not a number") << 3 << false << "1.5s" << "1500"
                                  << u("時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: \"1.5s\"");
    // A file's row may say 1e3 and play 1000 ms; typed, only whole numbers are taken.
    QTest::newRow("an exponent") << 3 << false << "1e3" << "1500"
                                 << u("時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: \"1e3\"");
}

void Editor::typedTimes()
{
    QFETCH(int, column);
    QFETCH(bool, f2);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, kOpenedFile);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    selectWithKeys(editor, 2, 1);
    table->setCurrentIndex(table->model()->index(2, column));
    if (f2) {
        QTest::keyClick(table, Qt::Key_F2);
        // The edit opens on the row's time, holding its text.
        QLineEdit *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("1500"));
        line->selectAll();
        QTest::keyClicks(line, typed);
        endEdit(editor);
    } else {
        typeTime(editor, typed);
    }
    QCOMPARE(table->model()->index(2, 3).data().toString(), shown);
    QCOMPARE(f->steps()[2].duration, shown);
    QCOMPARE(reasonShown(editor), reason);
    QCOMPARE(editor->windowTitle(), reason.isEmpty() ? u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt*") : u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt"));
    // The edit ended: the keys are the table's again.
    QCOMPARE(QApplication::focusWidget(), table);
}

void Editor::aLongEntryLeavesTheWindowsSizeAlone_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("pasted"); // else typed key by key
    QTest::addColumn<QString>("quoted"); // as the refusal quotes it
    const QString refusal = u("時間は 0 から 600000 までの整数 (ミリ秒) で入力してください: \"%1\"");
    QTest::newRow("300 digits typed") << QString(300, QLatin1Char('9')) << false
                                      << refusal.arg(QString(20, QLatin1Char('9')) + u("…"));
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines.append(QStringLiteral("%1").arg(i * 100));
    QTest::newRow("40 lines pasted") << lines.join(QLatin1Char('\n')) << true << refusal.arg(u("100…"));
    // Short enough to be quoted whole: the shortening starts past the longest time that fits.
    QTest::newRow("20 characters typed") << QStringLiteral("12345678901234567890") << false
                                         << refusal.arg(QStringLiteral("12345678901234567890"));
}

void Editor::aLongEntryLeavesTheWindowsSizeAlone()
{
    QFETCH(QString, entry);
    QFETCH(bool, pasted);
    QFETCH(QString, quoted);
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, kOpenedFile);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    const QSize before = editor->size();
    selectWithKeys(editor, 2, 1);
    QTableView *table = tableOf(editor);
    QTest::keyClick(table, Qt::Key_F2);
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(line);
    line->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(entry);
        QTest::keySequence(line, QKeySequence::Paste);
    } else {
        QTest::keyClicks(line, entry);
    }
    endEdit(editor);
    QCOMPARE(f->steps()[2].duration, QStringLiteral("1500"));
    QApplication::processEvents(); // a layout that grows the window does so once its events run
    QCOMPARE(editor->size(), before);
    QCOMPARE(editor->minimumSizeHint().boundedTo(before), editor->minimumSizeHint());
    QCOMPARE(reasonShown(editor), quoted);
}

void Editor::editsWithUndoAndRedo_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("key");    // pressed on the table; empty: the button is clicked
    QTest::addColumn<QString>("button"); // the action's name
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("undoName");
    const QStringList before{"RCFCC 300", "waitT 800", "RCAUC 1500", "rcsuc 200", "RCNLC 400"};
    QTest::newRow("Delete") << 1 << 2 << "Delete" << "deleteRows"
                            << QStringList{"RCFCC 300", "rcsuc 200", "RCNLC 400"} << QList<int>{1} << u("元に戻す 行の削除");
    QTest::newRow("delete button") << 4 << 1 << "" << "deleteRows"
                                   << QStringList{"RCFCC 300", "waitT 800", "RCAUC 1500", "rcsuc 200"} << QList<int>{3}
                                   << u("元に戻す 行の削除");
    QTest::newRow("Insert") << 0 << 1 << "Insert" << "insertPause"
                            << (QStringList{"waitT 700"} + before) << QList<int>{0} << u("元に戻す 一時停止の挿入");
    QTest::newRow("Ctrl+Up") << 2 << 1 << "Ctrl+Up" << "moveUp"
                             << QStringList{"RCFCC 300", "RCAUC 1500", "waitT 800", "rcsuc 200", "RCNLC 400"}
                             << QList<int>{1} << u("元に戻す 行の移動");
    QTest::newRow("Ctrl+Down on two") << 0 << 2 << "Ctrl+Down" << "moveDown"
                                      << QStringList{"RCAUC 1500", "RCFCC 300", "waitT 800", "rcsuc 200", "RCNLC 400"}
                                      << QList<int>{1, 2} << u("元に戻す 行の移動");
    QTest::newRow("down button") << 3 << 1 << "" << "moveDown"
                                 << QStringList{"RCFCC 300", "waitT 800", "RCAUC 1500", "RCNLC 400", "rcsuc 200"}
                                 << QList<int>{4} << u("元に戻す 行の移動");
    QTest::newRow("Ctrl+D") << 2 << 1 << "Ctrl+D" << "duplicate"
                            << QStringList{"RCFCC 300", "waitT 800", "RCAUC 1500", "RCAUC 1500", "rcsuc 200", "RCNLC 400"}
                            << QList<int>{3} << u("元に戻す 行の複製");
}

void Editor::editsWithUndoAndRedo()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, key);
    QFETCH(QString, button);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, selected);
    QFETCH(QString, undoName);
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, kOpenedFile);
    const QStringList before = codesAndTimes(*f);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    selectWithKeys(editor, first, count);
    f->prompts.textAnswers = {QStringLiteral("700")};
    if (key.isEmpty())
        QTest::mouseClick(editorButton(editor, button), Qt::LeftButton);
    else
        QTest::keySequence(table, QKeySequence(key));
    QCOMPARE(codesAndTimes(*f), after);
    QCOMPARE(selectedRows(editor), selected);
    auto *undo = editor->findChild<QAction *>(QStringLiteral("undo"));
    auto *redo = editor->findChild<QAction *>(QStringLiteral("redo"));
    QCOMPARE(undo->text(), undoName);
    QCOMPARE(editorButton(editor, QStringLiteral("undo"))->text(), undoName);
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt*"));

    QTest::keySequence(table, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(codesAndTimes(*f), before);
    QCOMPARE(redo->text(), u("やり直し ") + undoName.mid(5));
    // Undone to what the opened file holds.
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt"));
    QTest::keySequence(table, QKeySequence(QStringLiteral("Ctrl+Y")));
    QCOMPARE(codesAndTimes(*f), after);
    QTest::mouseClick(editorButton(editor, QStringLiteral("undo")), Qt::LeftButton);
    QCOMPARE(codesAndTimes(*f), before);
    QTest::mouseClick(editorButton(editor, QStringLiteral("redo")), Qt::LeftButton);
    QCOMPARE(codesAndTimes(*f), after);
}

void Editor::limitOf101Rows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("reason");
    const QString full = u("ステップが一杯です (最大101ステップ)。この動作は記録されません");
    QTest::newRow("duplicate into the last row") << 100 << "Ctrl+D" << 101 << "";
    QTest::newRow("duplicate past it") << 101 << "Ctrl+D" << 101 << full;
    QTest::newRow("pause into the last row") << 100 << "Insert" << 101 << "";
    QTest::newRow("pause past it") << 101 << "Insert" << 101 << full;
}

void Editor::limitOf101Rows()
{
    QFETCH(int, rows);
    QFETCH(QString, key);
    QFETCH(int, rowsAfter);
    QFETCH(QString, reason);
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, manyRows(rows));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    f->prompts.textAnswers = {QStringLiteral("100")};
    QTest::keySequence(tableOf(editor), QKeySequence(key));
    QCOMPARE(int(f->form->program().StepCount), rowsAfter);
    QCOMPARE(tableOf(editor)->model()->rowCount(), rowsAfter);
    QCOMPARE(reasonShown(editor), reason);
}

void Editor::saveGivesAnOpenedFileBackByteForByte()
{
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, kOpenedFile);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    const QString opened = f->dir.filePath(QStringLiteral("opened.txt"));
    // Nothing differs from the file: 保存 is off, and its key writes nothing anywhere.
    QVERIFY(!editorButton(editor, QStringLiteral("save"))->isEnabled());
    QTest::keySequence(table, QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(readAll(opened), kOpenedFile);
    QCOMPARE(readAll(f->autoRunPath()), QByteArray());

    // A changed row is written as a recorded row is; the rows around it as they were read. The
    // program is the opened file's: 保存 writes that file, and the auto-run program stays.
    selectWithKeys(editor, 1, 1);
    typeTime(editor, QStringLiteral("900"));
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt*"));
    QTest::mouseClick(editorButton(editor, QStringLiteral("save")), Qt::LeftButton);
    QCOMPARE(readAll(opened), QByteArray("RCFCC300\nwaitT900\r\nRCAUC1500\r\nrcsuc200\r\nRCNLC400"));
    QCOMPARE(readAll(f->autoRunPath()), QByteArray());
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt"));
    QCOMPARE(reasonShown(editor), u("%1 に保存しました").arg(opened));
    QVERIFY(!editorButton(editor, QStringLiteral("save"))->isEnabled());
    // Undoing past the save leaves changes no save has written.
    QTest::keySequence(table, QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt*"));
    QVERIFY(editorButton(editor, QStringLiteral("save"))->isEnabled());
}

void Editor::exitWithUnsavedEdits_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("titleBar"); // closed from the title bar, else with 終了
    QTest::addColumn<bool>("yes"); // はい, or 保存 where there are edits
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ended"); // the program ended or its window closed
    QTest::newRow("End, 保存") << true << false << true << 1 << true << true;
    QTest::newRow("End, キャンセル") << true << false << false << 1 << false << false;
    QTest::newRow("End without edits") << false << false << true << 1 << false << true;
    QTest::newRow("title bar, 保存") << true << true << true << 1 << true << true;
    QTest::newRow("title bar, キャンセル") << true << true << false << 1 << false << false;
    QTest::newRow("title bar without edits") << false << true << true << 0 << false << true;
}

void Editor::exitWithUnsavedEdits()
{
    QFETCH(bool, edit);
    QFETCH(bool, titleBar);
    QFETCH(bool, yes);
    QFETCH(int, questions);
    QFETCH(bool, saved);
    QFETCH(bool, ended);
    const QByteArray original = "RCFCC300\r\nwaitT800\r\n";
    auto f = Form1Fixture::withMissingDevice([&](Form1Fixture &g) { writeFile(g.autoRunPath(), original); });
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    if (edit)
        typeTime(editor, QStringLiteral("450"));
    editor->close();
    // With edits the question is 保存 / 保存しない / キャンセル, without はい / いいえ.
    f->prompts.yesNoAnswers = {yes};
    f->prompts.lossAnswers = {yes ? LossAnswer::Save : LossAnswer::Cancel};
    if (titleBar)
        f->form->close();
    else
        f->button("End")->click();
    QCOMPARE(f->prompts.count(QStringLiteral("question")) + f->prompts.count(QStringLiteral("loss")), questions);
    // The question says which file 保存 writes, when it writes one.
    if (questions > 0) {
        QCOMPARE(f->prompts.shown.back().kind, edit ? QStringLiteral("loss") : QStringLiteral("question"));
        QCOMPARE(f->prompts.shown.back().text,
                 edit ? u("終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから終了します")
                            .arg(f->autoRunPath())
                      : u("終了しますか？"));
    }
    QCOMPARE(readAll(f->autoRunPath()), saved ? QByteArray("RCFCC450\r\nwaitT800\r\n") : original);
    QCOMPARE(titleBar ? !f->form->isVisible() : f->endCalls == 1, ended);
}

void Editor::changesFromOutsideAfterAnEdit_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("savedAtExit");
    // A row recorded after the edit keeps the edit unsaved: the exit writes both.
    QTest::newRow("a recorded pause") << "record" << u("ﾌﾟﾛｸﾞﾗﾑ編集 - 自動実行ファイル*")
                                      << QByteArray("RCFCC450\r\nwaitT800\r\nwaitT500\r\n");
    // An opened file replaces the edited program, once the operator agreed to lose the edit:
    // nothing of the edit is left to save.
    QTest::newRow("an opened file") << "open" << u("ﾌﾟﾛｸﾞﾗﾑ編集 - opened.txt") << QByteArray("RCFCC300\r\nwaitT800\r\n");
}

void Editor::changesFromOutsideAfterAnEdit()
{
    QFETCH(QString, change);
    QFETCH(QString, title);
    QFETCH(QByteArray, savedAtExit);
    const QByteArray original = "RCFCC300\r\nwaitT800\r\n";
    auto f = Form1Fixture::withMissingDevice([&](Form1Fixture &g) { writeFile(g.autoRunPath(), original); });
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    typeTime(editor, QStringLiteral("450"));
    if (change == "record") {
        f->hold(ArmButton::cmdWait, 500);
    } else {
        f->prompts.lossAnswers = {LossAnswer::Discard};
        openFile(*f, "RCNLC100\r\n");
    }
    QCOMPARE(editor->windowTitle(), title);
    // Undo would work on rows that moved under it: the history is given up.
    QVERIFY(!editor->findChild<QAction *>(QStringLiteral("undo"))->isEnabled());
    f->prompts.yesNoAnswers = {true};
    f->prompts.lossAnswers = {LossAnswer::Save};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(readAll(f->autoRunPath()), savedAtExit);
}

namespace {

// The program of the table below: the auto-run file of three rows, another file of three rows.
const QByteArray kAutoRun = "RCFCC1500\r\nwaitT500\r\nRCNLC300\r\n";
const QByteArray kAutoRunEdited = "RCFCC1500\r\nwaitT500\r\nRCNLC900\r\n";
const QByteArray kAutoRunRecorded = kAutoRun + "RCFOC400\r\n";
const QByteArray kRefused("RCFCC\0" "1500\r\n", 12);
const QByteArray kOther = "RCAUC2000\r\nwaitT100\r\nRCADC2000\r\n";
const QByteArray kOtherEdited = "RCAUC2000\r\nwaitT100\r\nRCADC900\r\n";
const QByteArray kNext = "waitT100\r\nwaitT200\r\n";
const QByteArray kMissing = "<missing>";

// The questions, as shown; %AUTO%, %OTHER% and %NEXT% stand for the files' paths.
const char *const kExit = "終了しますか？";
const char *const kExitSavesAutoRun =
    "終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %AUTO% に保存してから終了します";
const char *const kExitSavesOther = "終了しますか？\r\n「保存」を選ぶと、プログラムを %OTHER% に保存してから終了します";
const char *const kExitWritesOtherOverAutoRun =
    "終了しますか？\r\n「保存」を選ぶと、%OTHER% のプログラムを自動実行ファイル %AUTO% に書き込んでから終了します";
const char *const kExitEmptiesAutoRun =
    "終了しますか？\r\n記録したステップがありません。「保存」を選ぶと、自動実行ファイル %AUTO% を空にしてから終了します。"
    "「保存しない」を選ぶと、自動実行ファイルを変えずに終了します";
const char *const kEmptyAutoRun = "記録したステップがありません。自動実行ファイルを空にしますか？";
const char *const kRecordingLosesAutoRun =
    "「自動実行ファイル」の保存していない変更があります。記録を開始すると失われます。\r\n"
    "「保存」を選ぶと、プログラムを 自動実行ファイル %AUTO% に保存してから記録を開始します";
const char *const kRecordingLosesOther =
    "「other.txt」の保存していない変更があります。記録を開始すると失われます。\r\n"
    "「保存」を選ぶと、プログラムを %OTHER% に保存してから記録を開始します";
const char *const kOpenLosesAutoRun =
    "「自動実行ファイル」の保存していない変更があります。%NEXT% を開くと失われます。\r\n"
    "「保存」を選ぶと、プログラムを 自動実行ファイル %AUTO% に保存してから開きます";
const char *const kOpenLosesOther = "「other.txt」の保存していない変更があります。%NEXT% を開くと失われます。\r\n"
                                    "「保存」を選ぶと、プログラムを %OTHER% に保存してから開きます";

} // namespace

void Editor::oneQuestionBeforeTheProgramIsLostOrAFileEmptied_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("answers"); // はい, いいえ, 保存, 保存しない or キャンセル, in order
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QByteArray>("autoRunAfter");
    QTest::addColumn<QByteArray>("bakAfter");
    QTest::addColumn<QByteArray>("otherAfter");

    const QStringList none, yes{u("はい")}, no{u("いいえ")}, save{u("保存")}, dontSave{u("保存しない")},
        cancel{u("キャンセル")};
    const auto q = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    };
    struct Row {
        const char *state;
        const char *action;
        QStringList answers;
        QStringList questions;
        int rowsAfter;
        QByteArray autoRun;
        QByteArray bak;
        QByteArray other;
    };
    // States: the auto-run program unchanged, a row's time edited, a row recorded in 自動 without
    // 記録開始, every row deleted, the auto-run file refused at start (a NUL byte), another file
    // opened and edited, and 記録開始 followed by another file opened. A question that would lose
    // rows is answered キャンセル: nothing changes.
    const Row rows[] = {
        {"unchanged", "記録開始", none, {}, 0, kAutoRun, kMissing, kOther},
        {"unchanged", "開く", none, {}, 2, kAutoRun, kMissing, kOther},
        {"unchanged", "記録終了", none, {}, 3, kAutoRun, kMissing, kOther},
        {"unchanged", "終了", yes, q({kExit}), 3, kAutoRun, kMissing, kOther},
        {"unchanged", "title-bar close", none, {}, 3, kAutoRun, kMissing, kOther},
        {"unchanged", "保存", none, {}, 3, kAutoRun, kMissing, kOther},

        {"edited", "記録開始", cancel, q({kRecordingLosesAutoRun}), 3, kAutoRun, kMissing, kOther},
        {"edited", "開く", cancel, q({kOpenLosesAutoRun}), 3, kAutoRun, kMissing, kOther},
        {"edited", "記録終了", none, {}, 3, kAutoRunEdited, kAutoRun, kOther},
        {"edited", "終了", save, q({kExitSavesAutoRun}), 3, kAutoRunEdited, kAutoRun, kOther},
        {"edited", "title-bar close", save, q({kExitSavesAutoRun}), 3, kAutoRunEdited, kAutoRun, kOther},
        {"edited", "保存", none, {}, 3, kAutoRunEdited, kAutoRun, kOther},

        {"recorded in 自動", "記録開始", cancel, q({kRecordingLosesAutoRun}), 4, kAutoRun, kMissing, kOther},
        {"recorded in 自動", "開く", cancel, q({kOpenLosesAutoRun}), 4, kAutoRun, kMissing, kOther},
        {"recorded in 自動", "記録終了", none, {}, 4, kAutoRunRecorded, kAutoRun, kOther},
        {"recorded in 自動", "終了", save, q({kExitSavesAutoRun}), 4, kAutoRunRecorded, kAutoRun, kOther},
        {"recorded in 自動", "title-bar close", save, q({kExitSavesAutoRun}), 4, kAutoRunRecorded, kAutoRun, kOther},
        {"recorded in 自動", "保存", none, {}, 4, kAutoRunRecorded, kAutoRun, kOther},

        // An emptied program loses nothing its file does not hold; emptying the file is asked.
        {"emptied", "記録開始", none, {}, 0, kAutoRun, kMissing, kOther},
        {"emptied", "開く", none, {}, 2, kAutoRun, kMissing, kOther},
        {"emptied", "記録終了", no, q({kEmptyAutoRun}), 0, kAutoRun, kMissing, kOther},
        {"emptied", "終了", dontSave, q({kExitEmptiesAutoRun}), 0, kAutoRun, kMissing, kOther},
        {"emptied", "title-bar close", dontSave, q({kExitEmptiesAutoRun}), 0, kAutoRun, kMissing, kOther},
        {"emptied", "保存", no, q({kEmptyAutoRun}), 0, kAutoRun, kMissing, kOther},

        // Nothing was read, so nothing differs from the file: only 記録終了 writes, and asks first.
        {"refused", "記録開始", none, {}, 0, kRefused, kMissing, kOther},
        {"refused", "開く", none, {}, 2, kRefused, kMissing, kOther},
        {"refused", "記録終了", no, q({kEmptyAutoRun}), 0, kRefused, kMissing, kOther},
        {"refused", "終了", yes, q({kExit}), 0, kRefused, kMissing, kOther},
        {"refused", "title-bar close", none, {}, 0, kRefused, kMissing, kOther},
        {"refused", "保存", none, {}, 0, kRefused, kMissing, kOther},

        // The opened file's changes go to the opened file; the auto-run program stays.
        {"opened, edited", "記録開始", cancel, q({kRecordingLosesOther}), 3, kAutoRun, kMissing, kOther},
        {"opened, edited", "開く", cancel, q({kOpenLosesOther}), 3, kAutoRun, kMissing, kOther},
        {"opened, edited", "記録終了", none, {}, 3, kOtherEdited, kAutoRun, kOther},
        {"opened, edited", "終了", save, q({kExitSavesOther}), 3, kAutoRun, kMissing, kOtherEdited},
        {"opened, edited", "title-bar close", save, q({kExitSavesOther}), 3, kAutoRun, kMissing, kOtherEdited},
        {"opened, edited", "保存", none, {}, 3, kAutoRun, kMissing, kOtherEdited},

        // After 記録開始 the exit writes the auto-run file, as it always has: the question names both.
        {"記録開始, then opened", "記録開始", none, {}, 0, kAutoRun, kMissing, kOther},
        {"記録開始, then opened", "開く", none, {}, 2, kAutoRun, kMissing, kOther},
        {"記録開始, then opened", "記録終了", none, {}, 3, kOther, kAutoRun, kOther},
        {"記録開始, then opened", "終了", save, q({kExitWritesOtherOverAutoRun}), 3, kOther, kAutoRun, kOther},
        {"記録開始, then opened", "title-bar close", save, q({kExitWritesOtherOverAutoRun}), 3, kOther, kAutoRun, kOther},
        {"記録開始, then opened", "保存", none, {}, 3, kAutoRun, kMissing, kOther},
    };
    for (const Row &row : rows)
        QTest::addRow("%s, %s", row.state, row.action) << QString::fromUtf8(row.state) << QString::fromUtf8(row.action)
                                                       << row.answers << row.questions << row.rowsAfter << row.autoRun
                                                       << row.bak << row.other;
}

// Each action that replaces or writes the program, from each state of the program: which
// question it asks, and what the files hold afterwards.
void Editor::oneQuestionBeforeTheProgramIsLostOrAFileEmptied()
{
    QFETCH(QString, state);
    QFETCH(QString, action);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, rowsAfter);
    QFETCH(QByteArray, autoRunAfter);
    QFETCH(QByteArray, bakAfter);
    QFETCH(QByteArray, otherAfter);
    auto f = Form1Fixture::withBoard({}, {}, [&](Form1Fixture &g) {
        writeFile(g.autoRunPath(), state == QLatin1String("refused") ? kRefused : kAutoRun);
        writeFile(g.dir.filePath(QStringLiteral("other.txt")), kOther);
        writeFile(g.dir.filePath(QStringLiteral("next.txt")), kNext);
    });
    QVERIFY(f);
    const QString other = f->dir.filePath(QStringLiteral("other.txt"));
    const QString next = f->dir.filePath(QStringLiteral("next.txt"));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    auto open = [&](const QString &path) {
        f->prompts.fileAnswers = {path};
        f->form->findChild<QAction *>(QStringLiteral("mnuFileOpen"))->trigger();
    };

    if (state == QLatin1String("edited") || state == QLatin1String("opened, edited")) {
        if (state != QLatin1String("edited"))
            open(other);
        selectWithKeys(editor, 2, 1);
        typeTime(editor, QStringLiteral("900"));
    } else if (state == u("recorded in 自動")) {
        f->setAutomatic(true);
        f->hold(ArmButton::Gripper_open, 400);
        f->setAutomatic(false);
    } else if (state == QLatin1String("emptied")) {
        QTest::keyClick(table, Qt::Key_Home);
        QTest::keyClick(table, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(table, Qt::Key_Delete);
    } else if (state == u("記録開始, then opened")) {
        f->button("cmdSave_Start")->click();
        open(other);
    }
    QCOMPARE(f->prompts.count(QStringLiteral("question")), 0);
    // The title names the program and shows whether it differs from its file; 保存 is on then only.
    const bool opened = state == u("opened, edited") || state == u("記録開始, then opened");
    const bool differs = state != u("unchanged") && state != u("refused") && state != u("記録開始, then opened");
    QCOMPARE(editor->windowTitle(), u("ﾌﾟﾛｸﾞﾗﾑ編集 - ") + (opened ? u("other.txt") : u("自動実行ファイル"))
                                        + (differs ? QStringLiteral("*") : QString()));
    QCOMPARE(editorButton(editor, QStringLiteral("save"))->isEnabled(), differs);
    const int rowsBefore = f->form->program().StepCount;
    f->prompts.shown.clear();
    for (const QString &answer : answers) {
        if (answer == u("はい") || answer == u("いいえ"))
            f->prompts.yesNoAnswers.push_back(answer == u("はい"));
        else
            f->prompts.lossAnswers.push_back(answer == u("保存")       ? LossAnswer::Save
                                             : answer == u("保存しない") ? LossAnswer::Discard
                                                                         : LossAnswer::Cancel);
    }

    if (action == u("記録開始")) {
        f->button("cmdSave_Start")->click();
    } else if (action == u("開く")) {
        open(next);
    } else if (action == u("記録終了")) {
        f->button("cmdSave_End")->click();
    } else if (action == u("終了")) {
        f->button("End")->click();
    } else if (action == QLatin1String("title-bar close")) {
        f->form->close();
    } else {
        editor->activateWindow();
        QVERIFY(frontWindowBecomes(editor));
        QTest::keySequence(table, QKeySequence(QStringLiteral("Ctrl+S")));
    }

    QStringList asked;
    for (const auto &shown : f->prompts.shown)
        if (shown.kind == QLatin1String("question") || shown.kind == QLatin1String("loss"))
            asked.append(shown.text);
    for (QString &question : questions)
        question.replace(QStringLiteral("%AUTO%"), f->autoRunPath())
            .replace(QStringLiteral("%OTHER%"), other)
            .replace(QStringLiteral("%NEXT%"), next);
    QCOMPARE(asked, questions);
    // Every answer scripted was asked for.
    QVERIFY(f->prompts.yesNoAnswers.empty());
    QVERIFY(f->prompts.lossAnswers.empty());
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    if (action != u("終了") && action != QLatin1String("title-bar close"))
        QCOMPARE(int(f->form->program().StepCount), rowsAfter);
    else
        QCOMPARE(rowsBefore, rowsAfter);
    QCOMPARE(readAll(f->autoRunPath()), autoRunAfter);
    QCOMPARE(readAll(f->autoRunPath() + ".bak"), bakAfter);
    QCOMPARE(readAll(other), otherAfter);
    QCOMPARE(readAll(next), kNext);
}

void Editor::tabReachesEveryControl()
{
    auto f = Form1Fixture::withMissingDevice();
    openFile(*f, kOpenedFile);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    selectWithKeys(editor, 1, 1);
    QStringList reached;
    for (int i = 0; i < 12 && !reached.contains(QApplication::focusWidget()->objectName()); ++i) {
        QWidget *focus = QApplication::focusWidget();
        reached.append(focus->objectName());
        // A screen reader names each control: the table by its name, a button by its caption.
        const QString name = focus->accessibleName().isEmpty() ? focus->property("text").toString()
                                                               : focus->accessibleName();
        QVERIFY2(!name.isEmpty(), qPrintable(focus->objectName()));
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Nothing was changed yet, so 元に戻す, やり直し and 保存 are off and not reached. The program
    // does not balance, so the balance panel's 釣り合わせる is on.
    QCOMPARE(reached, (QStringList{"steps", "deleteRowsButton", "insertPauseButton", "moveUpButton",
                                   "moveDownButton", "duplicateButton", "playRowButton", "runFromButton",
                                   "balanceButton"}));
    QCOMPARE(QApplication::focusWidget(), tableOf(editor));
}

void Editor::tryingRowsOnTheBoard_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("cancelAt"); // the event point at which Execute/Cancel is clicked; 0: never
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("this row, a motion") << "playRow" << 2 << false << 0 << (QStringList{"RCAUC"} + kStopAll)
                                        << QStringList{u("肩を上げる"), u("0.2秒")};
    QTest::newRow("this row, a pause") << "playRow" << 1 << false << 0 << QStringList{}
                                       << QStringList{u("一時停止"), u("0.1秒")};
    QTest::newRow("this row, ticked repeat plays it once") << "playRow" << 0 << true << 0
                                                           << (QStringList{"RCFCC"} + kStopAll)
                                                           << QStringList{u("指を閉じる"), u("0.1秒")};
    QTest::newRow("from here") << "runFrom" << 1 << false << 0 << (QStringList{"RCAUC"} + kStopAll + QStringList{"RCNLC"} + kStopAll)
                               << QStringList{u("一時停止"), u("0.1秒"), u("肩を上げる"), u("0.2秒"), u("手首を左回転"), u("0.1秒")};
    // The second pass starts at row 1; Cancel at its first row's event point stops every joint
    // and ends the run there.
    QTest::newRow("from here, repeated, then cancelled")
        << "runFrom" << 3 << true << 2
        << (QStringList{"RCNLC"} + kStopAll + QStringList{"RCFCC"} + kStopAll)
        << QStringList{u("手首を左回転"), u("0.1秒"), u("キャンセルしました")};
}

void Editor::tryingRowsOnTheBoard()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(bool, repeat);
    QFETCH(int, cancelAt);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, listed);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    for (const auto &[code, ms] : {std::pair{"RCFCC", "100"}, {"waitT", "100"}, {"RCAUC", "200"}, {"RCNLC", "100"}})
        f->form->program().append(QLatin1String(code), QLatin1String(ms));
    f->child<QCheckBox>("chkLoop")->setChecked(repeat);
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    selectWithKeys(editor, row, 1);
    QString caption;
    EventPoints points;
    points.at(1, [&] { caption = f->button("cmd")->text(); });
    if (cancelAt > 0)
        points.at(cancelAt, [&] { f->button("cmd")->click(); });
    points.start();
    QTest::mouseClick(editorButton(editor, action), Qt::LeftButton);
    f->playOut();
    points.stop();
    QCOMPARE(caption, u("キャンセル(&C)"));
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
    if (!frames.isEmpty())
        QVERIFY(f->board->waitForFrames(frames.size()));
    QTest::qWait(100); // nothing more arrives
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->log(), listed);
}

// 実測 (前回) under the table is what one whole pass of the program did: a run from a middle row
// (ここから再生) leaves it empty, a run of the whole program fills it.
void Editor::measuredPassIsAWholeOne()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    for (const auto &[code, ms] : {std::pair{"RCFOC", "200"}, {"RCAUC", "300"}, {"RCNLC", "100"}})
        f->form->program().append(QLatin1String(code), QLatin1String(ms));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    const auto *panel = editor->findChild<BalancePanel *>();
    QVERIFY(panel);
    const auto measured = [panel] {
        QStringList shown;
        for (int row = 0; row < kJointCount; ++row)
            shown.append(panel->measuredText(row));
        return shown;
    };
    const QStringList notMeasured(kJointCount, u("—"));
    QCOMPARE(measured(), notMeasured);

    selectWithKeys(editor, 1, 1);
    QTest::mouseClick(editorButton(editor, QStringLiteral("runFrom")), Qt::LeftButton);
    f->playOut();
    QVERIFY(f->board->waitForFrames(2 * 11));
    QCOMPARE(f->board->frames().first(), QStringLiteral("RCAUC"));
    QCOMPARE(measured(), notMeasured);

    f->run();
    QVERIFY(f->board->waitForFrames(5 * 11));
    // 指, 手首, 肘, 肩, 土台; on the test clock each row's wait ends at the poll after its time.
    QCOMPARE(measured(), (QStringList{"+250", "-150", "+350", "0", "0"}));
}

void Editor::editsAreRefusedDuringARun_data()
{
    QTest::addColumn<bool>("editBefore"); // the last row's time typed as 250 before the run
    QTest::addColumn<QStringList>("program");
    QTest::newRow("nothing to undo") << false << QStringList{"RCFCC 100", "waitT 100", "RCAUC 100"};
    // Undo has something to take back, yet not under the replay.
    QTest::newRow("one edit to undo") << true << QStringList{"RCFCC 100", "waitT 100", "RCAUC 250"};
}

void Editor::editsAreRefusedDuringARun()
{
    QFETCH(bool, editBefore);
    QFETCH(QStringList, program);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    for (const auto &[code, ms] : {std::pair{"RCFCC", "100"}, {"waitT", "100"}, {"RCAUC", "100"}})
        f->form->program().append(QLatin1String(code), QLatin1String(ms));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QTableView *table = tableOf(editor);
    if (editBefore) {
        selectWithKeys(editor, 2, 1);
        table->setCurrentIndex(table->model()->index(2, 3));
        typeTime(editor, QStringLiteral("250"));
    }
    QCOMPARE(codesAndTimes(*f), program);
    QList<int> playing;
    bool tableEnabled = true;
    QStringList enabledButtons;
    EventPoints points;
    points.at(2, [&] {
        playing = selectedRows(editor);
        tableEnabled = table->isEnabled();
        for (QPushButton *button : editor->findChildren<QPushButton *>()) {
            if (button->isEnabled())
                enabledButtons.append(button->objectName());
        }
        // The keys reach nothing: the edit actions are off.
        QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+D")));
        QTest::keySequence(editor, QKeySequence::Delete);
        QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+Z")));
    });
    points.start();
    f->run();
    points.stop();
    QCOMPARE(playing, QList<int>{1});
    QVERIFY(!tableEnabled);
    // Only the run's own stop is there to press.
    QCOMPARE(enabledButtons, QStringList{QStringLiteral("stopRunButton")});
    QCOMPARE(codesAndTimes(*f), program);
    // After the run everything is back.
    QVERIFY(table->isEnabled());
    QVERIFY(editorButton(editor, QStringLiteral("deleteRows"))->isEnabled());
    QVERIFY(!editorButton(editor, QStringLiteral("stopRun"))->isEnabled());
    QCOMPARE(editorButton(editor, QStringLiteral("undo"))->isEnabled(), editBefore);
    QCOMPARE(reasonShown(editor), QString());
}

void Editor::aRowTriedHereStopsFromHere_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("Esc in the editor") << "Esc";
    QTest::newRow("Alt+C in the editor") << "Alt+C";
    QTest::newRow("a click on its stop button") << "click";
    QTest::newRow("the editor closed") << "close";
}

void Editor::aRowTriedHereStopsFromHere()
{
    // The editor may cover the main window's Cancel: a 5 s row tried from the editor stops from
    // the editor, at the poll of the row's wait that sees the stop, as Cancel stops it.
    QFETCH(QString, stop);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->program().append(QStringLiteral("RCRRC"), QStringLiteral("5000"));
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    selectWithKeys(editor, 0, 1);
    bool stopEnabledDuringRun = false;
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() != 3)
            return;
        QPushButton *stopButton = editorButton(editor, QStringLiteral("stopRun"));
        stopEnabledDuringRun = stopButton->isEnabled();
        // Queued as the window system queues input made while the program is busy: it reaches
        // the program during the row's wait, where only a stop may act.
        if (stop == QLatin1String("Esc")) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(editor, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
        } else if (stop == QLatin1String("Alt+C")) {
            // What the window system makes of Alt+C: the shortcut of the button whose caption has &C.
            QCoreApplication::postEvent(stopButton, new QShortcutEvent(QKeySequence(Qt::ALT | Qt::Key_C), 0));
        } else if (stop == QLatin1String("click")) {
            const QPointF at = QRectF(stopButton->rect()).center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                QCoreApplication::postEvent(stopButton, new QMouseEvent(type, at, stopButton->mapToGlobal(at),
                                                                        Qt::LeftButton, held, Qt::NoModifier));
            }
        } else {
            editor->close();
        }
    };
    QTest::mouseClick(editorButton(editor, QStringLiteral("playRow")), Qt::LeftButton);
    f->playOut();
    QVERIFY(stopEnabledDuringRun);
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QVERIFY(f->board->waitForFrames(11));
    QTest::qWait(100); // nothing more arrives
    QCOMPARE(f->board->frames(), QStringList{"RCRRC"} + ownStopFirst("RCRR0")); // the moving joint first
    QCOMPARE(f->log().last(), u("キャンセルしました"));
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
}

QTEST_MAIN(Editor)
#include "tst_editor.moc"
