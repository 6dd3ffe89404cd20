// Replaying the step program: bytes on the line, the listing, the timing rule, cancelling,
// and everything that may act at a row's event point.
#include "stop_all_codes.h"
#include "event_points.h"
#include "form1_fixture.h"
#include "step_file_bytes.h"
#include "termination_signals.h"
#include "duration_text.h"
#include "texts.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <csignal>
#include <unistd.h>

using namespace kt540;
using namespace kt540::test;

namespace {


void load(Form1Fixture &f, std::initializer_list<std::pair<const char *, const char *>> rows)
{
    f.form->program().clear();
    for (const auto &[code, duration] : rows)
        f.form->program().append(QString::fromUtf8(code), QString::fromUtf8(duration));
}

QStringList framesThen(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList &p : parts)
        all += p;
    return all;
}

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Left-button events queued for the widget, as the window system queues what the operator does
// while the program is busy.
void queueMouse(QWidget *widget, std::initializer_list<QEvent::Type> types)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (const QEvent::Type type : types) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton, held,
                                                            Qt::NoModifier));
    }
}

void queueClick(QWidget *widget)
{
    queueMouse(widget, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}

enum class Gesture { Click, DoubleClick, AccessKey, Escape };

// The operator's cancel, made while the program is busy waiting out a row.
void giveCancel(Form1Fixture &f, Gesture gesture)
{
    switch (gesture) {
    case Gesture::Click:
        queueClick(f.button("cmd"));
        break;
    case Gesture::DoubleClick:
        // The window system turns the second press into a double click.
        queueMouse(f.button("cmd"), {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
        break;
    case Gesture::AccessKey:
        QTest::keyClick(f.form.get(), Qt::Key_C, Qt::AltModifier);
        break;
    case Gesture::Escape:
        QTest::keyClick(f.form.get(), Qt::Key_Escape);
        break;
    }
}

bool showActive(Form1Fixture &f)
{
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    return QTest::qWaitForWindowActive(f.form.get());
}

} // namespace

class Playback : public QObject {
    Q_OBJECT
private slots:
    void runListsThenPlaysEveryRow();
    void theRunGoesOnFromTheEventLoop();
    void waitEndsAtFirstPollPastTheDuration_data();
    void waitEndsAtFirstPollPastTheDuration();
    void pauseOnlyProgramSendsNothing();
    void rowsOutsideThePlaybackTableAreSkipped();
    void highlightIsWhileTheRowPlays();
    void eachRowTakesTheFocusToTheLog();
    void cancelAtMotionRow();
    void cancelAtPauseRow();
    void cancelledRowAwaitsNoAnswer();
    void afterACancelEachCodeWaitsForItsOwnAnswer();
    void clickAfterCancelStartsARunThatEndsAtOnce();
    void repeatPassesDoNotRelist();
    void jogDuringRunIsPlayedInNextPass_data();
    void jogDuringRunIsPlayedInNextPass();
    void jogHeldAcrossRowsIsTimedFromItsOwnPress();
    void editsDuringARunTakeEffectAtTheirReads();
    void clearAndRecordingActDuringARun();
    void cancelGestureStopsAtTheNextPoll_data();
    void cancelGestureStopsAtTheNextPoll();
    void jogDuringAWaitIsKeptForTheEventPoint();
    void inputAtTheRunsEnd_data();
    void inputAtTheRunsEnd();
    void cancelUnansweredByTheBoardIsStoppedAgain();
    void rowsWithImpossibleTimesAreSetAside_data();
    void rowsWithImpossibleTimesAreSetAside();
    void terminationSignalDuringRunStopsEveryJoint_data();
    void terminationSignalDuringRunStopsEveryJoint();
    void repeatingRunThatPlaysNothingEnds_data();
    void repeatingRunThatPlaysNothingEnds();
    void silentBoardEndsTheRunAsACancel();
    void exitDuringRunCancelsBeforeAsking_data();
    void exitDuringRunCancelsBeforeAsking();
    void exitDuringRunStopsThenSavesThenCloses_data();
    void exitDuringRunStopsThenSavesThenCloses();
    void titleBarCloseDuringRunStopsEveryJoint_data();
    void titleBarCloseDuringRunStopsEveryJoint();
};

void Playback::runListsThenPlaysEveryRow()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "300"}, {"waitT", "800"}, {"RCAUC", "1500"}});
    QCOMPARE(f->button("cmd")->text(), u("実　　　行(&G)"));
    EventPoints points;
    QString captionDuringRun;
    bool automaticDuringRun = false;
    bool fileItemsDuringRun = true;
    points.at(1, [&] {
        captionDuringRun = f->button("cmd")->text();
        automaticDuringRun = f->automatic();
        fileItemsDuringRun = f->child<QAction>("mnuFileOpen")->isEnabled() || f->child<QAction>("mnuFileSave")->isEnabled();
    });
    points.start();
    f->run();
    points.stop();

    QCOMPARE(points.count(), 3);
    QCOMPARE(captionDuringRun, u("キャンセル(&C)"));
    QVERIFY(automaticDuringRun);
    // Their dialogs would stand open while the row's joint runs.
    QVERIFY(!fileItemsDuringRun);
    QVERIFY(f->child<QAction>("mnuFileOpen")->isEnabled());
    QVERIFY(f->child<QAction>("mnuFileSave")->isEnabled());
    QCOMPARE(f->log(), (QStringList{u("指を閉じる"), u("0.3秒"), u("一時停止"), u("0.8秒"), u("肩を上げる"), u("1.5秒")}));
    QVERIFY(f->board->waitForFrames(22));
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll, {"RCAUC"}, kStopAll}));
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
    QCOMPARE(f->form->runClickCount(), qint16(0));
    QCOMPARE(f->form->cancelRequested(), qint16(0));
    QCOMPARE(f->form->startTick(), 0.0);
    QCOMPARE(f->child<QWidget>("List1")->x(), 0); // 1 twip: the left edge, and it stays there
    QCOMPARE(f->child<QWidget>("List1")->y(), 32);
    // Every wait sleeps 50 ms at a time: 300 ms takes 7 polls, 800 ms 17, 1500 ms 31.
    QCOMPARE(f->clock.sleeps.size(), size_t(7 + 17 + 31));
    QVERIFY(std::all_of(f->clock.sleeps.begin(), f->clock.sleeps.end(), [](int ms) { return ms == 50; }));
}

