// The controller's events, recorded kernel input events fed through a socket pair, as presses
// and releases: buttons, the kernel's key repeat, sticks and triggers through their dead zone
// and its hysteresis, events the kernel dropped, and the controller unplugged while held.
#include "pad_finder.h"
#include "recorded_pad.h"

#include <QSignalSpy>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

// What the reader said, one word each: "+b304@10" pressed, "-a1-@40" released, "lost", "gone".
class Heard : public QObject {
public:
    explicit Heard(GamepadReader *reader)
    {
        connect(reader, &GamepadReader::pressed, this,
                [this](PadControl c, qint64 ms) { words << QStringLiteral("+%1@%2").arg(padControlId(c)).arg(ms); });
        connect(reader, &GamepadReader::released, this,
                [this](PadControl c, qint64 ms) { words << QStringLiteral("-%1@%2").arg(padControlId(c)).arg(ms); });
        connect(reader, &GamepadReader::lost, this, [this] { words << QStringLiteral("lost"); });
        connect(reader, &GamepadReader::gone, this, [this] { words << QStringLiteral("gone"); });
    }
    QStringList words;
};

} // namespace

class PadReading : public QObject {
    Q_OBJECT
private slots:
    void buttonsPressAndReleaseTheKernelsRepeatIsNoPress();
    void axesThroughTheDeadZone_data();
    void axesThroughTheDeadZone();
    void eventsSplitAcrossReads();
    void unpluggedWhileHeldLosesWhatIsHeld();
    void droppedEventsLoseWhatIsHeldUntilTheNextReport();
    void sysfsKeyBitsShowAGamepad_data();
    void sysfsKeyBitsShowAGamepad();
};

