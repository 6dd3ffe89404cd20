// Jogging from a game controller, through the real main window against the simulated board, the
// controller's kernel events recorded and fed through a socket pair: the program menu's choice,
// every stick, trigger and button as its jog button, the dead zone, one hold at a time, every way
// a held joint is stopped, the stop button in a run, a pause and the way back, Start, a press
// kept for a row's event point, and the layout window.
#include "form1_fixture.h"
#include "gamepad_layout_window.h"
#include "jog_button.h"
#include "recorded_pad.h"
#include "stop_all_codes.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

Q_DECLARE_METATYPE(kt540::ArmButton)

namespace {

QAction *item(const Form1Fixture &f, const char *name)
{
    return f.form->findChild<QAction *>(QLatin1String(name));
}

std::unique_ptr<Form1Fixture> withGamepadJog(bool automatic = true)
{
    auto f = Form1Fixture::withBoard();
    if (!f)
        return f;
    item(*f, "mnuGamepadJog")->setChecked(true);
    f->setAutomatic(automatic);
    if (!f->showActive())
        return nullptr;
    return f;
}

bool isHeld(const Form1Fixture &f, ArmButton button)
{
    return static_cast<JogButton *>(f.arm(button))->isHeld();
}

// The board's frames once it has had time for any that are still coming.
QStringList settledFrames(const Form1Fixture &f, int atLeast)
{
    f.board->waitForFrames(atLeast);
    QTest::qWait(100);
    return f.board->frames();
}

// A control pushed and let go: a button's 1 and 0, an axis to its value and back to rest.
struct Push {
    quint16 type;
    quint16 code;
    int value;
    int rest;
};

void push(RecordedPad &pad, const Push &p, qint64 ms)
{
    pad.send({{p.type, p.code, p.value}}, ms);
}

void letGo(RecordedPad &pad, const Push &p, qint64 ms)
{
    pad.send({{p.type, p.code, p.rest}}, ms);
}

} // namespace

Q_DECLARE_METATYPE(Push)

class GamepadJogging : public QObject {
    Q_OBJECT
private slots:
    void itemsOffAtFirstRememberedLayoutWindowBeside();
    void eachControlHoldsItsButton_data();
    void eachControlHoldsItsButton();
    void stickWobblingAtTheEdgeIsOneHold();
    void pressesThatDoNotJog_data();
    void pressesThatDoNotJog();
    void oneJointAtATime();
    void heldJointStops_data();
    void heldJointStops();
    void stopButtonEndsARun_data();
    void stopButtonEndsARun();
    void stopButtonEndsTheWayBack();
    void startPlaysOnlyWhenAllowed();
    void pressDuringARowsWaitActsAtTheEventPoint();
    void recordingGivesTheMousesRows();
    void layoutWindowTeachesAControlAndShowsWhatIsHeld();
};

void GamepadJogging::itemsOffAtFirstRememberedLayoutWindowBeside()
{
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QAction *jog = item(*f, "mnuGamepadJog");
    QAction *layout = item(*f, "mnuGamepadLayout");
    QVERIFY(jog && layout);
    QVERIFY(program->actions().contains(jog) && program->actions().contains(layout));
    QCOMPARE(jog->text(), QStringLiteral("ゲームパッドで動かす(&J)"));
    QCOMPARE(layout->text(), QStringLiteral("ゲームパッドの割り当て(&B)..."));
    QVERIFY(jog->isCheckable());
    QVERIFY(!jog->isChecked());
    jog->trigger();
    QVERIFY(jog->isChecked());

    layout->trigger();
    auto *window = f->form->findChild<GamepadLayoutWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(window->controllerLabel()->text(), QStringLiteral("ゲームパッドが見つかりません。つなぐと、ここに名前が出ます"));

    const QString settings = f->portMemory.settingsPath();
    const auto sameSettings = [&settings](Form1Fixture &g) { g.portMemory = PortMemory(settings); };
    {
        const auto again = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
        QVERIFY(again);
        QVERIFY(item(*again, "mnuGamepadJog")->isChecked());
        item(*again, "mnuGamepadJog")->trigger();
    }
    const auto third = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
    QVERIFY(third);
    QVERIFY(!item(*third, "mnuGamepadJog")->isChecked());
}

