// The simulated board's protocol core, fed frames directly with a clock the test moves.

#include "frame_splitter.h"
#include "manual_clock.h"
#include "simulated_board.h"
#include "text_escape.h"
#include "trace_line.h"
#include "window_position.h"

#include <QTest>

using namespace kt540::boardsim;
using kt540::boardsim::test::ManualClock;

namespace {

// The length is the byte count, so a frame built here is never overlong.
Frame frameOf(const QByteArray &bytes)
{
    return Frame{bytes.toStdString(), static_cast<std::size_t>(bytes.size())};
}

// Returns empty when the board gives no answer, so a silent frame compares as an empty answer.
QByteArray answerBytes(const Reaction &reaction)
{
    return reaction.message ? QByteArray::fromStdString(reaction.message->bytes) : QByteArray();
}

QStringList traceTexts(const Reaction &reaction)
{
    QStringList texts;
    for (const TraceEvent &event : reaction.trace)
        texts.append(QString::fromStdString(event.text));
    return texts;
}

// The lines that report motor changes, leaving out what was received.
QStringList motorChanges(const QStringList &texts)
{
    // Keeps START and STOP lines in trace order and drops RX and any other lines.
    QStringList changes;
    for (const QString &text : texts) {
        if (text.startsWith(QLatin1String("START ")) || text.startsWith(QLatin1String("STOP ")))
            changes.append(text);
    }
    return changes;
}

// Empty when the motor letter has no running code.
QString runningCode(const SimulatedBoard &board, char motor)
{
    const std::optional<std::string> code = board.runningCode(motor);
    return code ? QString::fromStdString(*code) : QString();
}

// The three texts the board answers with, each ended by CR LF.
const QByteArray kOk = "OK\r\n";
const QByteArray kError = "ERROR\r\n";
const QByteArray kBannerLine = "VXAN-4 I/O Control Ver1.0\r\n";

} // namespace

// Each test feeds frames straight to a fresh board whose ManualClock starts at 0, so run times in
// traces are exact.
class TestBoardSimCore : public QObject {
    Q_OBJECT

private slots:
    void framesAreCutAtCarriageReturn_data();
    void framesAreCutAtCarriageReturn();
    void answersEachFrame_data();
    void answersEachFrame();
    void overlongFrameIsOneError();
    void motorsFollowStartAndStopCodes_data();
    void motorsFollowStartAndStopCodes();
    void errorWaitsForStopSwitch();
    void stopSwitchResetsWhenNoErrorWasAnswered();
    void answerFaults_data();
    void answerFaults();
    void escapesAreDecoded_data();
    void escapesAreDecoded();
    void windowPositionIsTwoWholeNumbers_data();
    void windowPositionIsTwoWholeNumbers();
    void traceQuotesAnyBytes_data();
    void traceQuotesAnyBytes();
    void traceLineStampsSeconds_data();
    void traceLineStampsSeconds();
    void floodHoldsNoMarker_data();
    void floodHoldsNoMarker();
};

