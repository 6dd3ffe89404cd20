// How a reply wait reads the board's text: which reads end it, which start the recovery,
// which are dropped, and what is logged. The reads are scripted one by one, and the time the
// line waits in vain moves a fake clock.
#include "board_link.h"
#include "fake_clock.h"
#include "scripted_line.h"
#include "scripted_prompts.h"
#include "texts.h"

#include <QTest>

#include <deque>
#include <optional>

using namespace kt540;
using kt540::test::FakeClock;
using kt540::test::ScriptedLine;
using kt540::test::ScriptedPrompts;

Q_DECLARE_METATYPE(kt540::ReplyOutcome)
using Outcomes = QList<kt540::ReplyOutcome>;

namespace {

const QByteArray kBanner = "VXAN-4 I/O Control Ver1.0";

struct Fixture {
    FakeClock clock;
    ScriptedLine line;
    ScriptedPrompts prompts;
    QStringList log;
    BoardLink link;

    explicit Fixture(LinkTimings timings = {200, 20, 5, 500})
        : link(line, prompts, [this](const QString &l) { log.append(l); }, timings, &clock)
    {
        line.onWait = [this](int ms) { clock.advance(ms); };
        // Nobody presses the stop switch unless a test says so: the notice is given up at once.
        prompts.stopWaitingAfterMs = 0;
        link.open(QStringLiteral("/dev/ttyS0"));
        log.clear();
    }

    int boxes() const { return prompts.count(QStringLiteral("critical")); }
};

} // namespace

class ReplyMatching : public QObject {
    Q_OBJECT
private slots:
    void waitForReply_data();
    void waitForReply();
    void splitAnswerReachesTheNextWait_data();
    void splitAnswerReachesTheNextWait();
    void bannerWaitsForThePerson_data();
    void bannerWaitsForThePerson();
    void waitLengthFollowsSilence_data();
    void waitLengthFollowsSilence();
    void silenceIsReportedOncePerAction();
    void boardThatAnswersAgainIsUsedAgain();
    void unreadOkFromEarlierCommandEndsNextWaitAtOnce();
    void twoAnswersInOneReadEndTwoWaits_data();
    void twoAnswersInOneReadEndTwoWaits();
    void answerReadAheadGivesNoRoundTrip();
    void anAnswerNotAwaitedIsNotTakenByTheNextCode_data();
    void anAnswerNotAwaitedIsNotTakenByTheNextCode();
    void aCodeWaitsForItsOwnAnswerBehindAnEarlierOne_data();
    void aCodeWaitsForItsOwnAnswerBehindAnEarlierOne();
    void aRecoveryForgetsTheAnswersStillOwed();
    void readinessProbeReadsOnceWithoutWaiting();
    void openFailureIsLoggedAndShown_data();
    void openFailureIsLoggedAndShown();
    void nothingIsSentOrAwaitedWithoutAnOpenPort();
};

