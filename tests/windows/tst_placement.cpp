// A window's frame brought inside the screen's available area, worked out without windows.
#include "placement.h"

#include <QTest>

using kt540::frameInside;

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void frameIsBroughtInside_data();
    void frameIsBroughtInside();
};

void TestPlacement::frameIsBroughtInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("inside");

    const QRect screen(0, 0, 1366, 768);
    QTest::newRow("inside: unchanged") << QRect(40, 50, 624, 524) << screen << QRect(40, 50, 624, 524);
    QTest::newRow("filling the area exactly") << screen << screen << screen;
    // What a 300-digit entry once made of the editor, remembered at the main window's place.
    QTest::newRow("wider and taller than the area") << QRect(200, 100, 1834, 989) << screen << screen;
    QTest::newRow("wider only, placed right: shrunk to the width, kept in height")
        << QRect(300, 100, 1834, 524) << screen << QRect(0, 100, 1366, 524);
    QTest::newRow("taller only, pasted lines: shrunk to the height")
        << QRect(300, 50, 624, 989) << screen << QRect(300, 0, 624, 768);
    QTest::newRow("one pixel past the right edge") << QRect(743, 50, 624, 524) << screen << QRect(742, 50, 624, 524);
    QTest::newRow("past the bottom right corner") << QRect(1300, 700, 624, 524) << screen
                                                  << QRect(742, 244, 624, 524);
    QTest::newRow("above and left of the area") << QRect(-500, -40, 624, 524) << screen << QRect(0, 0, 624, 524);
    // From a second screen that is gone: all of it off this one.
    QTest::newRow("wholly off the area") << QRect(2000, 900, 624, 524) << screen << QRect(742, 244, 624, 524);
    // A panel on the left and one at the top: the area, not the screen, bounds the frame.
    const QRect panels(48, 28, 1318, 740);
    QTest::newRow("panels: too wide and too tall") << QRect(0, 0, 1834, 989) << panels << panels;
    QTest::newRow("panels: under the left one") << QRect(10, 300, 624, 324) << panels << QRect(48, 300, 624, 324);
    QTest::newRow("panels: under the top one") << QRect(400, 0, 624, 324) << panels << QRect(400, 28, 624, 324);
    // A second screen right of the first: its own area, from x 1366.
    QTest::newRow("second screen, off its right edge") << QRect(3000, 100, 624, 524) << QRect(1366, 0, 1920, 1080)
                                                       << QRect(2662, 100, 624, 524);
    QTest::newRow("no screen known: unchanged") << QRect(-500, 3000, 1834, 989) << QRect() << QRect(-500, 3000, 1834, 989);
}

void TestPlacement::frameIsBroughtInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, inside);
    QCOMPARE(frameInside(frame, area), inside);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
