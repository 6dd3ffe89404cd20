// The fault table, end to end: the real main window on the real serial line, against the
// simulated board misbehaving in every way we know of, and the port missing, busy or forbidden
// at start. Whatever the fault, the window must answer input again within the time-out, tell
// the operator once, keep its memory bounded, send every stop code the board can still hear,
// and lose nothing of the taught program or the auto-run file.

#include "fault_rig.h"
#include "pty_pair.h"
#include "texts.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace kt540;
using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kBanner = QStringLiteral("VXAN-4 I/O Control Ver1.0");

// Every frame of a whole replay of the taught program: three motions, each stopped.
QStringList wholeRun()
{
    return framesThen({{"RCFCC"}, kStopAll, {"RCAUC"}, kStopAll, {"RCFOC"}, kStopAll});
}

// A replay that had to end after its first row.
QStringList firstRowOnly()
{
    return framesThen({{"RCFCC"}, kStopAll});
}

const QStringList kJog{"RCAUC", "RCAU0"};
// The board did not answer in time: the joint's stop code went out before the "no answer"
// box opened, and again as the operator let go.
const QStringList kJogStoppedBeforeTheBox{"RCAUC", "RCAU0", "RCAU0"};

// A replay's first row, silent from the given frame on: the whole stop-all goes out before the
// "no answer" box, then the row's stop codes not yet sent.
QStringList firstRowStoppedBeforeTheBox(int silentFrom)
{
    const int answeredStops = std::max(0, silentFrom - 2);
    const int sentBeforeBox = silentFrom == 1 ? 0 : answeredStops + 1;
    return framesThen({{"RCFCC"}, kStopAll.mid(0, sentBeforeBox), kStopAll, kStopAll.mid(sentBeforeBox)});
}

// Checks that outlast every fault: the program and the auto-run file as they were taught.
void checkNothingLost(const Form1Fixture &f)
{
    QCOMPARE(f.steps(), kTaughtSteps);
    QCOMPARE(readAll(f.autoRunPath()), kTaughtFile);
}

// The window answers a click again: the clear button empties the log.
void checkWindowAnswers(Form1Fixture &f)
{
    f.button("cmdCls")->click();
    QVERIFY(f.log().isEmpty());
}

