// The window-less player, kt540-arm-ctrl --play FILE, run as a classroom script runs it: with no
// display at all, against the simulated board on a real serial line. What reaches the board,
// what the terminal shows, and the exit status, for a whole run, a termination signal, Ctrl+Z and
// fg, an output whose reader went away, the board's ERROR, a lost port and a file that cannot be
// played.
#include "board_sim_process.h"
#include "board_trace.h"
#include "joint_travel.h"
#include "stop_all_codes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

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

    // Started in a process group of its own, as a shell starts a job: Ctrl+Z stops it, and it
    // is no orphan, so the system does stop it.
    void startAsJob(const QStringList &arguments)
    {
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        start(arguments);
    }

    void signal(int number) { QVERIFY(::kill(static_cast<pid_t>(process.processId()), number) == 0); }

    // The process's state as the system shows it: 'T' while stopped by Ctrl+Z.
    char state() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return '?';
        const QByteArray line = stat.readAll();
        const qsizetype afterName = line.lastIndexOf(')');
        return afterName >= 0 && afterName + 2 < line.size() ? line.at(afterName + 2) : '?';
    }

    bool waitForState(char wanted, int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (state() != wanted) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(20);
        }
        return true;
    }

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

QList<QByteArray> bytesOf(const QStringList &lines)
{
    QList<QByteArray> bytes;
    for (const QString &line : lines)
        bytes.append(line.toUtf8());
    return bytes;
}

// What the board's trace says: every START with its STOP, no joint left running.
void verifyEveryStartStopped(BoardSimProcess &board)
{
    const TraceFindings found = traceFindings(bytesOf(board.trace()));
    QVERIFY2(found.problems.isEmpty(), qPrintable(found.problems.join(u'\n')));
    QVERIFY2(found.runningAtEnd.isEmpty(), qPrintable(board.trace().join(u'\n')));
    QCOMPARE(found.stops, found.starts);
}

// How long the joint ran, each time the board stopped it ("STOP RCNRC ran 1000.2 ms").
QList<double> runTimes(BoardSimProcess &board, const QString &startCode)
{
    QList<double> times;
    for (const QString &line : board.trace().filter(QStringLiteral("STOP ") + startCode + QStringLiteral(" ran")))
        times.append(line.section(QLatin1Char(' '), 4, 4).toDouble());
    return times;
}

// Seconds on the board's clock of each frame received that is a stop code.
QList<double> stopCodeTimes(BoardSimProcess &board)
{
    QList<double> times;
    for (const QString &line : board.trace()) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields.at(1) == QLatin1String("RX") && fields.at(2).endsWith(QLatin1Char('0')))
            times.append(fields.at(0).toDouble());
    }
    return times;
}

// A pipe made by the test, the player's output written into it: the test reads as `head -1`
// or `tee` would, then closes its end as they do when they end.
class OutputPipe {
public:
    OutputPipe() { ok_ = ::pipe2(fds_, O_CLOEXEC) == 0; }
    ~OutputPipe()
    {
        closeReader();
        if (fds_[1] >= 0)
            ::close(fds_[1]);
    }
    OutputPipe(const OutputPipe &) = delete;
    OutputPipe &operator=(const OutputPipe &) = delete;