void TestBoardSimCore::framesAreCutAtCarriageReturn_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QList<int>>("lengths");

    const QByteArray sixtyFour(64, 'A');
    QTest::newRow("one frame") << QByteArrayList{"RCFCC\r"} << QByteArrayList{"RCFCC"} << QList<int>{5};
    // A frame split across reads is held until its CR arrives.
    QTest::newRow("split over reads") << QByteArrayList{"RC", "FC", "C\r"} << QByteArrayList{"RCFCC"}
                                      << QList<int>{5};
    QTest::newRow("two in one read") << QByteArrayList{"RCFCC\rRCFC0\r"}
                                     << QByteArrayList{"RCFCC", "RCFC0"} << QList<int>{5, 5};
    // The LF after each CR is dropped rather than left at the front of the next frame.
    QTest::newRow("CR LF line ends") << QByteArrayList{"RCFCC\r\nRCFC0\r\n"}
                                     << QByteArrayList{"RCFCC", "RCFC0"} << QList<int>{5, 5};
    // A CR at the end of one read is remembered, so an LF opening the next read is still dropped.
    QTest::newRow("LF in the next read") << QByteArrayList{"RCFCC\r", "\nAT\r"}
                                         << QByteArrayList{"RCFCC", "AT"} << QList<int>{5, 2};
    // A leading LF is dropped even with no CR before it.
    QTest::newRow("LF before the first frame") << QByteArrayList{"\nAT\r"} << QByteArrayList{"AT"}
                                               << QList<int>{2};
    // An LF anywhere but right after a CR or at the very start stays in the frame and counts in
    // its length.
    QTest::newRow("LF inside a frame is kept") << QByteArrayList{"RC\nFCC\r"} << QByteArrayList{"RC\nFCC"}
                                               << QList<int>{6};
    QTest::newRow("LF after the code is kept") << QByteArrayList{"RCFCC\n\r"} << QByteArrayList{"RCFCC\n"}
                                               << QList<int>{6};
    // A lone CR still gives a frame, empty and of length 0.
    QTest::newRow("empty frame") << QByteArrayList{"\r"} << QByteArrayList{""} << QList<int>{0};
    QTest::newRow("LF then CR") << QByteArrayList{"\n\r"} << QByteArrayList{""} << QList<int>{0};
    // Without a CR nothing is handed out; the bytes wait for a later read.
    QTest::newRow("no CR yet") << QByteArrayList{"RCFCC"} << QByteArrayList{} << QList<int>{};
    QTest::newRow("64 bytes fit") << QByteArrayList{sixtyFour + "\r"} << QByteArrayList{sixtyFour}
                                  << QList<int>{64};
    // The kept bytes stop at 64 while the length reports 65, which marks the frame overlong.
    QTest::newRow("65 bytes keep 64") << QByteArrayList{sixtyFour + "B\r"} << QByteArrayList{sixtyFour}
                                      << QList<int>{65};
    // 10000 bytes over two reads make one frame of 64 kept bytes and length 10000; the AT after it
    // comes through whole.
    QTest::newRow("flood, then a code")
        << QByteArrayList{QByteArray(6000, 'x'), QByteArray(4000, 'x') + "\rAT\r"}
        << QByteArrayList{QByteArray(64, 'x'), "AT"} << QList<int>{10000, 2};
}

void TestBoardSimCore::framesAreCutAtCarriageReturn()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, frames);
    QFETCH(QList<int>, lengths);

    // One splitter serves the whole row, so bytes left over from one read carry into the next.
    FrameSplitter splitter;
    QByteArrayList gotFrames;
    QList<int> gotLengths;
    for (const QByteArray &read : reads) {
        for (const Frame &frame : splitter.feed(std::string_view(read.constData(), read.size()))) {
            gotFrames.append(QByteArray::fromStdString(frame.bytes));
            gotLengths.append(static_cast<int>(frame.length));
            // overlong() must agree with length > kMaxFrameLength for every frame, short ones
            // included.
            QCOMPARE(frame.overlong(), frame.length > FrameSplitter::kMaxFrameLength);
        }
    }
    QCOMPARE(gotFrames, frames);
    QCOMPARE(gotLengths, lengths);
}