void ReplyMatching::waitForReply_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<ReplyOutcome>("outcome");
    QTest::addColumn<int>("readsTaken");
    QTest::addColumn<QStringList>("logged");

    const QString bannerLine = QString::fromLatin1("\r\n" + kBanner + "\r\n");
    QTest::newRow("OK alone") << QByteArrayList{"OK\r\n"} << ReplyOutcome::Ok << 1 << QStringList{};
    QTest::newRow("OK after a line break and other text")
        << QByteArrayList{"\r\nRCFCC OK\r\n"} << ReplyOutcome::Ok << 1 << QStringList{};
    QTest::newRow("empty reads, then OK") << QByteArrayList{"", "", "OK"} << ReplyOutcome::Ok << 3 << QStringList{};
    QTest::newRow("lower and mixed case are no answer")
        << QByteArrayList{"ok\r\n", "Ok", "oK", "OK"} << ReplyOutcome::Ok << 4 << QStringList{};
    QTest::newRow("OK split over two reads") << QByteArrayList{"\r\nO", "K\r\n"} << ReplyOutcome::Ok << 2 << QStringList{};
    QTest::newRow("ERROR with OK in one read is an error")
        << QByteArrayList{"ERROR\r\nOK\r\n", bannerLine.toLatin1()} << ReplyOutcome::Recovered << 2
        << QStringList{bannerLine};
    QTest::newRow("OK before ERROR in one read is still an error")
        << QByteArrayList{"OK\r\nERROR\r\n", kBanner} << ReplyOutcome::Recovered << 2
        << QStringList{QString::fromLatin1(kBanner)};
    QTest::newRow("ERROR split over two reads")
        << QByteArrayList{"ERR", "OR\r\n", kBanner} << ReplyOutcome::Recovered << 3
        << QStringList{QString::fromLatin1(kBanner)};
    QTest::newRow("split ERROR wins over the OK behind it")
        << QByteArrayList{"ERRO", "R OK", kBanner} << ReplyOutcome::Recovered << 3
        << QStringList{QString::fromLatin1(kBanner)};
    QTest::newRow("after the box, OK without the banner is dropped")
        << QByteArrayList{"ERROR\r\n", "OK\r\n", "ERROR\r\n", bannerLine.toLatin1()} << ReplyOutcome::Recovered
        << 4 << QStringList{bannerLine};
    QTest::newRow("a banner in the ERROR read itself does not count")
        << QByteArrayList{"ERROR " + kBanner, "", "noise " + kBanner + " tail"} << ReplyOutcome::Recovered << 3
        << QStringList{QStringLiteral("noise VXAN-4 I/O Control Ver1.0 tail")};
    QTest::newRow("banner split over two reads is found and logged whole")
        << QByteArrayList{"ERROR", "\r\nVXAN-4 I/O Con", "trol Ver1.0\r\n"} << ReplyOutcome::Recovered << 3
        << QStringList{QStringLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n")};
    QTest::newRow("banner in lower case is not the banner")
        << QByteArrayList{"ERROR", "vxan-4 i/o control ver1.0", kBanner} << ReplyOutcome::Recovered << 3
        << QStringList{QString::fromLatin1(kBanner)};
    // An empty read between the pieces keeps what was carried.
    QTest::newRow("OK split around an empty read") << QByteArrayList{"O", "", "K"} << ReplyOutcome::Ok << 3
                                                   << QStringList{};
    QTest::newRow("ERROR split around an empty read")
        << QByteArrayList{"ER", "", "ROR\r\n", kBanner} << ReplyOutcome::Recovered << 4
        << QStringList{QString::fromLatin1(kBanner)};
    QTest::newRow("banner split around an empty read")
        << QByteArrayList{"ERROR", "VXAN-4 I/O ", "", "Control Ver1.0"} << ReplyOutcome::Recovered << 4
        << QStringList{QStringLiteral("VXAN-4 I/O Control Ver1.0")};
    QTest::newRow("bytes from a marker's far past are not carried")
        << QByteArrayList{"O" + QByteArray(64, 'x'), "K", "OK"} << ReplyOutcome::Ok << 3 << QStringList{};
}

void ReplyMatching::waitForReply()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(ReplyOutcome, outcome);
    QFETCH(int, readsTaken);
    QFETCH(QStringList, logged);

    Fixture f;
    f.line.feedAll(reads);
    QCOMPARE(f.link.WaitForReply(), outcome);
    QCOMPARE(f.line.reads, readsTaken);
    QCOMPARE(f.log, logged);
    if (outcome == ReplyOutcome::Recovered) {
        QCOMPARE(f.prompts.shown.size(), size_t(1));
        QCOMPARE(f.prompts.shown[0].kind, QStringLiteral("critical"));
        QCOMPARE(f.prompts.shown[0].title, QStringLiteral("ERROR"));
        QCOMPARE(f.prompts.shown[0].text,
                 QString::fromUtf8("エラーが返ってきました。\r\nボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください"));
    } else {
        QVERIFY(f.prompts.shown.empty());
    }
    // The wait sent nothing of its own.
    QVERIFY(f.line.written.isEmpty());
}

