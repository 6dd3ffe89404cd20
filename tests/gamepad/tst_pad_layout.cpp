// What each control does: the layout a person guesses, changing it by a press, keeping it per
// controller; and the controllers' presses as jog buttons, the stop and the start.
#include "pad_jog.h"
#include "pad_layout.h"
#include "recorded_pad.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

// Tests the pad layout and the jog that reads controllers through it. Each slot builds its own
// GamepadFinder and GamepadJog, then drives a RecordedPad with button and axis events stamped in
// milliseconds. It checks either the layout's answers or the words a Said gathers from the jog's
// signals. Settings files sit in a QTemporaryDir, so only jogs built on the same file within one
// slot share saved layouts or the start setting. The metatype declaration lets PadRole be a data
// column and be fetched with QFETCH.
Q_DECLARE_METATYPE(kt540::PadRole)

namespace {

// What the jog said, one word each: "+Elbow_up@10", "-Elbow_up@20", "lost Elbow_up", "stop", "play".
class Said : public QObject {
public:
    // Words are appended in the order the signals arrive; press and release words carry the
    // millisecond stamp given to the pad.
    explicit Said(GamepadJog &jog)
    {
        connect(&jog, &GamepadJog::jogPressed, this,
                [this](ArmButton b, qint64 ms) { words << QStringLiteral("+%1@%2").arg(buttonName(b)).arg(ms); });
        connect(&jog, &GamepadJog::jogReleased, this,
                [this](ArmButton b, qint64 ms) { words << QStringLiteral("-%1@%2").arg(buttonName(b)).arg(ms); });
        connect(&jog, &GamepadJog::jogLost, this, [this](ArmButton b) { words << QStringLiteral("lost ") + buttonName(b); });
        connect(&jog, &GamepadJog::stopPressed, this, [this] { words << QStringLiteral("stop"); });
        connect(&jog, &GamepadJog::playPressed, this, [this] { words << QStringLiteral("play"); });
    }
    QStringList words;
};

} // namespace

class PadLayouts : public QObject {
    Q_OBJECT
private slots:
    void standardLayout_data();
    void standardLayout();
    void controlIdsRoundTripAndRefuseOthers();
    void assignedControlTakesTheRoleAlone();
    void layoutKeptPerController();
    void twoControlsOfOneButtonAreOneHold();
    void learnedControlDoesNotJogStopStillStops();
    void stopAlwaysStartOnlyWhenAllowed();
    void unpluggedLosesTheHeldButton();
};

// An axis id takes "-" for its low half (left or up) and "+" for its high half. A button id is "b"
// and its code. The cross pad and the triggers share roles with the sticks and shoulder buttons.
void PadLayouts::standardLayout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<PadRole>("role");
    QTest::newRow("left stick left") << "a0-" << padRoleOf(ArmButton::Base_left);
    QTest::newRow("left stick right") << "a0+" << padRoleOf(ArmButton::Base_right);
    QTest::newRow("left stick up") << "a1-" << padRoleOf(ArmButton::Shoulder_up);
    QTest::newRow("left stick down") << "a1+" << padRoleOf(ArmButton::Shoulder_down);
    QTest::newRow("right stick left") << "a3-" << padRoleOf(ArmButton::Wrist_left);
    QTest::newRow("right stick right") << "a3+" << padRoleOf(ArmButton::Wrist_right);
    QTest::newRow("right stick up") << "a4-" << padRoleOf(ArmButton::Elbow_up);
    QTest::newRow("right stick down") << "a4+" << padRoleOf(ArmButton::Elbow_down);
    QTest::newRow("cross pad left") << "a16-" << padRoleOf(ArmButton::Base_left);
    QTest::newRow("cross pad up") << "a17-" << padRoleOf(ArmButton::Shoulder_up);
    QTest::newRow("L1") << "b310" << padRoleOf(ArmButton::Gripper_open);
    QTest::newRow("L2 button") << "b312" << padRoleOf(ArmButton::Gripper_open);
    QTest::newRow("L2 analog") << "a2+" << padRoleOf(ArmButton::Gripper_open);
    QTest::newRow("R1") << "b311" << padRoleOf(ArmButton::Gripper_close);
    QTest::newRow("R2 button") << "b313" << padRoleOf(ArmButton::Gripper_close);
    QTest::newRow("R2 analog") << "a5+" << padRoleOf(ArmButton::Gripper_close);
    QTest::newRow("right face button") << "b305" << PadRole::Stop;
    QTest::newRow("Back/Select") << "b314" << PadRole::Stop;
    QTest::newRow("Start") << "b315" << PadRole::Play;
}