void TestBoardSimCore::answersEachFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("received");

    // Twenty motor codes, a start ending in C and a stop ending in 0 for each direction, plus the
    // AT probe. Each is answered OK and traced as RX with the code.
    const char *const accepted[] = {"RCFCC", "RCFOC", "RCAUC", "RCADC", "RCRRC", "RCRLC", "RCSUC",
                                    "RCSDC", "RCNRC", "RCNLC", "RCFC0", "RCFO0", "RCAU0", "RCAD0",
                                    "RCRR0", "RCRL0", "RCSU0", "RCSD0", "RCNR0", "RCNL0", "AT"};
    for (const char *code : accepted)
        QTest::newRow(code) << QByteArray(code) << kOk << QStringLiteral("RX %1").arg(QLatin1String(code));

    QTest::newRow("lower case") << QByteArray("rcfcc") << kError << QStringLiteral(R"(RX ?? "rcfcc")");
    QTest::newRow("mixed case") << QByteArray("RCFcC") << kError << QStringLiteral(R"(RX ?? "RCFcC")");
    QTest::newRow("probe in lower case") << QByteArray("at") << kError << QStringLiteral(R"(RX ?? "at")");
    QTest::newRow("letter O for zero") << QByteArray("RCFOO") << kError << QStringLiteral(R"(RX ?? "RCFOO")");
    QTest::newRow("four letters") << QByteArray("RCFC") << kError << QStringLiteral(R"(RX ?? "RCFC")");
    QTest::newRow("six letters") << QByteArray("RCFCCC") << kError << QStringLiteral(R"(RX ?? "RCFCCC")");
    QTest::newRow("trailing space") << QByteArray("RCFCC ") << kError << QStringLiteral(R"(RX ?? "RCFCC ")");
    QTest::newRow("trailing LF") << QByteArray("RCFCC\n") << kError << QStringLiteral(R"(RX ?? "RCFCC\n")");
    QTest::newRow("wait marker") << QByteArray("waitT") << kError << QStringLiteral(R"(RX ?? "waitT")");
    QTest::newRow("an answer echoed") << QByteArray("OK") << kError << QStringLiteral(R"(RX ?? "OK")");
    QTest::newRow("empty") << QByteArray() << kError << QStringLiteral(R"(RX ?? "")");
    // A control byte is quoted as an uppercase hex escape.
    QTest::newRow("control byte") << QByteArray("AT\x1b") << kError << QStringLiteral(R"(RX ?? "AT\x1B")");
}

void TestBoardSimCore::answersEachFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    QFETCH(QString, received);

    ManualClock time;
    SimulatedBoard board({}, time.clock());
    const Reaction reaction = board.handleFrame(frameOf(frame));
    QCOMPARE(answerBytes(reaction), answer);
    // Only the first trace line is compared: the record of what was received.
    QCOMPARE(traceTexts(reaction).value(0), received);
    // Every ERROR leaves the board waiting for the stop switch; an OK never does.
    QCOMPARE(board.waitingForStopSwitch(), answer == kError);
}

void TestBoardSimCore::overlongFrameIsOneError()
{
    ManualClock time;
    SimulatedBoard board({}, time.clock());
    FrameSplitter splitter;
    // The first 64 bytes alone would be a valid code: an overlong frame is still an error.
    const std::string flood = "RCFCC" + std::string(95, ' ') + "\r";
    const std::vector<Frame> frames = splitter.feed(flood);
    QCOMPARE(frames.size(), std::size_t(1));
    const Reaction reaction = board.handleFrame(frames.front());
    QCOMPARE(answerBytes(reaction), kError);
    // The kept 64 bytes, the code and 59 spaces, are quoted, and the full length of 100 is named.
    QCOMPARE(traceTexts(reaction).value(0),
             QStringLiteral(R"(RX ?? "RCFCC%1" overlong 100 bytes)").arg(QString(59, QLatin1Char(' '))));
    // The code at the front of the overlong frame starts no motor.
    QCOMPARE(runningCode(board, 'F'), QString());
}

