// Pause and go on (中断/再開, F6) and one row at a time (1 行ずつ再生, 次の行, F10), against the
// real windows and the simulated board: the codes on the line, the time the paused row drove in
// all, what the operator may do while the run is held, and that every way out of a held run
// leaves no joint running.
#include "event_points.h"
#include "form1_fixture.h"
#include "queued_input.h"
#include "player.h"
#include "program_editor.h"
#include "step_file_bytes.h"
#include "termination_signals.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <unistd.h>

using namespace kt540;
using namespace kt540::test;

namespace {

const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

void load(Form1Fixture &f, std::initializer_list<std::pair<const char *, const char *>> rows)
{
    f.form->program().clear();
    for (const auto &[code, duration] : rows)
        f.form->program().append(QString::fromUtf8(code), QString::fromUtf8(duration));
}

QStringList ownStopFirst(const QString &stopCode)
{
    QStringList order = kStopAll;
    order.removeOne(stopCode);
    order.prepend(stopCode);
    return order;
}

QAction *item(const Form1Fixture &f, const char *name)
{
    return f.form->findChild<QAction *>(QLatin1String(name));
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

ProgramEditor *openEditor(Form1Fixture &f)
{
    item(f, "mnuProgramEdit")->trigger();
    return f.form->findChild<ProgramEditor *>();
}

int selectedRow(ProgramEditor *editor)
{
    const QModelIndexList rows = editor->findChild<QTableView *>(QStringLiteral("steps"))->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// Acts each time the run is held (paused, or waiting for 次の行), from inside the wait for the
// operator as a person would: the n-th hold runs the n-th action. A hold no action was written
// for is cancelled, so a wrong run ends and the test fails instead of waiting for ever.
class OnHold {
public:
    OnHold(Form1Fixture &f, QList<std::function<void()>> actions) : actions_(std::move(actions))
    {
        ArmEngine &engine = f.form->engine();
        QObject::connect(&engine, &ArmEngine::stateChanged, &context_, [this, &engine](ArmState state) {
            if (state != ArmState::Paused && state != ArmState::AwaitingNextRow)
                return;
            const int n = holds_++;
            const std::function<void()> act =
                n < actions_.size() ? actions_[n] : std::function<void()>([&engine] { engine.stopRun(); });
            QTimer::singleShot(0, &context_, act);
        });
    }
    int holds() const { return holds_; }

private:
    QObject context_;
    QList<std::function<void()>> actions_;
    int holds_ = 0;
};

// The board's trace once it has settled: nothing more arrived for a while.
QStringList settledTrace(Form1Fixture &f)
{
    QStringList trace = f.board->trace();
    for (;;) {
        QTest::qWait(150);
        const QStringList again = f.board->trace();
        if (again.size() == trace.size())
            return again;
        trace = again;
    }
}

// Every motor the board started was stopped after it: the codes of those still running.
QStringList stillRunning(const QStringList &trace)
{
    QStringList running;
    const QRegularExpression start(QStringLiteral(R"(\bSTART (RC\w\wC)\b)"));
    const QRegularExpression stop(QStringLiteral(R"(\bSTOP (RC\w\wC) ran\b)"));
    for (const QString &line : trace) {
        if (const auto m = start.match(line); m.hasMatch())
            running.append(m.captured(1));
        else if (const auto m = stop.match(line); m.hasMatch())
            running.removeOne(m.captured(1));
    }
    return running;
}

// How long each run of the motor started with the code lasted on the board, in order.
QList<double> ranOnBoard(const QStringList &trace, const QString &code)
{
    QList<double> ran;
    const QRegularExpression stop(QStringLiteral(R"(\bSTOP %1 ran (\d+(?:\.\d+)?) ms)").arg(code));
    for (const QString &line : trace) {
        if (const auto m = stop.match(line); m.hasMatch())
            ran.append(m.captured(1).toDouble());
    }
    return ran;
}

bool allStopCodes(const QStringList &codes)
{
    return std::all_of(codes.begin(), codes.end(), [](const QString &code) { return code.endsWith(QLatin1Char('0')); });
}

} // namespace

class Pause : public QObject {
    Q_OBJECT
private slots:
    void itemsKeysAndTheRememberedChoice();
    void pauseInARowsWaitThenResume_data();
    void pauseInARowsWaitThenResume();
    void pauseInAStopAll_data();
    void pauseInAStopAll();
    void timeDrivenAcrossAPauseIsTheRowsTime();
    void jogAndRecordingRefusedWhileHeld_data();
    void jogAndRecordingRefusedWhileHeld();
    void oneRowAtATime_data();
    void oneRowAtATime();
    void realKeysInEitherWindow_data();
    void realKeysInEitherWindow();
    void everyWayOutOfAHeldRunStopsEveryJoint_data();
    void everyWayOutOfAHeldRunStopsEveryJoint();
    void playerEndsAHeldRunOnATerminationSignal();
};

void Pause::itemsKeysAndTheRememberedChoice()
{
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QAction *pause = item(*f, "mnuPause");
    QAction *stepping = item(*f, "mnuStepping");
    QAction *next = item(*f, "mnuNextRow");
    QVERIFY(pause && stepping && next);
    for (QAction *action : {pause, stepping, next})
        QVERIFY(program->actions().contains(action));
    QCOMPARE(pause->text(), u("中断(&P)"));
    QCOMPARE(pause->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(next->text(), u("次の行(&T)"));
    QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_F10));
    QCOMPARE(stepping->text(), u("1 行ずつ再生(&O)"));
    QVERIFY(stepping->isCheckable());
    QVERIFY(!stepping->isChecked());
    // Nothing to pause or go on with before a run.
    QVERIFY(!pause->isEnabled());
    QVERIFY(!next->isEnabled());

    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    QAction *editorPause = editor->findChild<QAction *>(QStringLiteral("pauseRun"));
    QAction *editorNext = editor->findChild<QAction *>(QStringLiteral("nextRow"));
    QVERIFY(editorPause && editorNext);
    QCOMPARE(editorPause->shortcut(), QKeySequence(Qt::Key_F6));
    QCOMPARE(editorNext->shortcut(), QKeySequence(Qt::Key_F10));
    auto *nextButton = editor->findChild<QPushButton *>(QStringLiteral("nextRowButton"));
    QVERIFY(nextButton);
    QCOMPARE(nextButton->text(), u("次の行(&T)"));
    QVERIFY(!nextButton->isEnabled());
    QVERIFY(!editorPause->isEnabled());

    stepping->trigger();
    QVERIFY(f->form->engine().stepping());
    // A window started afresh on the same settings finds the choice, and forgets it once unticked.
    const QString settings = f->portMemory.settingsPath();
    const auto sameSettings = [&settings](Form1Fixture &g) { g.portMemory = PortMemory(settings); };
    {
        const auto again = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
        QVERIFY(again);
        QVERIFY(item(*again, "mnuStepping")->isChecked());
        QVERIFY(again->form->engine().stepping());
        item(*again, "mnuStepping")->trigger();
    }
    const auto third = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
    QVERIFY(third);
    QVERIFY(!item(*third, "mnuStepping")->isChecked());
    QVERIFY(!third->form->engine().stepping());
}

void Pause::pauseInARowsWaitThenResume_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("precise");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("polls");
    // 1000 ms, paused at the third 50 ms poll: 150 ms driven, 850 ms left. The plain wait ends at
    // the first poll past its time (3 + 18 polls), the precise one on it (3 + 17).
    // The pause stops the row's own joint first, then the others, as the precise replay's row end.
    const QStringList motion = QStringList{"RCAUC"} + ownStopFirst("RCAU0") + QStringList{"RCAUC"};
    QTest::newRow("motion row, plain") << "RCAUC" << false << motion + kStopAll << 3 + 18;
    QTest::newRow("motion row, precise") << "RCAUC" << true << motion + ownStopFirst("RCAU0") << 3 + 17;
    QTest::newRow("pause row, plain") << "waitT" << false << kStopAll << 3 + 18;
    QTest::newRow("pause row, precise") << "waitT" << true << kStopAll << 3 + 17;
}

