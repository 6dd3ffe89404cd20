// What the joints really did, timed from the codes written to the board, and the drives that
// undo it; the figures are worked out by hand from the write times.

#include "motion_ledger.h"

#include <QTest>

using namespace kt540;

namespace {

using Nets = QList<double>; // F A R S N

// "CODE@tick" written, or "!@tick" for a board that restarted with every motor off.
void feed(MotionLedger &ledger, const QString &events)
{
    for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = event.split(QLatin1Char('@'));
        const double tick = parts[1].toDouble();
        if (parts[0] == QLatin1String("!"))
            ledger.everyMotorOff(tick);
        else
            ledger.written(parts[0], tick);
    }
}

Nets netsOf(const JointNets &nets)
{
    return Nets(nets.begin(), nets.end());
}

JointNets jointNets(const Nets &nets)
{
    JointNets out{};
    std::copy(nets.begin(), nets.end(), out.begin());
    return out;
}

} // namespace

class TestMotionLedger : public QObject {
    Q_OBJECT

private slots:
    void netsFromWrites_data();
    void netsFromWrites();
    void lastDriveOfEachCode_data();
    void lastDriveOfEachCode();
    void onlyAWholePassIsKept();
    void homingDrives_data();
    void homingDrives();
};

void TestMotionLedger::netsFromWrites_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<Nets>("nets");
    QTest::newRow("one way, start to own stop") << "RCFOC@1000 RCFO0@1250" << Nets{250, 0, 0, 0, 0};
    QTest::newRow("the negative way") << "RCRLC@100 RCRL0@400" << Nets{0, 0, -300, 0, 0};
    QTest::newRow("other stop codes of the stop-all do not end it")
        << "RCAUC@0 RCFC0@10 RCFO0@20 RCSU0@30 RCAU0@71" << Nets{0, 71, 0, 0, 0};
    QTest::newRow("the other way's stop code does not end it") << "RCSDC@0 RCSU0@40 RCSD0@90"
                                                               << Nets{0, 0, 0, -90, 0};
    QTest::newRow("a start code again runs on from the first") << "RCSDC@0 RCSDC@30 RCSD0@100"
                                                                << Nets{0, 0, 0, -100, 0};
    QTest::newRow("a stop code without a start") << "RCNR0@10 RCNR0@20" << Nets{0, 0, 0, 0, 0};
    QTest::newRow("two joints at once") << "RCNRC@0 RCFCC@20 RCFC0@70 RCNR0@100" << Nets{-50, 0, 0, 0, 100};
    QTest::newRow("one joint both ways") << "RCRRC@0 RCRR0@300 RCRLC@400 RCRL0@650" << Nets{0, 0, 50, 0, 0};
    QTest::newRow("codes that drive nothing") << "waitT@0 AT@5 RCXUC@10 RCXU0@90 rcfoc@100 rcfo0@200"
                                              << Nets{0, 0, 0, 0, 0};
    QTest::newRow("a motion not yet stopped is not counted") << "RCFOC@0 RCFO0@40 RCFCC@50"
                                                             << Nets{40, 0, 0, 0, 0};
    QTest::newRow("the board's restart ends every motion") << "RCFOC@0 RCNLC@30 !@80 RCFO0@200"
                                                           << Nets{80, 0, 0, 0, -50};
    // Each reading's fraction is kept, so the rounding of whole milliseconds never adds up.
    QTest::newRow("fractions of a millisecond")
        << "RCRRC@1000.25 RCRR0@1240.75 RCRLC@1300.5 RCRL0@1540.25" << Nets{0, 0, 0.75, 0, 0};
}

void TestMotionLedger::netsFromWrites()
{
    QFETCH(QString, events);
    QFETCH(Nets, nets);
    MotionLedger ledger;
    ledger.runStarted();
    feed(ledger, events);
    QCOMPARE(netsOf(ledger.sinceRunStarted()), nets);
}

