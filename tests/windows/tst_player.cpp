// The window-less player, kt540-arm-ctrl --play FILE, run as a classroom script runs it: with no
// display at all, against the simulated board on a real serial line. What reaches the board,
// what the terminal shows, and the exit status, for a whole run, a termination signal, the
// board's ERROR, a lost port and a file that cannot be played.
#include "board_sim_process.h"
#include "joint_travel.h"
#include "stop_all_codes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QByteArray kProgram = "RCFCC300\r\nwaitT200\r\nRCFOC300\r\n";
const QStringList kListing{"Port Open", u("指を閉じる"), u("0.3秒"), u("一時停止"), u("0.2秒"), u("指を開く"), u("0.3秒")};

struct Played {
    int exitCode = -1;
    QStringList output; // standard output, a line each
    QString errors;
    QStringList frames;
};

class PlayerRun {
public:
    PlayerRun()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        // Settings and the auto-run file of its own: the player must not need or touch the user's.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), dir.filePath(QStringLiteral("state")));
        process.setProcessEnvironment(environment);
    }

    QString file(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("program.txt"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return path;
    }

    void start(const QStringList &arguments) { process.start(QStringLiteral(KT540_PROGRAM), arguments); }

    Played finish(BoardSimProcess *board)
    {
        Played played;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return played;
        played.exitCode = process.exitCode();
        played.output = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        played.errors = QString::fromUtf8(process.readAllStandardError());
        if (board) {
            QTest::qWait(200); // the board's last trace lines
            played.frames = board->frames();
        }
        return played;
    }

    QTemporaryDir dir;
    QProcess process;
};

} // namespace

class Player : public QObject {
    Q_OBJECT
private slots:
    void playsTheFileAndEnds_data();
    void playsTheFileAndEnds();
    void terminationSignalStopsEveryJoint_data();
    void terminationSignalStopsEveryJoint();
    void boardErrorWaitsForTheStopSwitch();
    void lostPortEndsWithFailure();
    void keepsTheArmOffItsEndStops();
    void speaksTheChosenLanguageAndKeepsTheLog_data();
    void speaksTheChosenLanguageAndKeepsTheLog();
    void refusesWhatItCannotPlay_data();
    void refusesWhatItCannotPlay();
};

void Player::speaksTheChosenLanguageAndKeepsTheLog_data()
{
    QTest::addColumn<QString>("remembered"); // the language menu's choice in the settings file
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("output");
    const QStringList english{"Port Open", "Close the gripper", "0.3s", "Pause", "0.2s", "Open the gripper", "0.3s"};
    QTest::newRow("--lang en") << QString() << QStringList{"--lang", "en"} << english;
    QTest::newRow("English remembered") << "en" << QStringList{} << english;
    QTest::newRow("--lang ja over English remembered") << "en" << QStringList{"--lang", "ja"} << kListing;
    QTest::newRow("nothing chosen") << QString() << QStringList{} << kListing;
}

void Player::speaksTheChosenLanguageAndKeepsTheLog()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, options);
    QFETCH(QStringList, output);
    BoardSimProcess board;
    QVERIFY(board.start());
    PlayerRun run;
    if (!remembered.isEmpty()) {
        QVERIFY(QDir().mkpath(run.dir.filePath(QStringLiteral("config/kt540-arm-ctrl"))));
        QFile settings(run.dir.filePath(QStringLiteral("config/kt540-arm-ctrl/kt540-arm-ctrl.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nlanguage=" + remembered.toLatin1() + "\n");
    }
    run.start(QStringList{"--play", run.file(kProgram), "--port", board.device()} + options);
    const Played played = run.finish(&board);
    QVERIFY2(played.exitCode == 0, qPrintable(played.errors));
    QCOMPARE(played.output, output);
    // The same lines, each after its date and time, in the day's log file.
    const QDir logs(run.dir.filePath(QStringLiteral("state/kt540-arm-ctrl")));
    const QStringList files = logs.entryList({QStringLiteral("kt540-arm-ctrl-*.log")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile log(logs.filePath(files.constFirst()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList logged;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts))
        logged.append(line.section(u' ', 2)); // after the date and the time
    QCOMPARE(logged.mid(1), output);
    QVERIFY(logged.constFirst().startsWith(QStringLiteral("KT540 ARM CTRL ")));
}

void Player::playsTheFileAndEnds_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("output");
    const QStringList onePass = QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll;
    QTest::newRow("once") << QStringList{} << onePass << kListing;
    QTest::newRow("--repeat 2") << QStringList{"--repeat", "2"} << onePass + onePass
                                << kListing + QStringList{u("2 回再生しました")};
    QTest::newRow("--repeat 1 is once") << QStringList{"--repeat", "1"} << onePass << kListing;
    QTest::newRow("--precise") << QStringList{"--precise"}
                               << QStringList{"RCFCC"} + ownStopFirst("RCFC0") + QStringList{"RCFOC"} + ownStopFirst("RCFO0")
                               << kListing;
}

void Player::playsTheFileAndEnds()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, output);
    BoardSimProcess board;
    QVERIFY(board.start());
    PlayerRun run;
    run.start(QStringList{"--play", run.file(kProgram), "--port", board.device()} + options);
    const Played played = run.finish(&board);
    QVERIFY2(played.exitCode == 0, qPrintable(played.errors));
    QCOMPARE(played.frames, frames);
    QCOMPARE(played.output, output);
}