void Pause::pauseInARowsWaitThenResume()
{
    QFETCH(QString, code);
    QFETCH(bool, precise);
    QFETCH(QStringList, frames);
    QFETCH(int, polls);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    item(*f, "mnuPreciseReplay")->setChecked(precise);
    f->form->program().clear();
    f->form->program().append(code, QStringLiteral("1000"));
    // The row's highlight: a row taught with the elbow's 上 lights the shoulder's on replay.
    QWidget *lit = f->arm(code == QLatin1String("waitT") ? ArmButton::cmdWait : ArmButton::Shoulder_up);
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3)
            queueShortcut(item(*f, "mnuPause"));
    };
    QStringList framesWhilePaused;
    QString logWhilePaused, itemWhilePaused, runButtonWhilePaused;
    QColor litWhilePaused;
    bool nextRowOffWhilePaused = false;
    size_t pollsWhilePaused = 0;
    OnHold hold(*f, {[&] {
        f->board->waitForFrames(code == QLatin1String("waitT") ? 10 : 11, 1000);
        QTest::qWait(100); // nothing more goes out while the run is paused
        framesWhilePaused = f->board->frames();
        logWhilePaused = f->log().last();
        itemWhilePaused = item(*f, "mnuPause")->text();
        runButtonWhilePaused = f->button("cmd")->text();
        litWhilePaused = shownFaceColour(lit);
        nextRowOffWhilePaused = !item(*f, "mnuNextRow")->isEnabled();
        pollsWhilePaused = f->clock.sleeps.size();
        queueShortcut(item(*f, "mnuPause")); // 再開
    }});
    f->run();

    QCOMPARE(hold.holds(), 1);
    QCOMPARE(pollsWhilePaused, size_t(3));
    QCOMPARE(framesWhilePaused, frames.mid(0, code == QLatin1String("waitT") ? 10 : 11));
    QCOMPARE(logWhilePaused, u("1 行目で中断しました。再開 (F6) で続きを再生します。キャンセルで終わります"));
    QCOMPARE(itemWhilePaused, u("再開(&P)"));
    QCOMPARE(runButtonWhilePaused, u("キャンセル(&C)"));
    QVERIFY(nextRowOffWhilePaused);
    QCOMPARE(litWhilePaused, QColor(0xFF, 0xFF, 0xFF)); // the paused row stays lit
    QCOMPARE(int(f->clock.sleeps.size()), polls);
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
    QVERIFY(f->log().contains(u("再開します: 1 行目の残りの時間を再生します")));
    QVERIFY(!f->log().contains(u("キャンセルしました")));
    QCOMPARE(f->form->engine().state(), ArmState::Idle);
    QCOMPARE(item(*f, "mnuPause")->text(), u("中断(&P)"));
    QVERIFY(!item(*f, "mnuPause")->isEnabled());
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QCOMPARE(shownFaceColour(lit), systemButtonFace());
}