    bool ok() const { return ok_; }
    // Standard output, and standard error too when asked (2>&1), go into the pipe.
    void attach(QProcess &process, bool errorsToo)
    {
        const int writer = fds_[1];
        process.setChildProcessModifier([writer, errorsToo] {
            ::setpgid(0, 0);
            ::dup2(writer, STDOUT_FILENO);
            if (errorsToo)
                ::dup2(writer, STDERR_FILENO);
        });
    }
    // Once the child has it: the test keeps only the reading end.
    void closeWriter()
    {
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    // Reads up to the first line end, as head -1 does; empty when the pipe closed first.
    QByteArray firstLine()
    {
        QByteArray line;
        char byte = 0;
        while (::read(fds_[0], &byte, 1) == 1) {
            line.append(byte);
            if (byte == '\n')
                break;
        }
        return line;
    }
    void closeReader()
    {
        if (fds_[0] >= 0)
            ::close(fds_[0]);
        fds_[0] = -1;
    }

private:
    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

} // namespace

class Player : public QObject {
    Q_OBJECT
private slots:
    void playsTheFileAndEnds_data();
    void playsTheFileAndEnds();
    void terminationSignalStopsEveryJoint_data();
    void terminationSignalStopsEveryJoint();
    void closedOutputNeverEndsThePlayer_data();
    void closedOutputNeverEndsThePlayer();
    void ctrlZPausesAndFgGoesOn_data();
    void ctrlZPausesAndFgGoesOn();
    void boardErrorWaitsForTheStopSwitch();
    void signalDuringTheWaitForTheStopSwitch();
    void lostBoardEndsWithFailure_data();
    void lostBoardEndsWithFailure();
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
    QTest::addColumn<QStringList>("boardOptions");
    QTest::addColumn<QStringList>("frames");
    const QStringList rate{"--line-rate", "9600"};
    QTest::newRow("Ctrl+C (SIGINT)") << SIGINT << rate << QStringList{"RCNRC"} + ownStopFirst("RCNR0");
    QTest::newRow("SIGTERM") << SIGTERM << rate << QStringList{"RCNRC"} + ownStopFirst("RCNR0");
    QTest::newRow("SIGHUP") << SIGHUP << rate << QStringList{"RCNRC"} + ownStopFirst("RCNR0");
    // The board answers the start code, then nothing: each stop code gets the short wait, not
    // the full time-out; the stop-all goes out again at the row's end, as no stop was answered,
    // and the wrist's once more before the end; the wrist's is always the first.
    QTest::newRow("Ctrl+C, the board silent after the start code")
        << SIGINT << rate + QStringList{"--silent-from", "2"}
        << QStringList{"RCNRC"} + ownStopFirst("RCNR0") + ownStopFirst("RCNR0") + QStringList{"RCNR0"};
}

void Player::terminationSignalStopsEveryJoint()
{
    // A 5 s row repeated until stopped: the signal comes a moment into the row, every joint is
    // stopped at once, and nothing more goes out.
    QFETCH(int, signalNumber);
    QFETCH(QStringList, boardOptions);
    QFETCH(QStringList, frames);
    BoardSimProcess board(boardOptions);
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file("RCNRC5000\r\n"), "--port", board.device(), "--repeat", "0"});
    QVERIFY(board.waitForTrace(QStringLiteral("START RCNRC")));
    QTest::qWait(300);
    run.signal(signalNumber);
    const Played played = run.finish(&board);
    QCOMPARE(played.exitCode, 128 + signalNumber);
    QCOMPARE(played.frames, frames);
    QCOMPARE(played.output.last(), u("キャンセルしました"));
    // Stopped within the row, not at its end (a silent board takes no code at all).
    const QList<double> ran = runTimes(board, QStringLiteral("RCNRC"));
    if (!boardOptions.contains(QStringLiteral("--silent-from"))) {
        QCOMPARE(ran.size(), 1);
        QVERIFY2(ran.first() < 2000, qPrintable(QString::number(ran.first())));
    }
    // Whoever sent the signal does not wait a time-out (3 s) for any stop code.
    const QList<double> stops = stopCodeTimes(board);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QVERIFY2(stops.at(i) - stops.at(i - 1) < 1.5, qPrintable(board.trace().join(u'\n')));
}

void Player::closedOutputNeverEndsThePlayer_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QStringList>("boardOptions");
    QTest::addColumn<bool>("errorsToo"); // 2>&1 into the pipe as well
    QTest::addColumn<int>("signalNumber"); // sent once the reader has gone; 0: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("frames");
    const QStringList onePass = QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll;
    QTest::newRow("| head -1: the whole program plays")
        << kProgram << QStringList{} << false << 0 << 0 << onePass;
    // The board's ERROR and its notice go to a closed standard error too; the stop switch comes.
    QTest::newRow("2>&1 | head -1, the board answers ERROR")
        << kProgram << QStringList{"--error-on", "2", "--reset-after", "500"} << true << 0 << 4 << onePass;
    // Ctrl+C reaches tee and the player together; tee is gone when キャンセルしました is written.
    QTest::newRow("| tee, then Ctrl+C")
        << QByteArray("RCNRC5000\r\n") << QStringList{"--line-rate", "9600"} << false << SIGINT << 128 + SIGINT
        << QStringList{"RCNRC"} + ownStopFirst("RCNR0");
}