// A pseudo-terminal opened the way a second program would open the board's port, to look at
// the line or to leave input waiting on it.
class RawTerminal {
public:
    explicit RawTerminal(const QString &device)
        : fd_(::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~RawTerminal()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawTerminal(const RawTerminal &) = delete;
    RawTerminal &operator=(const RawTerminal &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(const QByteArray &bytes) const { return ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    int unread() const
    {
        int count = -1;
        return ::ioctl(fd_, FIONREAD, &count) == 0 ? count : -1;
    }
    bool settings(termios &out) const { return tcgetattr(fd_, &out) == 0; }
    // 1200 baud, 7 data bits, even parity, 2 stop bits: nothing the program would choose.
    bool spoilSettings() const
    {
        termios line{};
        if (tcgetattr(fd_, &line) != 0)
            return false;
        cfmakeraw(&line);
        line.c_cflag &= ~tcflag_t(CSIZE);
        line.c_cflag |= CS7 | PARENB | CSTOPB;
        cfsetispeed(&line, B1200);
        cfsetospeed(&line, B1200);
        return tcsetattr(fd_, TCSANOW, &line) == 0;
    }

private:
    int fd_;
};

int countOf(const QStringList &lines, const QString &text)
{
    return int(std::count(lines.begin(), lines.end(), text));
}

// The faults that need the probe as another user: root may open anything.
QString nobodyRunner()
{
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

class Faults : public QObject {
    Q_OBJECT
private slots:
    void boardMisbehaves_data();
    void boardMisbehaves();
    void boardFloods_data();
    void boardFloods();
    void vanishesDuringReplayAndComesBack();
    void comesBackDuringTheCancelAndHearsItsStopCodes();
    void lateBoardHearsTheStopBeforeTheBox();
    void owedStopCodeGoesOutOnTheWayOut_data();
    void owedStopCodeGoesOutOnTheWayOut();
    void vanishesWhileIdle_data();
    void vanishesWhileIdle();
    void replayAfterAnIdleLossPlaysEveryRow();
    void reopenSetsTheLineAndEmptiesItsInput();
    void emptyReadIsNoLostDevice();
    void numberOfALostTerminalTakenByAnother_data();
    void numberOfALostTerminalTakenByAnother();
    void openFailsAtStart_data();
    void openFailsAtStart();
};

void Faults::boardMisbehaves_data()
{
    QTest::addColumn<QStringList>("board");       // the simulated board's fault options
    QTest::addColumn<QString>("action");          // "press", "release" or "run"; measured
    QTest::addColumn<int>("legitMs");             // what the action may take before the slack
    QTest::addColumn<QStringList>("boxes");       // texts of the boxes the action shows
    QTest::addColumn<QStringList>("logOnce");     // texts that one log line, and one only, holds
    QTest::addColumn<bool>("cancelled");          // a replay ended as a cancel
    QTest::addColumn<QStringList>("frames");      // every frame the board received, in order
    QTest::addColumn<bool>("answersAfter");       // the board still answers a later jog
    QTest::addColumn<QString>("notice");          // after ERROR: "" none, "waits" for the banner,
                                                  // "stops waiting" the operator gives up

    const int timeout = kFaultTimings.replyTimeoutMs;
    const int afterSilence = kFaultTimings.afterSilenceMs;
    const QStringList noAnswer{text::t(text::NoAnswerBox)};
    const QStringList noAnswerLog{text::t(text::NoAnswerLog)};
    const QStringList errorBox{text::t(text::ErrorReturned)};
    const QStringList gaveUpLog{text::t(text::GaveUpWaitingLog)};
    const int notice = kFaultTimings.bannerNoticeAfterMs;
    const int operatorStopsWaiting = kOperatorStopsWaitingMs;

    // The board never answers: one time-out, then every later wait of the action is short.
    // Before its box, each stop code sent gets only the short wait.
    QTest::newRow("never answers: jog press")
        << QStringList{"--silent-from", "1"} << "press" << timeout + afterSilence << noAnswer << noAnswerLog << false
        << kJogStoppedBeforeTheBox << false << QString();
    QTest::newRow("never answers: jog release")
        << QStringList{"--silent-from", "2"} << "release" << timeout + afterSilence << noAnswer << noAnswerLog
        << false << kJogStoppedBeforeTheBox << false << QString();
    QTest::newRow("never answers: replay row") << QStringList{"--silent-from", "1"} << "run"
                                               << timeout + 20 * afterSilence << noAnswer << noAnswerLog << true
                                               << firstRowStoppedBeforeTheBox(1) << false << QString();
    QTest::newRow("never answers: stop-all") << QStringList{"--silent-from", "2"} << "run"
                                             << timeout + 19 * afterSilence << noAnswer << noAnswerLog << true
                                             << firstRowStoppedBeforeTheBox(2) << false << QString();
    QTest::newRow("never answers: last stop codes") << QStringList{"--silent-from", "9"} << "run"
                                                    << timeout + 12 * afterSilence << noAnswer << noAnswerLog
                                                    << true << firstRowStoppedBeforeTheBox(9) << false << QString();

    // Answers that come late, in pieces or among noise still count, and tell nothing.
    QTest::newRow("late: jog press") << QStringList{"--delay", "250"} << "press" << 250 << QStringList{}
                                     << QStringList{} << false << kJog << true << QString();
    QTest::newRow("late: replay") << QStringList{"--delay", "40"} << "run" << 33 * 40 << QStringList{}
                                  << QStringList{} << false << wholeRun() << true << QString();
    // Silent for the press and its release, then answering well within the time-out: the next
    // action waits the whole time-out again and is not told of a silence that is over.
    QTest::newRow("silent, then in time again: jog press")
        << QStringList{"--silent-from", "1", "--silent-until", "3", "--delay", "150"} << "press"
        << timeout + afterSilence << noAnswer << noAnswerLog << false << kJogStoppedBeforeTheBox << true << QString();
    QTest::newRow("later than the time-out: jog press")
        << QStringList{"--delay", "600"} << "press" << timeout + afterSilence << noAnswer << noAnswerLog << false
        << kJogStoppedBeforeTheBox << false << QString();
    QTest::newRow("byte by byte: jog press") << QStringList{"--byte-gap", "60"} << "press" << 4 * 60
                                             << QStringList{} << QStringList{} << false << kJog << true << QString();
    QTest::newRow("byte by byte: replay") << QStringList{"--byte-gap", "5"} << "run" << 33 * 4 * 5
                                          << QStringList{} << QStringList{} << false << wholeRun() << true << QString();
    QTest::newRow("noise: jog press") << QStringList{"--noise", R"(\r\n#ok Ok\x07\0)"} << "press" << 0
                                      << QStringList{} << QStringList{} << false << kJog << true << QString();
    QTest::newRow("noise: replay") << QStringList{"--noise", R"(\r\nERR OR\r\n)"} << "run" << 0 << QStringList{}
                                   << QStringList{} << false << wholeRun() << true << QString();

    // "ERROR": the operator presses the stop switch, the banner comes, the action goes on.
    QTest::newRow("ERROR then banner: jog press")
        << QStringList{"--error-on", "1", "--reset-after", "100"} << "press" << 100 << errorBox
        << QStringList{kBanner} << false << kJog << true << QString();
    QTest::newRow("ERROR then banner: replay row")
        << QStringList{"--error-on", "1", "--reset-after", "100"} << "run" << 100 << errorBox
        << QStringList{kBanner} << false << wholeRun() << true << QString();
    QTest::newRow("ERROR then banner: stop-all")
        << QStringList{"--error-on", "5", "--reset-after", "100"} << "run" << 100 << errorBox
        << QStringList{kBanner} << false << wholeRun() << true << QString();
    // The switch is pressed long after OK: the notice asks for it until the banner comes.
    QTest::newRow("ERROR, banner 6 s after OK: replay row")
        << QStringList{"--error-on", "1", "--reset-after", "6000"} << "run" << 6000 << errorBox
        << QStringList{kBanner} << false << wholeRun() << true << "waits";
    // The operator stops waiting, and the action ends as after a time-out, without a box that
    // sends them to the cable; a board whose banner comes after that is simply used again.
    QTest::newRow("ERROR, the operator stops waiting: jog press")
        << QStringList{"--error-on", "1", "--reset-after", "1500"} << "press" << notice + operatorStopsWaiting
        << errorBox << gaveUpLog << false << kJog << true << "stops waiting";
    QTest::newRow("ERROR, the operator stops waiting: replay row")
        << QStringList{"--error-on", "1"} << "run" << notice + operatorStopsWaiting + 10 * afterSilence
        << errorBox << gaveUpLog << true << firstRowOnly() << false << "stops waiting";
}

void Faults::boardMisbehaves()
{
    QFETCH(QStringList, board);
    QFETCH(QString, action);
    QFETCH(int, legitMs);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, logOnce);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, frames);
    QFETCH(bool, answersAfter);
    QFETCH(QString, notice);

    auto f = Form1Fixture::withBoard(board, kFaultTimings, withTaughtProgram());
    QVERIFY(f);
    f->prompts.stopWaitingAfterMs = notice == QLatin1String("stops waiting") ? kOperatorStopsWaitingMs : -1;
    QCOMPARE(f->steps(), kTaughtSteps);
    // The "no answer" texts name the port they waited on.
    boxes.replaceInStrings(QStringLiteral("%1"), f->board->device());
    logOnce.replaceInStrings(QStringLiteral("%1"), f->board->device());
    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    const auto press = [&] { QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center()); };
    const auto release = [&] {
        f->clock.advance(300);
        QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    };

    qint64 held = 0;
    if (action == QLatin1String("press")) {
        held = heldMs(press);
    } else if (action == QLatin1String("release")) {
        press();
        QCOMPARE(boxTexts(f->prompts), QStringList()); // the fault is still to come
        held = heldMs(release);
    } else {
        // A replay that has to end must end even with the repeat box ticked.
        f->child<QCheckBox>("chkLoop")->setChecked(cancelled);
        held = heldMs([&] { f->run(); });
    }
    QVERIFY2(held <= legitMs + kSlackMs, qPrintable(QStringLiteral("held the window %1 ms").arg(held)));
    QCOMPARE(boxTexts(f->prompts), boxes);
    const QStringList log = f->log();
    for (const QString &text : logOnce)
        QVERIFY2(linesContaining(log, text) == 1, qPrintable(text + QLatin1String(" in: ") + log.join(" | ")));
    if (action == QLatin1String("run")) {
        QCOMPARE(log.constLast() == text::t(text::Cancelled), cancelled);
        QCOMPARE(f->button("cmd")->text(), text::t(text::Execute));
        QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    }
    QCOMPARE(f->prompts.count(QStringLiteral("notice")), notice.isEmpty() ? 0 : 1);
    if (action == QLatin1String("press")) {
        // The hold ends as the operator lets go: the same action, told nothing more, and after a
        // silence its stop code gets only the short wait.
        const qint64 releaseHeld = heldMs(release);
        QCOMPARE(boxTexts(f->prompts), boxes);
        QVERIFY2(releaseHeld <= kFaultTimings.afterSilenceMs + kSlackMs, qPrintable(QString::number(releaseHeld)));
    }
    // Once the banner has come, nothing reached a board that still waited for its stop switch.
    if (logOnce.contains(kBanner))
        QVERIFY(!f->board->trace().join('\n').contains(QStringLiteral("DROP waiting-for-stop-switch")));

    // Every frame sent reached the board, stop codes included, whatever it made of them.
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(50);
    QCOMPARE(f->board->frames(), frames);
    checkWindowAnswers(*f);
    if (answersAfter) {
        if (notice == QLatin1String("stops waiting"))
            QVERIFY(f->board->waitForTrace(kBanner));
        const int boxesBefore = int(f->prompts.shown.size());
        f->hold(ArmButton::Gripper_open, 100);
        QCOMPARE(int(f->prompts.shown.size()), boxesBefore);
        QVERIFY(f->board->waitForFrames(int(frames.size()) + 2));
        QCOMPARE(f->board->frames().mid(frames.size()), (QStringList{"RCFOC", "RCFO0"}));
    }
    checkNothingLost(*f);
}

void Faults::boardFloods_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("jog") << "jog" << kJogStoppedBeforeTheBox << false;
    QTest::newRow("replay") << "run" << firstRowStoppedBeforeTheBox(1) << true;
}