void Pause::pauseInAStopAll_data()
{
    QTest::addColumn<bool>("twoRows");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("holds");
    QTest::addColumn<int>("polls");
    // Taken in the round between the two rows, before row 2's start code: the run holds there,
    // every joint stopped once more, and row 2 plays whole after 再開 (200 ms: 5 polls, 300 ms: 7).
    QTest::newRow("row 1's stop-all: the run holds before row 2")
        << true << QStringList{"RCFCC"} + kStopAll + kStopAll + QStringList{"RCFOC"} + kStopAll << 1 << 5 + 7;
    // After the last row nothing is left to pause: the run ends as it would have.
    QTest::newRow("the last row's stop-all: nothing to pause") << false << QStringList{"RCFCC"} + kStopAll << 0 << 5;
}

void Pause::pauseInAStopAll()
{
    QFETCH(bool, twoRows);
    QFETCH(QStringList, codes);
    QFETCH(int, holds);
    QFETCH(int, polls);
    // The answering line lets the test give F6 between two stop codes of row 1's stop-all.
    auto f = Form1Fixture::withAnsweringLine();
    if (twoRows)
        load(*f, {{"RCFCC", "200"}, {"RCFOC", "300"}});
    else
        load(*f, {{"RCFCC", "200"}});
    bool given = false;
    f->whenWritten = [&](const QString &code) {
        if (code == QLatin1String("RCAU0") && !std::exchange(given, true))
            queueShortcut(item(*f, "mnuPause"));
    };
    QString logWhilePaused;
    OnHold hold(*f, {[&] {
        logWhilePaused = f->log().last();
        queueShortcut(item(*f, "mnuPause"));
    }});
    f->run();
    for (int i = 0; i < 5; ++i) { // anything still queued runs now
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    QVERIFY(given);
    QCOMPARE(hold.holds(), holds);
    QCOMPARE(f->writtenCodes(), codes);
    QCOMPARE(int(f->clock.sleeps.size()), polls);
    if (holds > 0)
        QCOMPARE(logWhilePaused, u("2 行目で中断しました。再開 (F6) で続きを再生します。キャンセルで終わります"));
    QCOMPARE(f->form->engine().state(), ArmState::Idle);
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
}

// On the real clock at the real line's rate, in the precise replay: the row's stretches before
// and after the pause add up to its taught time on the board, within one frame (a stop code and
// its answer, 10.4 ms at 9600 baud), as a row played without a pause does.
void Pause::timeDrivenAcrossAPauseIsTheRowsTime()
{
    static SystemClock realTime;
    auto f = Form1Fixture::withBoard({QStringLiteral("--line-rate"), QStringLiteral("9600")}, {1500, 50, 100},
                                     [](Form1Fixture &g) { g.clockOverride = &realTime; });
    QVERIFY(f);
    item(*f, "mnuPreciseReplay")->setChecked(true);
    load(*f, {{"RCNLC", "1000"}});
    QObject context;
    QTimer::singleShot(400, &context, [&] { queueShortcut(item(*f, "mnuPause")); });
    OnHold hold(*f, {[&] { QTimer::singleShot(300, &context, [&] { queueShortcut(item(*f, "mnuPause")); }); }});
    f->run();
    QCOMPARE(hold.holds(), 1);
    QVERIFY(f->board->waitForFrames(1 + 10 + 1 + 10));
    const QList<double> ran = ranOnBoard(settledTrace(*f), QStringLiteral("RCNLC"));
    QCOMPARE(ran.size(), 2);
    QVERIFY2(ran[0] > 300 && ran[1] > 300, qPrintable(QStringLiteral("%1 + %2 ms").arg(ran[0]).arg(ran[1])));
    QVERIFY2(qAbs(ran[0] + ran[1] - 1000.0) <= 10.4,
             qPrintable(QStringLiteral("%1 + %2 ms on the board for a 1000 ms row").arg(ran[0]).arg(ran[1])));
}

void Pause::jogAndRecordingRefusedWhileHeld_data()
{
    QTest::addColumn<bool>("oneRowAtATime"); // held waiting for 次の行, else paused
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("paused") << false
                            << QStringList{"RCFCC"} + kStopAll + QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"}
                                   + kStopAll;
    QTest::newRow("waiting for 次の行")
        << true << QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll;
}

void Pause::jogAndRecordingRefusedWhileHeld()
{
    // A jog clicked during row 1's wait (kept for later by the run's gate), a jog held and let go
    // while the run is held, and 記録開始: none reaches the board or the program, each says why.
    QFETCH(bool, oneRowAtATime);
    QFETCH(QStringList, frames);
    auto f = Form1Fixture::withBoard({}, {1500, 50, 100},
                                     [](Form1Fixture &g) { writeFile(g.autoRunPath(), "RCFCC500\r\nRCFOC200\r\n"); });
    QVERIFY(f);
    item(*f, "mnuStepping")->setChecked(oneRowAtATime);
    // A change no save wrote: 記録開始 would cancel the run and ask before dropping it, were it
    // not refused first.
    f->form->program().Steps[1].duration = QStringLiteral("250");
    const QList<Step> taught = f->steps();
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 2)
            queueClick(f->arm(ArmButton::Elbow_down));
        if (f->clock.sleeps.size() == 3 && !oneRowAtATime)
            queueShortcut(item(*f, "mnuPause"));
    };
    int framesBefore = -1, framesAfter = -1;
    OnHold hold(*f, {[&] {
        QWidget *jog = f->arm(ArmButton::Elbow_up);
        f->board->waitForFrames(11, 1000);
        framesBefore = f->board->frames().size();
        QTest::mousePress(jog, Qt::LeftButton, {}, jog->rect().center());
        f->clock.advance(300);
        QTest::mouseRelease(jog, Qt::LeftButton, {}, jog->rect().center());
        f->button("cmdSave_Start")->click();
        QTest::qWait(150); // anything sent would have reached the board
        framesAfter = f->board->frames().size();
        queueShortcut(item(*f, oneRowAtATime ? "mnuNextRow" : "mnuPause"));
    }});
    f->run();
    QCOMPARE(hold.holds(), 1);
    QCOMPARE(framesBefore, 11);
    QCOMPARE(framesAfter, 11);
    const QString jogRefused = u("再生の途中で止まっているため、関節は動かせません。動かすと、プログラムの続きが教えた位置からずれます");
    QCOMPARE(f->log().count(jogRefused), 2);
    QCOMPARE(f->log().count(u("再生の途中で止まっているため、記録を始められません。キャンセルで再生を終えてから記録してください")), 1);
    QVERIFY(f->prompts.shown.empty()); // refused before any question
    QCOMPARE(f->form->recordingStarted(), qint16(0));
    QCOMPARE(f->steps(), taught);
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
}