void Player::terminationSignalStopsEveryJoint_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C (SIGINT)") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void Player::terminationSignalStopsEveryJoint()
{
    // A 5 s row repeated until stopped: the signal comes a moment into the row, every joint is
    // stopped at once, and nothing more goes out.
    QFETCH(int, signalNumber);
    BoardSimProcess board({QStringLiteral("--line-rate"), QStringLiteral("9600")});
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file("RCNRC5000\r\n"), "--port", board.device(), "--repeat", "0"});
    QVERIFY(board.waitForTrace(QStringLiteral("START RCNRC")));
    QTest::qWait(300);
    QVERIFY(::kill(static_cast<pid_t>(run.process.processId()), signalNumber) == 0);
    const Played played = run.finish(&board);
    QCOMPARE(played.exitCode, 128 + signalNumber);
    QCOMPARE(played.frames, QStringList{"RCNRC"} + kStopAll);
    QCOMPARE(played.output.last(), u("キャンセルしました"));
    // Stopped within the row, not at its end.
    const QStringList stopped = board.trace().filter(QStringLiteral("STOP RCNRC ran"));
    QCOMPARE(stopped.size(), 1);
    QVERIFY2(stopped.first().section(QLatin1Char(' '), 4, 4).toDouble() < 2000, qPrintable(stopped.first()));
}

void Player::boardErrorWaitsForTheStopSwitch()
{
    // The board answers the first row's first stop code with ERROR; the stop switch is pressed a
    // second later. The terminal says what to do, the player waits for the board's banner, then
    // goes on with the rest of the program.
    BoardSimProcess board({QStringLiteral("--error-on"), QStringLiteral("2"), QStringLiteral("--reset-after"),
                           QStringLiteral("1000")});
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file(kProgram), "--port", board.device()});
    const Played played = run.finish(&board);
    QVERIFY2(played.exitCode == 0, qPrintable(played.errors));
    QVERIFY2(played.errors.contains(u("ボードが ERROR を返しました。ボードのストップスイッチを押してください")),
             qPrintable(played.errors));
    QVERIFY2(played.errors.contains(u("ボードのストップスイッチを押してください")), qPrintable(played.errors));
    QVERIFY(played.output.contains(QStringLiteral("VXAN-4 I/O Control Ver1.0")));
    QCOMPARE(played.frames, QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll);
}

void Player::lostPortEndsWithFailure()
{
    // The board's device goes away after the third frame: a pulled cable.
    BoardSimProcess board({QStringLiteral("--exit-after-frames"), QStringLiteral("3")});
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file(kProgram), "--port", board.device()});
    const Played played = run.finish(nullptr);
    QCOMPARE(played.exitCode, 3);
    QVERIFY2(played.errors.contains(u("切断されました")), qPrintable(played.errors));
    QCOMPARE(played.output.last(), u("キャンセルしました"));
}

void Player::keepsTheArmOffItsEndStops()
{
    // The travel the main window measured for the simulated board is in the settings: the wrist
    // turns 30 degrees a second between -120 and 120 degrees, 8 s from end to end, and starts in
    // the middle. A loop turning it right 1 s a pass would reach the end stop in pass 4; with a
    // margin of a tenth of the travel (800 ms) the run ends before pass 4, by itself.
    PlayerRun run;
    kt540::ArmTravel travel;
    travel[static_cast<std::size_t>(kt540::Joint::Wrist)] = {8000, 8000, 0.5};
    const QString settings = run.dir.filePath(QStringLiteral("config/kt540-arm-ctrl/kt540-arm-ctrl.conf"));
    kt540::rememberTravel(settings, QStringLiteral("simulated-board"), travel);
    kt540::rememberTravelLimits(settings, {0.1, true});
    run.start({"--play", run.file("RCNRC1000\r\n"), "--simulated-board", "--repeat", "0"});
    const Played played = run.finish(nullptr);
    QVERIFY2(played.exitCode == 0, qPrintable(played.errors));
    QCOMPARE(played.output.count(u("手首を右回転")), 1); // listed once: the rows are listed per run
    QCOMPARE(played.output.last(),
             u("次の回で手首が右の端の手前 (端まで可動範囲の 10 %) を越えるため、繰り返しを止めました (1 行目)"));
}

void Player::refusesWhatItCannotPlay_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<bool>("portThere");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("no such file") << QByteArray() << true << 2 << u("ファイルを読み込めません");
    QTest::newRow("nothing that plays") << QByteArray("RCFC0100\r\nxxxxx200\r\n") << true << 2
                                        << u("には再生できる行がありません");
    QTest::newRow("more than 101 rows") << QByteArray("waitT1\r\n").repeated(102) << true << 2 << QString();
    QTest::newRow("no such port") << kProgram << false << 1 << u("を開けませんでした");
}

void Player::refusesWhatItCannotPlay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, portThere);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    BoardSimProcess board;
    QVERIFY(board.start());
    PlayerRun run;
    const QString path = bytes.isEmpty() ? run.dir.filePath(QStringLiteral("missing.txt")) : run.file(bytes);
    const QString port = portThere ? board.device() : run.dir.filePath(QStringLiteral("no-such-tty"));
    run.start({"--play", path, "--port", port});
    const Played played = run.finish(&board);
    QCOMPARE(played.exitCode, exitCode);
    QVERIFY2(played.errors.contains(said), qPrintable(played.errors));
    QVERIFY(!played.errors.trimmed().isEmpty());
    QCOMPARE(played.frames, QStringList{}); // nothing reached the board
}

QTEST_GUILESS_MAIN(Player)
#include "tst_player.moc"
