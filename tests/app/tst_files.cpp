// The step program and its files as the window uses them: the auto-run file at start, after a
// recording and at exit, and the file menu.
#include "event_points.h"
#include "form1_fixture.h"
#include "step_file_bytes.h"
#include "step_file.h"
#include "texts.h"

#include <QAction>
#include <QDir>
#include <QTest>

#include "termination_signals.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace kt540;
using namespace kt540::test;

namespace {

const QByteArray kTwoRows = "RCFCC1500\r\nwaitT500\r\n";

Form1Fixture::Setup withAutoRun(const QByteArray &bytes)
{
    return [bytes](Form1Fixture &f) { writeFile(f.autoRunPath(), bytes); };
}

void trigger(Form1Fixture &f, const char *action)
{
    f.form->findChild<QAction *>(QLatin1String(action))->trigger();
}

// The window shown, another file beside the auto-run file, and one row recorded after 記録開始,
// which no save has written. Returns the other file's path.
QString recordBesideAnotherFile(Form1Fixture &f, ArmButton button, qint64 heldMs)
{
    f.form->show();
    if (!QTest::qWaitForWindowExposed(f.form.get()))
        return {};
    const QString other = f.dir.filePath("other.txt");
    writeFile(other, "waitT900\r\n");
    f.button("cmdSave_Start")->click();
    f.hold(button, heldMs);
    return other;
}

// An action that would lose the program: "close" the title-bar close, "mnuFileOpen" 開く, else
// the button of that name.
void act(Form1Fixture &f, const QString &action)
{
    if (action == QLatin1String("close"))
        f.form->windowHandle()->close();
    else if (action == QLatin1String("mnuFileOpen"))
        trigger(f, "mnuFileOpen");
    else
        f.button(qPrintable(action))->click();
}

} // namespace

class ProgramFiles : public QObject {
    Q_OBJECT
private slots:
    void startUpCreatesMissingFileEmptyAndLogsNothing();
    void startUpLoadsTheAutoRunFile();
    void startUpKeepsFirst101RowsAndSaysSo();
    void startUpWithUnusableAutoRunStartsEmpty();
    void everyWriterWritesTheSameBytes();
    void pathsThatMustNotWrite_data();
    void pathsThatMustNotWrite();
    void emptyRecordingAsksBeforeEmptyingTheFile_data();
    void emptyRecordingAsksBeforeEmptyingTheFile();
    void previousAutoRunIsKeptAsBak_data();
    void previousAutoRunIsKeptAsBak();
    void autoRunIsSavedWhenNoBakCanBeMade();
    void titleBarCloseDuringARecordingAsksAndSaves_data();
    void titleBarCloseDuringARecordingAsksAndSaves();
    void overlongAutoRunIsKeptBeside();
    void endRightAfterStartWritesBackWhatWasRead();
    void openReplacesProgramAndTouchesNothingElse();
    void openTellsOnceWhichRowsAreSetAside();
    void openThatFailsChangesNothing_data();
    void openThatFailsChangesNothing();
    void dialogsAreSetUpAlike();
    void failedSaveAsIsReported();
    void failedSaveDoesNotGoOn_data();
    void failedSaveDoesNotGoOn();
    void openAndSaveAsAreOffDuringPlayback();
    void fileDialogsStopAHeldJointFirst_data();
    void fileDialogsStopAHeldJointFirst();
    void unchangedProgramIsWrittenBackByteForByte_data();
    void unchangedProgramIsWrittenBackByteForByte();
    void symlinkedAutoRunIsSavedThroughItsLink();
    void refusedAutoRunIsKeptBeside_data();
    void refusedAutoRunIsKeptBeside();
    void refusedAutoRunThatCannotBeCopiedIsNotSavedOver();
    void questionsBeforeLossAnswerEachWay_data();
    void questionsBeforeLossAnswerEachWay();
    void saveBeforeGoingOnWritesTheProgramsOwnFile_data();
    void saveBeforeGoingOnWritesTheProgramsOwnFile();
    void terminationSignalKeepsUnsavedRows_data();
    void terminationSignalKeepsUnsavedRows();
    void nextStartOffersTheKeptRows_data();
    void nextStartOffersTheKeptRows();
    void keptRowsThatCannotBeReadAreLeftAndTold();
};

void ProgramFiles::startUpCreatesMissingFileEmptyAndLogsNothing()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QCOMPARE(readAll(f->autoRunPath()), QByteArray());
    QCOMPARE(f->form->program().StepCount, qint16(0));
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
}

void ProgramFiles::startUpLoadsTheAutoRunFile()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    QCOMPARE(f->steps(), (QList<Step>{{"RCFCC", "1500"}, {"waitT", "500"}}));
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
}

void ProgramFiles::startUpKeepsFirst101RowsAndSaysSo()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(manyRows(102)));
    QVERIFY(f);
    QCOMPARE(f->form->program().StepCount, qint16(101));
    QCOMPARE(f->form->program().Steps[100], (Step{"waitT", "100"}));
    QCOMPARE(f->log().size(), 2);
    QCOMPARE(f->log()[1], QString::fromUtf8("自動実行ファイルの先頭101ステップを読み込みました (1ステップを読み捨てました)"));
    QCOMPARE(readAll(f->autoRunPath()), manyRows(102)); // the file itself is left alone
}

void ProgramFiles::startUpWithUnusableAutoRunStartsEmpty()
{
    // Its folder is a plain file: the auto-run file can neither be read nor created.
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        writeFile(f.dir.filePath("blocker"), "x");
        f.autoRunOverride = f.dir.filePath("blocker/auto_run.txt");
    });
    QVERIFY(f);
    QCOMPARE(f->form->program().StepCount, qint16(0));
    QCOMPARE(f->log().size(), 2);
    QVERIFY(f->log()[1].startsWith(QString::fromUtf8("自動実行ファイルを使えません。空のプログラムで起動しました: ")));
    QVERIFY(f->form->isLinkOpen());
}