void GamepadJogging::eachControlHoldsItsButton_data()
{
    QTest::addColumn<Push>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    const Push stickLeft{EV_ABS, ABS_X, -32768, 0};
    QTest::newRow("left stick left: base left") << stickLeft << "土台を左回転" << "RCRLC" << "RCRL0";
    QTest::newRow("left stick right: base right") << Push{EV_ABS, ABS_X, 32767, 0} << "土台を右回転" << "RCRRC" << "RCRR0";
    QTest::newRow("left stick up: shoulder up") << Push{EV_ABS, ABS_Y, -32768, 0} << "肩を上げる" << "RCSUC" << "RCSU0";
    QTest::newRow("left stick down: shoulder down") << Push{EV_ABS, ABS_Y, 30000, -200} << "肩を下げる" << "RCSDC"
                                                    << "RCSD0";
    QTest::newRow("right stick left: wrist left") << Push{EV_ABS, ABS_RX, -30000, 0} << "手首を左回転" << "RCNLC"
                                                  << "RCNL0";
    QTest::newRow("right stick right: wrist right") << Push{EV_ABS, ABS_RX, 32767, 0} << "手首を右回転" << "RCNRC"
                                                    << "RCNR0";
    QTest::newRow("right stick up: elbow up") << Push{EV_ABS, ABS_RY, -32768, 0} << "肘を上げる" << "RCAUC" << "RCAU0";
    QTest::newRow("right stick down: elbow down") << Push{EV_ABS, ABS_RY, 32767, 0} << "肘を下げる" << "RCADC" << "RCAD0";
    QTest::newRow("L1: gripper open") << Push{EV_KEY, BTN_TL, 1, 0} << "指を開く" << "RCFOC" << "RCFO0";
    QTest::newRow("L2 trigger: gripper open") << Push{EV_ABS, ABS_Z, 255, 0} << "指を開く" << "RCFOC" << "RCFO0";
    QTest::newRow("R1: gripper close") << Push{EV_KEY, BTN_TR, 1, 0} << "指を閉じる" << "RCFCC" << "RCFC0";
    QTest::newRow("R2 trigger: gripper close") << Push{EV_ABS, ABS_RZ, 200, 3} << "指を閉じる" << "RCFCC" << "RCFC0";
    QTest::newRow("R2 button: gripper close") << Push{EV_KEY, BTN_TR2, 1, 0} << "指を閉じる" << "RCFCC" << "RCFC0";
    QTest::newRow("cross pad up: shoulder up") << Push{EV_ABS, ABS_HAT0Y, -1, 0} << "肩を上げる" << "RCSUC" << "RCSU0";
    QTest::newRow("cross pad right: base right") << Push{EV_ABS, ABS_HAT0X, 1, 0} << "土台を右回転" << "RCRRC"
                                                 << "RCRR0";
    QTest::newRow("cross pad button down: shoulder down") << Push{EV_KEY, BTN_DPAD_DOWN, 1, 0} << "肩を下げる"
                                                          << "RCSDC" << "RCSD0";
}

