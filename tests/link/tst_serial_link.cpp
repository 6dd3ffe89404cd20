// The board link through a real serial port on a pseudo-terminal: the exact bytes on the
// line, and the protocol against the simulated board.
#include "board_link.h"
#include "board_sim_process.h"
#include "pty_pair.h"
#include "scripted_prompts.h"
#include "serial_line.h"
#include "texts.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

struct LinkOnDevice {
    QtSerialLine line;
    ScriptedPrompts prompts;
    QStringList log;
    BoardLink link;

    explicit LinkOnDevice(LinkTimings timings = {})
        : link(line, prompts, [this](const QString &l) { log.append(l); }, timings)
    {
    }
};

} // namespace

class SerialLink : public QObject {
    Q_OBJECT
private slots:
    void codeGoesOutAsSixBytesWhole_data();
    void codeGoesOutAsSixBytesWhole();
    void inputBeforeOpenIsDiscarded();
    void simulatedBoardAnswersEveryMotionCode();
    void errorRecoveryWaitsForTheBanner();
    void readinessProbeDoesNotWaitAndLateOkEndsNextWait();
    void silentBoardTimesOutWithOneMessage();
    void jointsMayMoveUntilTheirStopIsAnswered();
    void stopCodeRoundTripIsTimedOnTheLine_data();
    void stopCodeRoundTripIsTimedOnTheLine();
    void deviceInUseIsRefused();
    void deviceMissingAtOpenIsOpenedAtTheNextSend();
    void closedLinkStaysClosed();
    void lostNumberedTerminalIsNotOpenedAgainByItsNumber();
};

void SerialLink::codeGoesOutAsSixBytesWhole_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("RCFCC") << QStringLiteral("RCFCC") << QByteArray("\x52\x43\x46\x43\x43\x0D");
    QTest::newRow("RCAUC") << QStringLiteral("RCAUC") << QByteArray("\x52\x43\x41\x55\x43\x0D");
    QTest::newRow("RCFO0 holds the letter O and the digit zero")
        << QStringLiteral("RCFO0") << QByteArray("\x52\x43\x46\x4F\x30\x0D");
}

void SerialLink::codeGoesOutAsSixBytesWhole()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, bytes);
    PtyPair pty;
    QVERIFY(pty.isValid());
    LinkOnDevice d;
    QVERIFY(d.link.open(pty.device()));
    QCOMPARE(d.log, QStringList{QStringLiteral("Port Open")});
    QVERIFY(d.link.sendCode(code));
    // Read more than expected: nothing may follow the carriage return.
    QCOMPARE(pty.read(bytes.size() + 1, 300), bytes);
}

void SerialLink::inputBeforeOpenIsDiscarded()
{
    PtyPair pty;
    pty.write("OK\r\n");
    LinkOnDevice d({300, 20, 50});
    QVERIFY(d.link.open(pty.device()));
    QCOMPARE(d.link.WaitForReply(), ReplyOutcome::TimedOut);
}

void SerialLink::simulatedBoardAnswersEveryMotionCode()
{
    BoardSimProcess board;
    QVERIFY(board.start());
    LinkOnDevice d;
    QVERIFY(d.link.open(board.device()));
    const QStringList codes{QStringLiteral("RCAUC"), QStringLiteral("RCAU0"), QStringLiteral("RCFOC"),
                            QStringLiteral("RCFO0")};
    for (const QString &code : codes)
        QCOMPARE(d.link.SendCommand(code), ReplyOutcome::Ok);
    QVERIFY(board.waitForFrames(codes.size()));
    QCOMPARE(board.frames(), codes);
    QVERIFY(d.prompts.shown.empty());
}

void SerialLink::errorRecoveryWaitsForTheBanner()
{
    BoardSimProcess board({QStringLiteral("--error-on"), QStringLiteral("1"), QStringLiteral("--reset-after"),
                           QStringLiteral("300")});
    QVERIFY(board.start());
    LinkOnDevice d;
    QVERIFY(d.link.open(board.device()));
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFCC")), ReplyOutcome::Recovered);
    QCOMPARE(d.prompts.shown.size(), size_t(1));
    QCOMPARE(d.prompts.shown[0].title, QStringLiteral("ERROR"));
    QCOMPARE(d.prompts.shown[0].text,
             QString::fromUtf8("エラーが返ってきました。\r\nボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください"));
    QVERIFY(d.log.last().contains(QStringLiteral("VXAN-4 I/O Control Ver1.0")));
    // The board is back: the next code is answered as usual.
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::Ok);
}