void ProgramFiles::everyWriterWritesTheSameBytes()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::Gripper_close, 1500);
    f->hold(ArmButton::cmdWait, 500);
    f->button("cmdSave_End")->click();
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);

    const QString saveAs = f->dir.filePath("taught"); // no extension: used as typed
    f->prompts.fileAnswers = {saveAs};
    trigger(*f, "mnuFileSave");
    QCOMPARE(readAll(saveAs), kTwoRows);

    QFile::remove(f->autoRunPath());
    f->prompts.lossAnswers = {LossAnswer::Save};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
}

void ProgramFiles::pathsThatMustNotWrite_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル at exit after a recording") << true << "cancel";
    QTest::newRow("保存しない at exit after a recording") << true << "discard";
    QTest::newRow("title-bar close after a recording") << true << "close";
    QTest::newRow("Yes at exit without a recording") << false << "yes";
}

void ProgramFiles::pathsThatMustNotWrite()
{
    QFETCH(bool, recorded);
    QFETCH(QString, how);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    if (recorded) {
        f->button("cmdSave_Start")->click();
        f->hold(ArmButton::cmdWait, 300);
    }
    if (how == QLatin1String("close")) {
        f->form->close();
    } else {
        f->prompts.yesNoAnswers = {how == QLatin1String("yes")};
        f->prompts.lossAnswers = {how == QLatin1String("discard") ? LossAnswer::Discard : LossAnswer::Cancel};
        f->button("End")->click();
    }
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
}

void ProgramFiles::emptyRecordingAsksBeforeEmptyingTheFile_data()
{
    QTest::addColumn<QString>("savedBy"); // "exit" (終了) or "end" (記録終了)
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("answer");  // 保存 / 保存しない / キャンセル at exit, はい / いいえ at 記録終了
    QTest::addColumn<QString>("question"); // the one question asked; %1 the auto-run file
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("ends");

    const QString emptiesAtExit = QString::fromUtf8(
        "終了しますか？\r\n記録したステップがありません。「保存」を選ぶと、自動実行ファイル %1 を空にしてから終了します。"
        "「保存しない」を選ぶと、自動実行ファイルを変えずに終了します");
    const QString emptiesAtEnd = QString::fromUtf8("記録したステップがありません。自動実行ファイルを空にしますか？");
    const QString savesAtExit =
        QString::fromUtf8("終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから終了します");
    QTest::newRow("exit, 保存 empties it") << "exit" << kTwoRows << "save" << emptiesAtExit << QByteArray() << true;
    QTest::newRow("exit, 保存しない keeps it") << "exit" << kTwoRows << "discard" << emptiesAtExit << kTwoRows << true;
    QTest::newRow("exit, キャンセル keeps it and stays") << "exit" << kTwoRows << "cancel" << emptiesAtExit << kTwoRows
                                                   << false;
    QTest::newRow("記録終了, Yes empties it") << "end" << kTwoRows << "yes" << emptiesAtEnd << QByteArray() << false;
    QTest::newRow("記録終了, No keeps it") << "end" << kTwoRows << "no" << emptiesAtEnd << kTwoRows << false;
    QTest::newRow("exit, file already empty: nothing emptied") << "exit" << QByteArray() << "save" << savesAtExit
                                                               << QByteArray() << true;
}

// 記録開始 by mistake, then a save with nothing recorded: the taught program is not wiped unasked,
// and the exit asks one question that says what each answer does to the file.
void ProgramFiles::emptyRecordingAsksBeforeEmptyingTheFile()
{
    QFETCH(QString, savedBy);
    QFETCH(QByteArray, before);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, after);
    QFETCH(bool, ends);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(before));
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->prompts.yesNoAnswers = {answer == QLatin1String("yes")};
    f->prompts.lossAnswers = {answer == QLatin1String("save")      ? LossAnswer::Save
                              : answer == QLatin1String("discard") ? LossAnswer::Discard
                                                                   : LossAnswer::Cancel};
    f->button(savedBy == QLatin1String("exit") ? "End" : "cmdSave_End")->click();

    QCOMPARE(int(f->prompts.shown.size()), 1);
    QCOMPARE(f->prompts.shown.back().kind, QString::fromLatin1(savedBy == QLatin1String("exit") ? "loss" : "question"));
    QCOMPARE(f->prompts.shown.back().text, question.arg(f->autoRunPath()));
    QCOMPARE(readAll(f->autoRunPath()), after);
    QCOMPARE(f->endCalls, ends ? 1 : 0);
}

void ProgramFiles::previousAutoRunIsKeptAsBak_data()
{
    QTest::addColumn<QString>("savedBy");       // 記録終了, 終了 or 名前を付けて保存 onto the auto-run file
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("earlierBak"); // "<missing>": no .bak before
    QTest::addColumn<bool>("recordSomething");  // else the auto-run file is opened again: same bytes
    QTest::addColumn<QByteArray>("bakAfter");

    const QByteArray none("<missing>");
    const QByteArray earlier("EARLIER\r\n");
    struct Case {
        const char *name;
        QByteArray before;
        QByteArray earlierBak;
        bool recordSomething;
        QByteArray bakAfter;
    };
    const Case cases[] = {
        {"a changed program: the old one kept", kTwoRows, none, true, kTwoRows},
        // As long as the recording's waitT300: the comparison with the new bytes reads the whole file.
        {"a changed program of the same length: the old one kept", "waitT500\r\n", earlier, true, "waitT500\r\n"},
        {"the earlier .bak replaced", kTwoRows, earlier, true, kTwoRows},
        {"same bytes saved: no copy", kTwoRows, none, false, none},
        {"same bytes saved: the earlier .bak stays", kTwoRows, earlier, false, earlier},
        {"empty file: nothing worth a copy", QByteArray(), earlier, true, earlier},
    };
    for (const char *savedBy : {"cmdSave_End", "End", "mnuFileSave"}) {
        for (const Case &c : cases)
            QTest::addRow("%s, %s", savedBy, c.name) << savedBy << c.before << c.earlierBak << c.recordSomething
                                                      << c.bakAfter;
    }
}