void PadReading::buttonsPressAndReleaseTheKernelsRepeatIsNoPress()
{
    GamepadFinder finder{QString()};
    RecordedPad pad(finder);
    QVERIFY(pad.isOpen());
    Heard heard(pad.reader());
    pad.button(BTN_SOUTH, 1, 10'000);
    pad.button(BTN_SOUTH, 2, 10'250); // the kernel repeats a held key
    pad.button(BTN_SOUTH, 2, 10'283);
    pad.button(BTN_SOUTH, 1, 10'300); // a press of what is held already is the same hold
    pad.button(BTN_SOUTH, 0, 11'460);
    pad.button(BTN_SOUTH, 0, 11'500); // and a release of what is not held, nothing
    QTRY_COMPARE(heard.words, (QStringList{"+b304@10000", "-b304@11460"}));
    QVERIFY(pad.reader()->held().empty());
}

void PadReading::axesThroughTheDeadZone_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QList<int>>("values"); // one event each, 100 ms apart from 1000
    QTest::addColumn<QStringList>("heard");
    // Left stick X, -32768..32767: pushed from half its travel, let go within a third.
    QTest::newRow("inside the dead zone: nothing") << int(ABS_X) << QList<int>{3000, -9000, 15000, -16000, 0}
                                                  << QStringList{};
    QTest::newRow("pushed right and back") << int(ABS_X) << QList<int>{8000, 20000, 32767, 12000, 0}
                                          << QStringList{"+a0+@1100", "-a0+@1400"};
    // A stick resting at the edge wobbles across the press mark: one press, one release.
    QTest::newRow("wobbling at the edge") << int(ABS_X) << QList<int>{16500, 15800, 17000, 14000, 16900, 12000, 10000}
                                         << QStringList{"+a0+@1000", "-a0+@1600"};
    QTest::newRow("up is the low side") << int(ABS_Y) << QList<int>{-20000, -11000, -10000}
                                       << QStringList{"+a1-@1000", "-a1-@1200"};
    QTest::newRow("through to the other side in one event") << int(ABS_RX) << QList<int>{-30000, 30000, 0}
                                                           << QStringList{"+a3-@1000", "-a3-@1100", "+a3+@1100",
                                                                          "-a3+@1200"};
    // Triggers rest at their low end: only squeezed counts.
    QTest::newRow("trigger squeezed and let go") << int(ABS_Z) << QList<int>{40, 127, 128, 200, 85, 84, 0}
                                                << QStringList{"+a2+@1200", "-a2+@1500"};
    QTest::newRow("cross pad, end to end") << int(ABS_HAT0X) << QList<int>{-1, 1, 0}
                                          << QStringList{"+a16-@1000", "-a16-@1100", "+a16+@1100", "-a16+@1200"};
    QTest::newRow("an axis the device did not describe") << int(ABS_WHEEL) << QList<int>{30000, 0}
                                                        << QStringList{};
}

void PadReading::axesThroughTheDeadZone()
{
    QFETCH(int, axis);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, heard);
    GamepadFinder finder{QString()};
    RecordedPad pad(finder);
    QVERIFY(pad.isOpen());
    Heard spy(pad.reader());
    qint64 ms = 1000;
    for (int value : values) {
        pad.axis(quint16(axis), value, ms);
        ms += 100;
    }
    pad.button(BTN_MODE, 1, ms); // a last event: everything before it has been read
    QTRY_VERIFY(!spy.words.isEmpty() && spy.words.last().startsWith(QLatin1String("+b316")));
    spy.words.removeLast();
    QCOMPARE(spy.words, heard);
}

// A stream need not hand over whole events: the reader keeps the start of one until its rest.
void PadReading::eventsSplitAcrossReads()
{
    GamepadFinder finder{QString()};
    RecordedPad pad(finder);
    QVERIFY(pad.isOpen());
    Heard heard(pad.reader());
    const QByteArray press = RecordedPad::record(EV_KEY, BTN_TR, 1, 2000) + RecordedPad::record(EV_SYN, SYN_REPORT, 0, 2000);
    pad.writeBytes(press.left(5));
    QTest::qWait(20);
    QVERIFY(heard.words.isEmpty());
    pad.writeBytes(press.mid(5, 30));
    pad.writeBytes(press.mid(35));
    QTRY_COMPARE(heard.words, QStringList{"+b311@2000"});
}

// Pulled out while a stick and a button are held: both are lost at once (no release of either,
// whose time would be made up), and the reader is gone.
void PadReading::unpluggedWhileHeldLosesWhatIsHeld()
{
    GamepadFinder finder{QString()};
    RecordedPad pad(finder);
    QVERIFY(pad.isOpen());
    QPointer<GamepadReader> reader = pad.reader();
    Heard heard(reader);
    pad.send({{EV_ABS, ABS_RY, -32768}, {EV_KEY, BTN_WEST, 1}}, 3000);
    QTRY_COMPARE(heard.words.size(), 2);
    pad.unplug();
    QTRY_COMPARE(heard.words, (QStringList{"+a4-@3000", "+b308@3000", "lost", "gone"}));
    QTRY_VERIFY(!reader); // the finder lets it go
    QVERIFY(finder.readers().empty());
}

// SYN_DROPPED: the kernel's buffer overflowed, so what is held is unknown until the next report.
// What was held is lost, the events up to the report are not taken, and a hold begins afresh.
void PadReading::droppedEventsLoseWhatIsHeldUntilTheNextReport()
{
    GamepadFinder finder{QString()};
    RecordedPad pad(finder);
    QVERIFY(pad.isOpen());
    Heard heard(pad.reader());
    pad.button(BTN_TL, 1, 4000);
    pad.send({{EV_SYN, SYN_DROPPED, 0}, {EV_KEY, BTN_TL, 0}, {EV_KEY, BTN_TR, 1}}, 4100, false);
    pad.send({}, 4150); // the report
    pad.button(BTN_TR, 1, 4200);
    pad.button(BTN_TR, 0, 4300);
    QTRY_COMPARE(heard.words, (QStringList{"+b310@4000", "lost", "+b311@4200", "-b311@4300"}));
}

void PadReading::sysfsKeyBitsShowAGamepad_data()
{
    QTest::addColumn<QByteArray>("bits");
    QTest::addColumn<bool>("gamepad");
    // An Xbox pad on a 64-bit machine: BTN_SOUTH (0x130) and the rest, in the fifth long from the end.
    QTest::newRow("gamepad") << QByteArray("7cdb000000000000 0 0 0 0\n") << true;
    // A flight stick: its trigger is BTN_JOYSTICK (0x120), bit 32 of the same long.
    QTest::newRow("joystick") << QByteArray("ff00000000 0 0 0 0") << true;
    QTest::newRow("keyboard") << QByteArray("120013 803078f800d001 feffffdfffefffff fffffffffffffffe") << false;
    QTest::newRow("mouse") << QByteArray("1f0000 0 0 0 0") << false;
    QTest::newRow("empty") << QByteArray("0") << false;
}

void PadReading::sysfsKeyBitsShowAGamepad()
{
    QFETCH(QByteArray, bits);
    QFETCH(bool, gamepad);
    QCOMPARE(keyBitsShowGamepad(bits), gamepad);
}

QTEST_GUILESS_MAIN(PadReading)
#include "tst_pad_reader.moc"
