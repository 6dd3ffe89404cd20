// Start-up: the splash window, its one tick, and the main window loaded while nothing of the
// program is on screen.
#include "shell_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

class StartUp : public QObject {
    Q_OBJECT
private slots:
    void splashWindowLooksAsDesigned();
    void splashLoadSetsTheDesignedTime();
    void splashTicksOnceAndIsGoneBeforeTheMainWindowLoads();
};

void StartUp::splashWindowLooksAsDesigned()
{
    ShellFixture f;
    f.shell->start();
    Form2 *splash = f.shell->splash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(visibleWindows(), QStringList{QStringLiteral("Form2")});

    // Borderless, and a splash screen: no title bar and no task-bar button.
    QCOMPARE(splash->windowType(), Qt::SplashScreen);
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash->size(), QSize(634, 403));
    QCOMPARE(splash->minimumSize(), splash->maximumSize());

    const QRect area = splash->screen()->availableGeometry();
    QCOMPARE(splash->pos(), QPoint(area.x() + (area.width() - 634) / 2, area.y() + (area.height() - 403) / 2));

    auto *picture = splash->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->geometry(), QRect(8, 136, 616, 109));
    QCOMPARE(picture->frameWidth(), 0);
    QCOMPARE(picture->pixmap().size(), QSize(616, 109));

    // White around the banner.
    const QImage image = splash->grab().toImage();
    for (const QPoint p : {QPoint(2, 2), QPoint(630, 400), QPoint(4, 200), QPoint(300, 130)})
        QCOMPARE(image.pixelColor(p), QColor(Qt::white));
    // The banner itself is drawn where it stands: not all white.
    bool bannerDrawn = false;
    for (int x = 8; x < 8 + 616 && !bannerDrawn; x += 4) {
        for (int y = 136; y < 136 + 109 && !bannerDrawn; y += 4)
            bannerDrawn = image.pixelColor(x, y) != QColor(Qt::white);
    }
    QVERIFY(bannerDrawn);
}

void StartUp::splashLoadSetsTheDesignedTime()
{
    Form2 splash;
    auto *timer = splash.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    // No tick before the window's load.
    QVERIFY(!timer->isActive());
    splash.show();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1500);
    QVERIFY(timer->isSingleShot());
}

void StartUp::splashTicksOnceAndIsGoneBeforeTheMainWindowLoads()
{
    ShellFixture f;
    QPointer<Form2> splash;
    int ticks = 0;
    int opens = 0;
    bool splashGoneWhileLoading = false;
    QStringList visibleWhileLoading{QStringLiteral("not loaded")};
    bool mainWindowHiddenWhileLoading = false;
    f.line.whileOpening = [&] {
        ++opens;
        splashGoneWhileLoading = splash.isNull();
        visibleWhileLoading = visibleWindows();
        mainWindowHiddenWhileLoading = f.form() && !f.form()->isVisible();
    };

    QSignalSpy shown(f.shell.get(), &AppShell::mainWindowShown);
    f.shell->start();
    splash = f.shell->splash();
    QVERIFY(splash);
    connect(splash, &Form2::timer1Ticked, this, [&] { ++ticks; });
    QVERIFY(splash->isVisible());
    QVERIFY(!f.form());

    QVERIFY(shown.wait(5000));
    QVERIFY(splashGoneWhileLoading);
    QCOMPARE(visibleWhileLoading, QStringList());
    QVERIFY(mainWindowHiddenWhileLoading);
    QVERIFY(f.form()->isVisible());
    QCOMPARE(f.log(), QStringList{QStringLiteral("Port Open")});
    // Centred on the screen when first shown, by its frame at the size it is shown with.
    const QRect area = f.form()->screen()->availableGeometry();
    const QSize size = f.form()->frameGeometry().size();
    QCOMPARE(f.form()->pos(), QPoint(area.x() + (area.width() - size.width()) / 2,
                                     area.y() + (area.height() - size.height()) / 2));

    // Several splash times later: still one tick, one load, one main window.
    QTest::qWait(10 * ShellFixture::kSplashMs);
    QCOMPARE(ticks, 1);
    QCOMPARE(opens, 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(countTopLevel<Form1>(), 1);
    QCOMPARE(countTopLevel<Form2>(), 0);
    QVERIFY(!f.shell->splash());
    QCOMPARE(visibleWindows().size(), 1);
}

QTEST_MAIN(StartUp)
#include "tst_startup.moc"
