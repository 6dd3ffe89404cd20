// Where each joint stands between its end stops, worked out by hand from the write times and the
// joint's travel; how long a drive may still run before the margin; the repeated pass that would
// go past it; the guided measurement; and the travel kept per board in the settings file.

#include "joint_places.h"
#include "joint_travel.h"
#include "travel_guard.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace kt540;

namespace {

// "CODE@tick" written, or "!@tick" for a board that restarted with every motor off.
void feed(JointPlaces &places, const QString &events)
{
    for (const QString &event : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = event.split(QLatin1Char('@'));
        const std::int64_t tick = parts[1].toLongLong();
        if (parts[0] == QLatin1String("!"))
            places.everyMotorOff(tick);
        else
            places.written(parts[0], tick);
    }
}

// The elbow (motor A) alone measured: up 1000 ms end to end, down 800 ms, the start pose halfway.
ArmTravel elbowTravel(double startShare = 0.5)
{
    ArmTravel travel{};
    travel[static_cast<std::size_t>(Joint::Elbow)] = {1000, 800, startShare};
    return travel;
}

constexpr double kNothing = -1; // a column's "no figure": no travel, or no limit applies

double orNothing(const std::optional<double> &value)
{
    return value ? *value : kNothing;
}

} // namespace

Q_DECLARE_METATYPE(ArmTravel)

class TestJointTravel : public QObject {
    Q_OBJECT

private slots:
    void placesAndAllowances_data();
    void placesAndAllowances();
    void otherJointsAndTravelEditedLater();
    void nextPassReachingAnEnd_data();
    void nextPassReachingAnEnd();
    void guidedMeasurement_data();
    void guidedMeasurement();
    void keptPerBoard();
    void limitsKept();
};

void TestJointTravel::placesAndAllowances_data()
{
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("now");
    QTest::addColumn<double>("share");     // of the elbow's travel, from its lower end
    QTest::addColumn<double>("netMs");     // driven since the start pose, up positive
    QTest::addColumn<double>("upLeftMs");  // how long it may still be driven up (margin 5 %)
    QTest::addColumn<double>("downLeftMs");

    QTest::newRow("no travel: the net time only") << false << "RCAUC@0 RCAU0@300 RCADC@400 RCAD0@500" << 600
                                                 << kNothing << 200.0 << kNothing << kNothing;
    QTest::newRow("at the start pose") << true << "" << 0 << 0.5 << 0.0 << 450.0 << 360.0;
    QTest::newRow("up at the up travel") << true << "RCAUC@0 RCAU0@200" << 300 << 0.7 << 200.0 << 250.0 << 520.0;
    QTest::newRow("down at the faster down travel") << true << "RCADC@0 RCAD0@200" << 300 << 0.25 << -200.0 << 700.0
                                                    << 160.0;
    QTest::newRow("the drive that runs counts") << true << "RCAUC@0" << 100 << 0.6 << 100.0 << 350.0 << 440.0;
    QTest::newRow("the other way's stop code does not end it") << true << "RCAUC@0 RCAD0@50" << 200 << 0.7 << 200.0
                                                               << 250.0 << 520.0;
    QTest::newRow("a start the other way reverses it") << true << "RCAUC@0 RCADC@200" << 280 << 0.6 << 120.0 << 350.0
                                                       << 440.0;
    QTest::newRow("the same start code again does not restart it") << true << "RCAUC@0 RCAUC@100 RCAU0@200" << 300
                                                                   << 0.7 << 200.0 << 250.0 << 520.0;
    // Driven on against its end stop it stays there: the way back starts from the end.
    QTest::newRow("held at the upper end, then down") << true << "RCAUC@0 RCAU0@900 RCADC@1000 RCAD0@1400" << 1500
                                                      << 0.5 << 500.0 << 450.0 << 360.0;
    QTest::newRow("at the margin: no more up") << true << "RCAUC@0 RCAU0@450" << 500 << 0.95 << 450.0 << 0.0 << 720.0;
    QTest::newRow("past the margin, at the end") << true << "RCAUC@0" << 700 << 1.0 << 700.0 << 0.0 << 760.0;
    QTest::newRow("a restart stops every motor") << true << "RCAUC@0 !@100" << 400 << 0.6 << 100.0 << 350.0 << 440.0;
}

