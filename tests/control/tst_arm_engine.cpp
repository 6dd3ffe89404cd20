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
#include <QSignalSpy>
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
    qsizetype framesAtOpen = -1;

    Rig()
    {
        engine.setRunHost(&host);
        line.afterWrite = [this](const QByteArray &frame) {
            // Numbered from the first frame after the open; whatever the open sends is answered OK.
            const int number = framesAtOpen < 0 ? -1 : int(line.written.size() - framesAtOpen);
            if (number == errorOnFrame)
                line.feed(QByteArrayLiteral("ERROR\r\n"));
            else if (number != silentOnFrame)
                line.feed(QByteArrayLiteral("OK\r\n"));
            if (whenWritten)
                whenWritten(QString::fromLatin1(frame.chopped(1)), number);
        };
        prompts.whileCriticalOpen = [this] {
            if (errorOnFrame > 0 && int(line.written.size() - framesAtOpen) == errorOnFrame) // the stop switch
                line.feed(QByteArrayLiteral("\r\nVXAN-4 I/O Control Ver1.0\r\n"));
        };
        engine.link().open(QStringLiteral("scripted"));
        framesAtOpen = line.written.size();
    }

    // The run goes on from the event loop: played to its end.
    void playOut() const
    {
        test::playOut([this] { return engine.runActive(); });
    }

    void forgetCodes()
    {
        line.written.clear();
        framesAtOpen = 0;
    }

    QStringList codes() const
    {
        QStringList written;
        for (const QByteArray &frame : line.written.mid(framesAtOpen))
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
    void everyWayOutStopsTheMovingJointFirst_data();
    void everyWayOutStopsTheMovingJointFirst();
    void noRunStartsWhileAJogIsHeld_data();
    void noRunStartsWhileAJogIsHeld();
    void aPauseDuringAStopAllHoldsBeforeTheNextRow();
    void aPressAnsweredErrorIsNotRecorded_data();
    void aPressAnsweredErrorIsNotRecorded();
    void aJointAtItsMarginIsNotDriven_data();
    void aJointAtItsMarginIsNotDriven();
    void aRowPausedTwiceDrivesItsTimeOnce();
    void oneRowAtATimeWaitsInEveryPass();
    void aRecordedStepIsAChangeToSave_data();
    void aRecordedStepIsAChangeToSave();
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
        // The cancel's stop-all stops every joint, the moving one first; the row's own is not
        // repeated after it.
        QTest::addRow("%s: in a row's wait", name) << StopAt::RowWait << mode << start + ownStopFirst("RCAU0");
        // Kept until the next row's look, the pause before its wait: no code of the next motion.
        QTest::addRow("%s: inside a stop-all", name) << StopAt::StopAll << mode << start + rowStopAll + kStopAll;
        QTest::addRow("%s: during the ERROR recovery", name)
            << StopAt::ErrorRecovery << mode << start + rowStopAll + kStopAll;
        // The box that says the board is silent comes after the whole stop-all, each code given a
        // short wait, the joint not confirmed stopped first; the row's stop-all then goes on, and
        // the cancel's follows.
        QTest::addRow("%s: during a no-answer wait", name)
            << StopAt::NoAnswer << mode
            << start + rowStopAll.mid(0, 1) + ownStopFirst("RCAU0") + rowStopAll.mid(1) + kStopAll;
        // The way back plays precisely in either replay: the elbow back down, stopped in its wait.
        QTest::addRow("%s: during the way back", name)
            << StopAt::WayBack << mode << QStringList{"RCADC"} + ownStopFirst("RCAD0");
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
        rig.forgetCodes();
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
    // The elbow is jogged up from its start pose, 1100 ms short of its upper margin, during a run's
    // row. The row's first stop code is answered ERROR while the jog is held, and the hold passes
    // its margin while the box waits for the operator. Nothing is sent inside the box: after it
    // the board has restarted with every motor off, and the limit has nothing left to stop.
    Rig rig;
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Elbow)] = {3000, 3000, 105.0 / 180.0};
    rig.engine.setTravel(travel);
    rig.engine.armAtStartPose();
    rig.engine.program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    rig.errorOnFrame = 3; // the row's first stop code, after the row's start code and the jog's
    rig.clock.onSleep = [&](int) {
        if (rig.clock.sleeps.size() == 2)
            QTimer::singleShot(0, &rig.engine, [&] { rig.engine.pressJog(ArmButton::Elbow_up); });
    };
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
    QCOMPARE(rig.codes().mid(0, 3), (QStringList{"RCFCC", "RCAUC", "RCFC0"}));
    QCOMPARE(sentWhileOpen, QStringList());
    rig.engine.releaseJog(ArmButton::Elbow_up, std::nullopt);
    QVERIFY(!rig.engine.link().anyJointMayMove());
}