void Faults::boardFloods()
{
    QFETCH(QString, action);
    QFETCH(QStringList, frames);
    QFETCH(bool, cancelled);

    // 64 megabytes without a marker in place of every answer: more than the waits can read.
    auto f = Form1Fixture::withBoard({QStringLiteral("--flood"), QStringLiteral("64000000")}, kFaultTimings,
                                     withTaughtProgram());
    QVERIFY(f);
    const qint64 residentBefore = residentKiB();
    qint64 held = 0;
    if (action == QLatin1String("jog")) {
        held = heldMs([&] { f->hold(ArmButton::Elbow_up, 300); });
        // Press and release are one action: it gives up once, after one time-out.
        QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::NoAnswerBox).arg(f->board->device())});
        QVERIFY(held <= kFaultTimings.replyTimeoutMs + 2 * kFaultTimings.afterSilenceMs + kSlackMs);
    } else {
        held = heldMs([&] { f->run(); });
        QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::NoAnswerBox).arg(f->board->device())});
        QCOMPARE(f->log().constLast(), text::t(text::Cancelled));
        QVERIFY(held <= kFaultTimings.replyTimeoutMs + 20 * kFaultTimings.afterSilenceMs + kSlackMs);
    }
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->log().constLast() == text::t(text::Cancelled), cancelled);

    // The flood goes on while the window is idle: what nobody reads must not pile up.
    QTest::qWait(1500);
    const qint64 growth = residentKiB() - residentBefore;
    if (kAddressSanitizer)
        qInfo("resident memory grew by %lld KiB; not judged: AddressSanitizer keeps freed memory", growth);
    else
        QVERIFY2(residentBefore > 0 && growth < 4096, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
    checkWindowAnswers(*f);
    checkNothingLost(*f);
}

