// The real kt540-board-sim executable, driven through its pseudo-terminal with QSerialPort the
// way the program drives the board.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Runs the simulator executable as a child process and talks to it over the pseudo-terminal it
// opens. This is done with QSerialPort at 9600 baud, 8 data bits, no parity and one stop bit, and
// the test checks the replies, their timing and the time-stamped trace lines the simulator prints
// on standard output. BoardProcess owns the child. Its start() must succeed before device() holds
// a path. It then keeps appending standard output to one buffer, so every later trace() call
// returns the whole history. stop() or the destructor ends the child. The helpers below it send
// frames, collect a reply of a known length or listen for silence, and search the trace by regular
// expression.
const QByteArray kOk = "OK\r\n";
const QByteArray kError = "ERROR\r\n";
const QByteArray kBanner = "VXAN-4 I/O Control Ver1.0\r\n";

// How long a reply may take on a busy machine before the test gives up on it.
constexpr int kReplyTimeoutMs = 5000;
// How long the test listens to be sure that no reply comes.
constexpr int kSilenceMs = 300;

// The simulator as a child process: started, its device read from the first line, its trace kept.
class BoardProcess {
public:
    // Closed gives the child the null device as standard input, so it reads end-of-input at once;
    // Pipe leaves a write channel the test can type Enter into.
    enum class Input { Closed, Pipe };

    // Only configures the process; nothing runs until start(). The program path comes from the
    // KT540_BOARD_SIM macro, which must expand to a string literal for QStringLiteral.
    explicit BoardProcess(const QStringList &arguments, Input input = Input::Closed)
    {
        process_.setProgram(QStringLiteral(KT540_BOARD_SIM));
        process_.setArguments(arguments);
        if (input == Input::Closed)
            process_.setStandardInputFile(QProcess::nullDevice());
    }

    // Kills a still-running child, so a test slot that returns early on a failed QVERIFY leaves no
    // simulator behind; it waits up to 3 s for the child to be reaped.
    ~BoardProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // False when the process did not start or printed no PTY line.
    bool start()
    {
        process_.start();
        if (!process_.waitForStarted(kReplyTimeoutMs))
            return false;
        // A second 5 s budget for the first line. Polling in 50 ms steps stops early when the
        // child exits, so a refused argument list fails fast instead of waiting out the deadline.
        const QDeadlineTimer deadline(kReplyTimeoutMs);
        while (!process_.canReadLine() && !deadline.hasExpired()
               && process_.state() == QProcess::Running)
            process_.waitForReadyRead(50);
        // readLine takes only the first line; anything printed after it stays in the QProcess
        // buffer for trace(). If no whole line came, this is empty and the prefix check fails.
        const QByteArray first = process_.readLine();
        if (!first.startsWith("PTY /"))
            return false;
        // mid(4) drops "PTY " and trimmed() drops the newline, so "PTY /x/y\n" becomes "/x/y".
        device_ = QString::fromLocal8Bit(first.mid(4).trimmed());
        return true;
    }

    QString device() const { return device_; }
    QProcess &process() { return process_; }

    // Waits for the process to end by itself; false if it is still running after the time-out.
    bool finish()
    {
        // The state check comes first because waitForFinished returns false for a process that has
        // already finished.
        return process_.state() == QProcess::NotRunning || process_.waitForFinished(kReplyTimeoutMs);
    }

    // Enter on the simulator's standard input.
    bool pressEnter()
    {
        // Useful only with Input::Pipe. The single newline byte must be accepted and flushed
        // within the time-out.
        return process_.write("\n") == 1 && process_.waitForBytesWritten(kReplyTimeoutMs);
    }

    // Ends it as a user would, with SIGTERM, and returns its whole trace.
    QStringList stop()
    {
        // On Unix terminate() sends SIGTERM, which the traces report as "EXIT signal 15". The
        // wait's result is ignored and the trace is returned either way.
        process_.terminate();
        process_.waitForFinished(kReplyTimeoutMs);
        return trace();
    }

