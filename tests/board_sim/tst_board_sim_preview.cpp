// The simulator's preview window: what it draws is read back from its pixels, what it shows from
// its labels, and its buttons from the control bytes they hand to the board.

#include "arm_view.h"
#include "board_loop.h"
#include "preview_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace kt540::boardsim;

namespace {

const QRgb kBody = qRgb(0x80, 0x80, 0x80);
const QRgb kStalledRed = qRgb(0xd0, 0x20, 0x20);

// Pixels of exactly this colour in the band of rows [top, bottom) of the picture.
int pixelsOf(const QImage &image, QRgb colour, double top = 0, double bottom = 1)
{
    int count = 0;
    for (int y = int(top * image.height()); y < int(bottom * image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    }
    return count;
}

ArmSettings raisedArm()
{
    ArmSettings settings = defaultArmSettings();
    settings[3].start = 80; // shoulder at its upper stop
    settings[1].start = 60; // elbow at its upper stop: the forearm points up and back
    return settings;
}

struct Window {
    Micros now{0};
    QString controlBytes;
    PreviewWindow window;

    explicit Window(const ArmSettings &settings)
        : window(settings, [this] { return now; }, [this](char byte) { controlBytes += QLatin1Char(byte); })
    {
        window.resize(window.sizeHint());
        window.show();
    }
    QImage arm() const { return window.armView()->grab().toImage(); }
    // The arm as the screen shows it now, repainted or not.
    QImage armOnScreen() const
    {
        const QWidget *view = window.armView();
        const QRect area(view->mapTo(&window, QPoint(0, 0)), view->size());
        return window.screen()->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (const QLabel *label : window.findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }
};

} // namespace

class TestBoardSimPreview : public QObject {
    Q_OBJECT

private slots:
    void raisedArmReachesTheTopOfTheView();
    void jointAtItsEndStopIsMarked();
    void redrawsOnlyWhileAMotorRuns();
    void buttonsPressTheSwitchAndResetThePose();
    void showsTheBoardsStateAndTheDistanceFromRunStart();
    void fitsBesideTheMainWindowOnASmallScreen();
};

void TestBoardSimPreview::raisedArmReachesTheTopOfTheView()
{
    Window start(defaultArmSettings());
    Window raised(raisedArm());
    QVERIFY(QTest::qWaitForWindowExposed(&raised.window));
    // In the start pose the arm lies low, as in the main window's picture; raised, its forearm
    // stands in the top third of the view.
    QVERIFY(pixelsOf(start.arm(), kBody, 0.5, 1) > 2000);
    QCOMPARE(pixelsOf(start.arm(), kBody, 0, 1.0 / 3), 0);
    QVERIFY(pixelsOf(raised.arm(), kBody, 0, 1.0 / 3) > 500);
    QCOMPARE(pixelsOf(raised.arm(), kStalledRed), 0);
}

void TestBoardSimPreview::jointAtItsEndStopIsMarked()
{
    Window w(defaultArmSettings());
    BoardView view{ArmModel(), {}, {}, false, {}};
    view.arm.drive(0, -1, Micros(0)); // the gripper closes: 15 deg at 10 deg/s
    view.running[0] = "RCFCC";
    w.now = std::chrono::milliseconds(1000);
    w.window.showView(view);
    QCOMPARE(pixelsOf(w.arm(), kStalledRed), 0);
    w.now = std::chrono::milliseconds(2000);
    w.window.showView(view);
    QVERIFY(pixelsOf(w.arm(), kStalledRed) > 20);
    const QStringList texts = w.labelTexts();
    QVERIFY(texts.contains(QStringLiteral("RCFCC at end stop")));
    QVERIFY(texts.contains(QStringLiteral("0.0°")));

    // The pose stays as it is from here: the mark on the screen follows the motor alone.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTRY_VERIFY(pixelsOf(w.armOnScreen(), kStalledRed) > 20);
    view.arm.drive(0, 0, w.now);
    view.running[0].reset();
    w.window.showView(view);
    QTRY_COMPARE(pixelsOf(w.armOnScreen(), kStalledRed), 0);
    view.arm.drive(0, -1, w.now);
    view.running[0] = "RCFCC";
    w.window.showView(view);
    QTRY_VERIFY(pixelsOf(w.armOnScreen(), kStalledRed) > 20);
}

void TestBoardSimPreview::redrawsOnlyWhileAMotorRuns()
{
    Window w(defaultArmSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    BoardView view{ArmModel(), {}, {}, false, {}};
    view.arm.drive(2, +1, Micros(0));
    view.running[2] = "RCRRC";
    w.window.showView(view);
    const long long before = w.window.armView()->framesPainted();
    // The board's clock moves on while the base turns: the arm is redrawn frame by frame.
    for (int i = 0; i < 20; ++i) {
        w.now += std::chrono::milliseconds(20);
        QTest::qWait(20);
    }
    QVERIFY(w.window.armView()->framesPainted() - before >= 5);

    view.arm.drive(2, 0, w.now);
    view.running[2].reset();
    w.window.showView(view);
    QTest::qWait(50);
    const long long atRest = w.window.armView()->framesPainted();
    w.now += std::chrono::milliseconds(400);
    QTest::qWait(400);
    QCOMPARE(w.window.armView()->framesPainted(), atRest);
}

void TestBoardSimPreview::buttonsPressTheSwitchAndResetThePose()
{
    Window w(defaultArmSettings());
    QPushButton *stopSwitch = nullptr;
    QPushButton *startPose = nullptr;
    for (QPushButton *button : w.window.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Stop &switch"))
            stopSwitch = button;
        else if (button->text() == QLatin1String("Start &pose"))
            startPose = button;
    }
    QVERIFY(stopSwitch && startPose);
    QTest::mouseClick(stopSwitch, Qt::LeftButton);
    QTest::mouseClick(startPose, Qt::LeftButton);
    QCOMPARE(w.controlBytes, QString(QLatin1Char(kControlStopSwitch)) + QLatin1Char(kControlStartPose));
}

void TestBoardSimPreview::showsTheBoardsStateAndTheDistanceFromRunStart()
{
    Window w(defaultArmSettings());
    BoardView view{ArmModel(), {}, {"RCAUC", "RCFC0", R"(?? "XYZ")"}, true, Pose{0, -2.5, 0, 0.04, 10}};
    w.window.showView(view);
    const QStringList texts = w.labelTexts();
    QCOMPARE(texts.filter(QStringLiteral("ERROR")).size(), 1);
    QVERIFY(texts.contains(QStringLiteral("RCAUC\nRCFC0\n?? \"XYZ\"")));
    for (const QString &distance : {QStringLiteral("-2.5°"), QStringLiteral("+10.0°")})
        QVERIFY2(texts.contains(distance), qPrintable(distance));
    // Four hundredths of a degree, either way, round to none, shown without a sign.
    QVERIFY(!texts.contains(QStringLiteral("+0.0°")));
    view.fromRunStart = Pose{0, -2.5, 0, -0.04, 10};
    w.window.showView(view);
    QVERIFY(!w.labelTexts().contains(QStringLiteral("-0.0°")));
    QVERIFY(w.labelTexts().contains(QStringLiteral("0.0°")));

    view.waitingForStopSwitch = false;
    w.window.showView(view);
    QVERIFY(w.labelTexts().filter(QStringLiteral("ERROR")).isEmpty());
}

// A 1366 x 768 laptop: the main window's 640 x 384 client area with its menu, and beside it the
// preview at its own size, each with a window frame and a title bar, above a task bar.
void TestBoardSimPreview::fitsBesideTheMainWindowOnASmallScreen()
{
    constexpr int kScreenWidth = 1366;
    constexpr int kScreenHeight = 768;
    constexpr int kMainWindowWidth = 640;
    constexpr int kFrameWidth = 8;     // each side of a window
    constexpr int kTitleAndTaskBar = 80;
    PreviewWindow window(defaultArmSettings(), [] { return Micros{0}; }, [](char) {});
    // The size it asks for: a window manager opens it so on a screen with room for it.
    const QSize size = window.sizeHint();
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString shown = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    QVERIFY2(kMainWindowWidth + size.width() + 4 * kFrameWidth <= kScreenWidth, qPrintable(shown));
    QVERIFY2(size.height() + kTitleAndTaskBar <= kScreenHeight, qPrintable(shown));
    // Shrunk to fit, the arm keeps a view a person can follow.
    QVERIFY2(window.armView()->width() >= 300 && window.armView()->height() >= 240,
             qPrintable(QStringLiteral("%1 x %2").arg(window.armView()->width()).arg(window.armView()->height())));
}

QTEST_MAIN(TestBoardSimPreview)
#include "tst_board_sim_preview.moc"
