// The engine alone, without a widget: a scripted board that answers every frame, a clock that
// moves only when the run sleeps, and a front end that hands the operator's stop to the engine
// at the run's next look, as the window's input gate and the player do. Wherever the stop
// comes, the codes on the line end with every joint stopped, and nothing follows.
#include "arm_engine.h"
#include "fake_clock.h"
#include "play_out.h"
#include "scripted_line.h"
#include "scripted_prompts.h"
#include "stop_all_codes.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

using namespace kt540;
using namespace kt540::test;

namespace {

enum class StopAt {
    RowWait,       // during the first row's wait
    StopAll,       // while the first row's stop-all goes out
    ErrorRecovery, // while the board's ERROR box is open, the board restarting
    NoAnswer,      // while the box that says the board does not answer is open
    WayBack,       // during the way back's drive, after a cancelled run
};

// The operator's stop, as a front end hands it over: kept until the run next looks.
class StopAtNextLook final : public RunHost {
public:
    explicit StopAtNextLook(ArmEngine &engine) : engine_(engine) {}
    void give() { given_ = true; }
    int looks = 0;

private:
    void runOpening() override {}
    void runClosing() override {}
    void eventPoint() override { look(); }
    void holdInput(bool) override { look(); }
    bool mayGoOn() const override { return true; }
    void look()
    {
        ++looks;
        if (std::exchange(given_, false))
            engine_.stopRun();
    }

    ArmEngine &engine_;
    bool given_ = false;
};

// The engine on a scripted board that answers OK to every frame but the ones told otherwise.
struct Rig {
    ScriptedLine line;
    FakeClock clock;
    ScriptedPrompts prompts;
    ArmEngine engine{{&line, &clock, &prompts, LinkTimings{200, 20, 10, 100}, QString()}};
    StopAtNextLook host{engine};
    int errorOnFrame = 0;  // answered ERROR; the banner follows once the box is open
    int silentOnFrame = 0; // not answered at all
    std::function<void(const QString &code, int frame)> whenWritten;