// The run button's click returns with the first row's start code out and its wait still to come;
// the run goes on from the event loop. Whatever the operator does at an event point runs with no
// handler of the window and no step of the run beneath it.
void Playback::theRunGoesOnFromTheEventLoop()
{
    auto f = Form1Fixture::withAnsweringLine();
    load(*f, {{"RCFCC", "300"}, {"waitT", "100"}, {"RCAUC", "200"}});
    QList<bool> beneath;
    EventPoints points;
    for (int point = 1; point <= 3; ++point)
        points.at(point, [&] { beneath.append(f->form->handlerOnStack()); });
    points.start();
    f->button("cmd")->click();
    QCOMPARE(f->writtenCodes(), QStringList{"RCFCC"});
    QCOMPARE(f->form->engine().state(), ArmState::Playing);
    QCOMPARE(f->button("cmd")->text(), u("キャンセル(&C)"));
    QVERIFY(f->clock.sleeps.empty()); // its wait has not begun
    f->playOut();
    points.stop();
    QCOMPARE(beneath, (QList<bool>{false, false, false}));
    QCOMPARE(f->writtenCodes(), framesThen({{"RCFCC"}, kStopAll, {"RCAUC"}, kStopAll}));
    QCOMPARE(f->form->engine().state(), ArmState::Idle);
}

void Playback::waitEndsAtFirstPollPastTheDuration_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<int>("polls");
    QTest::addColumn<QString>("listed");
    QTest::newRow("1500") << "1500" << 31 << "1.5秒";
    QTest::newRow("0") << "0" << 1 << "0.0秒";
    QTest::newRow("49") << "49" << 1 << "0.0秒";
    QTest::newRow("50") << "50" << 2 << "0.1秒";
    QTest::newRow("just under 50 lists 0.0") << "49.9996" << 1 << "0.0秒";
    QTest::newRow("just under 150 lists 0.1") << "149.99997" << 3 << "0.1秒";
    QTest::newRow("blanks are ignored") << " 1 500" << 31 << "1.5秒";
    QTest::newRow("not a number") << "abc" << 1 << "0.0秒";
    QTest::newRow("empty") << "" << 1 << "0.0秒";
    QTest::newRow("leading number only") << "120ms" << 3 << "0.1秒";
    QTest::newRow("decimal point") << "99.5" << 2 << "0.1秒";
    // A negative time is set aside (rowsWithImpossibleTimesAreSetAside); zero with a sign is zero.
    QTest::newRow("negative zero") << "-0" << 1 << "0.0秒";
    QTest::newRow("1450 lists as 1.5") << "1450" << 30 << "1.5秒";
}

void Playback::waitEndsAtFirstPollPastTheDuration()
{
    QFETCH(QString, duration);
    QFETCH(int, polls);
    QFETCH(QString, listed);
    auto f = Form1Fixture::withMissingDevice(); // a pause row needs no board
    f->form->program().append(QStringLiteral("waitT"), duration);
    f->run();
    QCOMPARE(int(f->clock.sleeps.size()), polls);
    QCOMPARE(f->log(), (QStringList{u("一時停止"), listed}));
}

void Playback::pauseOnlyProgramSendsNothing()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "200"}, {"waitT", "100"}});
    f->run();
    QTest::qWait(150);
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->log(), (QStringList{u("一時停止"), u("0.2秒"), u("一時停止"), u("0.1秒")}));
}

