// Jogging and recording through the real buttons against the simulated board.
#include "event_points.h"
#include "form1_fixture.h"
#include "jog_button.h"
#include "step_file_bytes.h"
#include "texts.h"

#include <QMouseEvent>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

Q_DECLARE_METATYPE(kt540::ArmButton)

namespace {

QList<Step> stepsOf(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QList<Step> steps;
    for (const auto &[code, duration] : rows)
        steps.append({QString::fromUtf8(code), QString::fromUtf8(duration)});
    return steps;
}

} // namespace

class Jogging : public QObject {
    Q_OBJECT
private slots:
    void pressAndReleaseMoveTheJoint_data();
    void pressAndReleaseMoveTheJoint();
    void anyMouseButtonWithAnyModifierJogs_data();
    void anyMouseButtonWithAnyModifierJogs();
    void heldButtonLooksPressed_data();
    void heldButtonLooksPressed();
    void quickSecondTapMovesAndRecordsAgain();
    void secondMouseButtonKeepsOneHold();
    void windowLosingTheMouseStopsTheJoint_data();
    void windowLosingTheMouseStopsTheJoint();
    void pressAndReleaseHandledTogetherRecordTheirTimeApart();
    void jointHeldAtExitRecordsTheTimeHeld();
    void keyboardNeverJogs_data();
    void keyboardNeverJogs();
    void pauseIsRecordedInEitherModeAndSendsNothing();
    void durationIsExactAtAnyTick_data();
    void durationIsExactAtAnyTick();
    void releaseDuringSlowAnswerWaitsForIt();
    void errorOnStopCodeStillRecords();
    void releaseWhileErrorBoxIsOpenStillStops();
    void releaseLostToModalBoxStillStops();
    void releaseMadeUpDuringAReplaysErrorBoxWaitsForTheBanner_data();
    void releaseMadeUpDuringAReplaysErrorBoxWaitsForTheBanner();
    void startRecordingResetsEverything();
    void endRecordingKeepsTheProgram();
    void fullProgramRefusesFurtherSteps();
};

void Jogging::pressAndReleaseMoveTheJoint_data()
{
    QTest::addColumn<ArmButton>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("Elbow_up, automatic") << ArmButton::Elbow_up << "肘を上げる" << "RCAUC" << "RCAU0" << true;
    QTest::newRow("Elbow_up, manual") << ArmButton::Elbow_up << "肘を上げる" << "RCAUC" << "RCAU0" << false;
    QTest::newRow("Gripper_open") << ArmButton::Gripper_open << "指を開く" << "RCFOC" << "RCFO0" << true;
    QTest::newRow("Shoulder_down") << ArmButton::Shoulder_down << "肩を下げる" << "RCSDC" << "RCSD0" << true;
    QTest::newRow("Wrist_right") << ArmButton::Wrist_right << "手首を右回転" << "RCNRC" << "RCNR0" << true;
    QTest::newRow("Base_left") << ArmButton::Base_left << "土台を左回転" << "RCRLC" << "RCRL0" << false;
}

void Jogging::pressAndReleaseMoveTheJoint()
{
    QFETCH(ArmButton, button);
    QFETCH(QString, label);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(bool, automatic);

    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(automatic);
    f->hold(button, 1460);
    QCOMPARE(f->log().mid(1), (QStringList{label, QString::fromUtf8("1.5秒")}));
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{start, stop}));
    QVERIFY(f->board->waitForTrace(QStringLiteral("STOP ") + start));
    QCOMPARE(f->form->lastStartCommand(), start);
    if (automatic)
        QCOMPARE(f->steps(), (QList<Step>{{start, QStringLiteral("1500")}}));
    else
        QVERIFY(f->steps().isEmpty());
}

void Jogging::anyMouseButtonWithAnyModifierJogs_data()
{
    QTest::addColumn<int>("mouse");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier);
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier);
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::NoModifier);
    QTest::newRow("left with shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
    QTest::newRow("right with control and alt") << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::AltModifier);
}

void Jogging::anyMouseButtonWithAnyModifierJogs()
{
    QFETCH(int, mouse);
    QFETCH(int, modifiers);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(true);
    f->hold(ArmButton::Gripper_close, 800, Qt::MouseButton(mouse), Qt::KeyboardModifiers(modifiers));
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCFCC"), QStringLiteral("RCFC0")}));
    QCOMPARE(f->steps(), stepsOf({{"RCFCC", "800"}}));
}