void SerialLink::readinessProbeDoesNotWaitAndLateOkEndsNextWait()
{
    // The board answers a whole second late; the probe's single read must not sit out even half
    // of that (a loaded machine needs far less than 500 ms for one write and one read).
    BoardSimProcess board({QStringLiteral("--delay"), QStringLiteral("1000")});
    QVERIFY(board.start());
    LinkOnDevice d;
    QVERIFY(d.link.open(board.device()));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(d.link.ComPort_Ready_check(), qint16(1));
    QVERIFY2(timer.elapsed() < 500, qPrintable(QStringLiteral("the probe took %1 ms").arg(timer.elapsed())));
    QVERIFY(board.waitForFrames(1));
    QCOMPARE(board.frames(), QStringList{QStringLiteral("AT")});
    // The probe's late "OK" stays queued and answers the next wait, though nothing new was sent.
    QCOMPARE(d.link.WaitForReply(), ReplyOutcome::Ok);
    QCOMPARE(board.frames().size(), 1);
}

void SerialLink::silentBoardTimesOutWithOneMessage()
{
    BoardSimProcess board({QStringLiteral("--silent-from"), QStringLiteral("2")});
    QVERIFY(board.start());
    LinkOnDevice d({400, 30, 50});
    QVERIFY(d.link.open(board.device()));
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFCC")), ReplyOutcome::Ok);
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::TimedOut);
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFO0")), ReplyOutcome::TimedOut);
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(d.log.last(), QString::fromUtf8("ボードから応答がありません (ポート %1)").arg(board.device()));
    // The stop codes still reached the board; the unanswered one once more before the box.
    QVERIFY(board.waitForFrames(4));
    QCOMPARE(board.frames(), (QStringList{QStringLiteral("RCFCC"), QStringLiteral("RCFC0"), QStringLiteral("RCFC0"),
                                          QStringLiteral("RCFO0")}));
    // Never confirmed stopped, the gripper may still be moving.
    QCOMPARE(d.link.stopCodesOwed(), QStringList{QStringLiteral("RCFC0")});
}

void SerialLink::jointsMayMoveUntilTheirStopIsAnswered()
{
    BoardSimProcess board;
    QVERIFY(board.start());
    LinkOnDevice d({400, 30, 50});
    QVERIFY(d.link.open(board.device()));
    QVERIFY(!d.link.anyJointMayMove());
    d.link.SendCommand(QStringLiteral("RCAUC"));
    d.link.SendCommand(QStringLiteral("RCFCC"));
    // In the stop-all's order, whatever order they started in.
    QCOMPARE(d.link.stopCodesOwed(), (QStringList{QStringLiteral("RCFC0"), QStringLiteral("RCAU0")}));
    d.link.SendCommand(QStringLiteral("RCAU0"));
    QCOMPARE(d.link.stopCodesOwed(), QStringList{QStringLiteral("RCFC0")});
    d.link.stopOwedJoints();
    QVERIFY(!d.link.anyJointMayMove());
    QVERIFY(board.waitForFrames(4));
    QCOMPARE(board.frames(), (QStringList{QStringLiteral("RCAUC"), QStringLiteral("RCFCC"), QStringLiteral("RCAU0"),
                                          QStringLiteral("RCFC0")}));
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 0);
}

void SerialLink::stopCodeRoundTripIsTimedOnTheLine_data()
{
    QTest::addColumn<QStringList>("boardOptions");
    QTest::addColumn<double>("lineMs");
    // The answer is read once its "OK" is in: six bytes out and two back take 8.3 ms at 9600 baud.
    // A late board adds its delay.
    QTest::newRow("9600 baud") << QStringList{QStringLiteral("--line-rate"), QStringLiteral("9600")} << 8.3;
    QTest::newRow("9600 baud, answers 40 ms late")
        << QStringList{QStringLiteral("--line-rate"), QStringLiteral("9600"), QStringLiteral("--delay"),
                       QStringLiteral("40")}
        << 48.3;
}

// What a stop code costs on this line is measured from its write to its answer; start codes and
// a first few stop codes give no figure.
void SerialLink::stopCodeRoundTripIsTimedOnTheLine()
{
    QFETCH(QStringList, boardOptions);
    QFETCH(double, lineMs);
    BoardSimProcess board(boardOptions);
    QVERIFY(board.start());
    LinkOnDevice d;
    QVERIFY(d.link.open(board.device()));
    const QStringList stopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};
    for (const QString &stop : stopAll) {
        QCOMPARE(d.link.SendCommand(stop.left(4) + QLatin1Char('C')), ReplyOutcome::Ok);
        QVERIFY(!d.link.stopCodeRoundTripMs());
    }
    for (const QString &stop : stopAll.mid(1))
        QCOMPARE(d.link.SendCommand(stop), ReplyOutcome::Ok);
    QVERIFY(!d.link.stopCodeRoundTripMs());
    for (const QString &stop : stopAll)
        QCOMPARE(d.link.SendCommand(stop), ReplyOutcome::Ok);
    QVERIFY(d.link.stopCodeRoundTripMs());
    const double measured = *d.link.stopCodeRoundTripMs();
    // Whole ticks, and the two processes' scheduling on a busy machine on top.
    QVERIFY2(measured >= lineMs - 1.0 && measured <= lineMs + 12.0, qPrintable(QString::number(measured)));

    // Another device is timed afresh.
    d.link.close();
    QVERIFY(d.link.open(board.device()));
    QVERIFY(!d.link.stopCodeRoundTripMs());
}