void Playback::rowsOutsideThePlaybackTableAreSkipped()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFC0", "500"}, {"rcfcc", "500"}, {"", ""}, {"RCFCC ", "500"}});
    EventPoints points;
    points.start();
    f->run();
    points.stop();
    QCOMPARE(points.count(), 0);
    QVERIFY(f->log().isEmpty());
    QVERIFY(f->clock.sleeps.empty());
    QTest::qWait(150);
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->child<QWidget>("List1")->x(), 0);
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
}

// Each played row puts the focus on the log, even where the operator moved it away meanwhile.
void Playback::eachRowTakesTheFocusToTheLog()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "100"}, {"waitT", "100"}});
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    QCOMPARE(QApplication::focusWidget(), f->button("End"));
    QStringList focusAtRow;
    EventPoints points;
    points.at(1, [&] {
        focusAtRow.append(QApplication::focusWidget()->objectName());
        f->child<QWidget>("chkLoop")->setFocus();
    });
    points.at(2, [&] { focusAtRow.append(QApplication::focusWidget()->objectName()); });
    points.start();
    f->run();
    points.stop();
    QCOMPARE(focusAtRow, (QStringList{"List1", "List1"}));
}

void Playback::highlightIsWhileTheRowPlays()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    // A step taught with Elbow_up replays lighting Shoulder_up.
    load(*f, {{"RCAUC", "100"}, {"waitT", "100"}});
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor face = systemButtonFace();
    // Plain to the eye: the grey face is well apart from white.
    QVERIFY(qGray(white.rgb()) - qGray(face.rgb()) >= 12);
    QCOMPARE(shownFaceColour(f->arm(ArmButton::Shoulder_up)), face);
    QCOMPARE(shownFaceColour(f->arm(ArmButton::cmdWait)), face);

    QVERIFY(!darkFrameShown(f->arm(ArmButton::Shoulder_up)));
    QVERIFY(!darkFrameShown(f->arm(ArmButton::cmdWait)));

    QList<QPair<QColor, QColor>> seen; // painted faces of (Shoulder_up, cmdWait) at each poll
    QList<QPair<bool, bool>> framed;   // and whether each is framed dark
    f->clock.onSleep = [&](int) {
        seen.append({shownFaceColour(f->arm(ArmButton::Shoulder_up)), shownFaceColour(f->arm(ArmButton::cmdWait))});
        framed.append({darkFrameShown(f->arm(ArmButton::Shoulder_up)), darkFrameShown(f->arm(ArmButton::cmdWait))});
        QCOMPARE(shownFaceColour(f->arm(ArmButton::Elbow_up)), face);
        QVERIFY(!darkFrameShown(f->arm(ArmButton::Elbow_up)));
    };
    f->run();
    QCOMPARE(seen.size(), 3 + 3);
    // The lit button keeps its white face and is framed dark, which a person sees at a glance.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(seen[i], qMakePair(white, face));
        QCOMPARE(framed[i], qMakePair(true, false));
    }
    for (int i = 3; i < 6; ++i) {
        QCOMPARE(seen[i], qMakePair(face, white));
        QCOMPARE(framed[i], qMakePair(false, true));
    }
    QCOMPARE(shownFaceColour(f->arm(ArmButton::Shoulder_up)), face);
    QCOMPARE(shownFaceColour(f->arm(ArmButton::cmdWait)), face);
    QVERIFY(!darkFrameShown(f->arm(ArmButton::Shoulder_up)));
    QVERIFY(!darkFrameShown(f->arm(ArmButton::cmdWait)));
}

void Playback::cancelAtMotionRow()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "1000"}, {"RCFOC", "1000"}});
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    EventPoints points;
    points.at(1, [&] {
        f->button("cmd")->click();
        QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
        QCOMPARE(f->form->cancelRequested(), qint16(1));
        QCOMPARE(f->form->runClickCount(), qint16(0));
        QVERIFY(f->automatic());
        QVERIFY(f->board->waitForFrames(11));
    });
    points.start();
    f->run();
    points.stop();
    // The start code and the cancel's ten stops; the rest of the row is not waited, and with
    // every joint confirmed stopped nothing more goes out. No RCFOC.
    QVERIFY(f->board->waitForFrames(11));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll}));
    QVERIFY(f->clock.sleeps.empty());
    QCOMPARE(f->log().last(), u("キャンセルしました"));
    QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
    QCOMPARE(f->form->cancelRequested(), qint16(0));
}

// After a cancel the row's own answer is not awaited. The board leaves the start code unanswered
// and answers every stop: each stop's wait finds its answer, and a wait for the start code's
// would find none and end in the "no answer" box.
void Playback::cancelledRowAwaitsNoAnswer()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("1"),
                                      QStringLiteral("--silent-until"), QStringLiteral("2")},
                                     {400, 30, 50});
    QVERIFY(f);
    load(*f, {{"RCFCC", "300"}});
    EventPoints points;
    points.at(1, [&] { f->button("cmd")->click(); });
    points.start();
    f->run();
    points.stop();
    // The cancel's stop-all is the row's last: every joint is confirmed stopped.
    QVERIFY(f->board->waitForFrames(11));
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    QVERIFY(!f->log().contains(text::t(text::NoAnswerLog).arg(f->board->device())));
    QCOMPARE(f->log().last(), u("キャンセルしました"));
}