    Rig()
    {
        engine.setRunHost(&host);
        line.afterWrite = [this](const QByteArray &frame) {
            const int number = int(line.written.size());
            if (number == errorOnFrame)
                line.feed(QByteArrayLiteral("ERROR\r\n"));
            else if (number != silentOnFrame)
                line.feed(QByteArrayLiteral("OK\r\n"));
            if (whenWritten)
                whenWritten(QString::fromLatin1(frame.chopped(1)), number);
        };
        prompts.whileCriticalOpen = [this] {
            if (errorOnFrame > 0 && int(line.written.size()) == errorOnFrame) // the stop switch
                line.feed(QByteArrayLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n"));
        };
        engine.link().open(QStringLiteral("scripted"));
    }

    // The run goes on from the event loop: played to its end.
    void playOut() const
    {
        test::playOut([this] { return engine.runActive(); });
    }

    QStringList codes() const
    {
        QStringList written;
        for (const QByteArray &frame : line.written)
            written.append(QString::fromLatin1(frame.chopped(1)));
        return written;
    }
};

} // namespace

class ArmEngineTest : public QObject {
    Q_OBJECT
private slots:
    void stopWhereverItComes_data();
    void stopWhereverItComes();
    void stateFollowsTheRun();
    void noStepInsideALinkBox();
    void jogLimitWaitsForALinkBox();
};

void ArmEngineTest::stopWhereverItComes_data()
{
    QTest::addColumn<StopAt>("stopAt");
    QTest::addColumn<ReplayMode>("mode");
    QTest::addColumn<QStringList>("codes");
    const QStringList start{"RCAUC"};
    for (const ReplayMode mode : {ReplayMode::Plain, ReplayMode::Precise}) {
        const char *name = mode == ReplayMode::Plain ? "plain" : "precise";
        const QStringList rowStopAll = mode == ReplayMode::Plain ? kStopAll : ownStopFirst("RCAU0");
        // The cancel's stop-all stops every joint; the row's own is not repeated after it.
        QTest::addRow("%s: in a row's wait", name) << StopAt::RowWait << mode << start + kStopAll;
        // Kept until the next row's look, the pause before its wait: no code of the next motion.
        QTest::addRow("%s: inside a stop-all", name) << StopAt::StopAll << mode << start + rowStopAll + kStopAll;
        QTest::addRow("%s: during the ERROR recovery", name)
            << StopAt::ErrorRecovery << mode << start + rowStopAll + kStopAll;
        // The box that says the board is silent comes after the whole stop-all, each code given a
        // short wait; the row's stop-all then goes on, and the cancel's follows.
        QTest::addRow("%s: during a no-answer wait", name)
            << StopAt::NoAnswer << mode << start + rowStopAll.mid(0, 1) + kStopAll + rowStopAll.mid(1) + kStopAll;
        // The way back plays precisely in either replay: the elbow back down, stopped in its wait.
        QTest::addRow("%s: during the way back", name) << StopAt::WayBack << mode << QStringList{"RCADC"} + kStopAll;
    }
}

void ArmEngineTest::stopWhereverItComes()
{
    QFETCH(StopAt, stopAt);
    QFETCH(ReplayMode, mode);
    QFETCH(QStringList, codes);
    Rig rig;
    rig.engine.setReplayMode(mode);
    rig.engine.setRepeat(true); // the stop, not the end of the program, must end the run
    StepProgram &program = rig.engine.program();
    program.append(QStringLiteral("RCAUC"), QStringLiteral("300"));
    program.append(QStringLiteral("waitT"), QStringLiteral("100"));
    program.append(QStringLiteral("RCFOC"), QStringLiteral("200"));

    if (stopAt == StopAt::WayBack) {
        // A run cancelled 150 ms into its first row: the elbow is 150 ms up.
        rig.clock.onSleep = [&](int) {
            if (rig.clock.sleeps.size() == 3)
                rig.host.give();
        };
        rig.engine.runButton();
        rig.playOut();
        QVERIFY(rig.engine.canGoHome());
        rig.line.written.clear();
        rig.clock.sleeps.clear();
        rig.clock.onSleep = [&](int) {
            if (rig.clock.sleeps.size() == 1)
                rig.host.give();
        };
        rig.engine.goHome();
        rig.playOut();
    } else {
        switch (stopAt) {
        case StopAt::RowWait:
            rig.clock.onSleep = [&](int) {
                if (rig.clock.sleeps.size() == 3)
                    rig.host.give();
            };
            break;
        case StopAt::StopAll:
            rig.whenWritten = [&](const QString &code, int) {
                if (code == QLatin1String("RCSU0"))
                    rig.host.give();
            };
            break;
        case StopAt::ErrorRecovery:
            rig.errorOnFrame = 2; // the row's first stop code
            rig.prompts.whileCriticalOpen = [&] {
                rig.host.give();
                rig.line.feed(QByteArrayLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n")); // the stop switch
            };
            break;
        case StopAt::NoAnswer:
            rig.silentOnFrame = 2;
            rig.prompts.whileCriticalOpen = [&] { rig.host.give(); };
            break;
        case StopAt::WayBack:
            break;
        }
        rig.engine.runButton();
        rig.playOut();
    }

    QCOMPARE(rig.codes(), codes);
    QCOMPARE(rig.engine.state(), ArmState::Idle);
    QVERIFY(!rig.engine.runActive());
    QVERIFY(!rig.engine.link().anyJointMayMove());
    QVERIFY(!rig.engine.repeat()); // a cancel unticks the repeat
    // Then nothing more.
    QCoreApplication::processEvents();
    QCOMPARE(rig.codes(), codes);
}

void ArmEngineTest::stateFollowsTheRun()
{
    // One state says what the arm is doing; the caption and the tests read it, not a counter.
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("100"));
    QList<ArmState> seen;
    connect(&rig.engine, &ArmEngine::stateChanged, this, [&](ArmState state) { seen.append(state); });
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(seen, (QList<ArmState>{ArmState::Playing, ArmState::Idle}));

    seen.clear();
    rig.clock.onSleep = [&](int) { rig.host.give(); };
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(seen, (QList<ArmState>{ArmState::Playing, ArmState::Cancelling, ArmState::Idle}));
    QCOMPARE(rig.engine.runClickCount(), qint16(0));
    QCOMPARE(rig.engine.cancelRequested(), qint16(0));
}

void ArmEngineTest::noStepInsideALinkBox()
{
    // A jog pressed during a row's wait gets ERROR: its box waits for the operator while the event
    // loop goes round, and the row's wait runs out meanwhile. The run takes no step inside that
    // box; it goes on, with the row's stop-all, once the box is answered and the board is back.
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("300"));
    rig.errorOnFrame = 2; // the jog's start code
    QStringList sentWhileOpen{"unread"};
    rig.prompts.whileCriticalOpen = [&] {
        const qsizetype before = rig.codes().size();
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            QTest::qSleep(1);
        }
        sentWhileOpen = rig.codes().mid(before);
        rig.line.feed(QByteArrayLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n")); // the stop switch
    };
    rig.clock.onSleep = [&](int) {
        if (rig.clock.sleeps.size() == 2)
            QTimer::singleShot(0, &rig.engine, [&] { rig.engine.pressJog(ArmButton::Elbow_down); });
    };
    rig.engine.runButton();
    rig.playOut();
    rig.engine.releaseJog(ArmButton::Elbow_down, std::nullopt);
    QCOMPARE(rig.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(sentWhileOpen, QStringList());
    QCOMPARE(rig.codes(), (QStringList{"RCAUC", "RCADC"} + kStopAll + QStringList{"RCAD0"}));
    QCOMPARE(rig.engine.state(), ArmState::Idle);
    QVERIFY(!rig.engine.link().anyJointMayMove());
}

void ArmEngineTest::jogLimitWaitsForALinkBox()
{
    // The elbow is jogged up from its start pose, 1100 ms short of its upper margin. A run's start
    // code is answered ERROR while it is held, and the hold passes its margin while the box waits
    // for the operator. Nothing is sent inside the box: after it the board has restarted with
    // every motor off, and the limit has nothing left to stop.
    Rig rig;
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Elbow)] = {3000, 3000, 105.0 / 180.0};
    rig.engine.setTravel(travel);
    rig.engine.armAtStartPose();
    rig.engine.pressJog(ArmButton::Elbow_up);
    rig.engine.program().append(QStringLiteral("RCFCC"), QStringLiteral("100"));
    rig.errorOnFrame = 2; // the run's start code
    QStringList sentWhileOpen{"unread"};
    rig.prompts.whileCriticalOpen = [&] {
        const qsizetype before = rig.codes().size();
        rig.clock.advance(3000);
        QTest::qWait(100); // the limit's timer looks every 20 ms at most
        sentWhileOpen = rig.codes().mid(before);
        rig.line.feed(QByteArrayLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n")); // the stop switch
    };
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(rig.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(sentWhileOpen, QStringList());
    rig.engine.releaseJog(ArmButton::Elbow_up, std::nullopt);
    QVERIFY(!rig.engine.link().anyJointMayMove());
}

QTEST_GUILESS_MAIN(ArmEngineTest)
#include "tst_arm_engine.moc"