// Before a save changes the auto-run file, the previous file is kept as auto_run.txt.bak (one
// generation), through each way the auto-run file is saved.
void ProgramFiles::previousAutoRunIsKeptAsBak()
{
    QFETCH(QString, savedBy);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, earlierBak);
    QFETCH(bool, recordSomething);
    QFETCH(QByteArray, bakAfter);
    auto f = Form1Fixture::withBoard({}, {}, [&](Form1Fixture &f) {
        writeFile(f.autoRunPath(), before);
        if (earlierBak != "<missing>")
            writeFile(f.autoRunPath() + ".bak", earlierBak);
    });
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    if (recordSomething) {
        f->hold(ArmButton::cmdWait, 300);
    } else {
        f->prompts.fileAnswers = {f->autoRunPath()};
        trigger(*f, "mnuFileOpen");
    }
    if (savedBy == QLatin1String("mnuFileSave")) {
        f->prompts.fileAnswers = {f->autoRunPath()};
        trigger(*f, "mnuFileSave");
    } else {
        f->prompts.lossAnswers = {LossAnswer::Save};
        f->button(qPrintable(savedBy))->click();
    }
    QCOMPARE(readAll(f->autoRunPath()), recordSomething ? QByteArray("waitT300\r\n") : before);
    QCOMPARE(readAll(f->autoRunPath() + ".bak"), bakAfter);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

// Where the earlier program cannot be copied aside (here the .bak name is taken by a folder; in a
// class a folder the operator may not write to), the new program is still saved, and the log says
// that no copy was kept.
void ProgramFiles::autoRunIsSavedWhenNoBakCanBeMade()
{
    auto f = Form1Fixture::withBoard({}, {}, [&](Form1Fixture &f) {
        writeFile(f.autoRunPath(), kTwoRows);
        QDir().mkpath(f.autoRunPath() + ".bak");
    });
    QVERIFY(f);
    QVERIFY(QFileInfo(f->autoRunPath() + ".bak").isDir());
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::cmdWait, 300);
    f->button("cmdSave_End")->click();
    QCOMPARE(readAll(f->autoRunPath()), QByteArray("waitT300\r\n"));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    const QStringList log = f->log();
    QCOMPARE(log.size(), 5); // 記録開始, 一時停止, 0.3秒, the notice, 記録終了
    QVERIFY2(log.at(3).startsWith(QString::fromUtf8("前の自動実行ファイルを ")), qPrintable(log.join(QLatin1Char('|'))));
    QCOMPARE(log.last(), QString::fromUtf8("記録終了"));
}

// A title-bar close (the close button, Alt+F4, the window manager) while a recording is open
// asks as 終了 does: キャンセル keeps the window and the recording, 保存 saves and closes,
// 保存しない closes without writing.
void ProgramFiles::titleBarCloseDuringARecordingAsksAndSaves_data()
{
    QTest::addColumn<LossAnswer>("answer");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("キャンセル: the window stays") << LossAnswer::Cancel << kTwoRows;
    QTest::newRow("保存: saved and closed") << LossAnswer::Save << QByteArray("RCAUC700\r\n");
    QTest::newRow("保存しない: closed, nothing written") << LossAnswer::Discard << kTwoRows;
}

void ProgramFiles::titleBarCloseDuringARecordingAsksAndSaves()
{
    QFETCH(LossAnswer, answer);
    QFETCH(QByteArray, written);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::Elbow_up, 700);
    f->prompts.lossAnswers = {answer};
    // As the window manager asks it to close: through the platform window, not the widget.
    f->form->windowHandle()->close();

    QCOMPARE(f->prompts.count(QStringLiteral("loss")), 1);
    QCOMPARE(int(f->prompts.shown.size()), 1);
    // The question says which file 保存 writes.
    QCOMPARE(f->prompts.shown.back().text,
             QString::fromUtf8("終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから終了します")
                 .arg(f->autoRunPath()));
    const bool stays = answer == LossAnswer::Cancel;
    QCOMPARE(f->form->isVisible(), stays);
    QCOMPARE(f->form->isLinkOpen(), stays);
    QCOMPARE(readAll(f->autoRunPath()), written);
    if (stays) { // still recording: 記録終了 saves what was taught
        f->hold(ArmButton::cmdWait, 200);
        f->button("cmdSave_End")->click();
        QCOMPARE(readAll(f->autoRunPath()), QByteArray("RCAUC700\r\nwaitT200\r\n"));
    }
}

// Rows past 101 are left out at start; the file with all of them is kept beside before the
// first save over it, and only then.
void ProgramFiles::overlongAutoRunIsKeptBeside()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(manyRows(103)));
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::cmdWait, 300);
    f->button("cmdSave_End")->click();
    const QString copy = f->autoRunPath() + ".bad";
    QCOMPARE(readAll(copy), manyRows(103));
    QCOMPARE(readAll(f->autoRunPath()), QByteArray("waitT300\r\n"));
    QCOMPARE(f->log().mid(f->log().size() - 2),
             (QStringList{QString::fromUtf8("101ステップを超える自動実行ファイルを %1 に残しました").arg(copy),
                          QString::fromUtf8("記録終了")}));
    f->button("cmdSave_End")->click(); // no second copy
    QCOMPARE(QDir(QFileInfo(f->autoRunPath()).absolutePath()).entryList(QDir::Files, QDir::Name),
             (QStringList{"auto_run.txt", "auto_run.txt.bad", "auto_run.txt.bak"}));
}

