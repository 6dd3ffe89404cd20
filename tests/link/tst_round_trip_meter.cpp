// The typical round trip on a line, from the last ones measured: what a scheduler's hiccup or
// an answer read with another must not move, and what it forgets.
#include "round_trip_meter.h"

#include <QTest>

using namespace kt540;

class TestRoundTripMeter : public QObject {
    Q_OBJECT
private slots:
    void typical_data();
    void typical();
};

void TestRoundTripMeter::typical_data()
{
    QTest::addColumn<QList<double>>("measured");
    QTest::addColumn<double>("typical"); // below 0: no figure yet

    const QList<double> tens(10, 10.0);
    QTest::newRow("none") << QList<double>{} << -1.0;
    QTest::newRow("fewer than a stop-all") << QList<double>(9, 10.0) << -1.0;
    QTest::newRow("a stop-all") << tens << 10.0;
    // Ticks of whole ms: 10 and 11 in turn are 10.5 in the mean.
    QTest::newRow("whole ticks average out") << QList<double>{10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 10, 11} << 10.5;
    // Two answers in one read (0 ms) and a read held up (200 ms) fall outside the middle half.
    QTest::newRow("outliers left out") << (QList<double>{0, 200} + tens) << 10.0;
    // The 40 oldest of 80 are forgotten: the adapter got faster.
    QTest::newRow("forgets the oldest") << (QList<double>(40, 50.0) + QList<double>(40, 12.0)) << 12.0;
    // Half of the kept ones slower: the middle half is where they meet.
    QTest::newRow("middle half") << (QList<double>(20, 10.0) + QList<double>(20, 30.0)) << 20.0;
}

void TestRoundTripMeter::typical()
{
    QFETCH(QList<double>, measured);
    QFETCH(double, typical);
    RoundTripMeter meter;
    for (const double ms : measured)
        meter.add(ms);
    if (typical < 0) {
        QVERIFY(!meter.typicalMs());
        return;
    }
    QVERIFY(meter.typicalMs());
    QCOMPARE(*meter.typicalMs(), typical);
    meter.clear();
    QVERIFY(!meter.typicalMs());
}

QTEST_GUILESS_MAIN(TestRoundTripMeter)
#include "tst_round_trip_meter.moc"
