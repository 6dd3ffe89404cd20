// The log that outlives the window: the lines of a jog, a run and its cancel, an ERROR box with
// the operator's answer, each with its date and time in the day's file; the oldest files removed
// past the count or the size; a folder that cannot be written told once on the screen, with the
// arm going on; ファイル → ログのフォルダを開く asking the desktop for the folder.
#include "event_points.h"
#include "form1_fixture.h"
#include "log_file.h"
#include "texts.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The file's lines without their date and time, after checking that every line has them.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file %1)").arg(path)};
    static const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} (.*)$"));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = stamped.match(line);
        lines.append(match.hasMatch() ? match.captured(1) : QStringLiteral("(no date and time) ") + line);
    }
    return lines;
}

void writeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(bytes, 'x')) == bytes);
}

} // namespace

class LogFileTest : public QObject {
    Q_OBJECT
private slots:
    void jogRunCancelAndErrorBoxAreInTheDaysFile();
    void everyLineCarriesItsDateAndTime();
    void aNewDayStartsANewFile();
    void oldestFilesGoPastTheCountOrTheSize_data();
    void oldestFilesGoPastTheCountOrTheSize();
    void unwritableFolderIsToldOnceAndTheArmGoesOn();
    void menuItemOpensTheFolder_data();
    void menuItemOpensTheFolder();
    void stateFolderFollowsXdgStateHome_data();
    void stateFolderFollowsXdgStateHome();
};

void LogFileTest::jogRunCancelAndErrorBoxAreInTheDaysFile()
{
    QTemporaryDir logs;
    LogFile logFile(logs.path());
    // The board turns the run's first stop code (frame 5) into an ERROR, and restarts after it.
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("5"),
                                      QStringLiteral("--reset-after"), QStringLiteral("100")},
                                     {1500, 50, 100}, [&](Form1Fixture &fixture) { fixture.logFile = &logFile; });
    QVERIFY(f);
    f->setAutomatic(true);
    f->hold(ArmButton::Elbow_up, 1500);
    f->form->program().clear();
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("300"));
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    EventPoints points;
    points.at(2, [&] { f->button("cmd")->click(); }); // the cancel, at the second row
    points.start();
    f->run();
    points.stop();
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);

    const QStringList lines = linesOf(logFile.pathFor(QDate::currentDate()));
    const QStringList expected{
        u("Port Open"), u("肘を上げる"), u("1.5秒"), u("指を閉じる"), u("0.3秒"), u("指を開く"), u("0.3秒"),
        u("ボックス「ERROR」: エラーが返ってきました。 / ボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください"),
        u("操作者の回答: OK"), u("VXAN-4 I/O Control Ver1.0"), u("キャンセルしました")};
    // In this order, with the lines of the run's listing and its rows in between.
    qsizetype from = 0;
    for (const QString &line : expected) {
        const qsizetype at = lines.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("'%1' not in order in: %2").arg(line, lines.join(QLatin1String(" | ")))));
        from = at + 1;
    }
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QLatin1String("(no date and time)")), qPrintable(line));
    // The screen's log is the window's; the box is the file's only.
    QVERIFY(!f->log().join(QLatin1Char('\n')).contains(u("ボックス")));
}