void TestBoardSimCore::motorsFollowStartAndStopCodes_data()
{
    QTest::addColumn<QStringList>("steps"); // "<µs since start> <frame>"
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("runningAtEnd"); // start codes, space-separated, in motor order F A R S N

    // 1500300 us shows as 1500.3 ms: run time in milliseconds with one decimal.
    QTest::newRow("start then stop")
        << QStringList{"0 RCAUC", "1500300 RCAU0"}
        << QStringList{"START RCAUC motor A up", "STOP RCAUC ran 1500.3 ms"} << QString();
    QTest::newRow("stop while standing still") << QStringList{"0 RCAU0"} << QStringList{} << QString();
    // RCAD0 at 100 ms does not stop the elbow going up; RCAU0 at 250 ms does.
    QTest::newRow("stop code of the other direction")
        << QStringList{"0 RCAUC", "100000 RCAD0", "250000 RCAU0"}
        << QStringList{"START RCAUC motor A up", "STOP RCAUC ran 250.0 ms"} << QString();
    // A start in the other direction first stops the running one and then starts anew: 400 ms up,
    // then 600 ms down until 1000 ms.
    QTest::newRow("start in the other direction reverses")
        << QStringList{"0 RCAUC", "400000 RCADC", "1000000 RCAD0"}
        << QStringList{"START RCAUC motor A up", "STOP RCAUC ran 400.0 ms", "START RCADC motor A down",
                       "STOP RCADC ran 600.0 ms"}
        << QString();
    // The repeated RCFCC at 300 ms neither restarts the run nor resets its time: the gripper ran
    // 500 ms from 0.
    QTest::newRow("second start keeps the first start time")
        << QStringList{"0 RCFCC", "300000 RCFCC", "500000 RCFC0"}
        << QStringList{"START RCFCC motor F close", "STOP RCFCC ran 500.0 ms"} << QString();
    // Gripper from 0 to 200 ms, wrist from 100 to 450 ms: 200 and 350 ms, each timed on its own.
    QTest::newRow("motors run on their own")
        << QStringList{"0 RCFCC", "100000 RCNLC", "200000 RCFC0", "450000 RCNL0"}
        << QStringList{"START RCFCC motor F close", "START RCNLC motor N left", "STOP RCFCC ran 200.0 ms",
                       "STOP RCNLC ran 350.0 ms"}
        << QString();
    // AT is answered OK without touching the shoulder, whose run is 75 ms.
    QTest::newRow("probe changes nothing")
        << QStringList{"0 RCSUC", "50000 AT", "75000 RCSU0"}
        << QStringList{"START RCSUC motor S up", "STOP RCSUC ran 75.0 ms"} << QString();
    // RCNR0 belongs to the wrist, so the base keeps running and its code is still listed at the
    // end.
    QTest::newRow("stop code of another motor")
        << QStringList{"0 RCRRC", "10000 RCNR0"} << QStringList{"START RCRRC motor R right"}
        << QStringLiteral("RCRRC");
    // One start per motor at 0 to 4 us; all five are still running at the end.
    QTest::newRow("all five running")
        << QStringList{"0 RCFOC", "1 RCADC", "2 RCRLC", "3 RCSDC", "4 RCNRC"}
        << QStringList{"START RCFOC motor F open", "START RCADC motor A down", "START RCRLC motor R left",
                       "START RCSDC motor S down", "START RCNRC motor N right"}
        << QStringLiteral("RCFOC RCADC RCRLC RCSDC RCNRC");
}

void TestBoardSimCore::motorsFollowStartAndStopCodes()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, changes);
    QFETCH(QString, runningAtEnd);

    ManualClock time;
    SimulatedBoard board({}, time.clock());
    QStringList trace;
    for (const QString &step : steps) {
        const QStringList fields = step.split(QLatin1Char(' '));
        time.now = Micros(fields.at(0).toLongLong());
        const Reaction reaction = board.handleFrame(frameOf(fields.at(1).toLatin1()));
        // Every step in these rows must be answered OK.
        QCOMPARE(answerBytes(reaction), kOk);
        trace += traceTexts(reaction);
    }
    QCOMPARE(motorChanges(trace), changes);

    QStringList running;
    // Running codes are joined in motor order F A R S N to match runningAtEnd.
    for (const char motor : {'F', 'A', 'R', 'S', 'N'}) {
        if (!runningCode(board, motor).isEmpty())
            running.append(runningCode(board, motor));
    }
    QCOMPARE(running.join(QLatin1Char(' ')), runningAtEnd);
}