void PadLayouts::standardLayout()
{
    QFETCH(QString, control);
    QFETCH(PadRole, role);
    const std::optional<PadControl> c = padControlFromId(control);
    // Stops the row before the empty optional would be dereferenced.
    QVERIFY(c);
    QCOMPARE(PadLayout::standard().roleOf(*c), std::optional<PadRole>(role));
}

void PadLayouts::controlIdsRoundTripAndRefuseOthers()
{
    // Covers all three kinds: a button, a low half and a high half.
    for (PadControl c : {PadControl::button(BTN_SOUTH), PadControl::low(ABS_HAT0Y), PadControl::high(ABS_RZ)})
        QCOMPARE(padControlFromId(padControlId(c)), std::optional<PadControl>(c));
    // Each of these is refused: an empty id, a bare prefix, an unknown prefix, an axis with no
    // half or a bad half, and a button number that is negative, too big or not a number.
    for (const char *bad : {"", "b", "x304", "a3", "a3*", "b-1", "b99999", "bxyz"})
        QVERIFY2(!padControlFromId(QString::fromLatin1(bad)), bad);
    // Unnamed parts are still shown by number.
    QCOMPARE(padControlName(PadControl::button(0x2c0)), QStringLiteral("ボタン 704"));
    QCOMPARE(padControlName(PadControl::high(ABS_RY)), QStringLiteral("右スティック ↓"));
}

void PadLayouts::assignedControlTakesTheRoleAlone()
{
    PadLayout layout = PadLayout::standard();
    // A pad whose face button should raise the elbow; the right stick's up then does nothing.
    layout.assign(padRoleOf(ArmButton::Elbow_up), PadControl::button(BTN_NORTH));
    // assign replaces every control the role had. The standard "a4-" (ABS_RY low) loses elbow-up,
    // so it now has no role.
    QCOMPARE(layout.controlsOf(padRoleOf(ArmButton::Elbow_up)), std::vector<PadControl>{PadControl::button(BTN_NORTH)});
    QVERIFY(!layout.roleOf(PadControl::low(ABS_RY)));
    // A control given a second role leaves its first.
    layout.assign(PadRole::Stop, PadControl::button(BTN_NORTH));
    QCOMPARE(layout.roleOf(PadControl::button(BTN_NORTH)), std::optional<PadRole>(PadRole::Stop));
    QVERIFY(layout.controlsOf(padRoleOf(ArmButton::Elbow_up)).empty());
    // The standard stop had b305 and b314. Both are dropped, which leaves only BTN_NORTH, as with
    // the elbow above.
    QCOMPARE(layout.controlsOf(PadRole::Stop).size(), size_t(1));
}

void PadLayouts::layoutKeptPerController()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"));
    PadLayout changed = PadLayout::standard();
    changed.assign(padRoleOf(ArmButton::Base_left), PadControl::button(BTN_WEST));
    // Saved under the controller's id string. The other controller's key is never written.
    changed.save(settings, QStringLiteral("0003:0079:0011 USB/Gamepad"));
    // Compares whole layouts, so the changed one must come back as saved.
    QVERIFY(PadLayout::remembered(settings, QStringLiteral("0003:0079:0011 USB/Gamepad")) == changed);
    // Another controller keeps the standard layout.
    QVERIFY(PadLayout::remembered(settings, QStringLiteral("0003:045e:028e Xbox pad")) == PadLayout::standard());
}

