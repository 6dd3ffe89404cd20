// Jogging from the keyboard, through the real main window against the simulated board: the
// program menu's choice, each key holding its button as the mouse does, auto-repeat, one hold at
// a time, every way a held key's joint is stopped, and keys made during a replay's wait.
#include "form1_fixture.h"
#include "jog_button.h"
#include "keyboard_jog.h"
#include "program_editor.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

Q_DECLARE_METATYPE(kt540::ArmButton)

namespace {

QAction *keyboardItem(const Form1Fixture &f)
{
    return f.form->findChild<QAction *>(QStringLiteral("mnuKeyboardJog"));
}

QWidget *logList(const Form1Fixture &f)
{
    return f.child<QWidget>("List1");
}

// A key event as the window system hands it to the focused widget, its time stamp in ms.
std::unique_ptr<QKeyEvent> keyEvent(QEvent::Type type, Qt::Key key, qint64 timestamp, bool autoRepeat = false,
                                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto event = std::make_unique<QKeyEvent>(type, key, modifiers, QString(), autoRepeat);
    event->setTimestamp(static_cast<quint64>(timestamp));
    return event;
}

void sendKey(QWidget *to, QEvent::Type type, Qt::Key key, qint64 timestamp = 0, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const auto event = keyEvent(type, key, timestamp, autoRepeat, modifiers);
    QCoreApplication::sendEvent(to, event.get());
}

void postKey(QWidget *to, QEvent::Type type, Qt::Key key, qint64 timestamp, bool autoRepeat = false)
{
    QCoreApplication::postEvent(to, keyEvent(type, key, timestamp, autoRepeat).release());
}

std::unique_ptr<Form1Fixture> withKeyboardJog(bool on, bool automatic = true)
{
    auto f = Form1Fixture::withBoard();
    if (!f)
        return f;
    if (keyboardItem(*f)->isChecked() != on)
        keyboardItem(*f)->trigger();
    f->setAutomatic(automatic);
    return f;
}

// A release not followed by its repeat press acts once the pair's moment has passed.
void letTheReleaseSettle()
{
    QTest::qWait(KeyboardJog::kRepeatPairMs * 3);
}

bool showActive(Form1Fixture &f)
{
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    return QTest::qWaitForWindowActive(f.form.get());
}

bool isHeld(const Form1Fixture &f, ArmButton button)
{
    return static_cast<JogButton *>(f.arm(button))->isHeld();
}

} // namespace

class KeyboardJogging : public QObject {
    Q_OBJECT
private slots:
    void itemOffAtFirstRememberedAndOnTheTooltips();
    void eachKeyHoldsItsButton_data();
    void eachKeyHoldsItsButton();
    void keyboardDoesNothingWhenOffNorSpaceOrEnterEver_data();
    void keyboardDoesNothingWhenOffNorSpaceOrEnterEver();
    void autoRepeatIsOneHold_data();
    void autoRepeatIsOneHold();
    void nextKeyRightAfterARelease_data();
    void nextKeyRightAfterARelease();
    void oneHoldAtATime_data();
    void oneHoldAtATime();
    void heldKeysJointStops_data();
    void heldKeysJointStops();
    void releaseInAnOpenMenuStillStops();
    void shortcutsWithCtrlStillWork();
    void keysDuringARowsWaitActAtTheEventPoint_data();
    void keysDuringARowsWaitActAtTheEventPoint();
};