void Faults::vanishesDuringReplayAndComesBack()
{
    // The board answers the second row's start code (frame 12) and is gone: a pulled cable.
    auto f = windowOnLinkedBoard({QStringLiteral("--exit-after-frames"), QStringLiteral("12")});
    QVERIFY(f);
    const QString device = linkPath(*f);
    const qint64 held = heldMs([&] { f->run(); });
    // The stop codes after the loss go nowhere, and none of them waits a whole time-out.
    QVERIFY2(held <= kFaultTimings.replyTimeoutMs + kSlackMs, qPrintable(QString::number(held)));
    QCOMPARE(boxTexts(f->prompts),
             QStringList{QString::fromUtf8("ポート %1 が切断されました。\r\n"
                                           "ケーブルを確認してください。次の操作で再接続します").arg(device)});
    QCOMPARE(countOf(f->log(), QString::fromUtf8("ポートが切断されました: ") + device), 1);
    QCOMPARE(f->log().constLast(), text::t(text::Cancelled));
    QCOMPARE(f->button("cmd")->text(), text::t(text::Execute));
    QVERIFY(!f->form->isLinkOpen());
    QVERIFY(f->board->waitForTrace(QStringLiteral("EXIT after frame 12")));
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll, {"RCAUC"}})); // no RCFOC row

    // The same device comes back; the next code opens it again, without a restart.
    auto back = boardBackUnderTheSameName(*f);
    QVERIFY(back);
    f->hold(ArmButton::Elbow_up, 300);
    QVERIFY(f->form->isLinkOpen());
    QCOMPARE(countOf(f->log(), QString::fromUtf8("ポートを再接続しました: ") + device), 1);
    QCOMPARE(f->prompts.shown.size(), size_t(1));
    // The joint started before the loss was never confirmed stopped: its stop code goes out
    // first on the port opened again, before the press that opened it.
    QVERIFY(back->waitForFrames(3));
    QCOMPARE(back->frames(), QStringList{"RCAU0"} + kJog);
    checkWindowAnswers(*f);
    checkNothingLost(*f);
}

void Faults::comesBackDuringTheCancelAndHearsItsStopCodes()
{
    auto f = windowOnLinkedBoard({QStringLiteral("--exit-after-frames"), QStringLiteral("12")});
    QVERIFY(f);
    const QString device = linkPath(*f);
    std::unique_ptr<BoardSimProcess> back;
    // Plugged in again while the operator reads the box: the stop codes still to go reach it.
    f->prompts.whileCriticalOpen = [&] { back = boardBackUnderTheSameName(*f); };
    const qint64 held = heldMs([&] { f->run(); });
    QVERIFY(back);
    QVERIFY2(held <= kFaultTimings.replyTimeoutMs + kSlackMs, qPrintable(QString::number(held)));
    QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::PortLostBox).arg(device)});
    QVERIFY(f->board->waitForTrace(QStringLiteral("EXIT after frame 12")));
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll, {"RCAUC"}}));
    // The first stop code went into the dying line. The new board hears first the stop code of
    // the joint started and never confirmed stopped, then the nine stop codes still to go.
    QVERIFY(back->waitForFrames(10));
    QTest::qWait(50);
    QCOMPARE(back->frames(), QStringList{"RCAU0"} + kStopAll.mid(1));
    // The device came back, yet the replay ended: it had lost its board in the middle.
    QCOMPARE(f->log().constLast(), text::t(text::Cancelled));
    const QStringList log = f->log();
    QCOMPARE(countOf(log, text::t(text::PortLostLog).arg(device)), 1);
    QCOMPARE(countOf(log, text::t(text::PortReopenedLog).arg(device)), 1);
    QVERIFY(f->form->isLinkOpen());
    checkNothingLost(*f);
}