    // The trace lines printed so far after the PTY line.
    QStringList trace()
    {
        // readAllStandardOutput drains the QProcess buffer, so the bytes are kept in output_ and
        // each call rebuilds the list from the full history. The PTY line was already consumed by
        // start() and never appears here. Empty lines are dropped.
        output_ += process_.readAllStandardOutput();
        return QString::fromLatin1(output_).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Rescans the whole accumulated trace each round, so a line that arrived before the call also
    // counts. It polls in 20 ms steps for up to 5 s and returns false if nothing matches by then.
    bool waitForTrace(const QRegularExpression &pattern)
    {
        const QDeadlineTimer deadline(kReplyTimeoutMs);
        while (!deadline.hasExpired()) {
            for (const QString &line : trace()) {
                if (pattern.match(line).hasMatch())
                    return true;
            }
            process_.waitForReadyRead(20);
        }
        return false;
    }

private:
    QProcess process_;
    // Stays empty until start() has read a line beginning "PTY /".
    QString device_;
    // Raw standard output since the PTY line. It only grows, which is what lets trace() return the
    // complete run.
    QByteArray output_;
};

// Returns null when the device cannot be opened; every caller turns that into a failed check
// instead of dereferencing it.
std::unique_ptr<QSerialPort> openBoardPort(const QString &device)
{
    auto port = std::make_unique<QSerialPort>(device);
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        return nullptr;
    return port;
}

bool writeFrame(QSerialPort &port, const QByteArray &frame)
{
    // A partial write counts as failure, as does a write that is not flushed within 5 s.
    return port.write(frame) == frame.size() && port.waitForBytesWritten(kReplyTimeoutMs);
}

// Reads until `expected` bytes arrived; an empty expectation listens for kSilenceMs instead.
QByteArray readReply(QSerialPort &port, int expected)
{
    QByteArray reply;
    // With expected > 0 the loop ends as soon as at least that many bytes are in, or after 5 s; it
    // may return more than expected if a readAll brings extra. With expected == 0 it always
    // listens the full 300 ms and returns whatever came, so any stray byte fails a comparison with
    // an empty array.
    const QDeadlineTimer deadline(expected > 0 ? kReplyTimeoutMs : kSilenceMs);
    while ((expected == 0 || reply.size() < expected) && !deadline.hasExpired()) {
        // The wait is clamped to at least 1 ms because remainingTime() reaches 0 near expiry. A
        // wait that times out only loops back to recheck the deadline.
        if (port.bytesAvailable() == 0 && !port.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            continue;
        reply += port.readAll();
    }
    return reply;
}

// The pattern is compiled once for all lines; an empty list gives false.
bool anyLineMatches(const QStringList &lines, const QString &pattern)
{
    const QRegularExpression expression(pattern);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return expression.match(line).hasMatch(); });
}

// The time stamp of the first trace line that matches.
double stampOf(const QStringList &lines, const QString &pattern)
{
    // The prefix anchors at line start and captures the six-decimal stamp, then the caller's
    // pattern follows after one space, with its regex meaning kept (a trailing $ still anchors).
    // For "12.345678 STOP RCAUC ran 200.1 ms" and "STOP RCAUC" this returns 12.345678. It returns
    // -1 when no line matches.
    const QRegularExpression expression(QStringLiteral(R"(^(\d+\.\d{6}) )") + pattern);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = expression.match(line);
        if (match.hasMatch())
            return match.captured(1).toDouble();
    }
    return -1;
}

// --check's verdict for a program that needs no change, in English and in Japanese.
const QString kComesHome = QStringLiteral("the arm comes back to its start pose");
// Matching either sentence counts as the "comes home" verdict, whatever language the row sets.
const QString kComesHomeJapanese = QStringLiteral("繰り返しても元の姿勢に戻ります");

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestBoardSimDevice : public QObject {
    Q_OBJECT

private slots:
    void exchanges_data();
    void exchanges();
    void stopReportsRunTime();
    void delayedAnswersDoNotHoldBackReading();
    void enterPressesStopSwitch();
    void floodOfMegabytesHoldsNoMarker();
    void exitAfterFramesHangsUp();
    void quietPrintsOnlyTheDevice();
    void linkPointsToTheDevice_data();
    void linkPointsToTheDevice();
    void refusesToReplaceAFile();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
    void lineRatePacesBothDirections_data();
    void lineRatePacesBothDirections();
    void showWithoutDisplayGoesOnInTheTerminal();
    void checkTellsWhetherAProgramComesHome_data();
    void checkTellsWhetherAProgramComesHome();
};