void TestBoardSimCore::errorWaitsForStopSwitch()
{
    ManualClock time;
    SimulatedBoard board({}, time.clock());
    QCOMPARE(answerBytes(board.handleFrame(frameOf("RCFCC"))), kOk);
    time.now = Micros(100000);
    QCOMPARE(answerBytes(board.handleFrame(frameOf("RCNLC"))), kOk);

    time.now = Micros(200000);
    // XYZ is no code, so it is answered ERROR and the board starts waiting.
    const Reaction error = board.handleFrame(frameOf("XYZ"));
    QCOMPARE(answerBytes(error), kError);
    QCOMPARE(traceTexts(error), (QStringList{R"(RX ?? "XYZ")", "WAIT stop-switch"}));
    QVERIFY(board.waitingForStopSwitch());

    // Until the switch is pressed nothing is answered or done, valid codes included.
    for (const QByteArray &frame : {QByteArray("AT"), QByteArray("RCFC0"), QByteArray("RCSUC")}) {
        const Reaction dropped = board.handleFrame(frameOf(frame));
        QVERIFY(!dropped.message);
        // The second trace line reports the frame as dropped, and no message is sent.
        QCOMPARE(traceTexts(dropped).value(1), QStringLiteral("DROP waiting-for-stop-switch"));
    }
    // The dropped RCFC0 did not stop the gripper, and the dropped RCSUC did not start the
    // shoulder.
    QCOMPARE(runningCode(board, 'F'), QStringLiteral("RCFCC"));
    QCOMPARE(runningCode(board, 'S'), QString());

    time.now = Micros(1000000);
    const Reaction reset = board.pressStopSwitch();
    // The stop switch is answered with the banner line.
    QCOMPARE(answerBytes(reset), kBannerLine);
    QCOMPARE(QString::fromStdString(reset.message->label), QStringLiteral("VXAN-4 I/O Control Ver1.0"));
    // The switch stops each running motor and notes its angle. The gripper closed 1000 ms at 10
    // deg/s, from 15 to 5; the wrist went left 900 ms at 30 deg/s, from 0 to -27.
    QCOMPARE(traceTexts(reset),
             (QStringList{"SWITCH", "STOP RCFCC ran 1000.0 ms", "ANGLE F gripper 5.0 deg", "STOP RCNLC ran 900.0 ms",
                          "ANGLE N wrist -27.0 deg"}));
    QVERIFY(!board.waitingForStopSwitch());
    QCOMPARE(runningCode(board, 'F'), QString());
    QCOMPARE(runningCode(board, 'N'), QString());

    // After the reset, frames are answered again.
    QCOMPARE(answerBytes(board.handleFrame(frameOf("AT"))), kOk);
    // Seven frames reached the board, counting the ERROR and the three dropped ones.
    QCOMPARE(board.framesReceived(), 7);
}

void TestBoardSimCore::stopSwitchResetsWhenNoErrorWasAnswered()
{
    ManualClock time;
    SimulatedBoard board({}, time.clock());
    // No error is answered before the switch, yet pressing it still resets and answers the banner.
    board.handleFrame(frameOf("RCRLC"));
    time.now = Micros(2500);
    const Reaction reset = board.pressStopSwitch();
    QCOMPARE(answerBytes(reset), kBannerLine);
    // 2.5 ms at 20 deg/s is 0.05 deg: the base's angle shows in tenths.
    QCOMPARE(traceTexts(reset), (QStringList{"SWITCH", "STOP RCRLC ran 2.5 ms", "ANGLE R base -0.1 deg"}));
    QCOMPARE(answerBytes(board.handleFrame(frameOf("RCRLC"))), kOk);
}

void TestBoardSimCore::answerFaults_data()
{
    // errorOn names the frame, counted from 1, that is answered ERROR; 0 leaves it off.
    QTest::addColumn<int>("errorOn");
    // Frames from silentFrom on, counted from 1, get no answer; 0 means never silent.
    QTest::addColumn<int>("silentFrom");
    // Answering resumes at frame silentUntil; 0 means the silence does not end.
    QTest::addColumn<int>("silentUntil");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArrayList>("answers"); // empty: no answer
    QTest::addColumn<QString>("gripperAtEnd");

    // The second frame, a valid RCFC0, is answered ERROR and not carried out, so the gripper still
    // runs.
    QTest::newRow("error-on hits a valid stop code")
        << 2 << 0 << 0 << QByteArrayList{"RCFCC", "RCFC0"} << QByteArrayList{kOk, kError}
        << QStringLiteral("RCFCC");
    // An ERROR on the start code means the gripper never starts.
    QTest::newRow("error-on hits a valid start code")
        << 1 << 0 << 0 << QByteArrayList{"RCFCC"} << QByteArrayList{kError} << QString();
    // An errorOn beyond the last frame changes nothing.
    QTest::newRow("error-on later than the frames") << 5 << 0 << 0 << QByteArrayList{"RCFCC", "AT"}
                                                    << QByteArrayList{kOk, kOk} << QStringLiteral("RCFCC");
    QTest::newRow("silent from the second frame")
        << 0 << 2 << 0 << QByteArrayList{"RCFCC", "RCFC0", "AT"} << QByteArrayList{kOk, "", ""}
        << QStringLiteral("RCFCC");
    // The stop code fell into the silence, so the gripper still runs.
    QTest::newRow("silent for one frame, then answering again")
        << 0 << 2 << 3 << QByteArrayList{"RCFCC", "RCFC0", "AT"} << QByteArrayList{kOk, "", kOk}
        << QStringLiteral("RCFCC");
    // Frame 1 is both silent and the error frame; silence wins and nothing is answered.
    QTest::newRow("silent before error-on") << 1 << 1 << 0 << QByteArrayList{"AT"} << QByteArrayList{""}
                                            << QString();
}