enum class WayOut { Stop, CancelInThisAction, StopEveryJoint, EndAndLetGo };

void ArmEngineTest::everyWayOutStopsTheMovingJointFirst_data()
{
    QTest::addColumn<WayOut>("wayOut");
    QTest::addColumn<bool>("jogDuringRow"); // the base held left from the row's event point
    QTest::addColumn<QStringList>("codes");
    const struct {
        const char *name;
        WayOut wayOut;
    } ways[] = {{"Cancel, Esc, the editor's stop", WayOut::Stop},
                {"a question's or a signal's cancel", WayOut::CancelInThisAction},
                {"every joint stopped before a close", WayOut::StopEveryJoint},
                {"the end of the program", WayOut::EndAndLetGo}};
    for (const auto &way : ways) {
        // The elbow's row is driving: its stop code goes out first, then the others in their order.
        QTest::addRow("%s: a row", way.name) << way.wayOut << false << QStringList{"RCAUC"} + ownStopFirst("RCAU0");
        // The base, held since the row's event point, moves too: both before the joints that stand.
        QTest::addRow("%s: a row and a held jog", way.name)
            << way.wayOut << true
            << QStringList{"RCAUC", "RCRLC", "RCRL0", "RCAU0", "RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCAD0",
                           "RCNR0", "RCNL0"};
    }
}

void ArmEngineTest::everyWayOutStopsTheMovingJointFirst()
{
    QFETCH(WayOut, wayOut);
    QFETCH(bool, jogDuringRow);
    QFETCH(QStringList, codes);
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("500"));
    rig.whenWritten = [&](const QString &code, int) {
        if (code == QLatin1String("RCAUC") && jogDuringRow)
            QTimer::singleShot(0, &rig.engine, [&] { rig.engine.pressJog(ArmButton::Base_left); });
    };
    rig.clock.onSleep = [&](int) {
        if (rig.clock.sleeps.size() != 3)
            return;
        switch (wayOut) {
        case WayOut::Stop:
            rig.engine.stopRun();
            break;
        case WayOut::CancelInThisAction:
            rig.engine.cancelInThisAction();
            break;
        case WayOut::StopEveryJoint:
            rig.engine.stopEveryJoint(); // the close box's, before the program ends
            rig.engine.markEnding();
            break;
        case WayOut::EndAndLetGo:
            rig.engine.endAndLetGo();
            break;
        }
    };
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(rig.codes(), codes);
    QVERIFY(!rig.engine.runActive());
}

enum class RunStart { RunButton, PlayFromEditor, WayBack };

void ArmEngineTest::noRunStartsWhileAJogIsHeld_data()
{
    QTest::addColumn<RunStart>("start");
    QTest::newRow("実行") << RunStart::RunButton;
    QTest::newRow("the editor's rows") << RunStart::PlayFromEditor;
    QTest::newRow("the way back") << RunStart::WayBack;
}