void Jogging::heldButtonLooksPressed_data()
{
    QTest::addColumn<bool>("highlighted"); // by a replay
    QTest::newRow("plain face") << false;
    QTest::newRow("replay highlight") << true;
}

// Held down, a graphical button looks pressed: its border sunken (the left edge dark where it was
// lit) and its face a little darker; the replay's white highlight stays white.
void Jogging::heldButtonLooksPressed()
{
    QFETCH(bool, highlighted);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QWidget *w = f->arm(ArmButton::Wrist_right);
    const QColor face = highlighted ? looks::kHighlightWhite : systemButtonFace();
    if (highlighted)
        looks::setBackColour(w, face);
    auto leftEdge = [w] { return w->grab().toImage().pixelColor(1, w->height() / 2); };
    const QColor edgeUp = leftEdge();
    QCOMPARE(shownFaceColour(w), face);

    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    const QColor pressedFace = shownFaceColour(w);
    QVERIFY(pressedFace.isValid());
    if (highlighted)
        QCOMPARE(pressedFace, face);
    else
        QVERIFY2(pressedFace.lightness() < face.lightness() - 10, qPrintable(pressedFace.name()));
    QVERIFY2(leftEdge().lightness() < edgeUp.lightness() - 40,
             qPrintable(leftEdge().name() + QLatin1String(" held, ") + edgeUp.name() + QLatin1String(" up")));

    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    QCOMPARE(shownFaceColour(w), face);
    QCOMPARE(leftEdge(), edgeUp);
}

// A double click reaches the button as a press, a double-click event, and a release: the
// second tap is a press like the first.
void Jogging::quickSecondTapMovesAndRecordsAgain()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(true);
    QWidget *w = f->arm(ArmButton::Elbow_up);
    f->hold(ArmButton::Elbow_up, 300);
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
    f->clock.advance(400);
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    QVERIFY(f->board->waitForFrames(4));
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", "RCAUC", "RCAU0"}));
    QCOMPARE(f->steps(), stepsOf({{"RCAUC", "300"}, {"RCAUC", "400"}}));
}

// A second mouse button pressed and released while the first holds the jog changes nothing: the
// joint runs until the last button lets go, and the hold is one row. Handling each of those events
// as a press or a release of its own would stop the joint under a held button and record a motion
// for a time in which nothing moved.
void Jogging::secondMouseButtonKeepsOneHold()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(true);
    auto *w = static_cast<JogButton *>(f->arm(ArmButton::Base_left));
    const QPoint centre = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, centre);
    f->clock.advance(200);
    QTest::mousePress(w, Qt::RightButton, {}, centre);
    f->clock.advance(200);
    QTest::mouseRelease(w, Qt::RightButton, {}, centre);
    QVERIFY(w->isHeld());
    f->clock.advance(200);
    QTest::mouseRelease(w, Qt::LeftButton, {}, centre);
    QVERIFY(!w->isHeld());
    QVERIFY(f->board->waitForFrames(2));
    QTest::qWait(100); // a doubled code would be on its way by now
    QCOMPARE(f->board->frames(), (QStringList{"RCRLC", "RCRL0"}));
    QCOMPARE(f->steps(), stepsOf({{"RCRLC", "600"}}));
}

void Jogging::windowLosingTheMouseStopsTheJoint_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another window is activated") << "activate another window";
    QTest::newRow("the window is hidden") << "hide";
}

// The release may never reach the button once the window has lost the mouse: no joint is left
// running, and a release arriving after all is not a second stop.
void Jogging::windowLosingTheMouseStopsTheJoint()
{
    QFETCH(QString, how);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    auto *w = static_cast<JogButton *>(f->arm(ArmButton::Shoulder_up));
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QVERIFY(f->board->waitForFrames(1));
    QWidget other;
    if (how == QLatin1String("hide")) {
        f->form->hide();
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{"RCSUC", "RCSU0"}));
    QVERIFY(!w->isHeld());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    QTest::qWait(100);
    QCOMPARE(f->board->frames().size(), 2);
}