void KeyboardJogging::itemOffAtFirstRememberedAndOnTheTooltips()
{
    const auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    QVERIFY(program->actions().contains(keyboardItem(*f)));
    QCOMPARE(keyboardItem(*f)->text(), QStringLiteral("キーボードで動かす(&K)"));
    QVERIFY(keyboardItem(*f)->isCheckable());
    QVERIFY(!keyboardItem(*f)->isChecked());
    QCOMPARE(f->arm(ArmButton::Elbow_up)->toolTip(),
             QStringLiteral("E キー (ﾌﾟﾛｸﾞﾗﾑ → キーボードで動かす にチェックすると使えます)"));

    keyboardItem(*f)->trigger();
    QVERIFY(keyboardItem(*f)->isChecked());
    QCOMPARE(f->arm(ArmButton::Elbow_up)->toolTip(), QStringLiteral("E キーを押している間も動きます"));
    QCOMPARE(f->arm(ArmButton::Base_right)->toolTip(), QStringLiteral("V キーを押している間も動きます"));
    QVERIFY(f->arm(ArmButton::cmdWait)->toolTip().isEmpty()); // the pause button has no key

    const QString settings = f->portMemory.settingsPath();
    const auto sameSettings = [&settings](Form1Fixture &g) { g.portMemory = PortMemory(settings); };
    {
        const auto again = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
        QVERIFY(again);
        QVERIFY(keyboardItem(*again)->isChecked());
        QCOMPARE(again->arm(ArmButton::Gripper_open)->toolTip(), QStringLiteral("Q キーを押している間も動きます"));
        keyboardItem(*again)->trigger();
    }
    const auto third = Form1Fixture::withBoard({}, {1500, 50, 100}, sameSettings);
    QVERIFY(third);
    QVERIFY(!keyboardItem(*third)->isChecked());
}

void KeyboardJogging::eachKeyHoldsItsButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<ArmButton>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::newRow("Q: gripper open") << int(Qt::Key_Q) << ArmButton::Gripper_open << "指を開く" << "RCFOC" << "RCFO0";
    QTest::newRow("A: gripper close") << int(Qt::Key_A) << ArmButton::Gripper_close << "指を閉じる" << "RCFCC" << "RCFC0";
    QTest::newRow("W: wrist right") << int(Qt::Key_W) << ArmButton::Wrist_right << "手首を右回転" << "RCNRC" << "RCNR0";
    QTest::newRow("S: wrist left") << int(Qt::Key_S) << ArmButton::Wrist_left << "手首を左回転" << "RCNLC" << "RCNL0";
    QTest::newRow("E: elbow up") << int(Qt::Key_E) << ArmButton::Elbow_up << "肘を上げる" << "RCAUC" << "RCAU0";
    QTest::newRow("D: elbow down") << int(Qt::Key_D) << ArmButton::Elbow_down << "肘を下げる" << "RCADC" << "RCAD0";
    QTest::newRow("R: shoulder up") << int(Qt::Key_R) << ArmButton::Shoulder_up << "肩を上げる" << "RCSUC" << "RCSU0";
    QTest::newRow("F: shoulder down") << int(Qt::Key_F) << ArmButton::Shoulder_down << "肩を下げる" << "RCSDC" << "RCSD0";
    QTest::newRow("C: base left") << int(Qt::Key_C) << ArmButton::Base_left << "土台を左回転" << "RCRLC" << "RCRL0";
    QTest::newRow("V: base right") << int(Qt::Key_V) << ArmButton::Base_right << "土台を右回転" << "RCRRC" << "RCRR0";
}

// Held 1.46 s in the automatic mode, as Jogging::pressAndReleaseMoveTheJoint holds the mouse: the
// same log, codes and step. With Shift the key is the same key, as the mouse ignores it.
void KeyboardJogging::eachKeyHoldsItsButton()
{
    QFETCH(int, key);
    QFETCH(ArmButton, button);
    QFETCH(QString, label);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    const auto k = Qt::Key(key);
    sendKey(logList(*f), QEvent::KeyPress, k, 10'000, false, Qt::ShiftModifier);
    QVERIFY(isHeld(*f, button));
    QVERIFY(f->arm(button)->property("down").toBool()); // looks pressed, as under the mouse
    f->clock.advance(1460);
    sendKey(logList(*f), QEvent::KeyRelease, k, 11'460);
    letTheReleaseSettle();
    QVERIFY(!isHeld(*f, button));
    QCOMPARE(f->log().mid(1), (QStringList{label, QString::fromUtf8("1.5秒")}));
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{start, stop}));
    QCOMPARE(f->steps(), (QList<Step>{{start, QStringLiteral("1500")}}));
}