// Each row lists the simulator's arguments, the frames written one at a time, and one expected
// reply per frame. An empty reply means 300 ms of silence is required. The row also gives a lower
// bound on reply time and trace patterns that must and must not appear.
void TestBoardSimDevice::exchanges_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArrayList>("replies"); // empty: nothing may come
    QTest::addColumn<int>("minReplyMs");          // no reply may come sooner
    QTest::addColumn<QStringList>("traceHas");    // patterns, each matching some trace line
    QTest::addColumn<QStringList>("traceLacks");  // patterns matching no trace line

    // The STOP line reports the run time of the motor started by RCFCC when RCFC0 arrives. The
    // EXIT line comes from stop()'s SIGTERM.
    QTest::newRow("start and stop")
        << QStringList{} << QByteArrayList{"RCFCC\r", "RCFC0\r"} << QByteArrayList{kOk, kOk} << 0
        << QStringList{R"(^\d+\.\d{6} RX RCFCC$)", R"(^\d+\.\d{6} START RCFCC motor F close$)",
                       R"(^\d+\.\d{6} TX OK$)", R"(^\d+\.\d{6} RX RCFC0$)",
                       R"(^\d+\.\d{6} STOP RCFCC ran \d+\.\d ms$)", R"(^\d+\.\d{6} EXIT signal 15$)"}
        << QStringList{"ERROR"};
    QTest::newRow("terminal line ends")
        << QStringList{} << QByteArrayList{"AT\r\n", "RCSUC\r\n", "RCSU0\r\n"}
        << QByteArrayList{kOk, kOk, kOk} << 0
        << QStringList{" RX AT$", " START RCSUC motor S up$", " STOP RCSUC ran "} << QStringList{"RX \\?\\?"};
    // The lower-case frame is unknown, so it gets ERROR and the board then waits for the stop
    // switch. The first AT is dropped while it waits. The banner that --reset-after 300 produces
    // is what that read collects, and the next AT is answered normally. No motor ever starts.
    QTest::newRow("unknown frame, stop switch by timer")
        << QStringList{"--reset-after", "300"} << QByteArrayList{"rcfcc\r", "AT\r", "AT\r"}
        << QByteArrayList{kError, kBanner, kOk} << 0
        << QStringList{R"( RX \?\? "rcfcc"$)", " WAIT stop-switch$", " DROP waiting-for-stop-switch$",
                       " SWITCH$", " TX VXAN-4 I/O Control Ver1.0$"}
        << QStringList{" START "};
    // --error-on 2 turns the second frame into ERROR, so RCNLC never starts. The fault also ends
    // the motor RCFCC started, which the STOP line records. Switch and banner then follow as in
    // the row above.
    QTest::newRow("error-on, then reset")
        << QStringList{"--error-on", "2", "--reset-after", "300"}
        << QByteArrayList{"RCFCC\r", "RCNLC\r", "AT\r", "AT\r"} << QByteArrayList{kOk, kError, kBanner, kOk}
        << 0 << QStringList{" FAULT error-on 2$", " TX ERROR$", " STOP RCFCC ran \\d+\\.\\d ms$"}
        << QStringList{" START RCNLC "};
    // The third frame's ERROR, the fourth dropped until the switch, the sixth an ERROR again.
    QTest::newRow("error-every")
        << QStringList{"--error-every", "3", "--reset-after", "100"}
        << QByteArrayList{"AT\r", "AT\r", "AT\r", "AT\r", "AT\r", "AT\r"}
        << QByteArrayList{kOk, kOk, kError, kBanner, kOk, kError} << 0
        << QStringList{" FAULT error-every 3$", " FAULT error-every 6$", " SWITCH$"} << QStringList{" FAULT error-every 4"};
    // From the second frame on, nothing is answered and nothing is acted on: RCFCC is received and
    // dropped, and no START appears.
    QTest::newRow("silent-from")
        << QStringList{"--silent-from", "2"} << QByteArrayList{"AT\r", "RCFCC\r", "AT\r"}
        << QByteArrayList{kOk, "", ""} << 0 << QStringList{" RX RCFCC$", " DROP silent$"}
        << QStringList{" START "};
    // Silence covers frame 1 only; frame 2 is answered again, so here the end of silence is
    // exclusive.
    QTest::newRow("silent-from with silent-until")
        << QStringList{"--silent-from", "1", "--silent-until", "2"} << QByteArrayList{"RCFCC\r", "AT\r"}
        << QByteArrayList{"", kOk} << 0 << QStringList{" RX RCFCC$", " DROP silent$", " RX AT$"}
        << QStringList{" START "};
    // Each reply may come no sooner than 250 ms after its frame was written.
    QTest::newRow("delay") << QStringList{"--delay", "250"} << QByteArrayList{"AT\r", "AT\r"}
                           << QByteArrayList{kOk, kOk} << 250 << QStringList{" TX OK$"} << QStringList{};
    // The 4-byte "OK\r\n" has three gaps between its bytes, so 3 × 40 = 120 ms is the floor.
    QTest::newRow("byte-gap") << QStringList{"--byte-gap", "40"} << QByteArrayList{"AT\r"}
                              << QByteArrayList{kOk} << 3 * 40 << QStringList{" TX OK$"} << QStringList{};
    // The argument is the escaped text itself. The simulator sends the decoded bytes before the
    // answer, and the trace shows them escaped again.
    QTest::newRow("noise") << QStringList{"--noise", R"(\r\n#\x07)"} << QByteArrayList{"AT\r"}
                           << QByteArrayList{"\r\n#\x07OK\r\n"} << 0
                           << QStringList{R"( TX NOISE "\\r\\n#\\x07"$)"} << QStringList{};
    // Noise precedes both the ERROR and the banner. The single read waits for all of it, and the
    // banner comes only after the 50 ms reset timer, hence the 50 ms floor.
    QTest::newRow("noise also before the banner")
        << QStringList{"--noise", "~", "--error-on", "1", "--reset-after", "50"} << QByteArrayList{"AT\r"}
        << QByteArrayList{"~ERROR\r\n~VXAN-4 I/O Control Ver1.0\r\n"} << 50 << QStringList{" SWITCH$"}
        << QStringList{};
    // The 50 expected bytes are "flood " (6), ten digits, a space, 26 letters, CR LF (45 so far)
    // and "flood" (50). They replace both OK and the noise, yet the motor still starts.
    QTest::newRow("flood in place of the answer and its noise")
        << QStringList{"--flood", "50", "--noise", "~"} << QByteArrayList{"RCFCC\r"}
        << QByteArrayList{"flood 0123456789 abcdefghijklmnopqrstuvwxyz\r\nflood"} << 0
        << QStringList{" RX RCFCC$", " START RCFCC motor F close$", " TX FLOOD 50 bytes$"}
        << QStringList{" TX OK$", " TX NOISE "};
    // The noise byte counts among the paced bytes: "~OK\r\n" is 5 bytes with four gaps, so 100 + 4
    // × 20 = 180 ms.
    QTest::newRow("delay, byte-gap and noise together")
        << QStringList{"--delay", "100", "--byte-gap", "20", "--noise", "~"} << QByteArrayList{"AT\r"}
        << QByteArrayList{"~OK\r\n"} << 100 + 4 * 20 << QStringList{} << QStringList{};
}

