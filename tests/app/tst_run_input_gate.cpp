// The gate between the operator's input and the window during a run, on real widgets: what it
// lets through, keeps or acts on in each of its modes; that what it kept reaches its receivers
// from the event loop, never inside the call that hands it on; and that only the left mouse
// button's click on the stop button cancels.
#include "run_input_gate.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using kt540::RunInputGate;

namespace {

// Counts the events of some types that reach an object (after the gate, which filters the
// whole application first).
class Arrivals : public QObject {
public:
    Arrivals(QObject *watched, QList<QEvent::Type> types) : types_(std::move(types)) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (types_.contains(event->type()))
            ++count;
        return false;
    }

private:
    QList<QEvent::Type> types_;
};

// A window with a stop button, a line to type into and a run action (中断's F6, say).
struct GateRig {
    QWidget window;
    QPushButton *stop = new QPushButton(QStringLiteral("Stop"), &window);
    QLineEdit *line = new QLineEdit(&window);
    QAction *runAction = new QAction(QStringLiteral("Pause"), &window);
    RunInputGate gate{&window, stop};
    QSignalSpy cancels{&gate, &RunInputGate::cancelGiven};
    QSignalSpy triggered{runAction, &QAction::triggered};
    Arrivals keysAtLine{line, {QEvent::KeyPress}};
    Arrivals mouseAtStop{stop, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}};

    GateRig()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(stop);
        layout->addWidget(line);
        runAction->setShortcut(QKeySequence(Qt::Key_F6));
        window.addAction(runAction);
        gate.addRunAction(runAction);
    }
};

enum class Input { KeyToALine, RunActionKey, LeftClickOnStop };

void give(GateRig &rig, Input input)
{
    switch (input) {
    case Input::KeyToALine:
        QTest::keyClick(rig.line, Qt::Key_A);
        return;
    case Input::RunActionKey: {
        QShortcutEvent shortcut(rig.runAction->shortcut(), 0);
        QCoreApplication::sendEvent(rig.runAction, &shortcut);
        return;
    }
    case Input::LeftClickOnStop:
        QTest::mouseClick(rig.stop, Qt::LeftButton);
        return;
    }
}

int arrived(const GateRig &rig, Input input)
{
    switch (input) {
    case Input::KeyToALine:
        return rig.keysAtLine.count;
    case Input::RunActionKey:
        return int(rig.triggered.size());
    case Input::LeftClickOnStop:
        return rig.mouseAtStop.count;
    }
    return -1;
}

} // namespace

class TestRunInputGate : public QObject {
    Q_OBJECT
private slots:
    void eachModeLetsThroughKeepsOrActs_data();
    void eachModeLetsThroughKeepsOrActs();
    void keptInputArrivesFromTheEventLoop_data();
    void keptInputArrivesFromTheEventLoop();
    void onlyTheLeftButtonsClickCancels_data();
    void onlyTheLeftButtonsClickCancels();
};

void TestRunInputGate::eachModeLetsThroughKeepsOrActs_data()
{
    QTest::addColumn<RunInputGate::Mode>("mode");
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("atOnce");    // reached the receiver (or triggered the action) before the gate ended
    QTest::addColumn<int>("afterEnd");  // in all, once the gate ended and the event loop ran
    QTest::addColumn<int>("cancels");

    using Mode = RunInputGate::Mode;
    // A key press and its release; the line counts the press.
    QTest::newRow("event point: a key goes through") << Mode::Open << Input::KeyToALine << 1 << 1 << 0;
    QTest::newRow("row's wait: a key is kept") << Mode::Holding << Input::KeyToALine << 0 << 1 << 0;
    QTest::newRow("rows over: a key is kept") << Mode::Closing << Input::KeyToALine << 0 << 1 << 0;
    QTest::newRow("event point: the run action acts as any input") << Mode::Open << Input::RunActionKey << 1 << 1 << 0;
    QTest::newRow("row's wait: the run action acts at once, once") << Mode::Holding << Input::RunActionKey << 1 << 1
                                                                   << 0;
    // After the rows it has nothing to act on, then or later.
    QTest::newRow("rows over: the run action is dropped") << Mode::Closing << Input::RunActionKey << 0 << 0 << 0;
    // The stop button's click is the cancel, never a click the button sees.
    QTest::newRow("event point: a click on stop cancels") << Mode::Open << Input::LeftClickOnStop << 0 << 0 << 1;
    QTest::newRow("row's wait: a click on stop cancels") << Mode::Holding << Input::LeftClickOnStop << 0 << 0 << 1;
    QTest::newRow("rows over: a late click on stop cancels nothing")
        << Mode::Closing << Input::LeftClickOnStop << 0 << 0 << 0;
}