void ReplyMatching::splitAnswerReachesTheNextWait_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("laterReads"); // arriving after the first wait ended
    QTest::addColumn<Outcomes>("outcomes");         // of the waits in a row

    QTest::newRow("an OK begun behind the one before")
        << QByteArrayList{"OK\r\nO", "K\r\n"} << QByteArrayList{} << Outcomes{ReplyOutcome::Ok, ReplyOutcome::Ok};
    QTest::newRow("an ERROR begun behind an OK")
        << QByteArrayList{"OK\r\nE", "RROR\r\n", kBanner} << QByteArrayList{}
        << Outcomes{ReplyOutcome::Ok, ReplyOutcome::Recovered};
    QTest::newRow("the carried ERROR still wins over an OK")
        << QByteArrayList{"OK\r\nER", "ROR OK\r\n", kBanner} << QByteArrayList{}
        << Outcomes{ReplyOutcome::Ok, ReplyOutcome::Recovered};
    QTest::newRow("the carried bytes keep their case")
        << QByteArrayList{"OK\r\no", "k\r\n"} << QByteArrayList{} << Outcomes{ReplyOutcome::Ok, ReplyOutcome::TimedOut};
    QTest::newRow("an OK begun before a wait gave up")
        << QByteArrayList{"\r\nO"} << QByteArrayList{"K\r\n"} << Outcomes{ReplyOutcome::TimedOut, ReplyOutcome::Ok};
    // The board restarted: what it said before its ERROR is no beginning of an answer.
    QTest::newRow("nothing read before an ERROR reaches the wait after it")
        << QByteArrayList{"\r\nO", "ERROR\r\n", kBanner} << QByteArrayList{"K\r\n"}
        << Outcomes{ReplyOutcome::Recovered, ReplyOutcome::TimedOut};
}

void ReplyMatching::splitAnswerReachesTheNextWait()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, laterReads);
    QFETCH(Outcomes, outcomes);
    Fixture f;
    f.line.feedAll(reads);
    Outcomes got{f.link.WaitForReply()};
    f.line.feedAll(laterReads);
    while (got.size() < outcomes.size())
        got.append(f.link.WaitForReply());
    QCOMPARE(got, outcomes);
    QCOMPARE(f.line.pendingReads(), 0);
}

void ReplyMatching::bannerWaitsForThePerson_data()
{
    QTest::addColumn<QString>("board"); // what the board does after "ERROR"
    QTest::addColumn<ReplyOutcome>("outcome");
    QTest::addColumn<int>("notices");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("logged");

    const QString errorBox = QString::fromUtf8(
        "エラーが返ってきました。\r\nボードのストップスイッチを押してから[ＯＫ]をｸﾘｯｸしてください");
    const QString banner = QString::fromLatin1(kBanner);
    QTest::newRow("switch pressed before OK: no notice")
        << "banner at once" << ReplyOutcome::Recovered << 0 << QStringList{errorBox} << QStringList{banner};
    QTest::newRow("switch pressed while the notice is up")
        << "banner under the notice" << ReplyOutcome::Recovered << 1 << QStringList{errorBox} << QStringList{banner};
    QTest::newRow("the operator stops waiting")
        << "nothing" << ReplyOutcome::TimedOut << 1 << QStringList{errorBox}
        << QStringList{QString::fromUtf8("ボードの再起動を待つのをやめました")};
    QTest::newRow("the device goes away under the notice")
        << "device lost" << ReplyOutcome::NoLine << 1
        << QStringList{errorBox, QString::fromUtf8("ポート /dev/ttyS0 が切断されました。\r\n"
                                                   "ケーブルを確認してください。次の操作で再接続します")}
        << QStringList{QString::fromUtf8("ポートが切断されました: /dev/ttyS0")};
}