// Frames are sent strictly one after another, each only after its reply or its silence window. The
// trace is checked only after stop(), so the EXIT line is in it.
void TestBoardSimDevice::exchanges()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArrayList, replies);
    QFETCH(int, minReplyMs);
    QFETCH(QStringList, traceHas);
    QFETCH(QStringList, traceLacks);

    BoardProcess board(arguments);
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY2(port, qPrintable(board.device()));

    for (int i = 0; i < frames.size(); ++i) {
        // The timer starts before the write, so the measured span includes the write and serves
        // only as a lower bound.
        QElapsedTimer sinceWrite;
        sinceWrite.start();
        QVERIFY(writeFrame(*port, frames.at(i)));
        const QByteArray reply = readReply(*port, int(replies.at(i).size()));
        QCOMPARE(reply, replies.at(i));
        // Silent frames have no reply time to check.
        if (!replies.at(i).isEmpty())
            QVERIFY2(sinceWrite.elapsed() >= minReplyMs, qPrintable(QString::number(sinceWrite.elapsed())));
    }

    // stop() gathers all output up to the child's exit, so late lines such as STOP and EXIT are
    // included.
    const QStringList trace = board.stop();
    for (const QString &pattern : traceHas)
        QVERIFY2(anyLineMatches(trace, pattern), qPrintable(pattern + " not in\n" + trace.join('\n')));
    for (const QString &pattern : traceLacks)
        QVERIFY2(!anyLineMatches(trace, pattern), qPrintable(pattern + " in\n" + trace.join('\n')));
}