void Pause::oneRowAtATime_data()
{
    QTest::addColumn<bool>("cancelAtTheSecond");
    QTest::addColumn<QStringList>("frames");
    // The pause row in the middle sends nothing; the cancel's stop-all is the last thing sent.
    QTest::newRow("cancelled at the second wait") << true << QStringList{"RCFCC"} + kStopAll + kStopAll;
    QTest::newRow("played to the end") << false << QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"} + kStopAll;
}

void Pause::oneRowAtATime()
{
    QFETCH(bool, cancelAtTheSecond);
    QFETCH(QStringList, frames);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "100"}, {"waitT", "100"}, {"RCFOC", "100"}});
    item(*f, "mnuStepping")->trigger();
    ProgramEditor *editor = openEditor(*f);
    QVERIFY(editor);
    auto *nextButton = editor->findChild<QPushButton *>(QStringLiteral("nextRowButton"));
    QList<int> selected, pollsAtHold, framesAtHold;
    QStringList logAtHold;
    QList<bool> nextOnAtHold;
    const auto look = [&] {
        selected.append(selectedRow(editor));
        pollsAtHold.append(int(f->clock.sleeps.size()));
        f->board->waitForFrames(11, 1000);
        QTest::qWait(50);
        framesAtHold.append(f->board->frames().size());
        logAtHold.append(f->log().last());
        nextOnAtHold.append(item(*f, "mnuNextRow")->isEnabled() && nextButton->isEnabled());
    };
    OnHold hold(*f, {[&] {
                         look();
                         QTest::mouseClick(nextButton, Qt::LeftButton); // the editor's 次の行
                     },
                     [&] {
                         look();
                         if (cancelAtTheSecond)
                             queueClick(f->button("cmd"));
                         else
                             queueShortcut(item(*f, "mnuNextRow"));
                     }});
    f->run();
    QCOMPARE(hold.holds(), 2); // none after the last row
    QCOMPARE(selected, (QList<int>{1, 2}));
    // Each wait comes after its row's time and stop-all: 100 ms is 3 polls.
    QCOMPARE(pollsAtHold, (QList<int>{3, 6}));
    QCOMPARE(framesAtHold, (QList<int>{11, 11}));
    QCOMPARE(logAtHold, (QStringList{u("次は 2 行目です。次の行 (F10) で再生します"), u("次は 3 行目です。次の行 (F10) で再生します")}));
    QCOMPARE(nextOnAtHold, (QList<bool>{true, true}));
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->log().last() == u("キャンセルしました"), cancelAtTheSecond);
    QCOMPARE(f->form->engine().state(), ArmState::Idle);
    QVERIFY(!item(*f, "mnuNextRow")->isEnabled());
    QVERIFY(!nextButton->isEnabled());
}