void SerialLink::deviceInUseIsRefused()
{
    BoardSimProcess board;
    QVERIFY(board.start());
    LinkOnDevice first;
    QVERIFY(first.link.open(board.device()));
    LinkOnDevice second;
    QVERIFY(!second.link.open(board.device()));
    QCOMPARE(second.prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(second.log.constFirst().contains(board.device()));
}

void SerialLink::deviceMissingAtOpenIsOpenedAtTheNextSend()
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    LinkOnDevice d;
    QVERIFY(!d.link.open(device));
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 1);

    // Still missing: the send fails quietly, the operator was told once at the open.
    QVERIFY(!d.link.sendCode(QStringLiteral("RCAUC")));
    QCOMPARE(d.link.WaitForReply(), ReplyOutcome::NoLine);
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(d.log.size(), 1);

    // The adapter is plugged in: the next send opens it, logs it and reaches the board.
    BoardSimProcess board({QStringLiteral("--link"), device});
    QVERIFY(board.start());
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCAUC")), ReplyOutcome::Ok);
    QVERIFY(d.link.isOpen());
    QCOMPARE(d.log.mid(1), QStringList{QStringLiteral("Port Open")});
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCAU0")), ReplyOutcome::Ok);
    QVERIFY(board.waitForFrames(2));
    QCOMPARE(board.frames(), (QStringList{QStringLiteral("RCAUC"), QStringLiteral("RCAU0")}));
    QCOMPARE(d.log.size(), 2);
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(!d.link.lineLost());
}

void SerialLink::closedLinkStaysClosed()
{
    // Closed on purpose (the exit, or a failed open before another port is chosen): no send
    // may open it again behind the operator's back.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    LinkOnDevice d;
    QVERIFY(!d.link.open(device));
    d.link.close();
    BoardSimProcess board({QStringLiteral("--link"), device});
    QVERIFY(board.start());
    QVERIFY(!d.link.sendCode(QStringLiteral("RCAUC")));
    QVERIFY(!d.link.isOpen());
    QTest::qWait(100);
    QVERIFY(board.frames().isEmpty());
}

void SerialLink::lostNumberedTerminalIsNotOpenedAgainByItsNumber()
{
    // The board's terminal, /dev/pts/N, goes away with the gripper started on it.
    auto board = std::make_unique<PtyPair>();
    QVERIFY(board->isValid());
    const QString device = board->device();
    LinkOnDevice d({300, 20, 50});
    QVERIFY(d.link.open(device));
    QVERIFY(d.link.sendCode(QStringLiteral("RCFOC")));
    QCOMPARE(board->read(6), QByteArray("RCFOC\r"));
    board.reset();
    QTRY_VERIFY(d.line.lost());
    d.link.noteLossWhileIdle();
    QVERIFY(!d.link.isOpen()); // its number is free now

    // The next terminal the system makes gets that number: someone's shell, say.
    const auto stranger = PtyPair::takingNumberOf(device);
    if (!stranger)
        QSKIP("another process took the terminal's number first");
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCSU0")), ReplyOutcome::NoLine);
    QVERIFY(!d.link.sendCode(QStringLiteral("RCFOC")));
    QCOMPARE(d.link.SendCommand(QStringLiteral("RCFO0")), ReplyOutcome::NoLine);
    QCOMPARE(stranger->read(1, 300), QByteArray());
    QVERIFY(!d.link.isOpen());
    // Told once, without the promise of a reconnection.
    QCOMPARE(d.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(d.prompts.shown.back().text,
             QString::fromUtf8("ポート %1 が切断されました。\r\n"
                               "このデバイスには再接続しません。ﾎﾟｰﾄ(P) メニューでポートを選び直してください")
                 .arg(device));
    QCOMPARE(d.log, (QStringList{QStringLiteral("Port Open"), QString::fromUtf8("ポートが切断されました: ") + device}));
}

QTEST_GUILESS_MAIN(SerialLink)
#include "tst_serial_link.moc"
