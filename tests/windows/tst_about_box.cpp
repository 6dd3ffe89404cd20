// The about box: one shared instance, its four ways to close, its place on the screen, its
// frame and its texts, and a main window that keeps working while it is open.
#include "looks.h"
#include "shell_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QList<frmAbout *> aboutBoxesOnScreen()
{
    QList<frmAbout *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<frmAbout *>(w); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// Where a window whose frame has this size stands when centred.
QPoint centredOnScreen(const QWidget *window, QSize size)
{
    const QRect area = window->screen()->availableGeometry();
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

} // namespace

class AboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionOpensOneBoxAndBringsItBack();
    void altAOpensTheBox();
    void eachWayToCloseDestroysTheBox_data();
    void eachWayToCloseDestroysTheBox();
    void reopensCentredAfterBeingMoved();
    void frameIsAFixedDialogWithoutOwner();
    void texts_data();
    void texts();
    void lettering();
    void controlsStandAtDesignedPlaces_data();
    void controlsStandAtDesignedPlaces();
    void ruleLooksEtched();
    void mainWindowKeepsWorkingWhileOpen();

private:
    frmAbout *openByMenu();
    std::unique_ptr<ShellFixture> f;
};

void AboutBox::initTestCase()
{
    // As at program start: the designed face, or the metric-compatible one standing in for it.
    looks::installFontSubstitutes();
}

void AboutBox::init()
{
    f = std::make_unique<ShellFixture>();
    QVERIFY(f->startAndWaitForMainWindow());
    QVERIFY(QTest::qWaitForWindowActive(f->form()));
}

void AboutBox::cleanup()
{
    f.reset();
    QTest::qWait(0); // lets closed boxes finish being destroyed
}

frmAbout *AboutBox::openByMenu()
{
    f->versionItem()->trigger();
    return f->shell->aboutBox();
}

void AboutBox::versionOpensOneBoxAndBringsItBack()
{
    QVERIFY(!f->shell->aboutBox());
    frmAbout *box = openByMenu();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(box));
    QCOMPARE(QApplication::focusWidget(), box->findChild<QPushButton *>(QStringLiteral("cmdOK")));

    // The operator goes back to the main window and chooses the item again.
    f->form()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f->form()));
    QCOMPARE(openByMenu(), box);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(box));
    QCOMPARE(aboutBoxesOnScreen(), QList<frmAbout *>{box});
    QTest::qWait(0);
    QCOMPARE(countTopLevel<frmAbout>(), 1);
}

void AboutBox::altAOpensTheBox()
{
    QTest::keyClick(f->form(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(f->shell->aboutBox());
    QVERIFY(f->shell->aboutBox()->isVisible());
}

void AboutBox::eachWayToCloseDestroysTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK clicked") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Return") << "return";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("title-bar close") << "close";
}

void AboutBox::eachWayToCloseDestroysTheBox()
{
    QFETCH(QString, way);
    QPointer<frmAbout> box = openByMenu();
    QVERIFY(QTest::qWaitForWindowActive(box));
    if (way == QLatin1String("ok"))
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    else if (way == QLatin1String("enter"))
        QTest::keyClick(box, Qt::Key_Enter);
    else if (way == QLatin1String("return"))
        QTest::keyClick(box, Qt::Key_Return);
    else if (way == QLatin1String("esc"))
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->close(); // what the title bar's close button asks for

    QTRY_VERIFY(box.isNull());
    QVERIFY(!f->shell->aboutBox());
    QVERIFY(aboutBoxesOnScreen().isEmpty());
    QVERIFY(f->form()->isVisible());

    // The next choice of the menu item opens a new box.
    QVERIFY(openByMenu());
    QCOMPARE(aboutBoxesOnScreen().size(), 1);
}

void AboutBox::reopensCentredAfterBeingMoved()
{
    // Moved here by the program; tst_window_manager has the box dragged by a window manager.
    QPointer<frmAbout> box = openByMenu();
    const QPoint centred = centredOnScreen(box, box->frameGeometry().size());
    QCOMPARE(box->pos(), centred);
    box->move(centred + QPoint(57, -41));
    box->close();
    QTRY_VERIFY(box.isNull());

    frmAbout *again = openByMenu();
    QCOMPARE(again->pos(), centred);
}

void AboutBox::frameIsAFixedDialogWithoutOwner()
{
    frmAbout *box = openByMenu();
    QCOMPARE(box->windowTitle(), u("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box->size(), QSize(381, 168));
    QCOMPARE(box->minimumSize(), QSize(381, 168));
    QCOMPARE(box->maximumSize(), QSize(381, 168));

    // An ordinary top-level window, neither a tool window nor a dialog that window managers
    // keep above the main window, and not asking to stay on top. Title bar with a close
    // button only. (The task bar and the stacking: tst_window_manager.)
    QCOMPARE(box->windowType(), Qt::Window);
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));

    // Modeless and without an owner: the main window is neither its parent nor blocked by it.
    QVERIFY(!box->parentWidget());
    QVERIFY(box->windowHandle());
    QVERIFY(!box->windowHandle()->transientParent());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
}