void ArmEngineTest::noRunStartsWhileAJogIsHeld()
{
    // A key held with the keyboard jog, or a button held with the mouse, then Alt+G: the held
    // joint would run on under the run's first row, and the run would measure it as its own.
    QFETCH(RunStart, start);
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("300"));
    rig.engine.runButton(); // a run before, so the way back has something to drive
    rig.playOut();
    QVERIFY(rig.engine.canGoHome());
    rig.forgetCodes();
    QStringList log;
    connect(&rig.engine, &ArmEngine::logLine, this, [&](const QString &line) { log.append(line); });
    rig.engine.setRecordMode(RecordMode::Automatic);

    rig.engine.pressJog(ArmButton::Gripper_open);
    switch (start) {
    case RunStart::RunButton:
        rig.engine.runButton();
        break;
    case RunStart::PlayFromEditor:
        rig.engine.playFrom(0, false);
        break;
    case RunStart::WayBack:
        rig.engine.goHome();
        break;
    }
    QCoreApplication::processEvents();
    QVERIFY(!rig.engine.runActive());
    QCOMPARE(rig.engine.state(), ArmState::Idle);
    QCOMPARE(rig.codes(), QStringList{"RCFOC"});
    QVERIFY(log.contains(QString::fromUtf8(
        "関節のボタンを押している間は再生できません。ボタンを離してから、もう一度操作してください")));

    rig.clock.advance(700);
    rig.engine.releaseJog(ArmButton::Gripper_open, std::nullopt);
    QCOMPARE(rig.codes(), (QStringList{"RCFOC", "RCFO0"}));
    const StepProgram &program = rig.engine.program();
    QCOMPARE(program.StepCount, qint16(2)); // the jog is recorded as any jog in 自動
    QCOMPARE(program.Steps[1].code, QStringLiteral("RCFOC"));
    QCOMPARE(program.Steps[1].duration, QStringLiteral("700"));
    // Let go, the run starts.
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(rig.codes().mid(2, 1), QStringList{"RCAUC"});
}

void ArmEngineTest::aPauseDuringAStopAllHoldsBeforeTheNextRow()
{
    // 中断 pressed while the first row's stop-all goes out reaches the engine before the next row's
    // start code: the run holds there, and no joint of the next row starts only to be stopped.
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("200"));
    rig.engine.program().append(QStringLiteral("RCFOC"), QStringLiteral("200"));
    bool pressed = false;
    rig.whenWritten = [&](const QString &code, int) {
        if (code == QLatin1String("RCSU0") && !std::exchange(pressed, true))
            QMetaObject::invokeMethod(&rig.engine, [&] { rig.engine.pauseOrResume(); }, Qt::QueuedConnection);
    };
    rig.engine.runButton();
    QTRY_COMPARE(rig.engine.state(), ArmState::Paused);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    QCOMPARE(rig.codes(), QStringList{"RCAUC"} + kStopAll + kStopAll);

    rig.engine.pauseOrResume();
    rig.playOut();
    QCOMPARE(rig.codes(), QStringList{"RCAUC"} + kStopAll + kStopAll + QStringList{"RCFOC"} + kStopAll);
    QCOMPARE(rig.engine.state(), ArmState::Idle);
}

void ArmEngineTest::aPressAnsweredErrorIsNotRecorded_data()
{
    QTest::addColumn<RecordMode>("mode");
    QTest::newRow("自動") << RecordMode::Automatic;
    QTest::newRow("手動") << RecordMode::Manual;
}