void ReplyMatching::bannerWaitsForThePerson()
{
    QFETCH(QString, board);
    QFETCH(ReplyOutcome, outcome);
    QFETCH(int, notices);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, logged);

    Fixture f;
    f.line.feed("ERROR\r\n");
    if (board == QLatin1String("banner at once"))
        f.line.feed(kBanner);
    std::int64_t noticeAfterMs = -1;
    const std::int64_t start = f.clock.tickMs();
    f.prompts.whileNoticeOpen = [&] {
        noticeAfterMs = f.clock.tickMs() - start;
        if (board == QLatin1String("banner under the notice")) {
            f.line.feedAll({"", "", kBanner});
            f.prompts.stopWaitingAfterMs = -1; // waits for the board
        } else if (board == QLatin1String("device lost")) {
            f.line.setLost(true);
            f.prompts.stopWaitingAfterMs = -1;
        }
    };
    QCOMPARE(f.link.WaitForReply(), outcome);
    QCOMPARE(f.prompts.count(QStringLiteral("notice")), notices);
    if (notices > 0) {
        QCOMPARE(noticeAfterMs, std::int64_t(500)); // not before the banner had its chance
        const auto &notice = f.prompts.shown[1];
        QCOMPARE(notice.title, QStringLiteral("KT540 ARM CTRL"));
        QCOMPARE(notice.text,
                 QString::fromUtf8("ボードの再起動を待っています。\r\nボードのストップスイッチを押してください"));
    }
    QStringList boxesShown;
    for (const auto &shown : f.prompts.shown) {
        if (shown.kind == QLatin1String("critical"))
            boxesShown.append(shown.text);
    }
    QCOMPARE(boxesShown, boxes);
    QCOMPARE(f.log, logged);
    // After giving up, the rest of the action gets the short waits, without a further box.
    if (outcome == ReplyOutcome::TimedOut) {
        QVERIFY(f.link.silent());
        QCOMPARE(f.link.WaitForReply(), ReplyOutcome::TimedOut);
        QCOMPARE(f.boxes(), 1);
    }
}

void ReplyMatching::waitLengthFollowsSilence_data()
{
    QTest::addColumn<QStringList>("steps"); // "silent" and "answer" are waits; "new action"
    QTest::addColumn<QList<int>>("waitedMs");
    QTest::addColumn<int>("boxes");

    QTest::newRow("after a silent wait the action's next wait is short")
        << QStringList{"silent", "silent", "silent"} << QList<int>{200, 20, 20} << 1;
    QTest::newRow("a new action waits the whole time-out again")
        << QStringList{"silent", "new action", "silent"} << QList<int>{200, 200} << 2;
    QTest::newRow("an answer gives the next wait the whole time-out")
        << QStringList{"silent", "answer", "silent"} << QList<int>{200, 0, 200} << 1;
}

void ReplyMatching::waitLengthFollowsSilence()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, waitedMs);
    QFETCH(int, boxes);
    Fixture f;
    QList<int> waited;
    for (const QString &step : steps) {
        if (step == QLatin1String("new action")) {
            f.link.beginOperatorAction();
            continue;
        }
        if (step == QLatin1String("answer"))
            f.line.feed("OK\r\n");
        const std::int64_t before = f.clock.tickMs();
        f.link.WaitForReply();
        waited.append(int(f.clock.tickMs() - before));
    }
    QCOMPARE(waited, waitedMs);
    QCOMPARE(f.boxes(), boxes);
}

void ReplyMatching::silenceIsReportedOncePerAction()
{
    Fixture f;
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::TimedOut);
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFO0")), ReplyOutcome::TimedOut);
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 1);
    // Both name the port the link waited on.
    QCOMPARE(f.log, QStringList{QString::fromUtf8("ボードから応答がありません (ポート %1)").arg(f.link.device())});
    QCOMPARE(f.prompts.shown[0].text,
             QString::fromUtf8("ポート %1 のボードから応答がありません。\r\nケーブルとボードの電源を確認してください")
                 .arg(f.link.device()));
    // Both codes went out: a silent board may still hear its stop codes.
    QCOMPARE(f.line.written, (QByteArrayList{"RCFC0\r", "RCFO0\r"}));

    f.link.beginOperatorAction();
    QCOMPARE(f.link.WaitForReply(), ReplyOutcome::TimedOut);
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 2);
}