// The board answers every code 150 ms late. A cancelled row's start code was answered during
// its wait, before the cancel's stop codes went out: that answer is not theirs. Taken for the
// first one's, it left every later wait one answer early, and a jog pressed after the run went
// on at once, before the board had answered its start code; each cancel added one more.
void Playback::afterACancelEachCodeWaitsForItsOwnAnswer()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--delay"), QStringLiteral("150")});
    QVERIFY(f);
    load(*f, {{"RCFCC", "500"}});
    for (int cancel = 0; cancel < 2; ++cancel) {
        const int sleepsBefore = int(f->clock.sleeps.size());
        f->clock.onSleep = [&](int) {
            if (int(f->clock.sleeps.size()) != sleepsBefore + 3)
                return;
            QThread::msleep(300); // the row's time passes: its start code's answer comes in
            queueClick(f->button("cmd"));
        };
        f->run();
        QCOMPARE(f->log().last(), u("キャンセルしました"));
    }
    f->clock.onSleep = nullptr;
    QTest::qWait(400); // every answer the board owes has come in
    QElapsedTimer pressed;
    pressed.start();
    QTest::mousePress(f->arm(ArmButton::Elbow_up), Qt::LeftButton);
    const qint64 pressTookMs = pressed.elapsed();
    QTest::mouseRelease(f->arm(ArmButton::Elbow_up), Qt::LeftButton);
    QVERIFY2(pressTookMs >= 100, qPrintable(QString::number(pressTookMs)));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    QVERIFY(f->board->waitForFrames(24));
    QCOMPARE(f->board->frames().mid(22), (QStringList{"RCAUC", "RCAU0"}));
}

void Playback::cancelAtPauseRow()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "500"}, {"RCFCC", "500"}});
    EventPoints points;
    points.at(1, [&] { f->button("cmd")->click(); });
    points.start();
    f->run();
    points.stop();
    QVERIFY(f->board->waitForFrames(10));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), kStopAll); // no second stop-all after a pause row
    QVERIFY(f->clock.sleeps.empty());
    QCOMPARE(shownFaceColour(f->arm(ArmButton::cmdWait)), systemButtonFace());
}

void Playback::clickAfterCancelStartsARunThatEndsAtOnce()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "100"}, {"RCFCC", "100"}});
    EventPoints points;
    points.at(1, [&] {
        f->button("cmd")->click(); // cancels
        f->button("cmd")->click(); // a first click again: a run that ends at once
    });
    points.start();
    f->run();
    points.stop();
    // The second run relisted the log and cleared the cancel, so the first run went on.
    QCOMPARE(f->log(), (QStringList{u("一時停止"), u("0.1秒"), u("指を閉じる"), u("0.1秒")}));
    QVERIFY(f->board->waitForFrames(21));
    QCOMPARE(f->board->frames(), framesThen({kStopAll, {"RCFCC"}, kStopAll}));
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QCOMPARE(f->form->runClickCount(), qint16(0));
    QCOMPARE(f->form->cancelRequested(), qint16(0));
}

void Playback::repeatPassesDoNotRelist()
{
    auto f = Form1Fixture::withMissingDevice();
    load(*f, {{"waitT", "100"}});
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    EventPoints points;
    points.at(4, [&] { f->button("cmd")->click(); });
    points.start();
    f->run();
    points.stop();
    QCOMPARE(points.count(), 4);
    QCOMPARE(f->log(), (QStringList{u("一時停止"), u("0.1秒"), u("キャンセルしました")}));
    QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    // Three passes waited whole; the cancel's row is not waited at all.
    QCOMPARE(int(f->clock.sleeps.size()), 3 * 3);
}

void Playback::jogDuringRunIsPlayedInNextPass_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("eventPoints");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("repeat: the next pass plays it")
        << true << 3 << framesThen({{"RCAUC", "RCAU0", "RCAUC"}, ownStopFirst("RCAU0")}); // the cancel's, the elbow first
    // The pass read its row count when it began: the row recorded during it waits for a pass
    // that never comes.
    QTest::newRow("no repeat: the last pass does not") << false << 1 << QStringList{"RCAUC", "RCAU0"};
}

void Playback::jogDuringRunIsPlayedInNextPass()
{
    QFETCH(bool, repeat);
    QFETCH(int, eventPoints);
    QFETCH(QStringList, frames);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "100"}});
    f->child<QCheckBox>("chkLoop")->setChecked(repeat);
    EventPoints points;
    points.at(1, [&] { f->hold(ArmButton::Elbow_up, 500); }); // recorded: the run selected optAT
    points.at(3, [&] { f->button("cmd")->click(); });         // the new row's event point
    points.start();
    f->run();
    points.stop();
    QCOMPARE(points.count(), eventPoints);
    QCOMPARE(f->steps(), (QList<Step>{{"waitT", "100"}, {"RCAUC", "500"}}));
    QVERIFY(f->board->waitForFrames(frames.size()));
    QCOMPARE(f->board->frames(), frames);
}