void ArmEngineTest::aPressAnsweredErrorIsNotRecorded()
{
    // The board answered the start code ERROR and restarted with every motor off: the joint never
    // moved, so the hold is no step of the program.
    QFETCH(RecordMode, mode);
    Rig rig;
    rig.engine.setRecordMode(mode);
    QStringList log;
    connect(&rig.engine, &ArmEngine::logLine, this, [&](const QString &line) { log.append(line); });
    rig.errorOnFrame = 1; // the jog's start code
    rig.engine.pressJog(ArmButton::Elbow_up);
    rig.clock.advance(1100);
    rig.engine.releaseJog(ArmButton::Elbow_up, std::nullopt);
    QCOMPARE(rig.prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(rig.codes(), (QStringList{"RCAUC", "RCAU0"})); // stopped all the same
    QCOMPARE(rig.engine.program().StepCount, qint16(0));
    const QString notRecorded =
        QString::fromUtf8("ボードが ERROR を返したため、関節は動いていません。この操作は記録しません");
    QCOMPARE(log.contains(notRecorded), mode == RecordMode::Automatic);
    QVERIFY(!log.contains(QString::fromUtf8("1.1秒")));

    // The next press the board accepts is recorded as ever.
    rig.engine.pressJog(ArmButton::Elbow_up);
    rig.clock.advance(500);
    rig.engine.releaseJog(ArmButton::Elbow_up, std::nullopt);
    QCOMPARE(rig.engine.program().StepCount, qint16(mode == RecordMode::Automatic ? 1 : 0));
}

void ArmEngineTest::aJointAtItsMarginIsNotDriven_data()
{
    // The elbow's upward travel is 480 ms and the margin a quarter of it: from the start pose
    // halfway up, 120 ms are left before the margin.
    QTest::addColumn<double>("startShare");
    QTest::addColumn<bool>("jog");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<std::vector<int>>("sleeps");
    const QStringList stopped = ownStopFirst("RCAU0");
    QTest::newRow("a row standing at the margin is not begun") << 0.75 << false << stopped << std::vector<int>{};
    QTest::newRow("a jog standing at the margin is not begun") << 0.75 << true << QStringList{} << std::vector<int>{};
    // The row's last stretch is cut to what is left, not run to the end of its 50 ms.
    QTest::newRow("a row inside the margin stops at it")
        << 0.5 << false << QStringList{"RCAUC"} + stopped << std::vector<int>{50, 50, 20};
}

void ArmEngineTest::aJointAtItsMarginIsNotDriven()
{
    QFETCH(double, startShare);
    QFETCH(bool, jog);
    QFETCH(QStringList, codes);
    QFETCH(std::vector<int>, sleeps);
    Rig rig;
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Elbow)] = {480, 480, startShare};
    rig.engine.setTravel(travel);
    rig.engine.setTravelLimits({0.25, true});
    rig.engine.armAtStartPose();
    QStringList log;
    connect(&rig.engine, &ArmEngine::logLine, this, [&](const QString &line) { log.append(line); });
    if (jog) {
        rig.engine.pressJog(ArmButton::Elbow_up);
        rig.engine.releaseJog(ArmButton::Elbow_up, std::nullopt);
    } else {
        rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("1000"));
        rig.engine.runButton();
        rig.playOut();
    }
    QCOMPARE(rig.codes(), codes);
    QCOMPARE(rig.clock.sleeps, sleeps);
    QVERIFY(!rig.engine.link().anyJointMayMove());
    const bool refused = codes.isEmpty() || codes.first() != QLatin1String("RCAUC");
    QCOMPARE(log.contains(QString::fromUtf8("肘は上の端の手前にあるため、動かしませんでした (端まで可動範囲の 25 %)")),
             refused);
}