void ReplyMatching::boardThatAnswersAgainIsUsedAgain()
{
    Fixture f;
    QCOMPARE(f.link.WaitForReply(), ReplyOutcome::TimedOut);
    QVERIFY(f.link.silent());
    f.line.feed("OK\r\n");
    QCOMPARE(f.link.WaitForReply(), ReplyOutcome::Ok);
    QVERIFY(!f.link.silent());
}

void ReplyMatching::unreadOkFromEarlierCommandEndsNextWaitAtOnce()
{
    Fixture f;
    f.line.feedAll({"OK\r\n", "OK\r\n"});
    QCOMPARE(f.link.WaitForReply(), ReplyOutcome::Ok);
    QCOMPARE(f.link.WaitForReply(), ReplyOutcome::Ok);
    QCOMPARE(f.line.reads, 2);
    QCOMPARE(f.line.waits, 0);
}

void ReplyMatching::twoAnswersInOneReadEndTwoWaits_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<int>("waitsEnded"); // before a wait must read again
    QTest::newRow("two answers") << QByteArrayList{"OK\r\nOK\r\n"} << 2;
    QTest::newRow("three answers, the last split") << QByteArrayList{"\r\nO", "K\r\nOK\r\nOK"} << 3;
    QTest::newRow("OKOK is two") << QByteArrayList{"OKOK"} << 2;
    QTest::newRow("OOK is one") << QByteArrayList{"OOK"} << 1;
    QTest::newRow("answers with an ERROR are dropped with it")
        << QByteArrayList{"OK\r\nERROR\r\nOK\r\n", "VXAN-4 I/O Control Ver1.0"} << 1;
    QTest::newRow("a babbling board banks no more than ten") << QByteArrayList{QByteArray("OK").repeated(5000)} << 11;
}

void ReplyMatching::twoAnswersInOneReadEndTwoWaits()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(int, waitsEnded);
    Fixture f;
    f.line.feedAll(reads);
    int ended = 0;
    while (f.link.WaitForReply() != ReplyOutcome::TimedOut)
        ++ended;
    QCOMPARE(ended, waitsEnded);
    QCOMPARE(f.line.pendingReads(), 0);
}

// A board whose every other stop code is answered 20 ms after the write together with the next
// one's answer: that next code finds its answer already read, and when it came is not known. Only
// the 20 ms round trips count: a next answer timed as 0 ms would make the line look twice as fast
// to the balance panel, which works out the line's part from this figure.
void ReplyMatching::answerReadAheadGivesNoRoundTrip()
{
    Fixture f;
    std::optional<std::int64_t> answerAt;
    int frames = 0;
    f.line.afterWrite = [&](const QByteArray &) {
        if (frames++ % 2 == 0)
            answerAt = f.clock.tickMs() + 20;
    };
    f.line.onWait = [&](int ms) {
        f.clock.advance(ms);
        if (answerAt && f.clock.tickMs() >= *answerAt) {
            f.line.feed("OK\r\nOK\r\n");
            answerAt.reset();
        }
    };
    const QStringList stopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};
    for (int i = 0; i < 4; ++i) {
        for (const QString &stop : stopAll)
            QCOMPARE(f.link.SendCommand(stop), ReplyOutcome::Ok);
    }
    QCOMPARE(f.line.written.size(), 40);
    QCOMPARE(f.line.pendingReads(), 0);
    QVERIFY(f.link.stopCodeRoundTripMs());
    QCOMPARE(*f.link.stopCodeRoundTripMs(), 20.0);
}