void Playback::jogHeldAcrossRowsIsTimedFromItsOwnPress()
{
    // Pressed at one row's event point and released at the next: the motion row in between
    // reuses the timing fields and resets them, which must not change the recorded hold.
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "500"}, {"waitT", "100"}});
    QWidget *w = f->arm(ArmButton::Elbow_up);
    EventPoints points;
    points.at(1, [&] { QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center()); });
    points.at(2, [&] { QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center()); });
    points.start();
    f->run();
    points.stop();
    // Held through the first row's 11 polls of 50 ms.
    QCOMPARE(f->steps().mid(2), (QList<Step>{{"RCAUC", "600"}}));
    QVERIFY(f->log().contains(QString::fromUtf8("0.6秒")));
}

void Playback::editsDuringARunTakeEffectAtTheirReads()
{
    auto f = Form1Fixture::withMissingDevice();
    load(*f, {{"waitT", "5000"}, {"waitT", "100"}});
    EventPoints points;
    points.at(1, [&] {
        // The duration is read at every poll, so the first wait ends at its first poll;
        // the second row's code is read when the row starts, so that row is now skipped.
        f->form->program().Steps[0].duration = QStringLiteral("0");
        f->form->program().Steps[1].code = QStringLiteral("RCFC0");
    });
    points.start();
    f->run();
    points.stop();
    QCOMPARE(points.count(), 1);
    QCOMPARE(int(f->clock.sleeps.size()), 1);
}

void Playback::clearAndRecordingActDuringARun()
{
    // The program as the auto-run file gave it: nothing unsaved, so 記録開始 asks nothing.
    auto f = Form1Fixture::withMissingDevice([](Form1Fixture &g) { writeFile(g.autoRunPath(), "waitT100\r\nwaitT100\r\n"); });
    EventPoints points;
    points.at(1, [&] { f->button("cmdCls")->click(); });
    points.at(2, [&] { f->button("cmdSave_Start")->click(); });
    points.start();
    f->run();
    points.stop();
    // Clearing emptied the listing; starting a recording emptied the program under the run.
    QCOMPARE(f->log(), QStringList{u("記録開始")});
    QCOMPARE(f->form->program().StepCount, qint16(0));
    QCOMPARE(f->form->recordingStarted(), qint16(1));
    QVERIFY(!f->automatic()); // the run's end selects the manual option
}

void Playback::cancelGestureStopsAtTheNextPoll_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::newRow("click") << Gesture::Click;
    QTest::newRow("double click") << Gesture::DoubleClick;
    QTest::newRow("Alt+C") << Gesture::AccessKey;
    QTest::newRow("Esc") << Gesture::Escape;
}

void Playback::cancelGestureStopsAtTheNextPoll()
{
    // Made during the third poll of the only row's 5 s wait: the stop-all goes out at the poll
    // that sees it, the run ends as a cancelled run ends, and nothing starts afterwards (the
    // click used to be delivered after the run and start the program again).
    QFETCH(Gesture, gesture);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QVERIFY(showActive(*f));
    load(*f, {{"RCFCC", "5000"}});
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    QStringList framesAtPoll4;
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3)
            giveCancel(*f, gesture);
        if (f->clock.sleeps.size() == 4)
            framesAtPoll4 = f->board->frames();
    };
    f->run();
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QVERIFY(f->board->waitForFrames(11));
    // The button stands up again: the operator's next release over it is no click.
    QVERIFY(!f->button("cmd")->isDown());
    queueMouse(f->button("cmd"), {QEvent::MouseButtonRelease});
    for (int i = 0; i < 5; ++i) { // anything still queued, a delayed click say, runs now
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    QCOMPARE(f->board->frames(), framesThen({{"RCFCC"}, kStopAll}));
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QVERIFY(framesAtPoll4.isEmpty());
    QCOMPARE(f->log().last(), u("キャンセルしました"));
    QCOMPARE(f->log().count(u("キャンセルしました")), 1);
    QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
    QCOMPARE(f->form->runClickCount(), qint16(0));
    QCOMPARE(f->form->cancelRequested(), qint16(0));
}