void Faults::lateBoardHearsTheStopBeforeTheBox()
{
    // The board answers only after the time-out: the held joint's stop code is on the line
    // before the "no answer" box opens, so the joint does not run while the operator reads it.
    auto f = Form1Fixture::withBoard({QStringLiteral("--delay"), QStringLiteral("1000")}, kFaultTimings,
                                     withTaughtProgram());
    QVERIFY(f);
    QStringList framesAtBox;
    f->prompts.whileCriticalOpen = [&] {
        f->board->waitForFrames(2, 1000);
        framesAtBox = f->board->frames();
    };
    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::NoAnswerBox).arg(f->board->device())});
    QCOMPARE(framesAtBox, kJog);
    QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    QVERIFY(f->board->waitForFrames(3));
    QCOMPARE(f->board->frames(), kJogStoppedBeforeTheBox);
    checkNothingLost(*f);
}

enum class WayOut { Exit, CloseBox, Signal };

void Faults::owedStopCodeGoesOutOnTheWayOut_data()
{
    QTest::addColumn<WayOut>("wayOut");
    QTest::newRow("the exit button, yes") << WayOut::Exit;
    QTest::newRow("the close box") << WayOut::CloseBox;
    QTest::newRow("a termination signal") << WayOut::Signal;
}

void Faults::owedStopCodeGoesOutOnTheWayOut()
{
    // The board went deaf during a jog and listens again afterwards: the joint's stop code, never
    // answered, goes out once more before the port closes, however the program ends.
    QFETCH(WayOut, wayOut);
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("2"),
                                      QStringLiteral("--silent-until"), QStringLiteral("4")},
                                     kFaultTimings, withTaughtProgram());
    QVERIFY(f);
    f->hold(ArmButton::Elbow_up, 300);
    QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::NoAnswerBox).arg(f->board->device())});
    QVERIFY(f->board->waitForFrames(3));
    QCOMPARE(f->board->trace().filter(QStringLiteral("STOP RCAUC")).size(), 0);

    f->form->show();
    switch (wayOut) {
    case WayOut::Exit:
        f->prompts.yesNoAnswers = {true};
        f->button("End")->click();
        QCOMPARE(f->endCalls, 1);
        break;
    case WayOut::CloseBox:
        QVERIFY(f->form->close());
        break;
    case WayOut::Signal:
        f->form->endOnSignal();
        QCOMPARE(f->endCalls, 1);
        break;
    }
    QVERIFY(!f->form->isLinkOpen());
    QVERIFY(f->board->waitForTrace(QStringLiteral("STOP RCAUC"), 2000));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", "RCAU0", "RCAU0"}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    checkNothingLost(*f);
}

void Faults::vanishesWhileIdle_data()
{
    QTest::addColumn<bool>("backBeforeNextJog");
    QTest::newRow("back before the next jog") << true;
    QTest::newRow("still away at the next jog") << false;
}

