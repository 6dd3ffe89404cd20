// The precise replay's correction: what each row ran over on the line is taken off the next row
// that drives the same joint the same way. The waits are worked out by hand from the overruns.

#include "drive_correction.h"

#include <QTest>

using namespace kt540;

namespace {

using Waits = QList<double>;

// Rows played in order, "CODE taught ran" each (ms, as measured on the line), and "afresh" where
// the arm was driven some other way; gives the wait each row was given.
Waits play(DriveCorrection &correction, const QString &rows)
{
    Waits waits;
    for (const QString &row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts == QStringList{QStringLiteral("afresh")}) {
            correction.startAfresh();
            continue;
        }
        const double taught = parts[1].toDouble();
        waits.append(correction.aimMs(parts[0], taught));
        correction.played(parts[0], taught, parts[2].toDouble());
    }
    return waits;
}

} // namespace

class TestDriveCorrection : public QObject {
    Q_OBJECT

private slots:
    void waitsFromOverruns_data();
    void waitsFromOverruns();
    void carriedIsWhatTheWayRanOver();
    void sleeps_data();
    void sleeps();
};

void TestDriveCorrection::waitsFromOverruns_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<Waits>("waits");

    QTest::newRow("the first row of a way waits its taught time")
        << "RCRRC 240 247" << Waits{240};
    QTest::newRow("an overrun comes off the next row of the same way")
        << "RCRLC 120 131; RCRLC 120 129" << Waits{120, 109};
    QTest::newRow("what the corrected row ran over is carried on")
        << "RCRLC 120 131; RCRLC 120 113.5; RCRLC 120 120" << Waits{120, 109, 115.5};
    QTest::newRow("a row that ran short lengthens the next")
        << "RCAUC 100 99.4; RCAUC 100 100" << Waits{100, 100.6};
    QTest::newRow("the other way of the same joint is not touched")
        << "RCRRC 240 250; RCRLC 240 245; RCRRC 240 240; RCRLC 240 240" << Waits{240, 240, 230, 235};
    QTest::newRow("other joints are not touched")
        << "RCFOC 220 231; RCAUC 260 260; RCSUC 100 100; RCNRC 80 80; RCRRC 240 240; RCFOC 220 220"
        << Waits{220, 260, 100, 80, 240, 209};
    // The elbow up is A, the shoulder up is S: two motors, two carries, whatever the replay lists.
    QTest::newRow("elbow and shoulder carry apart")
        << "RCAUC 200 212; RCSUC 200 203; RCAUC 200 200; RCSUC 200 200" << Waits{200, 200, 188, 197};
    QTest::newRow("carried across passes")
        << "RCRRC 240 250; RCRLC 240 244; RCRRC 240 232; RCRLC 240 239; RCRRC 240 240; RCRLC 240 240"
        << Waits{240, 240, 230, 236, 238, 237};
    QTest::newRow("an overrun larger than the next row: it waits nothing, the rest goes on")
        << "RCFCC 200 230; RCFCC 10 12; RCFCC 200 200" << Waits{200, 0, 168};
    QTest::newRow("a row of 0 ms")
        << "RCNLC 100 106; RCNLC 0 10.4; RCNLC 100 100" << Waits{100, 0, 83.6};
    QTest::newRow("started afresh: nothing carried")
        << "RCRRC 240 250; afresh; RCRRC 240 240" << Waits{240, 240};
    QTest::newRow("started afresh mid-way, then carried again")
        << "RCRRC 240 250; afresh; RCRRC 240 245; RCRRC 240 240" << Waits{240, 240, 235};
    QTest::newRow("a pause is no joint's: its time stands")
        << "RCFOC 220 231; waitT 500 507; waitT 500 500" << Waits{220, 500, 500};
    QTest::newRow("a row's new time: the carry comes off whatever it now is")
        << "RCADC 300 305; RCADC 150 150" << Waits{300, 145};
}

void TestDriveCorrection::waitsFromOverruns()
{
    QFETCH(QString, rows);
    QFETCH(Waits, waits);
    DriveCorrection correction;
    QCOMPARE(play(correction, rows), waits);
}

// What a way carries is what its rows ran in all less what they were taught: the joint's drive
// that way stays within the last row's overrun of the taught total, however many rows played.
void TestDriveCorrection::carriedIsWhatTheWayRanOver()
{
    DriveCorrection correction;
    double taughtTotal = 0;
    double ranTotal = 0;
    for (int row = 0; row < 500; ++row) {
        const double late = 3 + (row * 7) % 11; // 3 to 13 ms late, never the same twice in a row
        const double ran = correction.aimMs(QStringLiteral("RCRLC"), 120) + late;
        correction.played(QStringLiteral("RCRLC"), 120, ran);
        taughtTotal += 120;
        ranTotal += ran;
        QVERIFY2(ranTotal - taughtTotal <= late + 1e-6, qPrintable(QString::number(row)));
    }
    QCOMPARE(correction.carriedMs(QStringLiteral("RCRRC")), 0.0);
}

// A motion row sleeps a poll at a time, each sleep before the last leaving at least half a poll
// of its aim; a pause a poll at a time, as before.
void TestDriveCorrection::sleeps_data()
{
    QTest::addColumn<QString>("before"); // rows played before, as above
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("taughtMs");
    QTest::addColumn<double>("elapsedMs");
    QTest::addColumn<int>("sleepMs");

    QTest::newRow("a long row, a poll") << "" << "RCRRC" << 1500.0 << 0.0 << 50;
    QTest::newRow("70 ms left: half a poll is kept for the last") << "" << "RCRRC" << 1500.0 << 1430.0 << 45;
    QTest::newRow("the last sleep") << "" << "RCRRC" << 1500.0 << 1475.0 << 25;
    QTest::newRow("less what its way carries") << "RCRRC 240 252" << "RCRRC" << 100.0 << 40.0 << 48;
    QTest::newRow("what is left, rounded up") << "RCRRC 240 240.4" << "RCRRC" << 240.0 << 200.0 << 40;
    QTest::newRow("past the aim: over") << "RCRRC 240 300" << "RCRRC" << 50.0 << 0.0 << 0;
    QTest::newRow("a pause, a poll at a time") << "" << "waitT" << 500.0 << 0.0 << 50;
    QTest::newRow("a pause's last poll") << "" << "waitT" << 500.0 << 480.0 << 20;
}

void TestDriveCorrection::sleeps()
{
    QFETCH(QString, before);
    QFETCH(QString, code);
    QFETCH(double, taughtMs);
    QFETCH(double, elapsedMs);
    QFETCH(int, sleepMs);
    DriveCorrection correction;
    play(correction, before);
    QCOMPARE(correction.sleepMs(code, taughtMs, elapsedMs), sleepMs);
}

QTEST_MAIN(TestDriveCorrection)
#include "tst_drive_correction.moc"