// What the precise replay measures a row by: its start code's write to its own stop code's write.
void TestMotionLedger::lastDriveOfEachCode_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("startCode");
    QTest::addColumn<double>("ranMs"); // below 0: none

    QTest::newRow("start to own stop") << "RCFOC@1000.25 RCFO0@1250.75" << "RCFOC" << 250.5;
    QTest::newRow("the stop-all's other codes before the own one")
        << "RCAUC@0 RCFC0@10 RCFO0@20.5 RCAU0@71.5" << "RCAUC" << 71.5;
    QTest::newRow("the last of two drives") << "RCSDC@0 RCSD0@90 RCSDC@200 RCSD0@310" << "RCSDC" << 110.0;
    QTest::newRow("the other way's drive is not this way's") << "RCSUC@0 RCSU0@90" << "RCSDC" << -1.0;
    QTest::newRow("still running") << "RCNRC@0 RCNR0@50 RCNRC@100" << "RCNRC" << -1.0;
    QTest::newRow("ended by the board's restart, not its stop code") << "RCRLC@0 !@80 RCRL0@120" << "RCRLC"
                                                                    << -1.0;
    QTest::newRow("a pause drives nothing") << "waitT@0 RCFC0@10" << "waitT" << -1.0;
}

void TestMotionLedger::lastDriveOfEachCode()
{
    QFETCH(QString, events);
    QFETCH(QString, startCode);
    QFETCH(double, ranMs);
    MotionLedger ledger;
    feed(ledger, events);
    const std::optional<double> ran = ledger.lastDriveMs(startCode);
    QCOMPARE(ran.has_value(), ranMs >= 0);
    if (ran)
        QCOMPARE(*ran, ranMs);
}

void TestMotionLedger::onlyAWholePassIsKept()
{
    MotionLedger ledger;
    QVERIFY(!ledger.runHasStarted());
    feed(ledger, "RCFOC@0 RCFO0@100"); // a jog before any run
    QVERIFY(!ledger.lastCompletePass());

    ledger.runStarted();
    QVERIFY(ledger.runHasStarted());
    QCOMPARE(netsOf(ledger.sinceRunStarted()), (Nets{0, 0, 0, 0, 0}));
    ledger.passStarted();
    feed(ledger, "RCRRC@1000 RCRR0@1260 RCRLC@1300 RCRL0@1540");
    ledger.passCompleted();
    QCOMPARE(netsOf(*ledger.lastCompletePass()), (Nets{0, 0, 20, 0, 0}));

    // A cancelled pass leaves the last whole one shown; its motions still count since the run.
    ledger.passStarted();
    feed(ledger, "RCRRC@2000 RCRR0@2100");
    ledger.passAbandoned();
    QCOMPARE(netsOf(*ledger.lastCompletePass()), (Nets{0, 0, 20, 0, 0}));
    // A jog between passes is no part of a pass.
    feed(ledger, "RCNLC@2200 RCNL0@2230");
    ledger.passStarted();
    feed(ledger, "RCFCC@3000 RCFC0@3010");
    ledger.passCompleted();
    QCOMPARE(netsOf(*ledger.lastCompletePass()), (Nets{-10, 0, 0, 0, 0}));
    QCOMPARE(netsOf(ledger.sinceRunStarted()), (Nets{-10, 0, 120, 0, -30}));

    // A new run measures the way back from its own start; the last pass stays shown.
    ledger.runStarted();
    QCOMPARE(netsOf(ledger.sinceRunStarted()), (Nets{0, 0, 0, 0, 0}));
    QCOMPARE(netsOf(*ledger.lastCompletePass()), (Nets{-10, 0, 0, 0, 0}));
}

void TestMotionLedger::homingDrives_data()
{
    QTest::addColumn<Nets>("nets");
    QTest::addColumn<QStringList>("drives"); // code and time, in the order driven

    QTest::newRow("nothing moved") << Nets{0, 0, 0, 0, 0} << QStringList{};
    QTest::newRow("each joint back the other way, fingers first, base last")
        << Nets{250, -120.6, -300, 40.4, 60}
        << QStringList{"RCFCC", "250", "RCNLC", "60", "RCAUC", "121", "RCSDC", "40", "RCRRC", "300"};
    QTest::newRow("a net under the jitter is left")
        << Nets{4.9, -4.9, 5, 0, 0} << QStringList{"RCRLC", "5"};
}

void TestMotionLedger::homingDrives()
{
    QFETCH(Nets, nets);
    QFETCH(QStringList, drives);
    QStringList planned;
    for (const HomingDrive &drive : kt540::homingDrives(jointNets(nets), 5.0))
        planned << drive.code << drive.duration;
    QCOMPARE(planned, drives);
}

QTEST_APPLESS_MAIN(TestMotionLedger)
#include "tst_motion_ledger.moc"