void TestJointTravel::placesAndAllowances()
{
    QFETCH(bool, measured);
    QFETCH(QString, events);
    QFETCH(int, now);
    QFETCH(double, share);
    QFETCH(double, netMs);
    QFETCH(double, upLeftMs);
    QFETCH(double, downLeftMs);
    JointPlaces places;
    if (measured)
        places.setTravel(elbowTravel());
    places.atStartPose();
    feed(places, events);
    const TravelLimits limits{0.05, true};
    QCOMPARE(orNothing(places.share(Joint::Elbow, now)), share);
    QCOMPARE(places.netMs(Joint::Elbow, now), netMs);
    // Compared to a microsecond: the figures are sums of shares, not exact in binary.
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    QVERIFY2(near(orNothing(driveAllowanceMs(places, Joint::Elbow, +1, limits, now)), upLeftMs),
             qPrintable(QString::number(orNothing(driveAllowanceMs(places, Joint::Elbow, +1, limits, now)))));
    QVERIFY2(near(orNothing(driveAllowanceMs(places, Joint::Elbow, -1, limits, now)), downLeftMs),
             qPrintable(QString::number(orNothing(driveAllowanceMs(places, Joint::Elbow, -1, limits, now)))));
    // The teacher turned the limits off: nothing is limited, the estimate stays.
    QCOMPARE(driveAllowanceMs(places, Joint::Elbow, +1, {0.05, false}, now), std::nullopt);
}

// The other joints are not moved by the elbow's codes, a joint without travel knows its net
// only; travel given after the drives places the joint by the drives since the start pose.
void TestJointTravel::otherJointsAndTravelEditedLater()
{
    JointPlaces places;
    places.atStartPose();
    feed(places, "RCAUC@0 RCAU0@900 RCSUC@1000 RCSU0@1100 RCADC@1200 RCAD0@1600");
    QCOMPARE(places.share(Joint::Elbow, 2000), std::nullopt);
    QCOMPARE(places.netMs(Joint::Elbow, 2000), 500.0);
    QCOMPARE(places.netMs(Joint::Shoulder, 2000), 100.0);
    QCOMPARE(places.netMs(Joint::Base, 2000), 0.0);
    places.setTravel(elbowTravel(0.2));
    // 0.2 + 900/1000 reaches the upper end and is held there; then 400 ms down of 800.
    QCOMPARE(*places.share(Joint::Elbow, 2000), 0.5);
    QCOMPARE(places.share(Joint::Shoulder, 2000), std::nullopt);
    places.atStartPose();
    QCOMPARE(*places.share(Joint::Elbow, 2000), 0.2);
    QCOMPARE(places.netMs(Joint::Elbow, 2000), 0.0);
    // The drives before the start pose are gone: travel edited now places the joint at its start.
    places.setTravel(elbowTravel(0.3));
    QCOMPARE(*places.share(Joint::Elbow, 2000), 0.3);
}

void TestJointTravel::nextPassReachingAnEnd_data()
{
    QTest::addColumn<QString>("program"); // CODE=ms rows
    QTest::addColumn<QString>("before");  // drives before the pass
    QTest::addColumn<bool>("limitsOn");
    QTest::addColumn<int>("row");         // the row that would pass the margin; -1 none
    QTest::addColumn<int>("sign");

    // Up 250 and down 100 of 1000 and 800: +0.125 a pass from 0.5, peaking 0.25 above its start.
    const QString drifting = QStringLiteral("RCAUC=250 waitT=100 RCADC=100");
    QTest::newRow("first pass from the start pose") << drifting << "" << true << -1 << 0;
    QTest::newRow("after two passes: the third peaks at 1.0") << drifting << "RCAUC@0 RCAU0@500 RCADC@600 RCAD0@800"
                                                               << true << 0 << +1;
    QTest::newRow("the same with the limits off") << drifting << "RCAUC@0 RCAU0@500 RCADC@600 RCAD0@800" << false
                                                  << -1 << 0;
    QTest::newRow("up to the margin exactly is allowed") << QStringLiteral("RCAUC=450 RCADC=10") << "" << true << -1
                                                         << 0;
    QTest::newRow("the lower end, at the second row") << QStringLiteral("RCAUC=100 RCADC=500 RCAUC=100") << "" << true
                                                      << 1 << -1;
    QTest::newRow("rows of joints without travel, pauses and codes the replay skips")
        << QStringLiteral("RCSUC=9000 waitT=9000 RCXXC=9000 RCAUC=100") << "" << true << -1 << 0;
}

void TestJointTravel::nextPassReachingAnEnd()
{
    QFETCH(QString, program);
    QFETCH(QString, before);
    QFETCH(bool, limitsOn);
    QFETCH(int, row);
    QFETCH(int, sign);
    StepProgram rows;
    for (const QString &one : program.split(QLatin1Char(' '))) {
        const QStringList parts = one.split(QLatin1Char('='));
        rows.append(parts[0], parts[1]);
    }
    JointPlaces places;
    places.setTravel(elbowTravel());
    places.atStartPose();
    feed(places, before);
    const std::optional<EndAhead> ahead = passWouldReachEnd(rows, places, {0.05, limitsOn}, 5000);
    QCOMPARE(ahead ? ahead->row : -1, row);
    if (ahead) {
        QCOMPARE(ahead->joint, Joint::Elbow);
        QCOMPARE(ahead->sign, sign);
    }
}