void TestRunInputGate::eachModeLetsThroughKeepsOrActs()
{
    QFETCH(RunInputGate::Mode, mode);
    QFETCH(Input, input);
    QFETCH(int, atOnce);
    QFETCH(int, afterEnd);
    QFETCH(int, cancels);
    GateRig rig;
    rig.gate.start();
    rig.gate.setMode(mode);
    give(rig, input);
    QCOMPARE(arrived(rig, input), atOnce);
    rig.gate.stop();
    QTest::qWait(20); // the event loop hands on what was kept
    QCOMPARE(arrived(rig, input), afterEnd);
    QCOMPARE(int(rig.cancels.size()), cancels);
}

void TestRunInputGate::keptInputArrivesFromTheEventLoop_data()
{
    QTest::addColumn<bool>("byEnd"); // handed on by the gate's end, else at an event point
    QTest::newRow("at an event point") << false;
    QTest::newRow("at the gate's end") << true;
}

// Handed on inside the call, a kept key's handler would run inside whoever hands it on (the
// run's event point): the nesting the gate is there to prevent.
void TestRunInputGate::keptInputArrivesFromTheEventLoop()
{
    QFETCH(bool, byEnd);
    GateRig rig;
    rig.gate.start();
    rig.gate.setMode(RunInputGate::Mode::Holding);
    QTest::keyClick(rig.line, Qt::Key_A);
    QTest::keyClick(rig.line, Qt::Key_B);
    QCOMPARE(rig.keysAtLine.count, 0);
    if (byEnd) {
        rig.gate.stop();
    } else {
        rig.gate.setMode(RunInputGate::Mode::Open);
        rig.gate.deliverKept();
    }
    QCOMPARE(rig.keysAtLine.count, 0);
    QTRY_COMPARE(rig.keysAtLine.count, 2);
    QCOMPARE(rig.line->text(), QStringLiteral("ab")); // in the order typed
}

void TestRunInputGate::onlyTheLeftButtonsClickCancels_data()
{
    QTest::addColumn<Qt::MouseButton>("pressed");
    QTest::addColumn<Qt::MouseButton>("released");
    QTest::addColumn<int>("cancels");
    QTest::addColumn<int>("handedOn"); // press and release events the button gets after the gate

    QTest::newRow("left click") << Qt::LeftButton << Qt::LeftButton << 1 << 0;
    QTest::newRow("right click") << Qt::RightButton << Qt::RightButton << 0 << 2;
    QTest::newRow("middle click") << Qt::MiddleButton << Qt::MiddleButton << 0 << 2;
    // Half a left click is no click: its left half is taken, the other button's half is kept.
    QTest::newRow("right press, left release") << Qt::RightButton << Qt::LeftButton << 0 << 1;
    QTest::newRow("left press, right release") << Qt::LeftButton << Qt::RightButton << 0 << 1;
}

void TestRunInputGate::onlyTheLeftButtonsClickCancels()
{
    QFETCH(Qt::MouseButton, pressed);
    QFETCH(Qt::MouseButton, released);
    QFETCH(int, cancels);
    QFETCH(int, handedOn);
    GateRig rig;
    rig.gate.start();
    rig.gate.setMode(RunInputGate::Mode::Holding);
    QTest::mousePress(rig.stop, pressed);
    QTest::mouseRelease(rig.stop, released);
    QCOMPARE(int(rig.cancels.size()), cancels);
    QCOMPARE(rig.mouseAtStop.count, 0);
    rig.gate.stop();
    QTRY_COMPARE(rig.mouseAtStop.count, handedOn);
    QTest::qWait(20);
    QCOMPARE(rig.mouseAtStop.count, handedOn);
}

QTEST_MAIN(TestRunInputGate)
#include "tst_run_input_gate.moc"