void ProgramFiles::endRightAfterStartWritesBackWhatWasRead()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun("RCNLC300\r\n\r\nwaitT0"));
    QVERIFY(f);
    f->button("cmdSave_End")->click();
    // As read: the last line gets no line end it did not have.
    QCOMPARE(readAll(f->autoRunPath()), QByteArray("RCNLC300\r\n\r\nwaitT0"));
    QCOMPARE(f->form->recordingStarted(), qint16(0));
}

void ProgramFiles::openReplacesProgramAndTouchesNothingElse()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    const QString path = f->dir.filePath("other.txt");
    writeFile(path, "RCAUC2000\r\nRCAU01000,waitT100\r\n");
    f->setAutomatic(true);
    const QStringList logBefore = f->log();
    f->prompts.fileAnswers = {path};
    trigger(*f, "mnuFileOpen");
    QCOMPARE(f->steps(), (QList<Step>{{"RCAUC", "2000"}, {"RCAU0", "1000"}, {"waitT", "100"}}));
    // The log names the file and its rows, and says nothing more.
    QCOMPARE(f->log(), logBefore + QStringList{path + QString::fromUtf8(" を開きました (3 行)")});
    QVERIFY(f->automatic());
    QCOMPARE(f->form->recordingStarted(), qint16(0));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

void ProgramFiles::openTellsOnceWhichRowsAreSetAside()
{
    // Rows 2 and 4 ask for times no replay could wait out; row 3's code is outside the playback
    // table, which is skipped silently as before. The rows stay in the program, for a save.
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    const QString path = f->dir.filePath("odd.txt");
    writeFile(path, "RCFCC100\r\nRCFCC1e300\r\nXXXXX99999999\r\nwaitTinf\r\n");
    const QStringList logBefore = f->log();
    f->prompts.fileAnswers = {path};
    trigger(*f, "mnuFileOpen");
    QCOMPARE(f->steps(),
             (QList<Step>{{"RCFCC", "100"}, {"RCFCC", "1e300"}, {"XXXXX", "99999999"}, {"waitT", "inf"}}));
    const QStringList logged{path + QString::fromUtf8(" を開きました (4 行)"),
                             QString::fromUtf8("2, 4 行目は再生しません: 時間が 0 から 600000 ミリ秒 (10 分) までの数ではありません")};
    QCOMPARE(f->log(), logBefore + logged);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

void ProgramFiles::openThatFailsChangesNothing_data()
{
    QTest::addColumn<QString>("answer"); // file chosen in the dialog; null for a cancel
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("messaged");
    QTest::newRow("cancelled") << QString() << QByteArray() << false;
    QTest::newRow("a name that does not exist") << "missing.txt" << QByteArray() << true;
    QTest::newRow("102 rows") << "long.txt" << manyRows(102) << true;
    QTest::newRow("binary") << "binary.txt" << QByteArray("RCFCC\0\0\0", 8) << true;
}

void ProgramFiles::openThatFailsChangesNothing()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, contents);
    QFETCH(bool, messaged);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    QString path;
    if (!answer.isNull()) {
        path = f->dir.filePath(answer);
        if (!contents.isEmpty())
            writeFile(path, contents);
    }
    f->prompts.fileAnswers = {path};
    trigger(*f, "mnuFileOpen");
    QCOMPARE(f->steps(), (QList<Step>{{"RCFCC", "1500"}, {"waitT", "500"}}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), messaged ? 1 : 0);
    if (messaged) {
        QVERIFY(f->prompts.shown.back().text.contains(QFileInfo(path).fileName()));
        QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 ARM CTRL")); // not the board's "ERROR"
    }
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
}

void ProgramFiles::dialogsAreSetUpAlike()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    trigger(*f, "mnuFileOpen");
    trigger(*f, "mnuFileSave");
    QCOMPARE(f->prompts.shown.size(), size_t(2));
    const QStringList filters{QString::fromUtf8("すべてのファイル (*.*)"), QString::fromUtf8("テキスト ファイル (*.txt)")};
    for (const auto &shown : f->prompts.shown) {
        QCOMPARE(shown.request.filters, filters);
        QCOMPARE(shown.request.selectedFilter, 1);
        QCOMPARE(shown.request.folder, QFileInfo(f->autoRunPath()).absolutePath());
    }
    QCOMPARE(f->prompts.shown[0].kind, QStringLiteral("open"));
    QVERIFY(!f->prompts.shown[0].request.confirmOverwrite);
    QCOMPARE(f->prompts.shown[1].kind, QStringLiteral("save"));
    QVERIFY(f->prompts.shown[1].request.confirmOverwrite);
}

void ProgramFiles::failedSaveAsIsReported()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    writeFile(f->dir.filePath("blocker"), "x");
    const QString path = f->dir.filePath("blocker/taught.txt");
    f->prompts.fileAnswers = {path};
    trigger(*f, "mnuFileSave");
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->prompts.shown.back().text.contains(QStringLiteral("taught.txt")));
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 ARM CTRL"));
    QCOMPARE(f->steps().size(), 2);
}