void AboutBox::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("cmdOK") << "cmdOK" << "OK";
    QTest::newRow("lblTitle") << "lblTitle" << u("KT-540 CTRL ﾌﾟﾛｸﾞﾗﾑ Version2.10");
    QTest::newRow("lblDescription") << "lblDescription"
                                    << u("KT540 ARM CTRL — ロボットアーム制御プログラム\r\n"
                                         "ジョグ操作・教示・再生を行います。");
    QTest::newRow("Label3") << "Label3" << QString();
    QTest::newRow("Label1") << "Label1" << QString();
    QTest::newRow("Label2") << "Label2"
                            << u("当アプリケーションを利用した際に発生したいかなる損害についても、\r\n"
                                 "当方は一切の責任を負いません。");
}

void AboutBox::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    frmAbout *box = openByMenu();
    QWidget *control = box->findChild<QWidget *>(name);
    QVERIFY(control);
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QPushButton *>(control)->text(), text);
}

void AboutBox::lettering()
{
    frmAbout *box = openByMenu();
    auto *description = box->findChild<QLabel *>(QStringLiteral("lblDescription"));
    QCOMPARE(description->font().family(), u("ＭＳ Ｐゴシック"));
    QCOMPARE(description->font().pointSizeF(), 9.0);
    QVERIFY(description->font().italic());
    for (const char *name : {"lblTitle", "lblDescription"}) {
        auto *label = box->findChild<QLabel *>(QLatin1String(name));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

void AboutBox::controlsStandAtDesignedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("topLeft"); // pixels: the designed twips divided by 15
    QTest::addColumn<QSize>("size");     // empty where the control sizes itself to its text
    QTest::newRow("picIcon") << "picIcon" << QPoint(24, 16) << QSize(36, 36);
    QTest::newRow("cmdOK") << "cmdOK" << QPoint(272, 16) << QSize(92, 23);
    QTest::newRow("lblTitle") << "lblTitle" << QPoint(72, 24) << QSize();
    QTest::newRow("lblDescription") << "lblDescription" << QPoint(72, 56) << QSize();
    QTest::newRow("Label3") << "Label3" << QPoint(72, 88) << QSize();
    QTest::newRow("Label1") << "Label1" << QPoint(72, 104) << QSize();
    QTest::newRow("Label2") << "Label2" << QPoint(24, 136) << QSize();
}

void AboutBox::controlsStandAtDesignedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    frmAbout *box = openByMenu();
    QWidget *control = box->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), topLeft);
    if (size.isValid())
        QCOMPARE(control->size(), size);
    // Everything fits inside the box; a label takes the size its text needs, not the designed
    // one (which a wider face would overflow), so it shows its whole text.
    QVERIFY(box->rect().contains(control->geometry()));
    if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty())
        QCOMPARE(control->size(), label->sizeHint());
}

void AboutBox::ruleLooksEtched()
{
    frmAbout *box = openByMenu();
    const QList<QFrame *> lines = box->findChildren<QFrame *>(QStringLiteral("Line1"));
    QCOMPARE(lines.size(), 2);

    // Grey on the rule's row, white just below it, from 8 to 370 pixels across.
    const QImage image = box->grab().toImage();
    for (const int x : {8, 100, 369}) {
        QCOMPARE(image.pixelColor(x, 128), QColor(0x80, 0x80, 0x80));
        QCOMPARE(image.pixelColor(x, 129), QColor(Qt::white));
    }
    QCOMPARE(image.pixelColor(371, 128), QColor(0x80, 0x80, 0x80));
    const QColor face = box->palette().color(QPalette::Window);
    QCOMPARE(image.pixelColor(7, 128), face);
    QCOMPARE(image.pixelColor(100, 127), face);
    QCOMPARE(image.pixelColor(100, 130), face);
}

void AboutBox::mainWindowKeepsWorkingWhileOpen()
{
    frmAbout *box = openByMenu();
    QVERIFY(QTest::qWaitForWindowActive(box));
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QTest::mouseClick(f->form()->findChild<QPushButton *>(QStringLiteral("cmdCls")), Qt::LeftButton);
    QCOMPARE(f->log(), QStringList());
    QVERIFY(box->isVisible());
}

QTEST_MAIN(AboutBox)
#include "tst_about_box.moc"