void TestBoardSimCore::answerFaults()
{
    QFETCH(int, errorOn);
    QFETCH(int, silentFrom);
    QFETCH(int, silentUntil);
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArrayList, answers);
    QFETCH(QString, gripperAtEnd);

    ManualClock time;
    // The fault settings are fixed when the board is built.
    SimulatedBoard board(AnswerFaults{errorOn, silentFrom, silentUntil}, time.clock());
    QByteArrayList got;
    for (const QByteArray &frame : frames)
        got.append(answerBytes(board.handleFrame(frameOf(frame))));
    QCOMPARE(got, answers);
    QCOMPARE(runningCode(board, 'F'), gripperAtEnd);
}

void TestBoardSimCore::escapesAreDecoded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << "xyz" << true << QByteArray("xyz");
    // Escapes for CR, LF, tab, double quote and backslash each become a single byte.
    QTest::newRow("CR LF") << R"(\r\n)" << true << QByteArray("\r\n");
    QTest::newRow("tab, quote, backslash") << R"(\t\"\\)" << true << QByteArray("\t\"\\");
    // \0 yields a NUL inside the text; the expected array is given length 3 so the NUL is kept.
    QTest::newRow("NUL") << R"(a\0b)" << true << QByteArray("a\0b", 3);
    QTest::newRow("hex, two digits") << R"(\x41\x7e)" << true << QByteArray("A~");
    // \x takes one or two hex digits, and just one when the next character is not hex.
    QTest::newRow("hex, one digit") << R"(\x7-)" << true << QByteArray("\x07-");
    // A third hex digit is a plain character: \x414 is A then 4.
    QTest::newRow("hex stops after two digits") << R"(\x414)" << true << QByteArray("A4");
    // An unknown escape, a lone backslash at the end, or \x with no hex digit makes the whole text
    // invalid.
    QTest::newRow("unknown escape") << R"(\q)" << false << QByteArray();
    QTest::newRow("backslash at the end") << R"(OK\)" << false << QByteArray();
    QTest::newRow("hex without digits") << R"(\xZZ)" << false << QByteArray();
}

void TestBoardSimCore::escapesAreDecoded()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);

    // nullopt for invalid text; otherwise the decoded bytes.
    const std::optional<std::string> decoded = decodeEscapes(text.toStdString());
    QCOMPARE(decoded.has_value(), valid);
    if (decoded)
        QCOMPARE(QByteArray::fromStdString(*decoded), bytes);
}

void TestBoardSimCore::windowPositionIsTwoWholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("on the first screen") << "789,68" << true << 789 << 68;
    QTest::newRow("origin") << "0,0" << true << 0 << 0;
    // Negative coordinates are accepted, for places left of or above the first screen.
    QTest::newRow("left of and above the first screen") << "-1280,-20" << true << -1280 << -20;
    // Exactly two decimal integers separated by a comma, each with at most a leading minus. A
    // space, plus sign, fraction, other separator, trailing text or missing part is refused.
    QTest::newRow("one number") << "789" << false << 0 << 0;
    QTest::newRow("three numbers") << "1,2,3" << false << 0 << 0;
    QTest::newRow("x missing") << ",68" << false << 0 << 0;
    QTest::newRow("y missing") << "789," << false << 0 << 0;
    QTest::newRow("space") << "789, 68" << false << 0 << 0;
    QTest::newRow("plus sign") << "+789,68" << false << 0 << 0;
    QTest::newRow("fraction") << "789.5,68" << false << 0 << 0;
    QTest::newRow("x separator") << "789x68" << false << 0 << 0;
    QTest::newRow("letters after") << "789,68px" << false << 0 << 0;
    // A number too large for int is refused outright.
    QTest::newRow("beyond int") << "99999999999,0" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
}