void Pause::realKeysInEitherWindow_data()
{
    QTest::addColumn<bool>("inEditor");
    QTest::newRow("main window") << false;
    QTest::newRow("editor") << true;
}

void Pause::realKeysInEitherWindow()
{
    // F6 at row 1's event point pauses, F6 goes on, F10 plays row 2: keys as the operator types
    // them in the active window, through its shortcuts. F10 while paused and F6 while the next
    // row waits do nothing but say why.
    QFETCH(bool, inEditor);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "300"}, {"RCFOC", "300"}});
    item(*f, "mnuStepping")->setChecked(true);
    QWidget *window = f->form.get();
    QVERIFY(showActive(window));
    if (inEditor) {
        window = openEditor(*f);
        QVERIFY(window);
        QVERIFY(showActive(window));
    }
    EventPoints points;
    points.at(1, [&] {
        points.stop();
        QTest::keyClick(window, Qt::Key_F6);
    });
    QList<ArmState> states;
    // First the key that does nothing in the hold: the log says why, and the run stays held.
    QStringList saidForWrongKey;
    const auto wrongKeyThenRight = [&](Qt::Key wrong, Qt::Key right) {
        states.append(f->form->engine().state());
        // Typed where the window's focus is: no widget there takes the key, and it ends at the window.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, wrong);
        saidForWrongKey.append(f->log().last());
        states.append(f->form->engine().state());
        QTest::keyClick(window, right);
    };
    OnHold hold(*f, {[&] { wrongKeyThenRight(Qt::Key_F10, Qt::Key_F6); },
                     [&] { wrongKeyThenRight(Qt::Key_F6, Qt::Key_F10); }});
    points.start();
    f->run();
    QCOMPARE(states, (QList<ArmState>{ArmState::Paused, ArmState::Paused, ArmState::AwaitingNextRow,
                                      ArmState::AwaitingNextRow}));
    QCOMPARE(saidForWrongKey,
             (QStringList{u("中断中のため、次の行 (F10) は使えません。再開 (F6) で続きを再生します"),
                          u("次の行を待っていて関節は止まっているため、中断 (F6) は使えません。次の行 (F10) で再生します")}));
    const QStringList frames = QStringList{"RCFCC"} + kStopAll + QStringList{"RCFCC"} + kStopAll + QStringList{"RCFOC"}
                               + kStopAll;
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
    // Paused at the event point, the row had driven nothing: it plays whole after 再開 (7 polls).
    QCOMPARE(int(f->clock.sleeps.size()), 7 + 7);
}