void KeyboardJogging::keyboardDoesNothingWhenOffNorSpaceOrEnterEver_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("where"); // the log has the focus during a run
    const int none = Qt::NoModifier;
    QTest::newRow("off: E on the log") << false << int(Qt::Key_E) << none << "log";
    QTest::newRow("off: E on the elbow's up button") << false << int(Qt::Key_E) << none << "jog button";
    QTest::newRow("off: space on a jog button") << false << int(Qt::Key_Space) << none << "jog button";
    QTest::newRow("off: Enter on a jog button") << false << int(Qt::Key_Return) << none << "jog button";
    QTest::newRow("on: space on a jog button") << true << int(Qt::Key_Space) << none << "jog button";
    QTest::newRow("on: Enter on a jog button") << true << int(Qt::Key_Return) << none << "jog button";
    // Ctrl, Alt and Meta belong to the window's shortcuts and access keys, taken or not.
    QTest::newRow("on: Ctrl+D") << true << int(Qt::Key_D) << int(Qt::ControlModifier) << "log";
    QTest::newRow("on: Alt+W") << true << int(Qt::Key_W) << int(Qt::AltModifier) << "log";
    // The editor's own keys are its own.
    QTest::newRow("on: E in the editor") << true << int(Qt::Key_E) << none << "editor";
}