void TestBoardSimCore::windowPositionIsTwoWholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, x);
    QFETCH(int, y);

    const std::optional<WindowPosition> position = parseWindowPosition(text.toStdString());
    QCOMPARE(position.has_value(), valid);
    // x and y are checked only when the text was accepted.
    if (position) {
        QCOMPARE(position->x, x);
        QCOMPARE(position->y, y);
    }
}

void TestBoardSimCore::traceQuotesAnyBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("quoted");

    // Wrapped in double quotes; printable bytes are copied as they are.
    QTest::newRow("printable") << QByteArray("RCFCC") << R"("RCFCC")";
    QTest::newRow("empty") << QByteArray() << R"("")";
    QTest::newRow("line ends and tab") << QByteArray("\r\n\t") << R"("\r\n\t")";
    // Quote and backslash are escaped with a backslash, so the quoted form stays unambiguous.
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << R"("a\"b\\c")";
    // Other bytes, high ones included, become \x with two uppercase hex digits.
    QTest::newRow("control and high bytes") << QByteArray("\x07\x00\xc3\xa9\x7f", 5)
                                            << R"("\x07\x00\xC3\xA9\x7F")";
}

void TestBoardSimCore::traceQuotesAnyBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, quoted);

    const std::string got = quotedForTrace(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(QString::fromStdString(got), quoted);
    // What the trace shows can be given back to --noise and yields the same bytes.
    const std::optional<std::string> roundTrip = decodeEscapes(got.substr(1, got.size() - 2));
    QVERIFY(roundTrip);
    QCOMPARE(QByteArray::fromStdString(*roundTrip), bytes);
}

void TestBoardSimCore::traceLineStampsSeconds_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<QString>("line");

    // Seconds before the point and six digits of microseconds after it, then a space and the text.
    QTest::newRow("start") << qint64(0) << "0.000000 RX AT";
    QTest::newRow("below a second") << qint64(999999) << "0.999999 RX AT";
    QTest::newRow("seconds and micros") << qint64(12345678) << "12.345678 RX AT";
    // 3600000001 us is 3600 s and 1 us; the seconds are never split into hours or minutes.
    QTest::newRow("an hour") << qint64(3600000001) << "3600.000001 RX AT";
}

void TestBoardSimCore::traceLineStampsSeconds()
{
    QFETCH(qint64, micros);
    QFETCH(QString, line);

    QCOMPARE(QString::fromStdString(traceLine(TraceEvent{Micros(micros), "RX AT"})), line);
}

void TestBoardSimCore::floodHoldsNoMarker_data()
{
    QTest::addColumn<QByteArray>("marker");
    // Each row names a text the board answers with; the flood must never contain it.
    QTest::newRow("OK") << QByteArray("OK");
    QTest::newRow("ERROR") << QByteArray("ERROR");
    QTest::newRow("banner") << QByteArray("VXAN-4 I/O Control Ver1.0");
}

void TestBoardSimCore::floodHoldsNoMarker()
{
    QFETCH(QByteArray, marker);
    // The flood block must not be empty.
    const std::string_view block = floodBlock();
    QVERIFY(!block.empty());
    // The block goes out over and over: a marker could also form across the seam.
    const QByteArray twice = QByteArray(block.data(), qsizetype(block.size())).repeated(2);
    QVERIFY(!twice.contains(marker));
}

// Runs with a core application only, since no widget is used.
QTEST_GUILESS_MAIN(TestBoardSimCore)
#include "tst_board_sim_core.moc"