enum class Way { RunButton, RunButtonSpace, Escape, AltC, EditorStop, ExitNo, ExitYes, TitleBarClose, TerminationSignal };

void Pause::everyWayOutOfAHeldRunStopsEveryJoint_data()
{
    QTest::addColumn<bool>("oneRowAtATime"); // held waiting for 次の行, else paused
    QTest::addColumn<Way>("way");
    for (const bool oneRow : {false, true}) {
        const char *held = oneRow ? "waiting for 次の行" : "paused";
        const auto row = [&](const char *way) -> QTestData & { return QTest::addRow("%s: %s", held, way); };
        row("the run button") << oneRow << Way::RunButton;
        // Space on the focused button clicks it past the gate, which lets input in while held.
        row("Space on the run button") << oneRow << Way::RunButtonSpace;
        row("Esc") << oneRow << Way::Escape;
        row("Alt+C") << oneRow << Way::AltC;
        row("the editor's stop") << oneRow << Way::EditorStop;
        row("終了, いいえ") << oneRow << Way::ExitNo;
        row("終了, はい") << oneRow << Way::ExitYes;
        row("the title-bar close") << oneRow << Way::TitleBarClose;
        row("SIGTERM") << oneRow << Way::TerminationSignal;
    }
}

void Pause::everyWayOutOfAHeldRunStopsEveryJoint()
{
    QFETCH(bool, oneRowAtATime);
    QFETCH(Way, way);
    // From the auto-run file: nothing unsaved, so the close asks nothing.
    auto f = Form1Fixture::withBoard({}, {1500, 50, 100}, [oneRowAtATime](Form1Fixture &g) {
        writeFile(g.autoRunPath(), oneRowAtATime ? "RCFCC200\r\nRCFOC200\r\n" : "RCFCC5000\r\nRCFOC5000\r\n");
    });
    QVERIFY(f);
    item(*f, "mnuStepping")->setChecked(oneRowAtATime);
    ProgramEditor *editor = way == Way::EditorStop ? openEditor(*f) : nullptr;
    QVERIFY(showActive(editor ? static_cast<QWidget *>(editor) : f->form.get()));
    TerminationSignals termination;
    QVERIFY(termination.watching());
    QObject::connect(&termination, &TerminationSignals::received, f->form.get(), [&] { f->form->endOnSignal(); });
    f->prompts.yesNoAnswers = {way == Way::ExitYes};
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3 && !oneRowAtATime)
            queueShortcut(item(*f, "mnuPause"));
    };
    QStringList framesAtHold;
    OnHold hold(*f, {[&] {
        f->board->waitForFrames(11, 1000);
        framesAtHold = f->board->frames();
        switch (way) {
        case Way::RunButton:
            queueClick(f->button("cmd"));
            break;
        case Way::RunButtonSpace:
            f->button("cmd")->setFocus();
            QTest::keyClick(f->button("cmd"), Qt::Key_Space);
            break;
        case Way::Escape:
            QTest::keyClick(f->form.get(), Qt::Key_Escape);
            break;
        case Way::AltC:
            QTest::keyClick(f->form.get(), Qt::Key_C, Qt::AltModifier);
            break;
        case Way::EditorStop:
            QTest::mouseClick(editor->stopButton(), Qt::LeftButton);
            break;
        case Way::ExitNo:
        case Way::ExitYes:
            f->button("End")->click();
            break;
        case Way::TitleBarClose:
            f->form->close();
            break;
        case Way::TerminationSignal:
            ::kill(::getpid(), SIGTERM);
            break;
        }
    }});
    f->run();
    QCOMPARE(hold.holds(), 1);
    QCOMPARE(framesAtHold, QStringList{"RCFCC"} + kStopAll);
    const QStringList trace = settledTrace(*f);
    QCOMPARE(stillRunning(trace), QStringList());
    // Nothing started after the hold: the way out sends stop codes, if anything.
    QVERIFY(allStopCodes(f->board->frames().mid(11)));
    QVERIFY(!f->board->frames().contains(QStringLiteral("RCFOC")));
    const bool programEnds = way == Way::ExitYes || way == Way::TitleBarClose || way == Way::TerminationSignal;
    QCOMPARE(f->form->isLinkOpen(), !programEnds);
    QCOMPARE(f->endCalls, (way == Way::ExitYes || way == Way::TerminationSignal) ? 1 : 0);
    if (!programEnds) {
        QCOMPARE(f->log().last(), u("キャンセルしました"));
        QCOMPARE(f->form->engine().state(), ArmState::Idle);
        QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    }
}