// The motor is left running for at least 200 ms of test time. The reported run time must be at
// least that, and it must equal the gap between the START and STOP stamps. For example, stamps
// 1.000000 and 1.203456 give 203.456 ms, printed as 203.5, a difference of 0.044.
void TestBoardSimDevice::stopReportsRunTime()
{
    BoardProcess board({});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);

    QVERIFY(writeFrame(*port, "RCAUC\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    QTest::qWait(200);
    QVERIFY(writeFrame(*port, "RCAU0\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    // The OK can arrive before the STOP line is printed, so the test waits for that line before
    // reading the trace.
    QVERIFY(board.waitForTrace(QRegularExpression(QStringLiteral(" STOP "))));

    const QStringList trace = board.trace();
    const QRegularExpression stopLine(QStringLiteral(R"(^(\d+\.\d{6}) STOP RCAUC ran (\d+\.\d) ms$)"));
    QRegularExpressionMatch match;
    // match is assigned inside the lambda, and any_of stops at the first hit, so afterwards it
    // holds the captures of the matching line.
    QVERIFY(std::any_of(trace.begin(), trace.end(),
                        [&](const QString &line) { return (match = stopLine.match(line)).hasMatch(); }));
    const double ranMs = match.captured(2).toDouble();
    QVERIFY2(ranMs >= 200.0, qPrintable(match.captured(0)));
    // The run time is the span between the START and STOP lines of the same trace.
    const double spanMs = (stampOf(trace, QStringLiteral("STOP RCAUC")) - stampOf(trace, QStringLiteral("START RCAUC"))) * 1000;
    // 0.1 ms allows for the one-decimal rounding of the reported time.
    QVERIFY2(qAbs(spanMs - ranMs) <= 0.1, qPrintable(QString::number(spanMs)));
}

// Both frames go in one write. With a 300 ms delay on each answer, the second frame must be logged
// as received before the first OK is sent. This shows a pending answer does not stop the simulator
// from reading.
void TestBoardSimDevice::delayedAnswersDoNotHoldBackReading()
{
    BoardProcess board({"--delay", "300"});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);

    QVERIFY(writeFrame(*port, "AT\rRCFCC\r"));
    QCOMPARE(readReply(*port, 8), kOk + kOk);
    const QStringList trace = board.stop();
    const double secondReceived = stampOf(trace, QStringLiteral("RX RCFCC$"));
    const double firstSent = stampOf(trace, QStringLiteral("TX OK$"));
    QVERIFY(secondReceived >= 0 && firstSent >= 0);
    QVERIFY2(secondReceived < firstSent, qPrintable(trace.join('\n')));
}

void TestBoardSimDevice::enterPressesStopSwitch()
{
    BoardProcess board({"--error-on", "2"}, BoardProcess::Input::Pipe);
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);

    QVERIFY(writeFrame(*port, "RCFCC\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    QVERIFY(writeFrame(*port, "AT\r"));
    // 7 is the length of "ERROR\r\n".
    QCOMPARE(readReply(*port, 7), kError);
    // Without a timer the board waits for the switch however long it takes.
    QCOMPARE(readReply(*port, 0), QByteArray());

    // Input::Pipe was chosen above so that this newline reaches the simulator as a press of the
    // stop switch.
    QVERIFY(board.pressEnter());
    QCOMPARE(readReply(*port, int(kBanner.size())), kBanner);
    QVERIFY(board.waitForTrace(QRegularExpression(QStringLiteral(" STOP RCFCC ran "))));

    // The end of standard input is not the end of the board.
    board.process().closeWriteChannel();
    QVERIFY(writeFrame(*port, "AT\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    QCOMPARE(board.process().state(), QProcess::Running);
}

// Three million bytes must arrive as the only answer. None of them may contain an OK, an ERROR or
// the banner, so a reader hunting for those markers finds nothing.
void TestBoardSimDevice::floodOfMegabytesHoldsNoMarker()
{
    constexpr int kFloodBytes = 3'000'000;
    BoardProcess board({"--flood", QString::number(kFloodBytes)});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);

    QVERIFY(writeFrame(*port, "AT\r"));
    // readReply stops once at least 3,000,000 bytes are in; the size comparison then also catches
    // any surplus.
    const QByteArray flood = readReply(*port, kFloodBytes);
    QCOMPARE(flood.size(), kFloodBytes);
    for (const char *marker : {"OK", "ERROR", "VXAN-4 I/O Control Ver1.0"})
        QVERIFY2(!flood.contains(marker), marker);
    QCOMPARE(readReply(*port, 0), QByteArray()); // and then nothing more
    QVERIFY(anyLineMatches(board.stop(), QStringLiteral(" TX FLOOD 3000000 bytes$")));
}

// The simulator exits after answering its second frame. The test's end of the line must then
// report a failed line, not merely fall quiet.
void TestBoardSimDevice::exitAfterFramesHangsUp()
{
    BoardProcess board({"--exit-after-frames", "2"});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);

    QVERIFY(writeFrame(*port, "AT\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    QVERIFY(writeFrame(*port, "RCFCC\r"));
    QCOMPARE(readReply(*port, 4), kOk);

    // Like a pulled cable: the port reports a failed line instead of more data. A wait may also
    // end without any error while the hang-up is still under way, so keep waiting.
    const auto lineFailed = [&port] {
        return port->error() == QSerialPort::ResourceError || port->error() == QSerialPort::ReadError;
    };
    const QDeadlineTimer deadline(kReplyTimeoutMs);
    // Any other error, such as a plain time-out, is cleared and the wait goes on. Only
    // ResourceError or ReadError ends the loop early.
    while (!lineFailed() && !deadline.hasExpired()) {
        port->clearError();
        port->waitForReadyRead(50);
    }
    // The hang-up brings no bytes beyond the two OK replies already read.
    QCOMPARE(port->readAll(), QByteArray());
    QVERIFY2(lineFailed(), qPrintable(port->errorString()));

    // Exiting after the frame count is a normal exit with status 0, logged with the frame number.
    QVERIFY(board.finish());
    QCOMPARE(board.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(board.process().exitCode(), 0);
    QVERIFY(anyLineMatches(board.trace(), QStringLiteral(" EXIT after frame 2$")));
}

void TestBoardSimDevice::quietPrintsOnlyTheDevice()
{
    // The reset timer of 10 ms makes the banner follow the ERROR in a single read.
    BoardProcess board({"--quiet", "--error-on", "1", "--reset-after", "10"});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);
    QVERIFY(writeFrame(*port, "AT\r"));
    // 7 bytes of ERROR plus 27 of banner, 34 bytes in one read.
    QCOMPARE(readReply(*port, int(kError.size() + kBanner.size())), kError + kBanner);
    // Under --quiet the trace is empty even though the PTY line was printed, as start() succeeded.
    QCOMPARE(board.stop(), QStringList());
}

void TestBoardSimDevice::linkPointsToTheDevice_data()
{
    // When true, a link to a nonexistent "gone" already sits at the path and must be replaced.
    QTest::addColumn<bool>("olderLink");
    QTest::newRow("new name") << false;
    QTest::newRow("replaces an older link") << true;
}

void TestBoardSimDevice::linkPointsToTheDevice()
{
    QFETCH(bool, olderLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString linkPath = dir.filePath(QStringLiteral("ttyBOARD"));
    if (olderLink)
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), linkPath));

    BoardProcess board({"--link", linkPath});
    QVERIFY(board.start());
    // symLinkTarget gives the absolute target, which must be exactly the device path the simulator
    // printed.
    QCOMPARE(QFileInfo(linkPath).symLinkTarget(), board.device());
    // Opening through the link proves it reaches the same device.
    const std::unique_ptr<QSerialPort> port = openBoardPort(linkPath);
    QVERIFY(port);
    QVERIFY(writeFrame(*port, "AT\r"));
    QCOMPARE(readReply(*port, 4), kOk);

    const QStringList trace = board.stop();
    QCOMPARE(board.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(board.process().exitCode(), 0);
    QVERIFY(anyLineMatches(trace, QStringLiteral(" EXIT signal 15$")));
    QVERIFY(!QFileInfo(linkPath).isSymLink());
    // After SIGTERM the link is removed and the directory holds no entry of any kind; System
    // widens the listing beyond regular files and directories.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

// A regular file at the --link path must make the simulator fail before printing a PTY line, with
// exit code 2, leaving the file's contents as written.
void TestBoardSimDevice::refusesToReplaceAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    BoardProcess board({"--link", path});
    QVERIFY(!board.start());
    QVERIFY(board.finish());
    QCOMPARE(board.process().exitCode(), 2);
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

// Every row is an argument list the simulator must reject. Rows cover a non-number, a negative
// gap, frame 0, a zero flood or rate, an unknown escape or option, a stray argument, and bad end
// stops. Others are a window place without a window or not in "x,y" form, and --precise without
// --check.
void TestBoardSimDevice::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("delay not a number") << QStringList{"--delay", "soon"};
    QTest::newRow("negative byte-gap") << QStringList{"--byte-gap", "-5"};
    QTest::newRow("frame zero") << QStringList{"--error-on", "0"};
    QTest::newRow("flood of nothing") << QStringList{"--flood", "0"};
    QTest::newRow("unknown escape") << QStringList{"--noise", R"(\q)"};
    QTest::newRow("unknown option") << QStringList{"--eror-on", "1"};
    QTest::newRow("stray argument") << QStringList{"/dev/ttyS0"};
    QTest::newRow("line rate zero") << QStringList{"--line-rate", "0"};
    QTest::newRow("speed zero") << QStringList{"--speed", "A=0"};
    QTest::newRow("end stops reversed") << QStringList{"--end-stops", "R=5:1"};
    QTest::newRow("end stops of no motor") << QStringList{"--end-stops", "Q=-5:5"};
    QTest::newRow("window place of one number") << QStringList{"--show", "--show-at", "100"};
    QTest::newRow("window place with a space") << QStringList{"--show", "--show-at", "100, 20"};
    QTest::newRow("window place without a window") << QStringList{"--show-at", "100,20"};
    QTest::newRow("precise replay without a check") << QStringList{"--precise"};
}

// start() returns false quickly because the child exits without a PTY line. finish() then reaps it
// so the exit code can be read, and standard error must say why.
void TestBoardSimDevice::badArgumentsAreRefused()
{
    QFETCH(QStringList, arguments);
    BoardProcess board(arguments);
    QVERIFY(!board.start());
    QVERIFY(board.finish());
    QCOMPARE(board.process().exitCode(), 2);
    QVERIFY(!board.process().readAllStandardError().isEmpty());
}

void TestBoardSimDevice::lineRatePacesBothDirections_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<double>("leastMs");

    // Two frames of 6 bytes written at once: the second is through after 12 byte times; its
    // answer of 4 bytes starts then, after the first answer (bytes 7 to 10), and is through
    // after 16 byte times of 10 bits.
    QTest::newRow("9600") << 9600 << 16.0 * 10 * 1000 / 9600;
    // One 10-bit byte takes 1.04 ms at 9600 and 4.17 ms at 2400, so the floors are 16.7 ms and
    // 66.7 ms.
    QTest::newRow("2400") << 2400 << 16.0 * 10 * 1000 / 2400;
}

void TestBoardSimDevice::lineRatePacesBothDirections()
{
    QFETCH(int, baud);
    QFETCH(double, leastMs);

    BoardProcess board({QStringLiteral("--line-rate"), QString::number(baud)});
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);
    QElapsedTimer timer;
    timer.start();
    // Both frames are written at once so the simulator paces the incoming and outgoing bytes back
    // to back.
    QVERIFY(writeFrame(*port, "RCFCC\rRCFC0\r"));
    QCOMPARE(readReply(*port, 8), kOk + kOk);
    // nsecsElapsed keeps sub-millisecond precision, which matters against a 16.7 ms floor.
    const double elapsedMs = timer.nsecsElapsed() / 1e6;
    QVERIFY2(elapsedMs >= leastMs, qPrintable(QStringLiteral("%1 ms").arg(elapsedMs)));
    // Generous for a busy machine, yet far below what a line twice as slow would take.
    QVERIFY2(elapsedMs < leastMs * 2 + 250, qPrintable(QStringLiteral("%1 ms").arg(elapsedMs)));
}

void TestBoardSimDevice::showWithoutDisplayGoesOnInTheTerminal()
{
    BoardProcess board({QStringLiteral("--show")});
    // With all three variables removed the simulator cannot find a display for --show. It must
    // keep working on the terminal and say "no display" on standard error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // The environment must be set before start() for the child to receive it.
    board.process().setProcessEnvironment(environment);
    QVERIFY(board.start());
    const std::unique_ptr<QSerialPort> port = openBoardPort(board.device());
    QVERIFY(port);
    QVERIFY(writeFrame(*port, "RCFCC\r"));
    QCOMPARE(readReply(*port, 4), kOk);
    // Waiting for the START line makes sure the frame was handled before standard error is read.
    QVERIFY(board.waitForTrace(QRegularExpression(QStringLiteral(" START RCFCC motor F close$"))));
    QVERIFY(board.process().readAllStandardError().contains("no display"));
}

void TestBoardSimDevice::checkTellsWhetherAProgramComesHome_data()
{
    // Each row gives LANG, the program text to check, extra options, the exit code, verdict
    // strings to find, and whether the comes-home sentence is expected. An empty text means no
    // file is written at all.
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<bool>("comesHome");

    // A program of one pause moves no joint, so it comes home with exit 0.
    QTest::newRow("pauses come home") << "C" << QByteArray("waitT500\r\n") << QStringList{} << 0
                                      << QStringList{"Repeated in the plain replay at 9600 baud, the arm comes back to "
                                                     "its start pose: every joint within 0.1 deg a pass."}
                                      << true;
    QTest::newRow("pauses come home, in Japanese") << "ja_JP.UTF-8" << QByteArray("waitT500\r\n") << QStringList{}
                                                   << 0 << QStringList{kComesHomeJapanese} << true;
    // Up stops 7th and down 8th in the stop-all: at 2400 baud down runs one stop code of
    // 41.67 ms longer, at 12 deg/s 0.5 deg; from -15 the elbow's lowest point in pass n is
    // -15 - n x 0.5, at -120 in pass 210. The taught times balance: the teacher has no row to
    // change, so the exit status says so; but the plain replay does not come home.
    QTest::newRow("the line alone drifts, at the rate given")
        << "C" << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << QStringList{"--line-rate", "2400", "--speed", "A=12"}
        << 0
        << QStringList{"DRIFTS: elbow (A) drifts -41.7 ms (-0.50 deg) every pass in the plain replay at 2400 baud; "
                       "the precise replay removes it",
                       "REPEATED: elbow (A) drifts -0.50 deg every pass; it reaches its lower end stop (-120.0 deg) "
                       "in pass 210",
                       "LINE: elbow (A): the replay adds -41.7 ms every pass at 2400 baud; the precise replay "
                       "removes it"}
        << false;
    QTest::newRow("the line alone drifts, precise")
        << "C" << QByteArray("RCAUC1500\r\nRCADC1500\r\n")
        << QStringList{"--line-rate", "2400", "--speed", "A=12", "--precise"} << 0
        << QStringList{"Repeated in the precise replay, the arm comes back to its start pose: every joint within 0.1 "
                       "deg a pass."}
        << true;
    // 10.42 ms at 24 deg/s: 0.25 deg a pass at 9600 baud, at the stop in pass 420.
    QTest::newRow("with a speed of its own")
        << "C" << QByteArray("RCAUC1500\r\nRCADC1500\r\n") << QStringList{"--speed", "A=24"} << 0
        << QStringList{"DRIFTS: elbow (A) drifts -10.4 ms (-0.25 deg) every pass in the plain replay at 9600 baud; "
                       "the precise replay removes it",
                       "REPEATED: elbow (A) drifts -0.25 deg every pass; it reaches its lower end stop (-120.0 deg) "
                       "in pass 420"}
        << false;
    // The report's program: 101 base rows, evened out by 釣り合わせる (the last left turn 400 ms).
    QByteArray oneHundredAndOne("RCRRC200\r\n");
    // One right turn, then 49 right/left pairs of 200 ms and a final pair with a 400 ms left. That
    // is 101 rows, with 51 × 200 = 10200 ms right and 49 × 200 + 400 = 10200 ms left, so the
    // taught times balance.
    for (int pair = 0; pair < 50; ++pair)
        oneHundredAndOne += pair < 49 ? "RCRRC200\r\nRCRLC200\r\n" : "RCRRC200\r\nRCRLC400\r\n";
    QTest::newRow("101 base rows evened out")
        << "C" << oneHundredAndOne << QStringList{} << 0
        << QStringList{"DRIFTS: base (R) drifts -429.2 ms (-8.58 deg) every pass in the plain replay at 9600 baud; "
                       "the precise replay removes it",
                       "REPEATED: base (R) drifts -8.58 deg every pass; it reaches its lower end stop (-135.0 deg) "
                       "in pass 16"}
        << false;
    QTest::newRow("101 base rows evened out, in Japanese")
        << "ja_JP.UTF-8" << oneHundredAndOne << QStringList{} << 0
        << QStringList{"ずれる: 土台 (R)は9600 bps の回線で通常の再生をすると 1 回ごとに -429.2 ms（-8.58 度）ずれます。"
                       "正確な再生にすると無くなります"}
        << false;
    // Seven rows up of 1150 ms and six down of 1350: no drift on the line, but 50 ms taught
    // apart, and the elbow runs into its upper end stop within the first pass.
    const QByteArray sevenUpSixDown = QByteArray("RCAUC1150\r\n").repeated(7) + QByteArray("RCADC1350\r\n").repeated(6);
    // Up is 7 × 1150 = 8050 ms and down is 6 × 1350 = 8100 ms, 50 ms apart. Row 13 is the last
    // down row, so 1350 − 50 = 1300 ms evens it, and exit code 3 marks a program the teacher must
    // change.
    QTest::newRow("taught apart, end stop in one pass")
        << "C" << sevenUpSixDown << QStringList{} << 3
        << QStringList{"CHANGE: elbow (A) is driven down 50.0 ms (0.75 deg) more than up every pass; change row 13 "
                       "from 1350 to 1300 ms",
                       "END STOP: elbow (A) reaches its upper end stop (60.0 deg) within the first pass"}
        << false;
    QTest::newRow("taught apart, end stop in one pass, in Japanese")
        << "ja_JP.UTF-8" << sevenUpSixDown << QStringList{} << 3
        << QStringList{"要修正: 肘 (A)は 1 回ごとに「下げる」が「上げる」より 50.0 ms（0.75 度）長く動きます。"
                       "13 行目を 1350 から 1300 ms に変えてください",
                       "端に当たる: 肘 (A)は最初の 1 回のうちに上の端（60.0 度）に当たります"}
        << false;
    // With no file written the checked path does not exist: exit 1 and a message on standard
    // error.
    QTest::newRow("missing file") << "C" << QByteArray() << QStringList{} << 1 << QStringList{} << false;
}

// --check prints no PTY line, so a bare QProcess is used instead of BoardProcess.
void TestBoardSimDevice::checkTellsWhetherAProgramComesHome()
{
    QFETCH(QString, lang);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, verdicts);
    QFETCH(bool, comesHome);

    QTemporaryDir dir;
    // The path is built even when no file is written, which is how the missing-file row passes a
    // nonexistent path.
    const QString path = dir.filePath(QStringLiteral("program.txt"));
    if (!file.isEmpty()) {
        // The QFile closes at the end of this block, flushing the program before the simulator
        // reads it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG in locale and message lookup, so
    // they are removed to let the row's LANG alone choose the language.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess check;
    check.setProcessEnvironment(environment);
    // The file path comes right after --check, and the row's options follow it.
    check.start(QStringLiteral(KT540_BOARD_SIM), QStringList{QStringLiteral("--check"), path} + options);
    QVERIFY(check.waitForFinished(kReplyTimeoutMs));
    QCOMPARE(check.exitCode(), exitCode);
    const QString output = QString::fromUtf8(check.readAllStandardOutput());
    // Only the missing-file row lists no verdicts; then the reason must appear on standard error.
    if (verdicts.isEmpty())
        QVERIFY(!check.readAllStandardError().isEmpty());
    for (const QString &verdict : verdicts)
        QVERIFY2(output.contains(verdict), qPrintable(output));
    // Said to come home only when it does, in either language; never when the teacher must change it.
    QVERIFY2((output.contains(kComesHome) || output.contains(kComesHomeJapanese)) == comesHome, qPrintable(output));
    if (exitCode == 3)
        QVERIFY2(!output.contains(kComesHome) && !output.contains(kComesHomeJapanese), qPrintable(output));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBoardSimDevice)
#include "tst_board_sim_device.moc"