void ProgramFiles::failedSaveDoesNotGoOn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("notDone"); // how the box ends
    QTest::newRow("終了") << "End" << QString::fromUtf8("\r\n保存できなかったため、終了しませんでした");
    QTest::newRow("the title-bar close") << "close" << QString::fromUtf8("\r\n保存できなかったため、終了しませんでした");
    QTest::newRow("開く") << "mnuFileOpen" << QString::fromUtf8("\r\n保存できなかったため、ファイルを開きませんでした");
    QTest::newRow("記録開始") << "cmdSave_Start"
                          << QString::fromUtf8("\r\n保存できなかったため、記録を開始しませんでした");
}

// 保存 that cannot write the file: the operator is told why, and nothing goes on, so the rows are
// still the program; 保存しない, asked again, then goes on.
void ProgramFiles::failedSaveDoesNotGoOn()
{
    QFETCH(QString, action);
    QFETCH(QString, notDone);
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        writeFile(f.dir.filePath("blocker"), "x");
        f.autoRunOverride = f.dir.filePath("blocker/auto_run.txt");
    });
    QVERIFY(f);
    const QString other = recordBesideAnotherFile(*f, ArmButton::Elbow_down, 900);
    QVERIFY(!other.isEmpty());
    const QList<Step> taught{{"RCADC", "900"}};
    f->prompts.lossAnswers = {LossAnswer::Save, LossAnswer::Discard};
    f->prompts.fileAnswers = {other, other};

    act(*f, action); // 保存, which fails
    QCOMPARE(f->prompts.count(QStringLiteral("loss")), 1);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 ARM CTRL"));
    QVERIFY(f->prompts.shown.back().text.contains(QStringLiteral("auto_run.txt")));
    QVERIFY2(f->prompts.shown.back().text.endsWith(notDone), qPrintable(f->prompts.shown.back().text));
    QCOMPARE(f->endCalls, 0);
    QVERIFY(f->form->isVisible());
    QVERIFY(f->form->isLinkOpen());
    QCOMPARE(f->steps(), taught);

    act(*f, action); // 保存しない
    QCOMPARE(f->prompts.count(QStringLiteral("loss")), 2);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    if (action == QLatin1String("End"))
        QCOMPARE(f->endCalls, 1);
    else if (action == QLatin1String("close"))
        QVERIFY(!f->form->isVisible());
    else if (action == QLatin1String("mnuFileOpen"))
        QCOMPARE(f->steps(), (QList<Step>{{"waitT", "900"}}));
    else
        QCOMPARE(f->steps(), QList<Step>{});
    QCOMPARE(readAll(other), QByteArray("waitT900\r\n"));
}

void ProgramFiles::openAndSaveAsAreOffDuringPlayback()
{
    // Their dialogs wait for a person while the row's joint would run on: during a run the
    // items (and their shortcuts) do nothing, and the run plays the rows it started with.
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun("waitT100\r\nwaitT100\r\n"));
    QVERIFY(f);
    const QString path = f->dir.filePath("next.txt");
    writeFile(path, "waitT100\r\nRCFCC100\r\n");
    EventPoints points;
    points.at(1, [&] {
        f->prompts.fileAnswers = {path, path};
        trigger(*f, "mnuFileOpen");
        trigger(*f, "mnuFileSave");
    });
    points.start();
    f->run();
    points.stop();
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(f->steps(), (QList<Step>{{"waitT", "100"}, {"waitT", "100"}}));
    QTest::qWait(100);
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(readAll(path), QByteArray("waitT100\r\nRCFCC100\r\n"));
    // After the run, open works again.
    trigger(*f, "mnuFileOpen");
    QCOMPARE(f->steps(), (QList<Step>{{"waitT", "100"}, {"RCFCC", "100"}}));
}

void ProgramFiles::fileDialogsStopAHeldJointFirst_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("open") << "mnuFileOpen";
    QTest::newRow("save as") << "mnuFileSave";
}

void ProgramFiles::fileDialogsStopAHeldJointFirst()
{
    // The mouse holds Elbow_up while the keyboard opens a file dialog: the dialog waits for a
    // person, so the joint is stopped before it opens, not when it closes.
    QFETCH(QString, item);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QStringList framesAtDialog;
    f->prompts.whileFileDialogOpen = [&] {
        f->board->waitForFrames(2, 1000);
        framesAtDialog = f->board->frames();
    };
    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    trigger(*f, item.toLatin1().constData());
    QCOMPARE(framesAtDialog, (QStringList{"RCAUC", "RCAU0"}));
    QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0"}));
}

void ProgramFiles::unchangedProgramIsWrittenBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Shift-JIS") << QByteArray("\x91\xD2\x8B\x40" "1500\r\nwaitT500\r\n");
    QTest::newRow("UTF-8 with a mark and one stray byte")
        << QByteArray("\xEF\xBB\xBF\xE3\x81\x82\xFF" "1500\r\nRCFCC1500\r\n");
    QTest::newRow("Latin-1, lone LF, no final line end") << QByteArray("d\xE9j\xE0" "1500\nwaitT500");
}

// Every path that writes a program read from a file without a change gives the file back.
void ProgramFiles::unchangedProgramIsWrittenBackByteForByte()
{
    QFETCH(QByteArray, bytes);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(bytes));
    QVERIFY(f);
    QCOMPARE(f->form->program().StepCount, qint16(2));

    f->button("cmdSave_End")->click(); // right after start
    QCOMPARE(readAll(f->autoRunPath()), bytes);

    // Opened, then saved under another name.
    const QString opened = f->dir.filePath("opened.txt");
    const QString savedAs = f->dir.filePath("saved.txt");
    writeFile(opened, bytes);
    f->button("cmdSave_Start")->click();
    f->prompts.fileAnswers = {opened, savedAs};
    trigger(*f, "mnuFileOpen");
    trigger(*f, "mnuFileSave");
    QCOMPARE(readAll(savedAs), bytes);

    // The exit save after a recording was started writes the opened program back unchanged.
    writeFile(f->autoRunPath(), "RCFCC100\r\n");
    f->prompts.lossAnswers = {LossAnswer::Save};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(readAll(f->autoRunPath()), bytes);
}