void KeyboardJogging::keyboardDoesNothingWhenOffNorSpaceOrEnterEver()
{
    QFETCH(bool, on);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, where);
    const auto f = withKeyboardJog(on);
    QVERIFY(f);
    QVERIFY(showActive(*f));
    QWidget *target = logList(*f);
    if (where == QLatin1String("jog button")) {
        target = f->arm(ArmButton::Elbow_up);
    } else if (where == QLatin1String("editor")) {
        f->form->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
        auto *editor = f->form->findChild<ProgramEditor *>();
        QVERIFY(editor);
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        target = editor->focusWidget();
        QVERIFY(target);
    }
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyPress(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    f->clock.advance(800);
    QTest::keyRelease(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::qWait(200);
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QVERIFY(f->steps().isEmpty());
}

void KeyboardJogging::autoRepeatIsOneHold_data()
{
    QTest::addColumn<bool>("marked"); // Qt marks the pair as auto-repeat
    QTest::addColumn<int>("pressBehindMs"); // real time between the pair's release and its press
    QTest::newRow("marked auto-repeat") << true << 0;
    // Qt marks the pair only when it finds the press already queued behind the release.
    QTest::newRow("unmarked pairs, one time stamp") << false << 0;
    QTest::newRow("unmarked pairs, the press a moment behind") << false << 5;
}

// X11 repeats a held key as release and press pairs with one time stamp: they are no release and
// no new press. One start, one stop, one step of the time the key was really held.
void KeyboardJogging::autoRepeatIsOneHold()
{
    QFETCH(bool, marked);
    QFETCH(int, pressBehindMs);
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QWidget *log = logList(*f);
    qint64 at = 20'000;
    sendKey(log, QEvent::KeyPress, Qt::Key_D, at);
    for (int i = 0; i < 30; ++i) {
        f->clock.advance(33);
        at += 33;
        sendKey(log, QEvent::KeyRelease, Qt::Key_D, at, marked);
        if (pressBehindMs > 0)
            QTest::qWait(pressBehindMs);
        sendKey(log, QEvent::KeyPress, Qt::Key_D, at, marked);
        QVERIFY(isHeld(*f, ArmButton::Elbow_down));
    }
    letTheReleaseSettle();
    QVERIFY(isHeld(*f, ArmButton::Elbow_down));
    f->clock.advance(10);
    sendKey(log, QEvent::KeyRelease, Qt::Key_D, at + 10);
    letTheReleaseSettle();
    QVERIFY(f->board->waitForFrames(2));
    QTest::qWait(100); // a second start would be on the line by now
    QCOMPARE(f->board->frames(), (QStringList{"RCADC", "RCAD0"}));
    QCOMPARE(f->log().mid(1), (QStringList{QString::fromUtf8("肘を下げる"), QString::fromUtf8("1.0秒")}));
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCADC"), QStringLiteral("1000")}}));
}

void KeyboardJogging::nextKeyRightAfterARelease_data()
{
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::newRow("another key") << int(Qt::Key_D) << "RCADC" << "RCAD0";
    QTest::newRow("the same key again") << int(Qt::Key_E) << "RCAUC" << "RCAU0";
}

// A key pressed 1 ms after a release, before the release has settled: its own time stamp shows
// the release was real, so the first hold ends and a second begins.
void KeyboardJogging::nextKeyRightAfterARelease()
{
    QFETCH(int, next);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QWidget *log = logList(*f);
    sendKey(log, QEvent::KeyPress, Qt::Key_E, 1000);
    f->clock.advance(300);
    sendKey(log, QEvent::KeyRelease, Qt::Key_E, 1300);
    sendKey(log, QEvent::KeyPress, Qt::Key(next), 1301);
    QVERIFY(f->board->waitForFrames(3));
    f->clock.advance(200);
    sendKey(log, QEvent::KeyRelease, Qt::Key(next), 1501);
    letTheReleaseSettle();
    QVERIFY(f->board->waitForFrames(4));
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", start, stop}));
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCAUC"), QStringLiteral("300")}, {start, QStringLiteral("200")}}));
}

void KeyboardJogging::oneHoldAtATime_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("step");
    // E holds the elbow; the second input comes and goes while it is held.
    QTest::newRow("a second jog key") << "key D" << QStringList{"RCAUC", "RCAU0"} << "RCAUC";
    QTest::newRow("the mouse on another jog button") << "mouse Base_left" << QStringList{"RCAUC", "RCAU0"} << "RCAUC";
    QTest::newRow("the mouse on the pause button") << "mouse cmdWait" << QStringList{"RCAUC", "RCAU0"} << "RCAUC";
    QTest::newRow("the mouse on the button the key holds") << "mouse Elbow_up" << QStringList{"RCAUC", "RCAU0"}
                                                             << "RCAUC";
    // The mouse holds the base; a jog key comes and goes.
    QTest::newRow("a jog key while the mouse holds") << "under the mouse" << QStringList{"RCRLC", "RCRL0"} << "RCRLC";
}

void KeyboardJogging::oneHoldAtATime()
{
    QFETCH(QString, second);
    QFETCH(QStringList, frames);
    QFETCH(QString, step);
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QWidget *log = logList(*f);
    const auto mouseOn = [&](ArmButton b, QEvent::Type type) {
        QWidget *w = f->arm(b);
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
        else
            QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    };
    if (second == QLatin1String("under the mouse")) {
        mouseOn(ArmButton::Base_left, QEvent::MouseButtonPress);
        f->clock.advance(300);
        sendKey(log, QEvent::KeyPress, Qt::Key_E);
        f->clock.advance(300);
        sendKey(log, QEvent::KeyRelease, Qt::Key_E);
        QVERIFY(isHeld(*f, ArmButton::Base_left));
        QVERIFY(!isHeld(*f, ArmButton::Elbow_up));
        f->clock.advance(300);
        mouseOn(ArmButton::Base_left, QEvent::MouseButtonRelease);
    } else {
        sendKey(log, QEvent::KeyPress, Qt::Key_E);
        f->clock.advance(300);
        if (second == QLatin1String("key D")) {
            sendKey(log, QEvent::KeyPress, Qt::Key_D);
            f->clock.advance(300);
            sendKey(log, QEvent::KeyRelease, Qt::Key_D);
        } else {
            const QString name = second.section(QLatin1Char(' '), 1);
            const ArmButton other = name == QLatin1String("Base_left") ? ArmButton::Base_left
                                    : name == QLatin1String("cmdWait") ? ArmButton::cmdWait
                                                                       : ArmButton::Elbow_up;
            mouseOn(other, QEvent::MouseButtonPress);
            f->clock.advance(300);
            mouseOn(other, QEvent::MouseButtonRelease);
        }
        QVERIFY(isHeld(*f, ArmButton::Elbow_up));
        f->clock.advance(300);
        sendKey(log, QEvent::KeyRelease, Qt::Key_E);
    }
    letTheReleaseSettle();
    QVERIFY(f->board->waitForFrames(int(frames.size())));
    QTest::qWait(100); // a second hold's codes would be on the line by now
    QCOMPARE(f->board->frames(), frames);
    QCOMPARE(f->steps(), (QList<Step>{{step, QStringLiteral("900")}}));
}