void TestJointTravel::guidedMeasurement_data()
{
    QTest::addColumn<QString>("drives"); // JOINT:SIGN:ms, the joints as Joint numbers
    QTest::addColumn<bool>("complete");
    QTest::addColumn<double>("positiveMs");
    QTest::addColumn<double>("negativeMs");
    QTest::addColumn<double>("startShare");

    // Elbow (1): down 300 to the lower end, up 1000 across, down 500 back to the start pose.
    QTest::newRow("down first") << "1:-1:300 1:1:1000 1:-1:500" << true << 1000.0 << 800.0 << 0.375;
    QTest::newRow("up first") << "1:1:600 1:-1:800 1:1:400" << true << 1000.0 << 800.0 << 0.4;
    QTest::newRow("several holds make one drive") << "1:-1:100 1:-1:200 1:1:600 1:1:400 1:-1:500" << true << 1000.0
                                                  << 800.0 << 0.375;
    QTest::newRow("past the start pose and back a little") << "1:-1:300 1:1:1000 1:-1:560 1:1:60" << true << 1000.0
                                                           << 800.0 << 0.375;
    QTest::newRow("other joints' drives do not count") << "1:-1:300 3:1:700 1:1:1000 2:-1:50 1:-1:500" << true
                                                       << 1000.0 << 800.0 << 0.375;
    QTest::newRow("not back yet") << "1:-1:300 1:1:1000" << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("back, then as far away again: no way back") << "1:-1:300 1:1:1000 1:-1:200 1:1:200" << false
                                                               << 0.0 << 0.0 << 0.0;
    QTest::newRow("nothing driven") << "" << false << 0.0 << 0.0 << 0.0;
}

void TestJointTravel::guidedMeasurement()
{
    QFETCH(QString, drives);
    QFETCH(bool, complete);
    QFETCH(double, positiveMs);
    QFETCH(double, negativeMs);
    QFETCH(double, startShare);
    TravelMeasurement measurement(Joint::Elbow);
    for (const QString &drive : drives.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = drive.split(QLatin1Char(':'));
        measurement.driven(static_cast<Joint>(parts[0].toInt()), parts[1].toInt(), parts[2].toDouble());
    }
    const std::optional<JointTravel> travel = measurement.result();
    QCOMPARE(travel.has_value(), complete);
    if (!travel)
        return;
    QCOMPARE(travel->positiveMs, positiveMs);
    QCOMPARE(travel->negativeMs, negativeMs);
    QCOMPARE(travel->startShare, startShare);
}

// Each board keeps its own travel, the simulated board and a real adapter under its by-id name
// (a path full of slashes) alike; a joint never measured stays so, and a file edited by hand
// into nonsense gives no travel rather than a wrong one.
void TestJointTravel::keptPerBoard()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"));
    const QString adapter = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0");
    const QString simulated = QStringLiteral("simulated-board");
    rememberTravel(settings, adapter, elbowTravel(0.25));
    ArmTravel other{};
    other[static_cast<std::size_t>(Joint::Base)] = {13500, 13400, 0.5};
    rememberTravel(settings, simulated, other);

    const ArmTravel read = rememberedTravel(settings, adapter);
    QCOMPARE(read[static_cast<std::size_t>(Joint::Elbow)].positiveMs, 1000.0);
    QCOMPARE(read[static_cast<std::size_t>(Joint::Elbow)].negativeMs, 800.0);
    QCOMPARE(read[static_cast<std::size_t>(Joint::Elbow)].startShare, 0.25);
    QVERIFY(!read[static_cast<std::size_t>(Joint::Base)].measured());
    QCOMPARE(rememberedTravel(settings, simulated)[static_cast<std::size_t>(Joint::Base)].negativeMs, 13400.0);
    QVERIFY(!rememberedTravel(settings, simulated)[static_cast<std::size_t>(Joint::Elbow)].measured());
    QVERIFY(!rememberedTravel(settings, QStringLiteral("/dev/ttyUSB0"))[1].measured());

    // Measured again: the new figures replace the old ones, and a joint no longer given is gone.
    rememberTravel(settings, adapter, other);
    QVERIFY(!rememberedTravel(settings, adapter)[static_cast<std::size_t>(Joint::Elbow)].measured());

    QSettings edited(settings, QSettings::IniFormat);
    edited.setValue(QStringLiteral("travel/simulated-board/joint2/startShare"), 7.5);
    edited.sync();
    QVERIFY(!rememberedTravel(settings, simulated)[static_cast<std::size_t>(Joint::Base)].measured());
}

void TestJointTravel::limitsKept()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("kt540-arm-ctrl.conf"));
    QCOMPARE(rememberedTravelLimits(settings).marginShare, 0.05);
    QVERIFY(rememberedTravelLimits(settings).enabled);
    rememberTravelLimits(settings, {0.1, false});
    QCOMPARE(rememberedTravelLimits(settings).marginShare, 0.1);
    QVERIFY(!rememberedTravelLimits(settings).enabled);
}

QTEST_GUILESS_MAIN(TestJointTravel)
#include "tst_joint_travel.moc"