void PadLayouts::twoControlsOfOneButtonAreOneHold()
{
    GamepadFinder finder{QString()};
    GamepadJog jog(finder, QString());
    Said said(jog);
    RecordedPad pad(finder);
    // L1 and the analog L2 both open the gripper: the hold lasts until the last is let go.
    pad.button(BTN_TL, 1, 100);
    pad.axis(ABS_Z, 255, 200);
    pad.button(BTN_TL, 0, 300);
    pad.axis(ABS_Z, 0, 450);
    QTRY_COMPARE(said.words, (QStringList{"+Gripper_open@100", "-Gripper_open@450"}));
}

void PadLayouts::learnedControlDoesNotJogStopStillStops()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"));
    GamepadFinder finder{QString()};
    {
        GamepadJog jog(finder, settings);
        Said said(jog);
        RecordedPad pad(finder);
        jog.learn(padRoleOf(ArmButton::Elbow_up));
        // A stop during learning still emits "stop" and does not end learning. BTN_EAST stays a
        // stop rather than being taught.
        pad.button(BTN_EAST, 1, 50); // the stop still stops, and stays the stop
        pad.button(BTN_EAST, 0, 60);
        QVERIFY(jog.learning());
        // This press is taken as the lesson, so it emits no jog word.
        pad.button(BTN_SOUTH, 1, 100); // taught: it moves nothing
        pad.button(BTN_SOUTH, 0, 200);
        QTRY_VERIFY(!jog.learning());
        // Now BTN_SOUTH jogs the elbow, with its own stamps of 300 and 500.
        pad.button(BTN_SOUTH, 1, 300);
        pad.button(BTN_SOUTH, 0, 500);
        // Full-up right stick, which was the standard elbow-up, now says nothing.
        pad.axis(ABS_RY, -32768, 600); // no longer the elbow's
        QTRY_COMPARE(said.words, (QStringList{"stop", "+Elbow_up@300", "-Elbow_up@500"}));
        // Taught for the stop, a stop button is the stop's alone.
        jog.learn(PadRole::Stop);
        // The press alone ends learning; no release is sent.
        pad.button(BTN_SELECT, 1, 700);
        QTRY_VERIFY(!jog.learning());
        // BTN_SELECT was already a standard stop. Teaching it drops the face-button stop b305.
        QCOMPARE(jog.layout().controlsOf(PadRole::Stop), std::vector<PadControl>{PadControl::button(BTN_SELECT)});
    }
    // Remembered for this controller.
    GamepadJog again(finder, settings);
    RecordedPad same(finder);
    // The taught role comes back from the settings file in a jog built afresh.
    QCOMPARE(again.layout().roleOf(PadControl::button(BTN_SOUTH)), std::optional<PadRole>(padRoleOf(ArmButton::Elbow_up)));
}

void PadLayouts::stopAlwaysStartOnlyWhenAllowed()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"));
    GamepadFinder finder{QString()};
    GamepadJog jog(finder, settings);
    // A fresh settings file starts with Start not playing.
    QVERIFY(!jog.startPlays());
    Said said(jog);
    RecordedPad pad(finder);
    // While Start is not allowed to play, pressing it emits nothing.
    pad.button(BTN_START, 1, 100);
    pad.button(BTN_START, 0, 150);
    // BTN_EAST and BTN_SELECT each give one "stop", which makes the two stops expected.
    pad.button(BTN_EAST, 1, 200);
    pad.button(BTN_SELECT, 1, 300);
    jog.setStartPlays(true);
    // Once allowed, the same button gives "play".
    pad.button(BTN_START, 1, 400);
    QTRY_COMPARE(said.words, (QStringList{"stop", "stop", "play"}));
    // A new jog on the same file reads the setting back as true.
    QVERIFY(GamepadJog(finder, settings).startPlays());
}

void PadLayouts::unpluggedLosesTheHeldButton()
{
    GamepadFinder finder{QString()};
    GamepadJog jog(finder, QString());
    Said said(jog);
    RecordedPad pad(finder);
    // Full right on the left stick's X holds Base_right.
    pad.axis(ABS_X, 32767, 100);
    // Unplugging while the button is held gives "lost" in place of a release.
    pad.unplug();
    QTRY_COMPARE(said.words, (QStringList{"+Base_right@100", "lost Base_right"}));
}

QTEST_GUILESS_MAIN(PadLayouts)
#include "tst_pad_layout.moc"