// A replayed row takes its start code's answer only after the row's wait, and a cancelled (or
// paused) row's stop codes go out before that. An answer that came in before a code went out is
// not that code's: taken for it, every wait after it would end one answer early, the program
// would write each code before the board had answered the one before, and each cancel would
// add one more. The board answers each write as scripted; after the stop codes, one more code
// that the board does not answer must find no answer left over.
void ReplyMatching::anAnswerNotAwaitedIsNotTakenByTheNextCode_data()
{
    QTest::addColumn<QByteArray>("startAnswer"); // what the board says to the row's start code
    QTest::newRow("the start code answered") << QByteArray("OK\r\n");
    // A start code's answer lost on the line: the stop codes are not held up by it.
    QTest::newRow("the start code's answer lost") << QByteArray();
}

void ReplyMatching::anAnswerNotAwaitedIsNotTakenByTheNextCode()
{
    QFETCH(QByteArray, startAnswer);
    Fixture f;
    bool answering = true;
    f.line.afterWrite = [&](const QByteArray &frame) {
        if (frame.startsWith("RCFCC"))
            f.line.feed(startAnswer);
        else if (answering)
            f.line.feed("OK\r\n");
    };
    for (int cancel = 0; cancel < 3; ++cancel) {
        QVERIFY(f.link.sendCode(QStringLiteral("RCFCC"))); // its answer is not awaited: the row was cancelled
        for (const char *stop : {"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"})
            QCOMPARE(f.link.SendCommand(QLatin1String(stop)), ReplyOutcome::Ok);
        QCOMPARE(f.link.stopCodesOwed(), QStringList{}); // the board confirmed each joint stopped
    }
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 0);
    QVERIFY(f.link.stopCodeRoundTripMs());
    answering = false;
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCAUC")), ReplyOutcome::TimedOut);
}

// A jog pressed at a replayed row's first event point goes out before the board has answered
// the row's start code. The jog's wait takes that answer first and must go on to its own: ended
// on the start code's, the row's first stop code would end its wait on the jog's answer, while
// the board had answered that stop code ERROR, and the next stop code would reach a board that
// waits for its stop switch. The board's answers reach the line in order, one each time the
// program waits for input.
void ReplyMatching::aCodeWaitsForItsOwnAnswerBehindAnEarlierOne_data()
{
    QTest::addColumn<bool>("startAnswered");
    QTest::newRow("the start code's answer comes late") << true;
    // Its own answer comes, the start code's never: the jog goes on after a short wait, no box.
    QTest::newRow("the start code's answer lost") << false;
}

void ReplyMatching::aCodeWaitsForItsOwnAnswerBehindAnEarlierOne()
{
    QFETCH(bool, startAnswered);
    Fixture f({3000, 20, 5, 500}); // the real time-out: a lost earlier answer costs a short wait only
    std::deque<QByteArray> onTheWay;
    f.line.afterWrite = [&](const QByteArray &frame) {
        if (frame.startsWith("RCFC0")) {
            onTheWay.push_back("ERROR\r\n");
            onTheWay.push_back(kBanner); // the operator pressed the stop switch
        } else if (startAnswered || !frame.startsWith("RCFCC")) {
            onTheWay.push_back("OK\r\n");
        }
    };
    f.line.onWait = [&](int ms) {
        f.clock.advance(ms);
        if (ms > 0 && !onTheWay.empty()) {
            f.line.feed(onTheWay.front());
            onTheWay.pop_front();
        }
    };
    QVERIFY(f.link.sendCode(QStringLiteral("RCFCC")));
    const std::uint64_t rowStart = f.link.sentCount();
    const std::int64_t sentAt = f.clock.tickMs();
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCADC")), ReplyOutcome::Ok);
    QVERIFY(onTheWay.empty());
    // Two answers a poll apart; or its own, then the short wait for the start code's in vain.
    QCOMPARE(f.clock.tickMs() - sentAt, std::int64_t(startAnswered ? 10 : 5 + 250));
    const int waitsBefore = f.line.waits;
    QCOMPARE(f.link.WaitForReplyTo(rowStart), ReplyOutcome::Ok); // taken already: no wait
    QCOMPARE(f.line.waits, waitsBefore);

    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::Recovered);
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 1); // the ERROR box, no "no answer"
    QCOMPARE(f.log, QStringList{QString::fromLatin1(kBanner)});
}