// Held 1.46 s (the events' own times) in the automatic mode, as the mouse holds a button: the
// same log, codes on the line and step.
void GamepadJogging::eachControlHoldsItsButton()
{
    QFETCH(Push, control);
    QFETCH(QString, label);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    QVERIFY(pad.isOpen());
    push(pad, control, 10'000);
    QVERIFY(f->board->waitForFrames(1));
    f->clock.advance(1460);
    letGo(pad, control, 11'460);
    QCOMPARE(settledFrames(*f, 2), (QStringList{start, stop}));
    QCOMPARE(f->log().mid(1), (QStringList{QStringLiteral("ゲームパッドをつなぎました: Recorded pad"), label,
                                           QStringLiteral("1.5秒")}));
    QCOMPARE(f->steps(), (QList<Step>{{start, QStringLiteral("1500")}}));
}

// A stick resting near the edge of its dead zone wobbles across it: one start, one stop.
void GamepadJogging::stickWobblingAtTheEdgeIsOneHold()
{
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    qint64 ms = 20'000;
    for (int value : {12000, 16600, 15900, 17200, 14500, 16800, 13000, 16700, 12500, 6000}) {
        pad.axis(ABS_RY, value, ms);
        ms += 100;
    }
    QCOMPARE(settledFrames(*f, 2), (QStringList{"RCADC", "RCAD0"}));
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCADC"), QStringLiteral("800")}}));
}

void GamepadJogging::pressesThatDoNotJog_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("the item is off") << "item off";
    QTest::newRow("another window is active") << "other window";
    QTest::newRow("a box is open") << "box";
    QTest::newRow("the layout window has the focus") << "layout window";
    QTest::newRow("a button the layout gives nothing") << "unassigned";
}

void GamepadJogging::pressesThatDoNotJog()
{
    QFETCH(QString, when);
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    QWidget other;
    QMessageBox box(QMessageBox::Information, QStringLiteral("box"), QStringLiteral("box"), QMessageBox::Ok,
                    f->form.get());
    quint16 button = BTN_TL;
    if (when == QLatin1String("item off")) {
        item(*f, "mnuGamepadJog")->trigger();
    } else if (when == QLatin1String("other window")) {
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (when == QLatin1String("box")) {
        box.open();
    } else if (when == QLatin1String("layout window")) {
        item(*f, "mnuGamepadLayout")->trigger();
        auto *window = f->form->findChild<GamepadLayoutWindow *>();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    } else {
        button = BTN_NORTH;
    }
    pad.button(button, 1, 1000);
    f->clock.advance(500);
    pad.button(button, 0, 1500);
    QTest::qWait(100);
    QVERIFY(f->board->frames().isEmpty());
    QVERIFY(f->steps().isEmpty());
}

// The right stick pushed while the left one holds the base, and let go before it: ignored, and
// not started either when the base's stick is let go first.
void GamepadJogging::oneJointAtATime()
{
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    pad.axis(ABS_X, 32767, 1000);
    pad.axis(ABS_RY, -32768, 1200);
    pad.axis(ABS_RY, 0, 1300);
    QVERIFY(isHeld(*f, ArmButton::Base_right));
    QVERIFY(!isHeld(*f, ArmButton::Elbow_up));
    // The mouse, too, waits for the controller's hold to end.
    f->hold(ArmButton::Elbow_down, 0);
    pad.button(BTN_TR, 1, 1400);
    pad.axis(ABS_X, 0, 1500);
    pad.button(BTN_TR, 0, 1700);
    // And the controller for the mouse's.
    pad.axis(ABS_X, -32768, 1800);
    pad.axis(ABS_X, 0, 2000);
    QWidget *wrist = f->arm(ArmButton::Wrist_left);
    QTest::mousePress(wrist, Qt::LeftButton, {}, wrist->rect().center());
    pad.axis(ABS_RX, 32767, 2100);
    pad.axis(ABS_RX, 0, 2200);
    QTest::mouseRelease(wrist, Qt::LeftButton, {}, wrist->rect().center());
    QCOMPARE(settledFrames(*f, 6), (QStringList{"RCRRC", "RCRR0", "RCRLC", "RCRL0", "RCNLC", "RCNL0"}));
    QCOMPARE(f->steps().mid(0, 2), (QList<Step>{{QStringLiteral("RCRRC"), QStringLiteral("500")},
                                                {QStringLiteral("RCRLC"), QStringLiteral("200")}}));
}

void GamepadJogging::heldJointStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the controller is unplugged") << "unplug";
    QTest::newRow("the kernel dropped its events") << "dropped";
    QTest::newRow("another window is activated") << "activate another window";
    QTest::newRow("a modal box opens") << "modal box";
    QTest::newRow("the item is turned off") << "item off";
    QTest::newRow("the stop button") << "stop button";
    QTest::newRow("Back/Select") << "select";
}

// The stick's release may never come, or is no longer looked for: the joint stops at once, the
// step holds the time until then, and what the controller does later sends nothing.
void GamepadJogging::heldJointStops()
{
    QFETCH(QString, how);
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    pad.axis(ABS_Y, -32768, 5000);
    QVERIFY(f->board->waitForFrames(1));
    f->clock.advance(600);
    InputTakenAway away(*f);
    if (InputTakenAway::names(how)) {
        QVERIFY(away.take(how));
    } else if (how == QLatin1String("unplug")) {
        pad.unplug();
    } else if (how == QLatin1String("dropped")) {
        pad.send({{EV_SYN, SYN_DROPPED, 0}}, 5100, false);
    } else if (how == QLatin1String("item off")) {
        item(*f, "mnuGamepadJog")->trigger();
    } else if (how == QLatin1String("stop button")) {
        pad.button(BTN_EAST, 1, 5600);
    } else {
        pad.button(BTN_SELECT, 1, 5600);
    }
    QCOMPARE(settledFrames(*f, 2), (QStringList{"RCSUC", "RCSU0"}));
    QVERIFY(!isHeld(*f, ArmButton::Shoulder_up));
    f->clock.advance(3000);
    QVERIFY(away.giveBack());
    pad.axis(ABS_Y, -20000, 9000); // still up: no new press
    pad.axis(ABS_Y, 0, 9100);
    QTest::qWait(100);
    QCOMPARE(f->board->frames().size(), 2);
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCSUC"), QStringLiteral("600")}}));
}

void GamepadJogging::stopButtonEndsARun_data()
{
    QTest::addColumn<QString>("during");
    QTest::addColumn<quint16>("button");
    QTest::addColumn<QStringList>("stops"); // after the first row's start code
    QTest::newRow("a row's wait, the right face button") << "wait" << quint16(BTN_EAST) << ownStopFirst("RCFO0"); // the moving joint first
    QTest::newRow("a row's wait, Back/Select") << "wait" << quint16(BTN_SELECT) << ownStopFirst("RCFO0");
    // The pause's stop-all, the row's own stop first, then the cancel's.
    QTest::newRow("a pause") << "pause" << quint16(BTN_EAST) << ownStopFirst("RCFO0") + kStopAll;
}

// The stop acts at once, from the event loop, whatever the run is doing: the run is cancelled
// with its stop-all, and nothing more of the program plays.
void GamepadJogging::stopButtonEndsARun()
{
    QFETCH(QString, during);
    QFETCH(quint16, button);
    QFETCH(QStringList, stops);
    const auto f = withGamepadJog(false);
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    pad.settle = false; // the run's own event loop takes the events
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("1000"));
    f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("1000"));
    int pressedAtSleep = 0;
    f->clock.onSleep = [&](int) {
        const int sleeps = int(f->clock.sleeps.size());
        if (during == QLatin1String("pause") && sleeps == 3)
            item(*f, "mnuPause")->trigger();
        if (sleeps == 3 && during == QLatin1String("wait")) {
            pressedAtSleep = sleeps;
            pad.button(button, 1, 7000);
        }
    };
    if (during == QLatin1String("pause")) {
        QTimer::singleShot(300, f->form.get(), [&] {
            QCOMPARE(f->form->engine().state(), ArmState::Paused);
            pressedAtSleep = int(f->clock.sleeps.size());
            pad.button(button, 1, 7000);
        });
    }
    f->run();
    f->clock.onSleep = nullptr;
    QVERIFY(pressedAtSleep > 0);
    QVERIFY2(int(f->clock.sleeps.size()) <= pressedAtSleep + 1, "the run went on after the stop");
    QCOMPARE(f->log().last(), QStringLiteral("キャンセルしました"));
    // The second row never played.
    QCOMPARE(settledFrames(*f, 1 + int(stops.size())), QStringList{"RCFOC"} + stops);
}