void ProgramFiles::symlinkedAutoRunIsSavedThroughItsLink()
{
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        const QString target = f.dir.filePath("shared/class.txt");
        writeFile(target, kTwoRows);
        QDir().mkpath(QFileInfo(f.autoRunPath()).absolutePath());
        QVERIFY(QFile::link(target, f.autoRunPath()));
    });
    QVERIFY(f);
    QCOMPARE(f->steps(), (QList<Step>{{"RCFCC", "1500"}, {"waitT", "500"}}));
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::cmdWait, 300);
    f->button("cmdSave_End")->click();

    QCOMPARE(QFileInfo(f->autoRunPath()).symLinkTarget(), f->dir.filePath("shared/class.txt"));
    QCOMPARE(readAll(f->dir.filePath("shared/class.txt")), QByteArray("waitT300\r\n"));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

void ProgramFiles::refusedAutoRunIsKeptBeside_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<bool>("earlierCopy"); // an auto_run.txt.bad from before is there
    QTest::addColumn<bool>("atExit");      // saved by the exit, not by 記録終了

    const QByteArray nul("RCFCC\0" "1500\r\n", 12);
    QTest::newRow("NUL byte, 記録終了") << nul << false << false;
    QTest::newRow("NUL byte, earlier copy kept") << nul << true << false;
    QTest::newRow("over the size limit, exit") << QByteArray(1024 * 1024 + 1, '7') << false << true;
}

// The refused file is copied beside the auto-run file, and the copy is logged, before the
// first save; later saves make no more copies.
void ProgramFiles::refusedAutoRunIsKeptBeside()
{
    QFETCH(QByteArray, refused);
    QFETCH(bool, earlierCopy);
    QFETCH(bool, atExit);
    auto f = Form1Fixture::withBoard({}, {}, [&](Form1Fixture &f) {
        writeFile(f.autoRunPath(), refused);
        if (earlierCopy)
            writeFile(f.autoRunPath() + ".bad", "EARLIER\r\n");
    });
    QVERIFY(f);
    QCOMPARE(f->log().size(), 2); // Port Open, then why the file was refused
    QCOMPARE(f->form->program().StepCount, qint16(0));
    QCOMPARE(readAll(f->autoRunPath()), refused);

    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::cmdWait, 300);
    const QString copy = f->autoRunPath() + (earlierCopy ? ".bad.1" : ".bad");
    const QString kept = QString::fromUtf8("使えなかった自動実行ファイルを %1 に残しました").arg(copy);
    if (atExit) {
        f->prompts.lossAnswers = {LossAnswer::Save};
        f->button("End")->click();
        QCOMPARE(f->endCalls, 1);
        QCOMPARE(f->log().last(), kept);
    } else {
        f->button("cmdSave_End")->click();
        QCOMPARE(f->log().mid(f->log().size() - 2),
                 (QStringList{kept, QString::fromUtf8("記録終了")}));
        f->button("cmdSave_End")->click(); // no second copy
    }
    QCOMPARE(readAll(copy), refused);
    QCOMPARE(readAll(f->autoRunPath()), QByteArray("waitT300\r\n"));
    if (earlierCopy)
        QCOMPARE(readAll(f->autoRunPath() + ".bad"), QByteArray("EARLIER\r\n"));
    // The refused file is also the previous auto-run file, kept as .bak.
    QCOMPARE(readAll(f->autoRunPath() + ".bak"), refused);
    const QStringList expectedNames = earlierCopy
        ? QStringList{"auto_run.txt", "auto_run.txt.bad", "auto_run.txt.bad.1", "auto_run.txt.bak"}
        : QStringList{"auto_run.txt", "auto_run.txt.bad", "auto_run.txt.bak"};
    QCOMPARE(QDir(QFileInfo(f->autoRunPath()).absolutePath()).entryList(QDir::Files, QDir::Name), expectedNames);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

// A pipe at the auto-run path is refused at start and cannot be copied (reading it would wait
// for a writer), so the save is refused and the pipe stays.
void ProgramFiles::refusedAutoRunThatCannotBeCopiedIsNotSavedOver()
{
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        QDir().mkpath(QFileInfo(f.autoRunPath()).absolutePath());
        QVERIFY(::mkfifo(QFile::encodeName(f.autoRunPath()).constData(), 0644) == 0);
    });
    QVERIFY(f);
    QCOMPARE(f->log().size(), 2);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::cmdWait, 300);
    f->button("cmdSave_End")->click();

    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->prompts.shown.back().text,
             QString::fromUtf8("ファイルに書き込めません: %1 (使えなかった元のファイルを残せません (通常のファイルではありません))")
                 .arg(f->autoRunPath()));
    const QFileInfo after(f->autoRunPath());
    QVERIFY(after.exists() && !after.isFile());
    QCOMPARE(f->log().last(), QString::fromUtf8("記録終了"));
}