// A jog pressed and released during a replay's wait reaches the window at the row's event point,
// press and release together: the row holds the time between the two input events, not 0.
void Jogging::pressAndReleaseHandledTogetherRecordTheirTimeApart()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QVERIFY(f->form->program().append(QStringLiteral("waitT"), QStringLiteral("300")));
    QWidget *w = f->arm(ArmButton::Gripper_open);
    const QPoint centre = w->rect().center();
    auto *press = new QMouseEvent(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
    press->setTimestamp(50'000);
    auto *release = new QMouseEvent(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
    release->setTimestamp(50'700);
    QCoreApplication::postEvent(w, press);
    QCoreApplication::postEvent(w, release);
    f->run(); // both wait for the wait row's event point
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{"RCFOC", "RCFO0"}));
    QCOMPARE(f->steps(), stepsOf({{"waitT", "300"}, {"RCFOC", "700"}}));
    QVERIFY(f->log().contains(QString::fromUtf8("0.7秒")));
}

// At End → Yes the program releases a held joint itself: the row holds the time the button was
// held, here until the question took the mouse, not 0 and not the time the question stood open.
void Jogging::jointHeldAtExitRecordsTheTimeHeld()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    QWidget *w = f->arm(ArmButton::Elbow_down);
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    f->clock.advance(800);
    f->prompts.whileQuestionOpen = [&] {
        QEvent blocked(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(f->form.get(), &blocked);
        f->clock.advance(5000); // the operator reads the question
    };
    f->prompts.lossAnswers = {LossAnswer::Save};
    f->button("End")->click();
    QCOMPARE(f->endCalls, 1);
    QCOMPARE(f->board->frames(), (QStringList{"RCADC", "RCAD0"}));
    QCOMPARE(f->steps(), stepsOf({{"RCADC", "800"}}));
}

void Jogging::keyboardNeverJogs_data()
{
    QTest::addColumn<ArmButton>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("space on a jog button") << ArmButton::Elbow_down << int(Qt::Key_Space);
    QTest::newRow("Enter on a jog button") << ArmButton::Elbow_down << int(Qt::Key_Return);
    QTest::newRow("space on the pause button") << ArmButton::cmdWait << int(Qt::Key_Space);
}

void Jogging::keyboardNeverJogs()
{
    QFETCH(ArmButton, button);
    QFETCH(int, key);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->arm(button)->setFocus();
    QCOMPARE(QApplication::focusWidget(), f->arm(button));
    QTest::keyClick(f->arm(button), Qt::Key(key));
    QTest::qWait(200);
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QVERIFY(f->steps().isEmpty());
}

void Jogging::pauseIsRecordedInEitherModeAndSendsNothing()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->hold(ArmButton::cmdWait, 2000);
    f->setAutomatic(true);
    f->hold(ArmButton::cmdWait, 350);
    QCOMPARE(f->log().mid(1), (QStringList{QString::fromUtf8("一時停止"), QString::fromUtf8("2.0秒"),
                                           QString::fromUtf8("一時停止"), QString::fromUtf8("0.4秒")}));
    QCOMPARE(f->steps(), stepsOf({{"waitT", "2000"}, {"waitT", "400"}}));
    QTest::qWait(100);
    QVERIFY(f->board->frames().isEmpty());
}

void Jogging::durationIsExactAtAnyTick_data()
{
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("recorded");
    const QList<qint64> bases{0, 999, 1'000'000, 2'147'483'000LL, 4'294'967'000LL, 86'400'000LL * 400,
                              (1LL << 52) + 7};
    const struct {
        qint64 span;
        const char *logged;
        const char *recorded;
    } spans[] = {{1450, "1.5秒", "1500"}, {1449, "1.4秒", "1400"}, {49, "0.0秒", "0"},   {50, "0.1秒", "100"},
                 {0, "0.0秒", "0"},       {16100, "16.1秒", "16100"}, {12345650, "12345.7秒", "12345700"}};
    for (qint64 base : bases) {
        for (const auto &s : spans) {
            QTest::addRow("%lld ms at tick %lld", s.span, base)
                << base << s.span << QString::fromUtf8(s.logged) << QString::fromLatin1(s.recorded);
        }
    }
}

void Jogging::durationIsExactAtAnyTick()
{
    QFETCH(qint64, base);
    QFETCH(qint64, span);
    QFETCH(QString, logged);
    QFETCH(QString, recorded);
    auto f = Form1Fixture::withMissingDevice(); // the pause button needs no board
    f->clock.set(base);
    f->hold(ArmButton::cmdWait, span);
    QCOMPARE(f->log().last(), logged);
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("waitT"), recorded}}));
}