void KeyboardJogging::heldKeysJointStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another window is activated") << "activate another window";
    QTest::newRow("a modal box opens") << "modal box";
    QTest::newRow("Ctrl+F opens the open dialog") << "open dialog";
    QTest::newRow("the item is turned off") << "item off";
}

// The key's release may never reach the window, or is no longer looked for: the joint stops at
// once, the step holds the time until then, and the release arriving later sends nothing.
void KeyboardJogging::heldKeysJointStops()
{
    QFETCH(QString, how);
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QVERIFY(showActive(*f));
    QWidget *log = logList(*f);
    sendKey(log, QEvent::KeyPress, Qt::Key_R);
    QVERIFY(f->board->waitForFrames(1));
    f->clock.advance(600);
    InputTakenAway away(*f);
    if (InputTakenAway::names(how)) {
        QVERIFY(away.take(how));
    } else if (how == QLatin1String("open dialog")) {
        QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(f->prompts.count(QStringLiteral("open")), 1);
    } else {
        keyboardItem(*f)->trigger();
        QVERIFY(!keyboardItem(*f)->isChecked());
    }
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{"RCSUC", "RCSU0"}));
    QVERIFY(!isHeld(*f, ArmButton::Shoulder_up));
    f->clock.advance(5000); // the key stays down a while, repeating
    QVERIFY(away.giveBack());
    sendKey(log, QEvent::KeyRelease, Qt::Key_R, 0, true);
    sendKey(log, QEvent::KeyPress, Qt::Key_R, 0, true); // no new press: the joint stays stopped
    sendKey(log, QEvent::KeyRelease, Qt::Key_R);
    QTest::qWait(100);
    QCOMPARE(f->board->frames().size(), 2);
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCSUC"), QStringLiteral("600")}}));
}

// A menu opened while a key holds a joint takes the keyboard: the key's release lands in the menu
// and still ends the hold.
void KeyboardJogging::releaseInAnOpenMenuStillStops()
{
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QVERIFY(showActive(*f));
    sendKey(logList(*f), QEvent::KeyPress, Qt::Key_C);
    f->clock.advance(400);
    QMenu *program = f->form->findChild<QMenu *>(QStringLiteral("program"));
    program->popup(f->form->mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(program));
    QCOMPARE(QApplication::activePopupWidget(), program);
    sendKey(program, QEvent::KeyRelease, Qt::Key_C);
    letTheReleaseSettle();
    program->close();
    QVERIFY(f->board->waitForFrames(2));
    QCOMPARE(f->board->frames(), (QStringList{"RCRLC", "RCRL0"}));
    QCOMPARE(f->steps(), (QList<Step>{{QStringLiteral("RCRLC"), QStringLiteral("400")}}));
}