void Pause::playerEndsAHeldRunOnATerminationSignal()
{
    // The window-less player offers no 次の行: an engine that holds its run all the same waits
    // until a termination signal, which ends the run with every joint stopped.
    FakeClock clock;
    ScriptedPrompts prompts;
    ScriptedLine line;
    line.afterWrite = [&line](const QByteArray &) { line.feed(QByteArrayLiteral("OK\r\n")); };
    ArmEngine engine({&line, &clock, &prompts, LinkTimings{1500, 50, 100}, QString()});
    Player player(engine);
    TerminationSignals termination;
    QVERIFY(termination.watching());
    QObject::connect(&termination, &TerminationSignals::received, &player, &Player::stopOnSignal);
    QVERIFY(engine.link().open(QStringLiteral("scripted")));
    engine.setStepping(true);
    int holds = 0;
    QObject::connect(&engine, &ArmEngine::stateChanged, &engine, [&](ArmState state) {
        if (state == ArmState::AwaitingNextRow && holds++ == 0)
            QTimer::singleShot(0, &engine, [] { ::kill(::getpid(), SIGTERM); });
    });
    StepProgram program;
    program.append(QStringLiteral("RCFCC"), QStringLiteral("100"));
    program.append(QStringLiteral("RCFOC"), QStringLiteral("100"));
    PlayRequest request;
    request.file = QStringLiteral("program.txt");
    const int status = player.play(request, program);
    QCOMPARE(holds, 1);
    QCOMPARE(status, 128 + SIGTERM);
    QStringList codes;
    for (const QByteArray &frame : line.written)
        codes.append(QString::fromLatin1(frame.chopped(1)));
    QCOMPARE(codes, QStringList{"RCFCC"} + kStopAll + kStopAll);
    QVERIFY(!engine.link().anyJointMayMove());
}

QTEST_MAIN(Pause)
#include "tst_pause.moc"