void Faults::vanishesWhileIdle()
{
    QFETCH(bool, backBeforeNextJog);
    auto f = windowOnLinkedBoard({QStringLiteral("--exit-after-frames"), QStringLiteral("2")});
    QVERIFY(f);
    const QString device = linkPath(*f);
    f->hold(ArmButton::Gripper_open, 200);
    QVERIFY(f->board->waitForTrace(QStringLiteral("EXIT after frame 2")));
    QVERIFY(f->prompts.shown.empty());

    // Idle, the window lets go of the dead line instead of waking for it without end.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QTest::qWait(600);
    const double cpuShare = (cpuSeconds() - cpuBefore) * 1000.0 / double(idle.elapsed());
    QVERIFY(!f->form->isLinkOpen());
    QVERIFY2(cpuShare < 0.5, qPrintable(QStringLiteral("used %1 of a core while idle").arg(cpuShare)));

    std::unique_ptr<BoardSimProcess> back;
    if (backBeforeNextJog) {
        back = boardBackUnderTheSameName(*f);
        QVERIFY(back);
    }
    const qint64 held = heldMs([&] { f->hold(ArmButton::Elbow_up, 300); });
    QVERIFY2(held <= kSlackMs, qPrintable(QString::number(held)));
    QStringList log = f->log();
    QCOMPARE(countOf(log, text::t(text::PortLostLog).arg(device)), 1);
    if (backBeforeNextJog) {
        // Nothing for the operator to do: the log says what happened, the jog just works.
        QVERIFY(f->prompts.shown.empty());
        QCOMPARE(countOf(log, text::t(text::PortReopenedLog).arg(device)), 1);
        QVERIFY(log.indexOf(text::t(text::PortLostLog).arg(device))
                < log.indexOf(text::t(text::PortReopenedLog).arg(device)));
        QVERIFY(back->waitForFrames(2));
        QCOMPARE(back->frames(), kJog);
    } else {
        // Told once, and not again at the release or at later jogs.
        QCOMPARE(boxTexts(f->prompts), QStringList{text::t(text::PortLostBox).arg(device)});
        f->hold(ArmButton::Elbow_down, 300);
        QCOMPARE(f->prompts.shown.size(), size_t(1));
        back = boardBackUnderTheSameName(*f);
        QVERIFY(back);
        f->hold(ArmButton::Elbow_up, 300);
        QVERIFY(back->waitForFrames(2));
        QCOMPARE(back->frames(), kJog);
        QCOMPARE(f->prompts.shown.size(), size_t(1));
        log = f->log();
        QCOMPARE(countOf(log, text::t(text::PortLostLog).arg(device)), 1);
        QCOMPARE(countOf(log, text::t(text::PortReopenedLog).arg(device)), 1);
    }
    QCOMPARE(f->board->frames(), (QStringList{"RCFOC", "RCFO0"}));
    checkWindowAnswers(*f);
    checkNothingLost(*f);
}

void Faults::replayAfterAnIdleLossPlaysEveryRow()
{
    auto f = windowOnLinkedBoard({QStringLiteral("--exit-after-frames"), QStringLiteral("2")});
    QVERIFY(f);
    const QString device = linkPath(*f);
    f->hold(ArmButton::Gripper_open, 200);
    QVERIFY(f->board->waitForTrace(QStringLiteral("EXIT after frame 2")));
    // Pulled and plugged in again while the window was idle.
    QDeadlineTimer letGo(5000);
    while (f->form->isLinkOpen() && !letGo.hasExpired())
        QTest::qWait(20);
    auto back = boardBackUnderTheSameName(*f);
    QVERIFY(back);

    f->run();
    QVERIFY(back->waitForFrames(int(wholeRun().size())));
    QTest::qWait(50);
    QCOMPARE(back->frames(), wholeRun());
    QVERIFY(!f->log().contains(text::t(text::Cancelled)));
    QCOMPARE(f->button("cmd")->text(), text::t(text::Execute));
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(countOf(f->log(), text::t(text::PortLostLog).arg(device)), 1);
    QCOMPARE(countOf(f->log(), text::t(text::PortReopenedLog).arg(device)), 1);
    checkNothingLost(*f);
}

void Faults::reopenSetsTheLineAndEmptiesItsInput()
{
    auto f = windowOnLinkedBoard({QStringLiteral("--exit-after-frames"), QStringLiteral("2")});
    QVERIFY(f);
    f->hold(ArmButton::Gripper_open, 200);
    QVERIFY(f->board->waitForTrace(QStringLiteral("EXIT after frame 2")));
    QTest::qWait(100);

    // The device comes back answering late, with an "OK" already waiting on its line and
    // settings the program would never choose.
    auto back = boardBackUnderTheSameName(*f, {QStringLiteral("--delay"), QStringLiteral("300")});
    QVERIFY(back);
    {
        RawTerminal other(back->device());
        QVERIFY(other.isOpen());
        QVERIFY(other.spoilSettings());
        QVERIFY(other.write("AT\r"));
        QVERIFY(back->waitForTrace(QStringLiteral("TX OK")));
        QDeadlineTimer deadline(2000);
        while (other.unread() < 4 && !deadline.hasExpired())
            QTest::qWait(10);
        QCOMPARE(other.unread(), 4); // "OK\r\n", left for whoever opens the port next
    }

    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    const qint64 held = heldMs([&] { QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center()); });
    // The wait ended with the board's own answer, sent 300 ms after the code arrived; the
    // waiting "OK" would have ended it at once, had the port not been emptied when it opened.
    QVERIFY2(held >= 300, qPrintable(QString::number(held)));
    QCOMPARE(countOf(f->log(), text::t(text::PortReopenedLog).arg(linkPath(*f))), 1);
    f->clock.advance(300);
    QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    QVERIFY(back->waitForFrames(3));
    QCOMPARE(back->frames(), (QStringList{"AT", "RCAUC", "RCAU0"}));
    QVERIFY(f->prompts.shown.empty());
    checkNothingLost(*f);

    // The line as the program set it again: 9600 baud, 8 data bits, no parity, 1 stop bit.
    RawTerminal look(back->device());
    if (!look.isOpen() && errno == EBUSY)
        QSKIP("the program holds the port exclusively; only root may look at its settings meanwhile");
    termios line{};
    QVERIFY(look.settings(line));
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(cfgetispeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
}