void Jogging::releaseDuringSlowAnswerWaitsForIt()
{
    // The board takes 400 ms to answer the start code; the release is made at once, so it
    // waits in the queue and is handled after the answer, timed from the answer.
    auto f = Form1Fixture::withBoard({QStringLiteral("--delay"), QStringLiteral("400")});
    QVERIFY(f);
    f->setAutomatic(true);
    QWidget *w = f->arm(ArmButton::Elbow_up);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(w->rect().center()),
                                                   w->mapToGlobal(QPointF(w->rect().center())),
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    const qint64 pressedAt = f->clock.tickMs();
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QVERIFY(f->board->waitForFrames(1));
    QCOMPARE(f->board->frames(), QStringList{QStringLiteral("RCAUC")});
    QCOMPARE(f->form->startTick(), double(pressedAt)); // set after the answer, on the test clock
    f->clock.advance(30);
    QCoreApplication::processEvents(); // now the queued release
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCAUC"), QStringLiteral("RCAU0")}));
    QCOMPARE(f->log().mid(1), (QStringList{QString::fromUtf8("肘を上げる"), QString::fromUtf8("0.0秒")}));
    QCOMPARE(f->steps(), stepsOf({{"RCAUC", "0"}}));
}

void Jogging::errorOnStopCodeStillRecords()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("2"),
                                      QStringLiteral("--reset-after"), QStringLiteral("100")});
    QVERIFY(f);
    f->setAutomatic(true);
    f->hold(ArmButton::Base_right, 1200);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->prompts.shown[0].title, QStringLiteral("ERROR"));
    QVERIFY(f->log().last().contains(QStringLiteral("VXAN-4 I/O Control Ver1.0")));
    QCOMPARE(f->steps(), stepsOf({{"RCRRC", "1200"}}));
}

void Jogging::releaseWhileErrorBoxIsOpenStillStops()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("1"),
                                      QStringLiteral("--reset-after"), QStringLiteral("100")});
    QVERIFY(f);
    f->setAutomatic(true);
    QWidget *w = f->arm(ArmButton::Shoulder_up);
    // The operator lets go of the jog button to click OK in the error box.
    f->prompts.whileCriticalOpen = [&] {
        f->clock.advance(700);
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    };
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCSUC"), QStringLiteral("RCSU0")}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    // The board restarted with every motor off: the joint never moved, and nothing is recorded.
    QCOMPARE(f->steps(), stepsOf({}));
    QVERIFY(f->log().contains(
        QString::fromUtf8("ボードが ERROR を返したため、関節は動いていません。この操作は記録しません")));
}

void Jogging::releaseLostToModalBoxStillStops()
{
    // A real modal box blocks the window, and the release may never reach the jog button.
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("1"),
                                      QStringLiteral("--reset-after"), QStringLiteral("100")});
    QVERIFY(f);
    f->prompts.whileCriticalOpen = [&] {
        QEvent blocked(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(f->form.get(), &blocked);
    };
    QWidget *w = f->arm(ArmButton::Wrist_left);
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCNLC"), QStringLiteral("RCNL0")}));
    // A release that arrives after all is not a second stop.
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    QTest::qWait(100);
    QCOMPARE(f->board->frames().size(), 2);
}

void Jogging::releaseMadeUpDuringAReplaysErrorBoxWaitsForTheBanner_data()
{
    QTest::addColumn<bool>("lastRow"); // the ERROR comes in the run's last stop-all
    QTest::newRow("the next row's event point sends the stop") << false;
    QTest::newRow("the end of the run sends the stop") << true;
}