void Playback::jogDuringAWaitIsKeptForTheEventPoint()
{
    // A press and release of Elbow_up made during the first pass's wait reach the button only
    // at the second pass's event point: recorded there, and played in the third pass.
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"waitT", "200"}});
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    QStringList framesDuringWait{"unread"};
    f->clock.onSleep = [&](int) {
        const size_t poll = f->clock.sleeps.size();
        if (poll == 2)
            queueClick(f->arm(ArmButton::Elbow_up));
        if (poll == 4)
            framesDuringWait = f->board->frames();
        if (poll == 16) // the third pass's new row
            queueClick(f->button("cmd"));
    };
    f->run();
    QVERIFY(framesDuringWait.isEmpty());
    QCOMPARE(f->steps(), (QList<Step>{{"waitT", "200"}, {"RCAUC", "0"}}));
    const QStringList frames = framesThen({{"RCAUC", "RCAU0", "RCAUC"}, ownStopFirst("RCAU0")});
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(int(f->clock.sleeps.size()), 5 + 5 + 5 + 1);
}

enum class Moment { LastWait, LastStopAll };

void Playback::inputAtTheRunsEnd_data()
{
    QTest::addColumn<bool>("runButton"); // clicked: the run button, else the elbow's 上
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<QStringList>("codes");
    const QStringList run = framesThen({{"RCFCC"}, kStopAll});
    // No event point comes after the last row: input kept for one reaches the window as the run ends.
    QTest::newRow("a jog in the last row's wait is played after the run")
        << false << Moment::LastWait << run + QStringList{"RCAUC", "RCAU0"};
    QTest::newRow("a jog in the last stop-all is played after the run")
        << false << Moment::LastStopAll << run + QStringList{"RCAUC", "RCAU0"};
    // The click belongs to the run that is ending: it must not replay the program.
    QTest::newRow("a click on the run button in the last stop-all starts nothing")
        << true << Moment::LastStopAll << run;
}

void Playback::inputAtTheRunsEnd()
{
    // A click made during the last row's wait, or while its stop-all goes out: the answering
    // scripted line lets the test queue it between two stop codes.
    QFETCH(bool, runButton);
    QFETCH(Moment, moment);
    QFETCH(QStringList, codes);
    auto f = Form1Fixture::withAnsweringLine();
    QWidget *clicked = runButton ? f->button("cmd") : f->arm(ArmButton::Elbow_up);
    load(*f, {{"RCFCC", "200"}});
    bool given = false;
    const auto giveOnce = [&] {
        if (!std::exchange(given, true))
            queueClick(clicked);
    };
    f->clock.onSleep = [&](int) {
        if (moment == Moment::LastWait && f->clock.sleeps.size() == 2)
            giveOnce();
    };
    f->whenWritten = [&](const QString &code) {
        if (moment == Moment::LastStopAll && code == QLatin1String("RCAU0"))
            giveOnce();
    };
    f->run();
    QVERIFY(given);
    for (int i = 0; i < 5; ++i) { // anything still queued runs now
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    QCOMPARE(f->writtenCodes(), codes);
    QCOMPARE(f->log().mid(0, 2), (QStringList{u("指を閉じる"), u("0.2秒")}));
    QCOMPARE(f->log().contains(u("肘を上げる")), !runButton);
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
}

// The operator cancels while the board does not hear, from the row's start code on: nothing
// confirms the joint stopped (nor that it never started), so the row's stop-all is sent again
// after the cancel's, and reaches a board that listens again by then.
void Playback::cancelUnansweredByTheBoardIsStoppedAgain()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("1"),
                                      QStringLiteral("--silent-until"), QStringLiteral("22")},
                                     {300, 30, 50});
    QVERIFY(f);
    load(*f, {{"RCFCC", "5000"}});
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3)
            queueClick(f->button("cmd"));
    };
    f->run();
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    // The cancel's first stop code waits out the time-out; the stop-all before the box; the
    // rest of the cancel's; then the row's own, which the board hears.
    const QStringList frames = framesThen({{"RCFCC", "RCFC0"}, kStopAll, kStopAll.mid(1), kStopAll});
    f->board->waitForFrames(int(frames.size()));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->board->trace().filter(QStringLiteral(" TX OK")).size(), 10); // the last stop-all, heard
    QCOMPARE(f->log().count(u("キャンセルしました")), 1);
    QCOMPARE(f->log().count(text::t(text::NoAnswerLog).arg(f->board->device())), 1);
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
}

void Playback::rowsWithImpossibleTimesAreSetAside_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<bool>("setAside");
    QTest::newRow("1e300") << "1e300" << true;
    QTest::newRow("99999999") << "99999999" << true;
    QTest::newRow("inf") << "inf" << true;
    QTest::newRow("-inf") << "-inf" << true;
    QTest::newRow("overflowing") << "1e999" << true;
    QTest::newRow("just over ten minutes") << "600001" << true;
    QTest::newRow("negative") << "-5" << true;
    QTest::newRow("just under zero") << "-0.1" << true;
    QTest::newRow("negative zero waits nothing") << "-0" << false;
    QTest::newRow("ten minutes") << "600000" << false;
    QTest::newRow("not a number waits nothing") << "abc" << false;
}