void ArmEngineTest::aRowPausedTwiceDrivesItsTimeOnce()
{
    // Each pause stops the row and keeps what it drove; 再開 drives what is left. Paused twice, the
    // row drives on the line, in three stretches, just as long as without a pause.
    const auto drivenOnTheLine = [](bool paused) {
        Rig rig;
        rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("1000"));
        std::vector<std::int64_t> starts;
        std::vector<std::int64_t> stops;
        rig.whenWritten = [&](const QString &code, int) {
            if (code == QLatin1String("RCAUC"))
                starts.push_back(rig.clock.tickMs());
            else if (code == QLatin1String("RCAU0") && starts.size() > stops.size())
                stops.push_back(rig.clock.tickMs());
        };
        rig.clock.onSleep = [&](int) {
            if (paused && (rig.clock.sleeps.size() == 4 || rig.clock.sleeps.size() == 9))
                QMetaObject::invokeMethod(&rig.engine, [&] { rig.engine.pauseOrResume(); }, Qt::QueuedConnection);
        };
        rig.engine.runButton();
        for (int pause = 0; paused && pause < 2; ++pause) {
            if (!QTest::qWaitFor([&] { return rig.engine.state() == ArmState::Paused; }))
                return std::pair<std::size_t, std::int64_t>{0, 0};
            rig.clock.advance(5000); // the operator takes their time
            rig.engine.pauseOrResume();
        }
        rig.playOut();
        std::int64_t driven = 0;
        for (std::size_t i = 0; i < std::min(starts.size(), stops.size()); ++i)
            driven += stops[i] - starts[i];
        return std::pair<std::size_t, std::int64_t>{stops.size(), driven};
    };
    const auto [stretches, driven] = drivenOnTheLine(true);
    QCOMPARE(stretches, std::size_t(3));
    QCOMPARE(driven, drivenOnTheLine(false).second);
}

void ArmEngineTest::oneRowAtATimeWaitsInEveryPass()
{
    // Every row but the run's very first waits for 次の行, the first row of a later pass too.
    Rig rig;
    rig.engine.program().append(QStringLiteral("RCAUC"), QStringLiteral("100"));
    rig.engine.program().append(QStringLiteral("RCADC"), QStringLiteral("100"));
    rig.engine.setStepping(true);
    rig.engine.setRepeat(true);
    rig.engine.setPassCount(2);
    QList<int> awaited;
    connect(&rig.engine, &ArmEngine::nextRowAwaited, this, [&](int row) {
        awaited.append(row);
        QMetaObject::invokeMethod(&rig.engine, [&] { rig.engine.nextRow(); }, Qt::QueuedConnection);
    });
    rig.engine.runButton();
    rig.playOut();
    QCOMPARE(awaited, (QList<int>{1, 0, 1}));
    QCOMPARE(rig.codes().count(QStringLiteral("RCAUC")), 2);
}

void ArmEngineTest::aRecordedStepIsAChangeToSave_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("a jog in 自動") << false;
    QTest::newRow("a pause") << true;
}

void ArmEngineTest::aRecordedStepIsAChangeToSave()
{
    // A row recorded into a program read from its file is a change no save has written: the exit
    // must offer to save it.
    QFETCH(bool, pause);
    Rig rig;
    StepProgram read;
    read.append(QStringLiteral("RCFCC"), QStringLiteral("500"));
    rig.engine.replaceProgram(read, QStringLiteral("/tmp/lesson.txt"));
    QVERIFY(!rig.engine.document().modified());
    QVERIFY(rig.engine.exitSave().path.isEmpty());
    // Every view of the program (the editor's title, its save) is told, not only the exit.
    QSignalSpy told(&rig.engine.document(), &ProgramDocument::stateChanged);
    rig.engine.setRecordMode(RecordMode::Automatic);
    if (pause) {
        rig.engine.pressPause();
        rig.clock.advance(300);
        rig.engine.releasePause(std::nullopt);
    } else {
        rig.engine.pressJog(ArmButton::Base_right);
        rig.clock.advance(300);
        rig.engine.releaseJog(ArmButton::Base_right, std::nullopt);
    }
    QCOMPARE(rig.engine.program().StepCount, qint16(2));
    QVERIFY(rig.engine.document().modified());
    QCOMPARE(told.count(), 1);
    QCOMPARE(rig.engine.exitSave().path, QStringLiteral("/tmp/lesson.txt"));
}

QTEST_GUILESS_MAIN(ArmEngineTest)
#include "tst_arm_engine.moc"