void LogFileTest::everyLineCarriesItsDateAndTime()
{
    QTemporaryDir logs;
    QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    LogFile logFile(logs.path(), [&now] { return now; });
    QVERIFY(logFile.write(u("二行の\r\n箱")));
    QFile file(logs.filePath(QStringLiteral("kt540-arm-ctrl-2026-03-04.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), u("2026-03-04 05:06:07.089 二行の / 箱\n"));
}

void LogFileTest::aNewDayStartsANewFile()
{
    QTemporaryDir logs;
    QDateTime now(QDate(2026, 3, 4), QTime(23, 59, 59));
    LogFile logFile(logs.path(), [&now] { return now; });
    logFile.write(QStringLiteral("before midnight"));
    now = now.addSecs(2);
    logFile.write(QStringLiteral("after midnight"));
    QCOMPARE(linesOf(logFile.pathFor(QDate(2026, 3, 4))), QStringList{QStringLiteral("before midnight")});
    QCOMPARE(linesOf(logFile.pathFor(QDate(2026, 3, 5))), QStringList{QStringLiteral("after midnight")});
}

void LogFileTest::oldestFilesGoPastTheCountOrTheSize_data()
{
    QTest::addColumn<int>("days");        // files of the days before today, one a day
    QTest::addColumn<qint64>("eachBytes"); // the size of each
    QTest::addColumn<int>("kept");         // of them, the newest that stay
    QTest::newRow("30 files with today's: all stay") << 29 << qint64(100) << 29;
    QTest::newRow("31 with today's: the oldest goes") << 30 << qint64(100) << 29;
    QTest::newRow("35 with today's: the five oldest go") << 34 << qint64(100) << 29;
    QTest::newRow("over 10 MB in all: the oldest go until under") << 4 << qint64(3 * 1024 * 1024) << 3;
    QTest::newRow("exactly 10 MB: all stay") << 2 << qint64(5 * 1024 * 1024 - 1024) << 2;
}

void LogFileTest::oldestFilesGoPastTheCountOrTheSize()
{
    QFETCH(int, days);
    QFETCH(qint64, eachBytes);
    QFETCH(int, kept);
    QTemporaryDir logs;
    const QDate today(2026, 6, 30);
    LogFile logFile(logs.path(), [today] { return QDateTime(today, QTime(12, 0)); });
    for (int back = 1; back <= days; ++back)
        writeFile(logFile.pathFor(today.addDays(-back)), eachBytes);
    // Someone else's file in the folder is not the log's to remove.
    writeFile(logs.filePath(QStringLiteral("notes.txt")), 10);
    QVERIFY(logFile.write(QStringLiteral("today")));
    for (int back = 1; back <= days; ++back)
        QCOMPARE(QFileInfo::exists(logFile.pathFor(today.addDays(-back))), back <= kept);
    QVERIFY(QFileInfo::exists(logFile.pathFor(today)));
    QVERIFY(QFileInfo::exists(logs.filePath(QStringLiteral("notes.txt"))));
}

void LogFileTest::unwritableFolderIsToldOnceAndTheArmGoesOn()
{
    QTemporaryDir scratch;
    // A file where the folder should be: nothing can be made under it, whoever runs the test.
    writeFile(scratch.filePath(QStringLiteral("state")), 1);
    LogFile logFile(scratch.filePath(QStringLiteral("state/kt540-arm-ctrl")));
    auto f = Form1Fixture::withBoard({}, {1500, 50, 100}, [&](Form1Fixture &fixture) { fixture.logFile = &logFile; });
    QVERIFY(f);
    f->hold(ArmButton::Elbow_up, 500);
    f->hold(ArmButton::Elbow_down, 500);
    QVERIFY(f->board->waitForFrames(4));
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", "RCADC", "RCAD0"}));
    QCOMPARE(f->prompts.shown.size(), size_t(0)); // no box
    const QStringList log = f->log();
    QCOMPARE(log.filter(u("ログファイル ")).size(), 1);
    QVERIFY(log.filter(u("ログファイル ")).constFirst().contains(logFile.pathFor(QDate::currentDate())));
    QCOMPARE(log.first(), u("Port Open"));
    QVERIFY(log.contains(u("肘を下げる")));
}

void LogFileTest::menuItemOpensTheFolder_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("the desktop opens it") << true;
    QTest::newRow("the desktop cannot") << false;
}

void LogFileTest::menuItemOpensTheFolder()
{
    QFETCH(bool, opens);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("state/kt540-arm-ctrl"));
    LogFile logFile(folder);
    QList<QUrl> asked;
    auto f = Form1Fixture::withMissingDevice([&](Form1Fixture &fixture) {
        fixture.logFile = &logFile;
        fixture.openUrl = [&](const QUrl &url) {
            asked.append(url);
            return opens;
        };
    });
    auto *item = f->form->findChild<QAction *>(QStringLiteral("mnuLogFolder"));
    QVERIFY(item);
    QCOMPARE(item->text(), u("ログのフォルダを開く"));
    QCOMPARE(f->child<QMenu>("file")->actions().last(), item);
    item->trigger();
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(folder)});
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(f->log().last() == u("ログのフォルダ %1 を開けませんでした").arg(folder), !opens);
}

void LogFileTest::stateFolderFollowsXdgStateHome_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("folder");
    QTest::newRow("set") << QByteArray("/srv/state") << QStringLiteral("/srv/state/kt540-arm-ctrl");
    QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/kt540-arm-ctrl");
    QTest::newRow("relative, so ignored") << QByteArray("state") << QDir::homePath() + QStringLiteral("/.local/state/kt540-arm-ctrl");
}

void LogFileTest::stateFolderFollowsXdgStateHome()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, folder);
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    if (state.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", state);
    const QString found = LogFile::defaultFolder();
    qputenv("XDG_STATE_HOME", before);
    QCOMPARE(found, folder);
}

QTEST_MAIN(LogFileTest)
#include "tst_log_file.moc"