void ProgramFiles::questionsBeforeLossAnswerEachWay_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<LossAnswer>("answer");
    QTest::addColumn<QString>("question"); // %1 the auto-run file, %2 the other file
    QTest::addColumn<QByteArray>("autoRunAfter");
    QTest::addColumn<QList<Step>>("programAfter");
    QTest::addColumn<bool>("ends");

    const QString exit = QString::fromUtf8("終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから終了します");
    const QString open = QString::fromUtf8("保存していない記録 (1 ステップ)があります。%2 を開くと失われます。\r\n"
                                           "「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから開きます");
    const QString record = QString::fromUtf8("保存していない記録 (1 ステップ)があります。記録を開始すると失われます。\r\n"
                                             "「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから記録を開始します");
    const QByteArray taughtBytes("RCAUC700\r\n");
    const QList<Step> taught{{"RCAUC", "700"}};
    const QList<Step> other{{"waitT", "900"}};
    const QList<Step> none;
    struct Answer {
        const char *name;
        LossAnswer answer;
    };
    for (const Answer &a : {Answer{"保存", LossAnswer::Save}, Answer{"保存しない", LossAnswer::Discard},
                            Answer{"キャンセル", LossAnswer::Cancel}}) {
        const bool save = a.answer == LossAnswer::Save;
        const bool goesOn = a.answer != LossAnswer::Cancel;
        const QByteArray written = save ? taughtBytes : kTwoRows;
        QTest::addRow("終了, %s", a.name) << "End" << a.answer << exit << written << taught << goesOn;
        QTest::addRow("title-bar close, %s", a.name) << "close" << a.answer << exit << written << taught << goesOn;
        QTest::addRow("開く, %s", a.name) << "mnuFileOpen" << a.answer << open << written << (goesOn ? other : taught)
                                         << false;
        QTest::addRow("記録開始, %s", a.name) << "cmdSave_Start" << a.answer << record << written
                                          << (goesOn ? none : taught) << false;
    }
}

// A recording no save has written, and an action that would lose it: the question names the file
// 保存 writes; 保存 writes it and goes on, 保存しない goes on, キャンセル changes nothing.
void ProgramFiles::questionsBeforeLossAnswerEachWay()
{
    QFETCH(QString, action);
    QFETCH(LossAnswer, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, autoRunAfter);
    QFETCH(QList<Step>, programAfter);
    QFETCH(bool, ends);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    const QString other = recordBesideAnotherFile(*f, ArmButton::Elbow_up, 700);
    QVERIFY(!other.isEmpty());
    f->prompts.lossAnswers = {answer};
    f->prompts.fileAnswers = {other};
    act(*f, action);

    QCOMPARE(f->prompts.count(QStringLiteral("loss")), 1);
    QCOMPARE(f->prompts.count(QStringLiteral("question")), 0);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    QCOMPARE(f->prompts.shown.back().kind, QStringLiteral("loss"));
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 CTRL"));
    QCOMPARE(f->prompts.shown.back().text, question.arg(f->autoRunPath(), other));
    QCOMPARE(readAll(f->autoRunPath()), autoRunAfter);
    QCOMPARE(readAll(other), QByteArray("waitT900\r\n"));
    QCOMPARE(f->steps(), programAfter);
    const bool closes = ends && action == QLatin1String("close");
    QCOMPARE(f->endCalls, ends && action == QLatin1String("End") ? 1 : 0);
    QCOMPARE(f->form->isVisible(), !closes);
}

void ProgramFiles::saveBeforeGoingOnWritesTheProgramsOwnFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<Step>>("programAfter");
    QTest::newRow("記録開始") << "cmdSave_Start" << QList<Step>{};
    // 保存 writes the very file being opened: what opens is what it holds after the save.
    QTest::newRow("開く the same file") << "mnuFileOpen" << QList<Step>{{"waitT", "900"}, {"RCAUC", "700"}};
}

// A program opened from a file and changed: 保存 writes that file, not the auto-run file.
void ProgramFiles::saveBeforeGoingOnWritesTheProgramsOwnFile()
{
    QFETCH(QString, action);
    QFETCH(QList<Step>, programAfter);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    const QString mine = f->dir.filePath("mine.txt");
    writeFile(mine, "waitT900\r\n");
    f->prompts.fileAnswers = {mine, mine};
    trigger(*f, "mnuFileOpen");
    f->setAutomatic(true);
    f->hold(ArmButton::Elbow_up, 700); // recorded after the file's row
    f->prompts.lossAnswers = {LossAnswer::Save};
    act(*f, action);

    QCOMPARE(f->prompts.count(QStringLiteral("loss")), 1);
    QCOMPARE(f->prompts.shown.back().text.count(QDir::toNativeSeparators(mine)), action == QLatin1String("mnuFileOpen") ? 2 : 1);
    QCOMPARE(readAll(mine), QByteArray("waitT900\r\nRCAUC700\r\n"));
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
    QCOMPARE(f->steps(), programAfter);
    // Nothing is left unsaved: the exit asks only whether to end.
    f->prompts.yesNoAnswers = {false};
    f->button("End")->click();
    QCOMPARE(f->prompts.shown.back().kind, action == QLatin1String("mnuFileOpen") ? QStringLiteral("question")
                                                                                   : QStringLiteral("loss"));
}

void ProgramFiles::terminationSignalKeepsUnsavedRows_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("program"); // "recording", "opened file", "saved", "link"
    QTest::addColumn<QByteArray>("kept");  // the recovery file afterwards

    const QByteArray none("<missing>");
    QTest::newRow("SIGTERM, a recording") << int(SIGTERM) << "recording" << QByteArray("RCAUC700\r\n");
    QTest::newRow("SIGHUP, a recording") << int(SIGHUP) << "recording" << QByteArray("RCAUC700\r\n");
    QTest::newRow("SIGTERM, an opened file changed") << int(SIGTERM) << "opened file"
                                                      << QByteArray("waitT900\r\nRCAUC700\r\n");
    QTest::newRow("SIGTERM, everything saved") << int(SIGTERM) << "saved" << none;
    // The recovery name leads to the auto-run file: it is not written through the link.
    QTest::newRow("SIGHUP, the recovery name a link to the auto-run file") << int(SIGHUP) << "link" << kTwoRows;
}