void ReplyMatching::aRecoveryForgetsTheAnswersStillOwed()
{
    // A row's start code whose answer was never taken, then a jog's code answered ERROR: the board
    // restarted, so no answer owed before it will come. The next code waits for its own alone.
    Fixture f({3000, 20, 5, 500});
    f.line.afterWrite = [&](const QByteArray &frame) {
        if (frame.startsWith("RCADC"))
            f.line.feed("ERROR\r\n");
        else if (!frame.startsWith("RCFCC"))
            f.line.feed("OK\r\n");
    };
    f.prompts.whileCriticalOpen = [&] { f.line.feed(kBanner); }; // the stop switch
    QVERIFY(f.link.sendCode(QStringLiteral("RCFCC")));
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCADC")), ReplyOutcome::Recovered);
    const std::int64_t sentAt = f.clock.tickMs();
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::Ok);
    QCOMPARE(f.clock.tickMs() - sentAt, std::int64_t(0));
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 1);
}

void ReplyMatching::readinessProbeReadsOnceWithoutWaiting()
{
    Fixture f;
    QCOMPARE(f.link.ComPort_Ready_check(), qint16(1));
    QCOMPARE(f.line.written, QByteArrayList{"AT\r"});
    QCOMPARE(f.line.reads, 1);
    QCOMPARE(f.line.waits, 0);

    f.line.feed("OK\r\n");
    QCOMPARE(f.link.ComPort_Ready_check(), qint16(0));
}

void ReplyMatching::openFailureIsLoggedAndShown_data()
{
    QTest::addColumn<OpenFailure>("failure");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("mustMention");

    QTest::newRow("missing") << OpenFailure::NotFound << QStringLiteral("/dev/ttyUSB7") << QString();
    QTest::newRow("busy") << OpenFailure::Busy << QStringLiteral("/dev/ttyS0") << QString();
    // The hint names the group that owns the device, read from the device itself.
    const QString ownGroup = QFileInfo(QStringLiteral("/dev/null")).group();
    QTest::newRow("no permission") << OpenFailure::Permission << QStringLiteral("/dev/null") << ownGroup;
}

void ReplyMatching::openFailureIsLoggedAndShown()
{
    QFETCH(OpenFailure, failure);
    QFETCH(QString, device);
    QFETCH(QString, mustMention);

    ScriptedLine line;
    ScriptedPrompts prompts;
    QStringList log;
    line.openResult = {failure, QStringLiteral("the system's reason")};
    BoardLink link(line, prompts, [&](const QString &l) { log.append(l); });

    QVERIFY(!link.open(device));
    QCOMPARE(log.size(), 1);
    QVERIFY(log[0] != QStringLiteral("Port Open"));
    QVERIFY(log[0].contains(device));
    QVERIFY(log[0].contains(QStringLiteral("the system's reason")));
    QCOMPARE(prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(prompts.shown[0].text.contains(device));
    if (!mustMention.isEmpty()) {
        QVERIFY2(prompts.shown[0].text.contains(mustMention), qPrintable(prompts.shown[0].text));
        QVERIFY(prompts.shown[0].text.contains(QStringLiteral("sudo usermod -aG %1 $USER").arg(mustMention)));
    }
}

void ReplyMatching::nothingIsSentOrAwaitedWithoutAnOpenPort()
{
    ScriptedLine line;
    ScriptedPrompts prompts;
    line.openResult = {OpenFailure::NotFound, QStringLiteral("No such file")};
    BoardLink link(line, prompts, [](const QString &) {});
    link.open(QStringLiteral("/dev/ttyUSB7"));
    QVERIFY(!link.sendCode(QStringLiteral("RCFCC")));
    QCOMPARE(link.WaitForReply(), ReplyOutcome::NoLine);
    QCOMPARE(link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::NoLine);
    QVERIFY(line.written.isEmpty());
    QCOMPARE(line.reads, 0);
}

QTEST_GUILESS_MAIN(ReplyMatching)
#include "tst_reply_matching.moc"