// The window's Ctrl shortcuts keep their keys: Ctrl+E opens the editor, and moves no elbow.
void KeyboardJogging::shortcutsWithCtrlStillWork()
{
    const auto f = withKeyboardJog(true);
    QVERIFY(f);
    QVERIFY(showActive(*f));
    QWidget *log = logList(*f);
    log->setFocus();
    QTest::keyClick(log, Qt::Key_E, Qt::ControlModifier);
    auto *editor = f->form->findChild<ProgramEditor *>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QTest::qWait(100);
    QVERIFY(f->board->frames().isEmpty());
}

void KeyboardJogging::keysDuringARowsWaitActAtTheEventPoint_data()
{
    QTest::addColumn<bool>("releaseInALaterWait");
    QTest::addColumn<bool>("turnedOnDuringTheRun");
    QTest::addColumn<QString>("recorded");
    // Both reach the window at the second row's event point: the time apart of their events.
    QTest::newRow("press and release in one wait") << false << false << "700";
    // The item turned on while the run goes on: the keys still wait for the gate.
    QTest::newRow("the item turned on during the run") << false << true << "700";
    // The press acts at the second row's event point, the release at the third's: a row apart.
    QTest::newRow("the release in the next row's wait") << true << false << "300"; // 250 ms, to a tenth
}

// Keys made during a row's wait are kept with the rest of the input and reach the window at the
// next row's event point, in their order: never the release first, never one lost, the
// auto-repeat between them no press and no release.
void KeyboardJogging::keysDuringARowsWaitActAtTheEventPoint()
{
    QFETCH(bool, releaseInALaterWait);
    QFETCH(bool, turnedOnDuringTheRun);
    QFETCH(QString, recorded);
    const auto f = withKeyboardJog(!turnedOnDuringTheRun, false);
    QVERIFY(f);
    for (int i = 0; i < 3; ++i)
        QVERIFY(f->form->program().append(QStringLiteral("waitT"), QStringLiteral("200")));
    QWidget *log = logList(*f);
    QStringList framesDuringFirstWait{"unread"};
    QStringList framesDuringSecondWait{"unread"};
    f->clock.onSleep = [&](int) {
        // Five polls a row: the first row's are 1 to 5, the second's 6 to 10.
        switch (f->clock.sleeps.size()) {
        case 1:
            if (turnedOnDuringTheRun)
                keyboardItem(*f)->trigger();
            break;
        case 2:
            postKey(log, QEvent::KeyPress, Qt::Key_W, 50'000);
            postKey(log, QEvent::KeyRelease, Qt::Key_W, 50'300, true);
            postKey(log, QEvent::KeyPress, Qt::Key_W, 50'300, true);
            if (!releaseInALaterWait)
                postKey(log, QEvent::KeyRelease, Qt::Key_W, 50'700);
            break;
        case 3:
            framesDuringFirstWait = f->board->frames();
            break;
        case 7:
            if (releaseInALaterWait)
                postKey(log, QEvent::KeyRelease, Qt::Key_W, 50'700);
            break;
        case 8:
            framesDuringSecondWait = f->board->frames();
            break;
        default:
            break;
        }
    };
    f->run();
    QVERIFY(framesDuringFirstWait.isEmpty());
    const QStringList atSecondRow = releaseInALaterWait ? QStringList{"RCNRC"} : QStringList{"RCNRC", "RCNR0"};
    QCOMPARE(framesDuringSecondWait, atSecondRow);
    QVERIFY(f->board->waitForFrames(2));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), (QStringList{"RCNRC", "RCNR0"}));
    QCOMPARE(f->steps().mid(3), (QList<Step>{{QStringLiteral("RCNRC"), recorded}})); // recorded: the run selected 自動
    QVERIFY(!isHeld(*f, ArmButton::Wrist_right));
}

QTEST_MAIN(KeyboardJogging)
#include "tst_keyboard_jog.moc"