void Playback::rowsWithImpossibleTimesAreSetAside()
{
    // Read from the auto-run file at start: the log says once which row is set aside and why;
    // the replay lists and plays the others and never waits for ever.
    QFETCH(QString, duration);
    QFETCH(bool, setAside);
    auto f = Form1Fixture::withMissingDevice([&](Form1Fixture &fixture) {
        const QString path = fixture.autoRunPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("waitT100\r\nwaitT" + duration.toLatin1() + "\r\nwaitT100\r\n");
    });
    QCOMPARE(f->form->program().StepCount, qint16(3));
    QCOMPARE(f->form->program().Steps[1].duration, duration); // kept as read: a save gives it back
    const QString told = u("2 行目は再生しません: 時間が 0 から 600000 ミリ秒 (10 分) までの数ではありません");
    QCOMPARE(f->log().count(told), setAside ? 1 : 0);
    f->run();
    const int middlePolls = setAside ? 0 : int(leadingNumber(duration) / 50) + 1;
    QCOMPARE(int(f->clock.sleeps.size()), 3 + middlePolls + 3);
    QCOMPARE(f->log().size(), setAside ? 4 : 6);
}

void Playback::terminationSignalDuringRunStopsEveryJoint_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QStringList>("boardOptions");
    QTest::addColumn<QStringList>("frames"); // on the line when the program ends
    const QStringList stopped = framesThen({{"RCFCC"}, kStopAll});
    QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList{} << stopped;
    QTest::newRow("SIGHUP") << int(SIGHUP) << QStringList{} << stopped;
    QTest::newRow("SIGINT") << int(SIGINT) << QStringList{} << stopped;
    // Each stop code gets the short wait and no box; the joint never confirmed started nor
    // stopped is owed its stop code once more before the port closes.
    QTest::newRow("SIGTERM, the board silent") << int(SIGTERM)
                                               << QStringList{QStringLiteral("--silent-from"), QStringLiteral("1")}
                                               << stopped + QStringList{"RCFC0"};
}

void Playback::terminationSignalDuringRunStopsEveryJoint()
{
    // Sent during the third poll of a 5 s row: seen at that poll, the stop-all goes out and is
    // answered, the port closes, and the program ends, all before the row's time has passed.
    QFETCH(int, signalNumber);
    QFETCH(QStringList, boardOptions);
    QFETCH(QStringList, frames);
    auto f = Form1Fixture::withBoard(boardOptions);
    QVERIFY(f);
    TerminationSignals termination;
    QVERIFY(termination.watching());
    QObject::connect(&termination, &TerminationSignals::received, f->form.get(), [&] { f->form->endOnSignal(); });
    QStringList framesAtEnd;
    bool openAtEnd = true;
    f->whenEnding = [&] {
        f->board->waitForFrames(int(frames.size()), 1000);
        framesAtEnd = f->board->frames();
        openAtEnd = f->form->isLinkOpen();
    };
    load(*f, {{"RCFCC", "5000"}, {"RCFOC", "5000"}});
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 3)
            ::kill(::getpid(), signalNumber);
    };
    f->run();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(int(f->clock.sleeps.size()), 3);
    QCOMPARE(framesAtEnd, frames);
    QVERIFY(!openAtEnd);
    QVERIFY(f->prompts.shown.empty());
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
}

void Playback::repeatingRunThatPlaysNothingEnds_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty program") << QString();
    QTest::newRow("only a stop code") << QStringLiteral("RCFC0");
}

void Playback::repeatingRunThatPlaysNothingEnds()
{
    QFETCH(QString, code);
    auto f = Form1Fixture::withMissingDevice();
    if (!code.isEmpty())
        f->form->program().append(code, QStringLiteral("100"));
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    f->run(); // the run ends: it used to go on for ever
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
    QCOMPARE(f->form->runClickCount(), qint16(0));
}

void Playback::silentBoardEndsTheRunAsACancel()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("2")}, {300, 30, 50});
    QVERIFY(f);
    load(*f, {{"RCFCC", "100"}, {"RCFOC", "100"}});
    f->child<QCheckBox>("chkLoop")->setChecked(true);
    // The box waits for a person: the stop-all is on the line before it opens.
    QStringList framesAtBox;
    f->prompts.whileCriticalOpen = [&] {
        f->board->waitForFrames(11, 1000);
        framesAtBox = f->board->frames();
    };
    f->run();
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    // Silent from the row's first stop code on: the whole stop-all, each with the short wait,
    // then the box.
    const QStringList atBox = framesThen({{"RCFCC", "RCFC0"}, kStopAll});
    QCOMPARE(framesAtBox, atBox);
    QCOMPARE(f->log().last(), u("キャンセルしました"));
    QVERIFY(!f->child<QCheckBox>("chkLoop")->isChecked());
    // The row's own stop codes still went out after the box, in case the board can hear them.
    QVERIFY(f->board->waitForFrames(21));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), atBox + kStopAll.mid(1));
}

void Playback::exitDuringRunCancelsBeforeAsking_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("保存しない: the program ends") << true;
    QTest::newRow("キャンセル: the window stands idle") << false;
}