// The way back, too, is cancelled by the stop button, its joint stopped first.
void GamepadJogging::stopButtonEndsTheWayBack()
{
    const auto f = withGamepadJog(false);
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    f->form->program().append(QStringLiteral("RCRRC"), QStringLiteral("300"));
    f->run();
    QAction *home = item(*f, "mnuGoHome");
    QVERIFY(home->isEnabled());
    const int before = int(settledFrames(*f, 11).size());
    pad.settle = false;
    f->clock.sleeps.clear();
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 2)
            pad.button(BTN_EAST, 1, 8000);
    };
    home->trigger();
    f->playOut();
    f->clock.onSleep = nullptr;
    QVERIFY(f->clock.sleeps.size() <= 3);
    QCOMPARE(f->log().last(), QStringLiteral("キャンセルしました"));
    QCOMPARE(settledFrames(*f, before + 11).mid(before), QStringList{"RCRLC"} + ownStopFirst("RCRL0"));
}

// Start plays the program as 実行 does, only once the layout window allows it; it never cancels.
void GamepadJogging::startPlaysOnlyWhenAllowed()
{
    const auto f = withGamepadJog(false);
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    f->form->program().append(QStringLiteral("RCFOC"), QStringLiteral("200"));
    pad.button(BTN_START, 1, 100);
    pad.button(BTN_START, 0, 200);
    QTest::qWait(100);
    QVERIFY(!f->form->engine().runActive());
    QVERIFY(f->board->frames().isEmpty());

    item(*f, "mnuGamepadLayout")->trigger();
    auto *window = f->form->findChild<GamepadLayoutWindow *>();
    QVERIFY(!window->startPlaysBox()->isChecked());
    window->startPlaysBox()->click();
    window->close();
    QApplication::setActiveWindow(f->form.get());
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    pad.settle = false;
    f->clock.onSleep = [&](int) {
        if (f->clock.sleeps.size() == 2) { // during the run: no cancel, no second run
            pad.button(BTN_START, 0, 350);
            pad.button(BTN_START, 1, 400);
        }
    };
    pad.button(BTN_START, 1, 300);
    QTRY_VERIFY(f->clock.sleeps.size() >= 2);
    f->playOut();
    f->clock.onSleep = nullptr;
    QCOMPARE(settledFrames(*f, 11), QStringList{"RCFOC"} + kStopAll);
    QVERIFY(f->log().last() != QStringLiteral("キャンセルしました"));
}