void Faults::emptyReadIsNoLostDevice()
{
    // Stands for the window system's connection, which the program opens before the port: when
    // both have input in one pass of the event loop, the mouse is handled first.
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    const auto closePipe = qScopeGuard([&] {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    });
    QSocketNotifier windowSystem(pipeFds[0], QSocketNotifier::Read);
    std::function<void()> mouse;
    connect(&windowSystem, &QSocketNotifier::activated, this, [&] {
        char byte;
        QCOMPARE(::read(pipeFds[0], &byte, 1), ssize_t(1));
        mouse();
    });

    auto f = Form1Fixture::withBoard({}, kFaultTimings, withTaughtProgram());
    QVERIFY(f);
    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    mouse = [&] { QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center()); };
    // Which of the two the event loop serves first within a pass is not fixed: try it often.
    constexpr int kTries = 40;
    QStringList frames;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // An "OK" arrives that nothing waits for: the probe reads once, at once, and leaves the
        // answer to its "AT" (the one read takes the stop code's answer of the try before).
        f->form->link().ComPort_Ready_check();
        frames += QStringLiteral("AT");
        QVERIFY(f->board->waitForFrames(int(frames.size())));
        QThread::msleep(30);

        // The press's wait takes that "OK"; the port's own read, due in the same pass, may then
        // find nothing, which Qt reports as a read error.
        QCOMPARE(::write(pipeFds[1], "p", 1), ssize_t(1));
        QCoreApplication::processEvents();
        frames += QStringLiteral("RCAUC");
        QVERIFY(f->board->waitForFrames(int(frames.size()))); // the press was handled
        f->clock.advance(300);
        QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
        frames += QStringLiteral("RCAU0");

        // Nothing went away: no box, no reconnect, and the stop code reached the board.
        QVERIFY2(f->prompts.shown.empty(), qPrintable(QStringLiteral("try %1: ").arg(attempt + 1)
                                                      + boxTexts(f->prompts).join(" | ")));
        QVERIFY(f->form->isLinkOpen());
    }
    QCOMPARE(linesContaining(f->log(), text::t(text::PortLostLog).arg(f->board->device())), 0);
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QCOMPARE(f->board->frames(), frames);
    checkNothingLost(*f);
}

void Faults::numberOfALostTerminalTakenByAnother_data()
{
    QTest::addColumn<QString>("action"); // "jog" or "run", after the number was taken
    QTest::newRow("jog") << QStringLiteral("jog");
    QTest::newRow("run") << QStringLiteral("run");
}

// The board on its numbered terminal ends while a joint is held; the system gives the number to
// another terminal. Nothing the window does may reach that terminal.
void Faults::numberOfALostTerminalTakenByAnother()
{
    QFETCH(QString, action);
    auto f = Form1Fixture::withBoard({}, kFaultTimings, withTaughtProgram());
    QVERIFY(f);
    const QString device = f->board->device();
    QWidget *shoulderUp = f->arm(ArmButton::Shoulder_up);
    QTest::mousePress(shoulderUp, Qt::LeftButton, {}, shoulderUp->rect().center());
    QVERIFY(f->board->waitForFrames(1));
    f->board->stop();
    QTRY_VERIFY(!f->form->isLinkOpen());
    QTest::mouseRelease(shoulderUp, Qt::LeftButton, {}, shoulderUp->rect().center());

    const auto stranger = PtyPair::takingNumberOf(device);
    if (!stranger)
        QSKIP("another process took the terminal's number first");
    if (action == QLatin1String("jog")) {
        f->hold(ArmButton::Gripper_open, 300);
    } else {
        f->run();
    }
    QCOMPARE(stranger->read(1, 300), QByteArray());
    QVERIFY(!f->form->isLinkOpen());
    const QStringList boxes = boxTexts(f->prompts);
    QCOMPARE(countOf(boxes, text::t(text::PortLostForGoodBox).arg(device)), 1);
    QCOMPARE(countOf(boxes, text::t(text::PortLostBox).arg(device)), 0);
    QCOMPARE(countOf(f->log(), text::t(text::PortReopenedLog).arg(device)), 0);
    checkNothingLost(*f);
}