void Playback::exitDuringRunCancelsBeforeAsking()
{
    QFETCH(bool, yes);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    load(*f, {{"RCFCC", "1000"}, {"RCFOC", "1000"}});
    // The rows put in place differ from the auto-run file: the exit offers to save them.
    f->prompts.lossAnswers = {yes ? LossAnswer::Discard : LossAnswer::Cancel};
    QStringList framesAtQuestion;
    f->prompts.whileQuestionOpen = [&] {
        f->board->waitForFrames(11, 1000);
        framesAtQuestion = f->board->frames();
    };
    EventPoints points;
    points.at(1, [&] { f->button("End")->click(); });
    points.start();
    f->run();
    points.stop();
    const QStringList stopped = framesThen({{"RCFCC"}, kStopAll});
    QCOMPARE(framesAtQuestion, stopped);
    QCOMPARE(f->endCalls, yes ? 1 : 0);
    QCOMPARE(f->form->isLinkOpen(), !yes);
    // The run does not resume: the rest of the row is not waited, the next row never plays.
    QVERIFY(f->clock.sleeps.empty());
    QTest::qWait(200);
    QCOMPARE(f->board->frames(), stopped);
    QCOMPARE(f->button("cmd")->text(), u("実　　行(&G)"));
    QVERIFY(!f->automatic());
}

void Playback::exitDuringRunStopsThenSavesThenCloses_data()
{
    QTest::addColumn<bool>("saveFails");
    QTest::newRow("the save succeeds") << false;
    QTest::newRow("the save fails") << true;
}

void Playback::exitDuringRunStopsThenSavesThenCloses()
{
    // At the first row's event point the operator holds Elbow_down and clicks End, 保存. The held
    // joint's release is recorded (the run selected the automatic mode), so a file written after
    // the stops holds it. A save that fails is told and the program stays: the moment of the
    // save, seen from outside, at which the port must still be open.
    QFETCH(bool, saveFails);
    auto f = Form1Fixture::withBoard({}, {1500, 50, 100}, [saveFails](Form1Fixture &fixture) {
        if (saveFails)
            fixture.autoRunOverride = fixture.dir.path(); // a folder: no file can be written there
    });
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    load(*f, {{"RCFCC", "1000"}, {"RCFOC", "1000"}});
    f->prompts.lossAnswers = {LossAnswer::Save};
    QStringList framesAtSave;
    bool openAtSave = false;
    f->prompts.whileCriticalOpen = [&] {
        f->board->waitForFrames(13, 1000);
        framesAtSave = f->board->frames();
        openAtSave = f->form->isLinkOpen();
    };
    QWidget *w = f->arm(ArmButton::Elbow_down);
    EventPoints points;
    points.at(1, [&] {
        QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
        f->button("End")->click();
    });
    points.start();
    f->run();
    points.stop();
    const QStringList stopped = framesThen({{"RCFCC", "RCADC", "RCAD0"}, kStopAll});
    QVERIFY(f->board->waitForFrames(int(stopped.size())));
    QCOMPARE(f->board->frames(), stopped);
    if (saveFails) {
        QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
        QCOMPARE(framesAtSave, stopped);
        QVERIFY(openAtSave);
    } else {
        QFile file(f->autoRunPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("RCFCC1000\r\nRCFOC1000\r\nRCADC0\r\n"));
    }
    QCOMPARE(f->endCalls, saveFails ? 0 : 1);
    QCOMPARE(f->form->isLinkOpen(), saveFails);
}

void Playback::titleBarCloseDuringRunStopsEveryJoint_data()
{
    QTest::addColumn<bool>("jointHeld"); // pressed by the operator at the first row's event point
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("only the replay's joint") << false << framesThen({{"RCFCC"}, kStopAll});
    QTest::newRow("and a joint the operator holds")
        << true << framesThen({{"RCFCC", "RCADC"}, kStopAll, {"RCFOC", "RCAD0"}, ownStopFirst("RCFO0")});
}

void Playback::titleBarCloseDuringRunStopsEveryJoint()
{
    QFETCH(bool, jointHeld);
    QFETCH(QStringList, frames);
    // The program as the auto-run file gave it: nothing unsaved, so the close asks nothing.
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &g) { writeFile(g.autoRunPath(), "RCFCC1000\r\nRCFOC1000\r\n"); });
    QVERIFY(f);
    f->form->show();
    QWidget *w = f->arm(ArmButton::Elbow_down);
    EventPoints points;
    const int closeAt = jointHeld ? 2 : 1;
    if (jointHeld)
        points.at(1, [&] { QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center()); });
    points.at(closeAt, [&] { f->form->close(); });
    points.start();
    f->run();
    points.stop();
    QVERIFY(!f->form->isVisible());
    QVERIFY(!f->form->isLinkOpen());
    QVERIFY(f->prompts.shown.empty());
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), frames);
}

QTEST_MAIN(Playback)
#include "tst_playback.moc"