// A press and release made during a row's wait are kept with the rest of the input and act at
// the next row's event point, in their order, timed by their own events.
void GamepadJogging::pressDuringARowsWaitActsAtTheEventPoint()
{
    const auto f = withGamepadJog(false);
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    pad.settle = false;
    for (int i = 0; i < 3; ++i)
        QVERIFY(f->form->program().append(QStringLiteral("waitT"), QStringLiteral("200")));
    QStringList framesDuringFirstWait{"unread"};
    QStringList framesDuringSecondWait{"unread"};
    f->clock.onSleep = [&](int) {
        switch (f->clock.sleeps.size()) {
        case 1:
            pad.axis(ABS_RX, 32767, 50'000);
            pad.axis(ABS_RX, 0, 50'700);
            break;
        case 4:
            framesDuringFirstWait = f->board->frames();
            break;
        case 8:
            framesDuringSecondWait = f->board->frames();
            break;
        default:
            break;
        }
    };
    f->run();
    f->clock.onSleep = nullptr;
    QVERIFY(framesDuringFirstWait.isEmpty());
    QCOMPARE(framesDuringSecondWait, (QStringList{"RCNRC", "RCNR0"}));
    QCOMPARE(settledFrames(*f, 2), (QStringList{"RCNRC", "RCNR0"}));
    QCOMPARE(f->steps().mid(3), (QList<Step>{{QStringLiteral("RCNRC"), QStringLiteral("700")}}));
}

// 自動 records the controller's hold as the mouse's: the same rows and log lines.
void GamepadJogging::recordingGivesTheMousesRows()
{
    const auto byMouse = Form1Fixture::withBoard();
    QVERIFY(byMouse);
    byMouse->setAutomatic(true);
    byMouse->hold(ArmButton::Elbow_up, 1460);
    byMouse->hold(ArmButton::Gripper_close, 240);
    QVERIFY(byMouse->board->waitForFrames(4));

    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    pad.axis(ABS_RY, -32768, 1000);
    f->clock.advance(1460);
    pad.axis(ABS_RY, 0, 2460);
    pad.button(BTN_TR, 1, 3000);
    f->clock.advance(240);
    pad.button(BTN_TR, 0, 3240);
    QCOMPARE(settledFrames(*f, 4), settledFrames(*byMouse, 4));
    QCOMPARE(f->steps(), byMouse->steps());
    QCOMPARE(f->steps().size(), 2);
    QCOMPARE(f->log().mid(2), byMouse->log().mid(1));
}

// 割り当てる for 肘 上 then a press of the face button below: that button raises the elbow, the
// right stick's up no longer does, and the window names it. Held controls light their row.
void GamepadJogging::layoutWindowTeachesAControlAndShowsWhatIsHeld()
{
    const auto f = withGamepadJog();
    QVERIFY(f);
    RecordedPad pad(f->gamepads);
    item(*f, "mnuGamepadLayout")->trigger();
    auto *window = f->form->findChild<GamepadLayoutWindow *>();
    QVERIFY(window);
    QCOMPARE(window->controllerLabel()->text(), QStringLiteral("ゲームパッド: Recorded pad"));
    QCOMPARE(window->controlsLabel(padRoleOf(ArmButton::Elbow_up))->text(), QStringLiteral("右スティック ↑"));
    QCOMPARE(window->controlsLabel(PadRole::Stop)->text(), QStringLiteral("右のボタン (B/○), Back/Select"));

    window->assignButton(padRoleOf(ArmButton::Elbow_up))->click();
    QCOMPARE(window->controlsLabel(padRoleOf(ArmButton::Elbow_up))->text(), QStringLiteral("割り当てるボタンを押してください…"));
    pad.button(BTN_SOUTH, 1, 100);
    pad.button(BTN_SOUTH, 0, 200);
    QCOMPARE(window->controlsLabel(padRoleOf(ArmButton::Elbow_up))->text(), QStringLiteral("下のボタン (A/×)"));
    QVERIFY(!window->assignButton(padRoleOf(ArmButton::Elbow_up))->isChecked());

    // The live picture: the held control's row is lit on the screen, and named.
    const auto shown = [](QWidget *label) { return label->grab().toImage().pixelColor(2, 2); };
    pad.axis(ABS_X, 32767, 300);
    QCOMPARE(shown(window->controlsLabel(padRoleOf(ArmButton::Base_right))), QColor(Qt::white));
    QVERIFY(shown(window->controlsLabel(padRoleOf(ArmButton::Base_left))) != QColor(Qt::white));
    QCOMPARE(window->heldLabel()->text(), QStringLiteral("押されている: 左スティック →"));
    pad.axis(ABS_X, 0, 400);
    QVERIFY(shown(window->controlsLabel(padRoleOf(ArmButton::Base_right))) != QColor(Qt::white));
    QCOMPARE(window->heldLabel()->text(), QStringLiteral("押されている: なし"));
    QVERIFY(f->board->frames().isEmpty()); // nothing moved while the window had the focus

    window->close();
    QApplication::setActiveWindow(f->form.get());
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    pad.axis(ABS_RY, -32768, 1000);
    pad.axis(ABS_RY, 0, 1100);
    pad.button(BTN_SOUTH, 1, 2000);
    pad.button(BTN_SOUTH, 0, 2500);
    QCOMPARE(settledFrames(*f, 2), (QStringList{"RCAUC", "RCAU0"}));
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCAUC"), QStringLiteral("500")}}));
}

QTEST_MAIN(GamepadJogging)
#include "tst_gamepad_jog.moc"