void Player::closedOutputNeverEndsThePlayer()
{
    QFETCH(QByteArray, program);
    QFETCH(QStringList, boardOptions);
    QFETCH(bool, errorsToo);
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    QFETCH(QStringList, frames);
    BoardSimProcess board(boardOptions);
    QVERIFY(board.start());
    PlayerRun run;
    OutputPipe pipe;
    QVERIFY(pipe.ok());
    pipe.attach(run.process, errorsToo);
    run.start({"--play", run.file(program), "--port", board.device(), "--repeat", signalNumber ? "0" : "1"});
    QVERIFY(run.process.waitForStarted());
    pipe.closeWriter();
    QCOMPARE(pipe.firstLine(), QByteArray("Port Open\n"));
    pipe.closeReader();
    if (signalNumber != 0) {
        QVERIFY(board.waitForTrace(QStringLiteral("START RCNRC")));
        QTest::qWait(300);
        run.signal(signalNumber);
    }
    QVERIFY(run.process.waitForFinished(60000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit); // not killed by SIGPIPE
    QVERIFY2(run.process.exitCode() == exitCode, qPrintable(run.process.readAllStandardError()));
    QTest::qWait(200); // the board's last trace lines
    QCOMPARE(board.frames(), frames);
    verifyEveryStartStopped(board);
}

void Player::ctrlZPausesAndFgGoesOn_data()
{
    QTest::addColumn<int>("whileStopped"); // a signal sent while stopped; 0: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("fg plays the row's time left")
        << 0 << 0 << QStringList{"RCNRC"} + ownStopFirst("RCNR0") + QStringList{"RCNRC"} + kStopAll;
    // The pending Ctrl+C is seen before the row would go on: it is not started again.
    QTest::newRow("Ctrl+C while stopped, then fg")
        << SIGINT << 128 + SIGINT << QStringList{"RCNRC"} + ownStopFirst("RCNR0") + kStopAll;
}

void Player::ctrlZPausesAndFgGoesOn()
{
    // A 3 s row; Ctrl+Z a second into it. Every joint is stopped, the wrist's own code first,
    // before the process stops; nothing goes out while it is stopped; fg plays the 2 s left.
    QFETCH(int, whileStopped);
    QFETCH(int, exitCode);
    QFETCH(QStringList, frames);
    BoardSimProcess board({QStringLiteral("--line-rate"), QStringLiteral("9600")});
    QVERIFY(board.start());
    PlayerRun run;
    run.startAsJob({"--play", run.file("RCNRC3000\r\n"), "--port", board.device()});
    QVERIFY(board.waitForTrace(QStringLiteral("START RCNRC")));
    QTest::qWait(1000);
    run.signal(SIGTSTP);
    QVERIFY(run.waitForState('T'));
    QTest::qWait(200); // the trace lines of what came before the stop
    const QStringList atStop = board.frames();
    QCOMPARE(atStop, QStringList{"RCNRC"} + ownStopFirst("RCNR0"));
    verifyEveryStartStopped(board);
    QTest::qWait(1500);
    QCOMPARE(run.state(), 'T');
    QCOMPARE(board.frames(), atStop);
    if (whileStopped != 0)
        run.signal(whileStopped);
    run.signal(SIGCONT);
    const Played played = run.finish(&board);
    QVERIFY2(played.exitCode == exitCode, qPrintable(played.errors));
    QCOMPARE(played.frames, frames);
    verifyEveryStartStopped(board);
    QVERIFY(played.output.contains(u("1 行目で中断しました (Ctrl+Z)。fg で続きを再生します。Ctrl+C で終わります")));
    const QList<double> ran = runTimes(board, QStringLiteral("RCNRC"));
    if (whileStopped != 0) {
        QCOMPARE(ran.size(), 1);
        return;
    }
    QVERIFY(played.output.contains(u("再開します: 1 行目の残りの時間を再生します")));
    // The two stretches make the row's 3 s, give or take what the line adds to each.
    QCOMPARE(ran.size(), 2);
    QVERIFY2(ran.at(0) + ran.at(1) > 2800 && ran.at(0) + ran.at(1) < 3500,
             qPrintable(QStringLiteral("%1 + %2 ms").arg(ran.at(0)).arg(ran.at(1))));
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
    // Played to the end, with a status of its own: a script can tell that the board restarted.
    QVERIFY2(played.exitCode == 4, qPrintable(played.errors));
    QVERIFY2(played.errors.contains(u("ボードが ERROR を返しました。ボードのストップスイッチを押してください")),
             qPrintable(played.errors));
    QVERIFY2(played.errors.contains(u("ボードのストップスイッチを押してください")), qPrintable(played.errors));
    QVERIFY(played.output.contains(QStringLiteral("VXAN-4 I/O Control Ver1.0")));
    QVERIFY(played.output.contains(u("ボードが再起動しました。続きを再生します")));
    // No way back to offer from the next run, no box's OK to click.
    const QString all = played.output.join(u'\n') + played.errors;
    QVERIFY2(!all.contains(u("次の実行")) && !all.contains(u("ＯＫ")), qPrintable(all));
    QCOMPARE(played.frames, QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll);
}

void Player::signalDuringTheWaitForTheStopSwitch()
{
    // ERROR, and nobody at the board: Ctrl+C during the terminal's wait for the stop switch ends
    // that wait first, then the run, every joint stopped; the player ends by the signal.
    BoardSimProcess board({QStringLiteral("--error-on"), QStringLiteral("2")});
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file(kProgram), "--port", board.device()});
    QVERIFY(board.waitForTrace(QStringLiteral("WAIT stop-switch")));
    QTest::qWait(1000); // the notice is up
    run.signal(SIGINT);
    const Played played = run.finish(&board);
    QVERIFY2(played.exitCode == 128 + SIGINT, qPrintable(played.errors));
    const qsizetype gaveUp = played.output.indexOf(u("ボードの再起動を待つのをやめました"));
    const qsizetype cancelled = played.output.indexOf(u("キャンセルしました"));
    QVERIFY2(gaveUp >= 0 && cancelled > gaveUp, qPrintable(played.output.join(u'\n')));
    QVERIFY(!played.frames.contains(QStringLiteral("RCFOC")));
}

void Player::lostBoardEndsWithFailure_data()
{
    QTest::addColumn<QStringList>("boardOptions");
    QTest::addColumn<QString>("said");
    // The board's device goes away after the third frame: a pulled cable.
    QTest::newRow("the device went away") << QStringList{"--exit-after-frames", "3"}
                                          << u("ケーブルを確認してください。再生を終えます");
    // It answers the first frame only: the cable is in, the board is off.
    QTest::newRow("the board stopped answering") << QStringList{"--silent-from", "2"} << u("応答がありません");
}

void Player::lostBoardEndsWithFailure()
{
    QFETCH(QStringList, boardOptions);
    QFETCH(QString, said);
    BoardSimProcess board(boardOptions);
    QVERIFY(board.start());
    PlayerRun run;
    run.start({"--play", run.file(kProgram), "--port", board.device()});
    const Played played = run.finish(nullptr);
    QVERIFY2(played.exitCode == 3, qPrintable(played.errors));
    QVERIFY2(played.errors.contains(said), qPrintable(played.errors));
    QVERIFY2(!played.errors.contains(u("ﾎﾟｰﾄ(P)")) && !played.errors.contains(u("次の操作で")), qPrintable(played.errors));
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