void Faults::openFailsAtStart_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reason"); // as the log line and the box give it
    QTest::addColumn<QString>("hint");   // what the box adds below the reason

    QTest::newRow("missing") << "missing" << QString::fromUtf8("そのデバイスはありません") << QString();
    QTest::newRow("busy: another program holds it")
        << "busy" << QString::fromUtf8("他のプログラムがこのポートを使っています")
        << QString::fromUtf8("\r\nそのプログラムを終了してから、もう一度操作してください。"
                             "ﾎﾟｰﾄ(P) メニューで別のポートも選べます");
    QTest::newRow("no permission: only its owner may use it")
        << "owner only" << "Permission denied"
        << QString::fromUtf8("\r\nシリアルポートを使う権限がありません。シリアルポートを使えるユーザーで起動してください");
    QTest::newRow("no permission: its group may use it")
        << "group only" << "Permission denied"
        << QString::fromUtf8("\r\nシリアルポートを使う権限がありません。次のコマンドでデバイスの所有グループ dialout "
                             "に参加してから、ログインし直してください:\r\nsudo usermod -aG dialout $USER");
}

void Faults::openFailsAtStart()
{
    QFETCH(QString, situation);
    QFETCH(QString, reason);
    QFETCH(QString, hint);

    // The port goes by a name of its own, so no lock file that an ended program left behind
    // under the pseudo-terminal's reused name can stand in the way.
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther | QFile::ExeGroup
                                                  | QFile::ReadGroup));
    QString device = dir.filePath(QStringLiteral("ttyBOARD"));
    BoardSimProcess board({QStringLiteral("--link"), device});
    QVERIFY(board.start());
    QString program = QStringLiteral(KT540_OPEN_PROBE);
    QStringList arguments;
    QProcess holder;

    if (situation == QLatin1String("missing")) {
        device = dir.filePath(QStringLiteral("ttyGONE"));
    } else if (situation == QLatin1String("busy")) {
        holder.start(program, {QStringLiteral("--hold"), device});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine(), QByteArray("HELD\n"));
    } else {
        const QByteArray path = QFile::encodeName(board.device());
        if (geteuid() == 0) {
            // Root opens any device: the window has to be opened as someone else.
            if (nobodyRunner().isEmpty())
                QSKIP("running as root, and setpriv (util-linux) is missing to run the window as nobody");
            arguments = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                    QStringLiteral("--clear-groups"), program};
            program = nobodyRunner();
            const group *dialout = getgrnam("dialout");
            QVERIFY(dialout);
            QCOMPARE(::chown(path.constData(), 0, situation == QLatin1String("group only") ? dialout->gr_gid : 0), 0);
            QCOMPARE(::chmod(path.constData(), situation == QLatin1String("group only") ? 0660 : 0600), 0);
        } else {
            if (situation == QLatin1String("group only"))
                QSKIP("giving the device to a group this user is not in needs root");
            QCOMPARE(::chmod(path.constData(), 0), 0); // even its owner may not use it now
        }
    }

    QProcess probe;
    probe.start(program, arguments + QStringList{QStringLiteral("--window"), device});
    QVERIFY(probe.waitForFinished(20000));
    const QByteArray errors = probe.readAllStandardError();
    if (program == nobodyRunner() && errors.contains("failed to execute"))
        QSKIP(qPrintable(QStringLiteral("user nobody cannot run the probe from this build folder: ")
                         + QString::fromLocal8Bit(errors)));
    QJsonParseError parseError{};
    const QJsonObject seen = QJsonDocument::fromJson(probe.readAllStandardOutput(), &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError && !seen.isEmpty(), errors.constData());

    // One line in the log and one box, both naming the device and the reason.
    const QStringList failureLog{QString::fromUtf8("ポートを開けません: %1 (%2)").arg(device, reason)};
    QCOMPARE(seen["logAtStart"].toVariant().toStringList(), failureLog);
    const QJsonArray boxes = seen["boxesAtStart"].toArray();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]["kind"].toString(), QStringLiteral("critical"));
    QCOMPARE(boxes[0]["title"].toString(), QStringLiteral("ERROR"));
    QCOMPARE(boxes[0]["text"].toString(),
             QString::fromUtf8("ポート %1 を開けませんでした。\r\n%2").arg(device, reason) + hint);
    QVERIFY(!seen["linkOpen"].toBool());

    // The window works without a port: a jog neither waits nor tells again, sends nothing, and
    // says it was not done rather than reading as done.
    QVERIFY(seen["jogHeldMs"].toInteger() <= kSlackMs);
    QCOMPARE(seen["logAfterJog"].toVariant().toStringList(),
             (failureLog + QStringList{u("ポート %1 が開いていないため、「肘を上げる」は行いませんでした").arg(device)}));
    QCOMPARE(seen["boxesAfterJog"].toArray().size(), 1);
    QVERIFY(seen["logAfterClear"].toArray().isEmpty());
    QJsonArray taught;
    for (const Step &step : kTaughtSteps)
        taught.append(QJsonArray{step.code, step.duration});
    QCOMPARE(seen["steps"].toArray(), taught);
    QCOMPARE(seen["autoRunFile"].toString().toLatin1(), kTaughtFile);
    QTest::qWait(50);
    QVERIFY(board.frames().isEmpty());

    if (holder.state() == QProcess::Running) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }
}

QTEST_MAIN(Faults)
#include "tst_faults.moc"