void Jogging::releaseMadeUpDuringAReplaysErrorBoxWaitsForTheBanner()
{
    QFETCH(bool, lastRow);
    // The replay's first stop code (frame 3) is answered ERROR while the operator holds
    // Elbow_down, pressed at the first row's event point; the box takes the mouse away.
    auto f = Form1Fixture::withBoard({QStringLiteral("--error-on"), QStringLiteral("3"),
                                      QStringLiteral("--reset-after"), QStringLiteral("100")});
    QVERIFY(f);
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300"));
    if (!lastRow)
        f->form->program().append(QStringLiteral("RCAUC"), QStringLiteral("300"));
    QWidget *w = f->arm(ArmButton::Elbow_down);
    f->prompts.whileCriticalOpen = [&] {
        QEvent blocked(QEvent::WindowBlocked);
        QCoreApplication::sendEvent(f->form.get(), &blocked);
    };
    EventPoints points;
    points.at(1, [&] { QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center()); });
    points.start();
    f->run();
    points.stop();

    // The stop code went out after the board was back: at the next row's event point, or
    // when the run ended.
    const QStringList stopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0", "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};
    const QStringList expected = QStringList{"RCFCC", "RCADC"} + stopAll
                                 + (lastRow ? QStringList{"RCAD0"} : QStringList{"RCAUC", "RCAD0"} + stopAll);
    QVERIFY(f->board->waitForFrames(int(expected.size())));
    QTest::qWait(50);
    QCOMPARE(f->board->frames(), expected);
    QVERIFY(!f->board->trace().join('\n').contains(QStringLiteral("DROP waiting-for-stop-switch")));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1); // the ERROR box, no "no answer"
    QCOMPARE(f->log().filter(QStringLiteral("VXAN-4 I/O Control Ver1.0")).size(), 1);
    QVERIFY(!qobject_cast<JogButton *>(w)->isHeld());
}

void Jogging::startRecordingResetsEverything()
{
    // The program as the auto-run file gave it: nothing unsaved, so 記録開始 asks nothing.
    auto f = Form1Fixture::withBoard({}, {}, [](Form1Fixture &g) { writeFile(g.autoRunPath(), "RCFCC900\r\nwaitT100\r\n"); });
    QVERIFY(f);
    QCOMPARE(f->form->program().StepCount, qint16(2));
    f->button("cmdSave_Start")->click();
    QVERIFY(f->prompts.shown.empty());
    QCOMPARE(f->log(), QStringList{QString::fromUtf8("記録開始")});
    QCOMPARE(f->form->program().StepCount, qint16(0));
    for (const Step &step : f->form->program().Steps)
        QVERIFY(step.code.isEmpty() && step.duration.isEmpty());
    QVERIFY(f->automatic());
    QCOMPARE(f->form->recordingStarted(), qint16(1));
    f->hold(ArmButton::Elbow_up, 1460);
    QCOMPARE(f->steps(), stepsOf({{"RCAUC", "1500"}}));
}

void Jogging::endRecordingKeepsTheProgram()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->button("cmdSave_Start")->click();
    f->hold(ArmButton::Gripper_open, 500);
    f->button("cmdSave_End")->click();
    QCOMPARE(f->log().last(), QString::fromUtf8("記録終了"));
    QVERIFY(!f->automatic());
    QCOMPARE(f->form->recordingStarted(), qint16(1));
    QCOMPARE(f->steps(), stepsOf({{"RCFOC", "500"}}));
    // Manual now: a jog records nothing, a pause still does.
    f->hold(ArmButton::Gripper_close, 500);
    f->hold(ArmButton::cmdWait, 300);
    QCOMPARE(f->steps(), stepsOf({{"RCFOC", "500"}, {"waitT", "300"}}));
}

void Jogging::fullProgramRefusesFurtherSteps()
{
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    f->setAutomatic(true);
    for (int i = 0; i < StepProgram::kCapacity; ++i)
        f->hold(ArmButton::cmdWait, 100);
    QCOMPARE(f->form->program().StepCount, qint16(101));
    f->hold(ArmButton::Elbow_down, 700);
    // Logged and stopped as ever, but not recorded.
    QCOMPARE(f->log().mid(f->log().size() - 3),
             (QStringList{QString::fromUtf8("肘を下げる"), QString::fromUtf8("0.7秒"),
                          QString::fromUtf8("ステップが一杯です (最大101ステップ)。この動作は記録されません")}));
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{QStringLiteral("RCADC"), QStringLiteral("RCAD0")}));
    QCOMPARE(f->form->program().StepCount, qint16(101));
    QCOMPARE(f->form->program().Steps[100], (Step{QStringLiteral("waitT"), QStringLiteral("100")}));
    f->hold(ArmButton::cmdWait, 100);
    QCOMPARE(f->log().last(), text::t(text::ProgramFull));
}

QTEST_MAIN(Jogging)
#include "tst_jog.moc"
