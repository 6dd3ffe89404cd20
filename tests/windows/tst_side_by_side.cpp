// Where the simulated board's window goes beside the main window, worked out without windows:
// a main window's frame of 642 x 430 and a simulator's frame of 579 x 700 on common screens.
#include "side_by_side.h"

#include <QTest>

using kt540::placeBeside;
using kt540::SideBySide;

namespace {

const QSize kMainFrame(642, 430);
const QSize kSecondFrame(579, 700);

} // namespace

class TestSideBySide : public QObject {
    Q_OBJECT
private slots:
    void secondWindowGoesBeside_data();
    void secondWindowGoesBeside();
};

void TestSideBySide::secondWindowGoesBeside_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QPoint>("secondAt");
    QTest::addColumn<QPoint>("mainMovedTo");

    // Centred, neither side has room; together they fit, so the main window moves left.
    QTest::newRow("1366x768 centred") << QRect(0, 0, 1366, 768) << QPoint(362, 169) << QPoint(787, 68)
                                      << QPoint(137, 169);
    QTest::newRow("1366x768 left edge") << QRect(0, 0, 1366, 768) << QPoint(0, 169) << QPoint(650, 68)
                                        << QPoint(0, 169);
    QTest::newRow("1366x768 right edge") << QRect(0, 0, 1366, 768) << QPoint(724, 169) << QPoint(137, 68)
                                         << QPoint(724, 169);
    // More room on the left: the main window moves right and the simulator goes left.
    QTest::newRow("1366x768 right of centre") << QRect(0, 0, 1366, 768) << QPoint(400, 169) << QPoint(0, 68)
                                              << QPoint(587, 169);
    QTest::newRow("1920x1080 centred") << QRect(0, 0, 1920, 1080) << QPoint(639, 325) << QPoint(1289, 325)
                                       << QPoint(639, 325);
    QTest::newRow("1920x1080 left edge") << QRect(0, 0, 1920, 1080) << QPoint(0, 325) << QPoint(650, 325)
                                         << QPoint(0, 325);
    QTest::newRow("1920x1080 right edge") << QRect(0, 0, 1920, 1080) << QPoint(1278, 325) << QPoint(691, 325)
                                          << QPoint(1278, 325);
    // Too narrow for both: the simulator stands at the edge with more room, the main window stays.
    QTest::newRow("1024x768 centred") << QRect(0, 0, 1024, 768) << QPoint(191, 169) << QPoint(445, 68)
                                      << QPoint(191, 169);
    QTest::newRow("1024x768 left edge") << QRect(0, 0, 1024, 768) << QPoint(0, 169) << QPoint(445, 68)
                                        << QPoint(0, 169);
    QTest::newRow("1024x768 right edge") << QRect(0, 0, 1024, 768) << QPoint(382, 169) << QPoint(0, 68)
                                         << QPoint(382, 169);
    // A dock on the left: the area, not the screen, bounds both windows.
    QTest::newRow("1366x768 dock on the left") << QRect(48, 0, 1318, 768) << QPoint(48, 169) << QPoint(698, 68)
                                               << QPoint(48, 169);
    // Taller than the area: its top, where the title bar is, stays on the screen.
    QTest::newRow("1024x600 lower than the simulator") << QRect(0, 0, 1024, 600) << QPoint(191, 85)
                                                       << QPoint(445, 0) << QPoint(191, 85);
}

void TestSideBySide::secondWindowGoesBeside()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, secondAt);
    QFETCH(QPoint, mainMovedTo);

    const SideBySide places = placeBeside(QRect(mainAt, kMainFrame), kSecondFrame, area);
    QCOMPARE(places.second, secondAt);
    QCOMPARE(places.main, mainMovedTo);
    // Whatever the case, the simulator's frame stays inside the area where it fits.
    const QRect second(places.second, kSecondFrame);
    if (kSecondFrame.height() <= area.height())
        QVERIFY(area.contains(second));
}

QTEST_APPLESS_MAIN(TestSideBySide)
#include "tst_side_by_side.moc"
