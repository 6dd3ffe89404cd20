// The step program and its files as the window uses them: the auto-run file at start, after a
// recording and at exit, and the file menu.
#include "event_points.h"
#include "form1_fixture.h"
#include "step_file_bytes.h"
#include "step_file.h"
#include "texts.h"

#include <QAction>
#include <QDir>
#include <QtTest>

#include <sys/stat.h>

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
    void startThenExitWritesAnEmptyFile();
    void endRightAfterStartWritesBackWhatWasRead();
    void openReplacesProgramAndTouchesNothingElse();
    void openThatFailsChangesNothing_data();
    void openThatFailsChangesNothing();
    void dialogsAreSetUpAlike();
    void failedSaveAsIsReported();
    void failedAutoRunSaveAtExitAsks_data();
    void failedAutoRunSaveAtExitAsks();
    void openDuringPlaybackReplacesRowsTheRunReads();
    void unchangedProgramIsWrittenBackByteForByte_data();
    void unchangedProgramIsWrittenBackByteForByte();
    void symlinkedAutoRunIsSavedThroughItsLink();
    void refusedAutoRunIsKeptBeside_data();
    void refusedAutoRunIsKeptBeside();
    void refusedAutoRunThatCannotBeCopiedIsNotSavedOver();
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
    f->prompts.yesNoAnswers = {true};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
}

void ProgramFiles::pathsThatMustNotWrite_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("how");
    QTest::newRow("No at exit after a recording") << true << "no";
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
        f->button("End")->click();
    }
    QCOMPARE(readAll(f->autoRunPath()), kTwoRows);
}

void ProgramFiles::startThenExitWritesAnEmptyFile()
{
    auto f = Form1Fixture::withBoard({}, {}, withAutoRun(kTwoRows));
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->prompts.yesNoAnswers = {true};
    f->button("End")->click();
    QCOMPARE(readAll(f->autoRunPath()), QByteArray());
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
    QCOMPARE(f->log(), logBefore);
    QVERIFY(f->automatic());
    QCOMPARE(f->form->recordingStarted(), qint16(0));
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
    if (messaged)
        QVERIFY(f->prompts.shown.back().text.contains(QFileInfo(path).fileName()));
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
    QCOMPARE(f->steps().size(), 2);
}

void ProgramFiles::failedAutoRunSaveAtExitAsks_data()
{
    QTest::addColumn<bool>("exitAnyway");
    QTest::newRow("No keeps the program running") << false;
    QTest::newRow("Yes exits") << true;
}

void ProgramFiles::failedAutoRunSaveAtExitAsks()
{
    QFETCH(bool, exitAnyway);
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &f) {
        writeFile(f.dir.filePath("blocker"), "x");
        f.autoRunOverride = f.dir.filePath("blocker/auto_run.txt");
    });
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::Elbow_down, 900);
    f->button("cmdSave_End")->click(); // fails: told at once
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->log().last(), QString::fromUtf8("記録終了"));

    f->prompts.yesNoAnswers = {true, exitAnyway};
    f->button("End")->click();
    QCOMPARE(f->prompts.count(QStringLiteral("question")), 2);
    QVERIFY(f->prompts.shown.back().text.contains(QStringLiteral("auto_run.txt")));
    QCOMPARE(f->endCalls, exitAnyway ? 1 : 0);
    QCOMPARE(f->form->isLinkOpen(), !exitAnyway);
    QCOMPARE(f->steps(), (QList<Step>{{"RCADC", "900"}}));
}

void ProgramFiles::openDuringPlaybackReplacesRowsTheRunReads()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->program().append("waitT", "100");
    f->form->program().append("waitT", "100");
    const QString path = f->dir.filePath("next.txt");
    writeFile(path, "waitT100\r\nRCFCC100\r\n");
    EventPoints points;
    points.at(1, [&] {
        f->prompts.fileAnswers = {path};
        trigger(*f, "mnuFileOpen");
    });
    points.start();
    f->button("cmd")->click();
    points.stop();
    QVERIFY(f->board->waitForFrames(11));
    QCOMPARE(f->board->frames().constFirst(), QStringLiteral("RCFCC"));
    QCOMPARE(f->board->frames().size(), 11);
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
    f->prompts.yesNoAnswers = {true};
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
        f->prompts.yesNoAnswers = {true};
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
    const QStringList expectedNames = earlierCopy
        ? QStringList{"auto_run.txt", "auto_run.txt.bad", "auto_run.txt.bad.1"}
        : QStringList{"auto_run.txt", "auto_run.txt.bad"};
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

QTEST_MAIN(ProgramFiles)
#include "tst_files.moc"
