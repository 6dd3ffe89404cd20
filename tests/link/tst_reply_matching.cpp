// How a reply wait reads the board's text: which reads end it, which start the recovery,
// which are dropped, and what is logged. The reads are scripted one by one.
#include "board_link.h"
#include "scripted_line.h"
#include "scripted_prompts.h"
#include "texts.h"

#include <QtTest>

using namespace kt540;
using kt540::test::ScriptedLine;
using kt540::test::ScriptedPrompts;

Q_DECLARE_METATYPE(kt540::ReplyOutcome)

namespace {

const QByteArray kBanner = "VXAN-4 I/O Control Ver1.0";

struct Fixture {
    ScriptedLine line;
    ScriptedPrompts prompts;
    QStringList log;
    BoardLink link;

    explicit Fixture(LinkTimings timings = {200, 20, 5})
        : link(line, prompts, [this](const QString &l) { log.append(l); }, timings)
    {
        link.open(QStringLiteral("/dev/ttyS0"));
        log.clear();
    }
};

} // namespace

class ReplyMatching : public QObject {
    Q_OBJECT
private slots:
    void waitForReply_data();
    void waitForReply();
    void silenceIsReportedOncePerAction();
    void boardThatAnswersAgainIsUsedAgain();
    void unreadOkFromEarlierCommandEndsNextWaitAtOnce();
    void twoAnswersInOneReadEndTwoWaits_data();
    void twoAnswersInOneReadEndTwoWaits();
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

void ReplyMatching::silenceIsReportedOncePerAction()
{
    Fixture f;
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::TimedOut);
    QCOMPARE(f.link.SendCommand(QStringLiteral("RCFO0")), ReplyOutcome::TimedOut);
    QCOMPARE(f.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f.log, QStringList{text::t(text::NoAnswerLog)});
    QCOMPARE(f.prompts.shown[0].text, text::t(text::NoAnswerBox));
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