// A log-out asks nothing and saves nothing over a program file: rows no save has written go to
// auto_run.txt.recovered, the arm stopped first.
void ProgramFiles::terminationSignalKeepsUnsavedRows()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, program);
    QFETCH(QByteArray, kept);
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    const QString recovery = f->autoRunPath() + ".recovered";
    const QString mine = f->dir.filePath("mine.txt");
    writeFile(mine, "waitT900\r\n");
    if (program == QLatin1String("opened file")) {
        f->prompts.fileAnswers = {mine};
        trigger(*f, "mnuFileOpen");
        f->setAutomatic(true);
    } else {
        f->button("cmdSave_Start")->click();
    }
    f->hold(ArmButton::Elbow_up, 700);
    if (program == QLatin1String("saved"))
        f->button("cmdSave_End")->click();
    if (program == QLatin1String("link")) {
        QTest::qWait(10); // the start's look for kept rows is over: it found none
        QVERIFY(QFile::link(f->autoRunPath(), recovery));
    }
    const QByteArray autoRunBefore = readAll(f->autoRunPath());

    TerminationSignals termination;
    QVERIFY(termination.watching());
    QObject::connect(&termination, &TerminationSignals::received, f->form.get(), [&] { f->form->endOnSignal(); });
    QByteArray keptAtEnd;
    f->whenEnding = [&] { keptAtEnd = readAll(recovery); };
    ::kill(::getpid(), signalNumber);
    QTRY_COMPARE(f->endCalls, 1);

    QCOMPARE(keptAtEnd, kept);
    for (const ScriptedPrompts::Shown &shown : f->prompts.shown)
        QCOMPARE(shown.kind, QStringLiteral("open")); // the file chosen before; no box since
    QCOMPARE(readAll(f->autoRunPath()), autoRunBefore);
    QCOMPARE(readAll(mine), QByteArray("waitT900\r\n"));
    // The held-and-released elbow was stopped long before: nothing more reaches the board.
    QCOMPARE(f->board->frames().filter(QStringLiteral("RCAUC")).size(), 1);
    QVERIFY(!f->form->isLinkOpen());
}

void ProgramFiles::nextStartOffersTheKeptRows_data()
{
    QTest::addColumn<bool>("take");
    QTest::newRow("はい: the rows are the program, not yet saved") << true;
    QTest::newRow("いいえ: the auto-run file's program") << false;
}

// The next start asks once, after the window shows; either answer removes the file, and neither
// writes the auto-run file.
void ProgramFiles::nextStartOffersTheKeptRows()
{
    QFETCH(bool, take);
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        writeFile(f.autoRunPath(), kTwoRows);
        writeFile(f.autoRunPath() + ".recovered", "RCAUC700\r\nwaitT300\r\n");
    });
    QVERIFY(f);
    const QString recovery = f->autoRunPath() + ".recovered";
    QVERIFY(f->prompts.shown.empty()); // not while the window loads
    QTRY_COMPARE(f->prompts.count(QStringLiteral("later")), 1);
    QCOMPARE(f->prompts.shown.back().title, QStringLiteral("KT540 CTRL"));
    QCOMPARE(f->prompts.shown.back().text,
             QString::fromUtf8("前回の終了 (ログアウトなど) の時に保存されていなかった 2 ステップが %1 に残っています。\r\n"
                               "「はい」を選ぶと、このステップをプログラムにします (保存はまだしません)。"
                               "「いいえ」を選ぶと、このステップを捨てます。どちらの場合もこのファイルは削除されます")
                 .arg(QDir::toNativeSeparators(recovery)));
    QVERIFY(QFileInfo::exists(recovery)); // until it is answered
    QVERIFY(f->prompts.answerLater(take));

    QVERIFY(!QFileInfo::exists(recovery));
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
    QCOMPARE(f->steps(), take ? (QList<Step>{{"RCAUC", "700"}, {"waitT", "300"}})
                              : (QList<Step>{{"RCFCC", "1500"}, {"waitT", "500"}}));
    QCOMPARE(f->log().last(), take ? QString::fromUtf8("前回保存されていなかった 2 ステップをプログラムにしました")
                                   : QString::fromUtf8("前回保存されていなかったステップを捨てました"));
    // Taken, they are still unsaved: the exit offers to save them to the auto-run file.
    f->prompts.lossAnswers = {LossAnswer::Save};
    f->prompts.yesNoAnswers = {true};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(f->prompts.shown.back().kind, take ? QStringLiteral("loss") : QStringLiteral("question"));
    QCOMPARE(readAll(f->autoRunPath()), take ? QByteArray("RCAUC700\r\nwaitT300\r\n") : kTwoRows);
    QCOMPARE(f->prompts.count(QStringLiteral("later")), 1);
}

// A recovery file that is no step program (a NUL byte) is not offered and not removed: the log says so.
void ProgramFiles::keptRowsThatCannotBeReadAreLeftAndTold()
{
    const QByteArray broken("RCAUC\0" "700\r\n", 11);
    auto f = Form1Fixture::withBoard({}, {}, [&](Form1Fixture &f) {
        writeFile(f.autoRunPath(), kTwoRows);
        writeFile(f.autoRunPath() + ".recovered", broken);
    });
    QVERIFY(f);
    const QString recovery = QDir::toNativeSeparators(f->autoRunPath() + ".recovered");
    QTRY_VERIFY(f->log().last().startsWith(
        QString::fromUtf8("前回保存されていなかったステップのファイル %1 を読めません: ").arg(recovery)));
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(readAll(f->autoRunPath() + ".recovered"), broken);
    QCOMPARE(f->steps(), (QList<Step>{{"RCFCC", "1500"}, {"waitT", "500"}}));
}

QTEST_MAIN(ProgramFiles)
#include "tst_files.moc"
