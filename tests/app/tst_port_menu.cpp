// The port menu as the operator uses it: the system's ports listed, the open one checked, a
// choice moving the link to another board and kept for the next start, a device typed by
// hand, and no change of port under a running replay.
#include "event_points.h"
#include "form1_fixture.h"
#include "texts.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace kt540;
using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                           "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

// Opens the port menu from the keyboard, as the operator would with Alt+P.
QMenu *openPortMenu(Form1Fixture &f)
{
    f.form->show();
    // The offscreen platform can leave a menu closed inside a replay as the active window,
    // which would take the Alt+P meant for the main window.
    if (QApplication::activeWindow() != f.form.get())
        QApplication::setActiveWindow(f.form.get());
    if (!QTest::qWaitForWindowActive(f.form.get()))
        return nullptr;
    QTest::keyClick(f.form.get(), Qt::Key_P, Qt::AltModifier);
    auto *menu = f.child<QMenu>("port");
    return menu && QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
}

// The menu's items, separators left out.
QList<QAction *> items(const QMenu *menu)
{
    QList<QAction *> listed;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            listed.append(action);
    }
    return listed;
}

QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : items(menu))
        texts.append(action->text());
    return texts;
}

QAction *itemFor(const QMenu *menu, const QString &device)
{
    for (QAction *action : items(menu)) {
        if (action->data().toString() == device)
            return action;
    }
    return nullptr;
}

QAction *byHandItem(const QMenu *menu)
{
    return menu->findChild<QAction *>(QStringLiteral("mnuPortByHand"));
}

void close(QMenu *menu)
{
    QTest::keyClick(menu, Qt::Key_Escape);
}

void click(QMenu *menu, QAction *item)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The port chosen in the menu, as the operator picks it there.
bool choose(Form1Fixture &f, const QString &device)
{
    QMenu *menu = openPortMenu(f);
    QAction *item = menu ? itemFor(menu, device) : nullptr;
    if (!item)
        return false;
    click(menu, item);
    return !menu->isVisible();
}

// Holds a joint's button and returns the frames the board has received by then.
QStringList framesAfterJog(Form1Fixture &f, ArmButton button, BoardSimProcess &board)
{
    f.hold(button, 300);
    board.waitForFrames(2);
    return board.frames();
}

// A window on the fixture's board with a second simulated board beside it, both listed as
// the system's ports: the window's board built in, the other a USB adapter.
struct TwoBoards {
    std::unique_ptr<Form1Fixture> f;
    BoardSimProcess other;

    bool start()
    {
        f = Form1Fixture::withBoard();
        if (!f || !other.start())
            return false;
        f->ports.entries = {builtInPort(f->board->device()), usbAdapter(other.device(), QStringLiteral("B2"))};
        return true;
    }
};

} // namespace

class PortMenu : public QObject {
    Q_OBJECT
private slots:
    void menuStandsBetweenFileAndVersion();
    void menuListsTheSystemsPortsAndChecksTheOpenOne();
    void choosingAPortMovesTheLinkThere();
    void chosenPortIsOpenedAgainAtTheNextStart();
    void deviceTypedByHand_data();
    void deviceTypedByHand();
    void failedChoiceIsReportedAndNotRemembered();
    void portItemsAreDisabledDuringAReplay();
    void portMissingAtStartIsOpenedAtTheNextJog();
};

void PortMenu::menuStandsBetweenFileAndVersion()
{
    auto f = Form1Fixture::withMissingDevice();
    auto *file = f->child<QMenu>("file");
    auto *port = f->child<QMenu>("port");
    auto *version = f->form->findChild<QAction *>(QStringLiteral("Version"));
    QVERIFY(file && port && version);
    QCOMPARE(port->title(), u("ﾎﾟｰﾄ(&P)"));
    auto *program = f->child<QMenu>("program");
    QVERIFY(program);
    QCOMPARE(f->form->menuBar()->actions(),
             (QList<QAction *>{file->menuAction(), port->menuAction(), program->menuAction(), version}));
}

void PortMenu::menuListsTheSystemsPortsAndChecksTheOpenOne()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;

    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{f->board->device(), other.device() + u("  FT232R USB UART, FTDI, S/N B2"),
                                          u("ﾃﾞﾊﾞｲｽ名を入力...")}));
    QVERIFY(!itemFor(menu, other.device())->isChecked());
    QVERIFY(itemFor(menu, f->board->device())->isChecked());
    for (QAction *item : items(menu))
        QVERIFY(item->isEnabled());
    close(menu);

    // An adapter plugged in after start is listed the next time the menu opens.
    BoardSimProcess pluggedLater;
    QVERIFY(pluggedLater.start());
    f->ports.entries.append(usbAdapter(pluggedLater.device(), QStringLiteral("C3")));
    menu = openPortMenu(*f);
    QVERIFY(menu);
    QVERIFY(itemFor(menu, pluggedLater.device()));
    QCOMPARE(items(menu).size(), 4);
    close(menu);

    // A system without serial ports still offers the typed device.
    f->form->link().close();
    f->ports.entries.clear();
    menu = openPortMenu(*f);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{u("(ｼﾘｱﾙﾎﾟｰﾄが見つかりません)"), u("ﾃﾞﾊﾞｲｽ名を入力...")}));
    QVERIFY(!items(menu).constFirst()->isEnabled());
    QVERIFY(byHandItem(menu)->isEnabled());
    close(menu);
}

void PortMenu::choosingAPortMovesTheLinkThere()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;

    QVERIFY(choose(*f, other.device()));
    QCOMPARE(f->log(), (QStringList{QStringLiteral("Port Open"), QStringLiteral("Port Open")}));
    QVERIFY(f->form->isLinkOpen());
    QCOMPARE(f->portMemory.remembered(), other.device());

    QCOMPARE(framesAfterJog(*f, ArmButton::Elbow_up, other), (QStringList{"RCAUC", "RCAU0"}));
    QVERIFY(f->board->frames().isEmpty());
    // The first board's port was let go: another program can open it now.
    QtSerialLine another;
    QVERIFY(another.open(f->board->device()).ok());

    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    QVERIFY(itemFor(menu, other.device())->isChecked());
    QVERIFY(!itemFor(menu, f->board->device())->isChecked());
    close(menu);
}

void PortMenu::chosenPortIsOpenedAgainAtTheNextStart()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    // The second board as an adapter with a name that survives re-plugging; two adapters, so
    // without the remembered choice the next start would open port 1.
    QVERIFY(QDir(f->dir.path()).mkpath(QStringLiteral("by-id")));
    const QString stableName = f->dir.filePath(QStringLiteral("by-id/usb-FTDI_FT232R_USB_UART_B2-if00-port0"));
    QVERIFY(QFile::link(other.device(), stableName));
    f->ports.entries = {usbAdapter(f->board->device(), QStringLiteral("A1")),
                        usbAdapter(other.device(), QStringLiteral("B2"), stableName)};

    QVERIFY(choose(*f, stableName));
    QCOMPARE(f->portMemory.remembered(), stableName);
    QVERIFY(QFile::exists(f->portMemory.settingsPath()));
    QVERIFY(f->portMemory.settingsPath().startsWith(f->dir.path()));

    // The program ends and starts again, with the same configuration folder.
    f->form.reset();
    f->line = std::make_unique<QtSerialLine>();
    const QString atStart = startupPort(std::nullopt, f->portMemory, f->ports);
    QCOMPARE(atStart, stableName);
    f->build(atStart, {1500, 50, 100});
    QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
    QCOMPARE(framesAfterJog(*f, ArmButton::Gripper_close, other), (QStringList{"RCFCC", "RCFC0"}));
    QVERIFY(f->board->frames().isEmpty());

    // --port wins for its run and is not kept.
    f->form.reset();
    f->line = std::make_unique<QtSerialLine>();
    QCOMPARE(startupPort(f->board->device(), f->portMemory, f->ports), f->board->device());
    QCOMPARE(f->portMemory.remembered(), stableName);
}

void PortMenu::deviceTypedByHand_data()
{
    QTest::addColumn<QStringList>("answers"); // what the operator types; none: cancelled
    QTest::addColumn<bool>("movesToOther");
    QTest::newRow("typed") << QStringList{QStringLiteral("<other>")} << true;
    QTest::newRow("typed with spaces around") << QStringList{QStringLiteral("  <other>\t")} << true;
    QTest::newRow("cancelled") << QStringList() << false;
    QTest::newRow("left blank") << QStringList{QStringLiteral("  ")} << false;
}

void PortMenu::deviceTypedByHand()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, movesToOther);
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    f->ports.entries.clear(); // pseudo-terminals, as the system itself sees them: not listed
    for (const QString &answer : answers)
        f->prompts.textAnswers.push_back(QString(answer).replace(QStringLiteral("<other>"), other.device()));

    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    // The open device, though unlisted, is shown checked above the typed-device item.
    QCOMPARE(captions(menu), (QStringList{f->board->device(), u("ﾃﾞﾊﾞｲｽ名を入力...")}));
    QVERIFY(itemFor(menu, f->board->device())->isChecked());
    click(menu, byHandItem(menu));
    QCOMPARE(f->prompts.count(QStringLiteral("text")), 1);
    QCOMPARE(f->prompts.shown.back().title, u("ﾎﾟｰﾄ"));
    QCOMPARE(f->prompts.shown.back().suggestion, f->board->device());

    BoardSimProcess &reached = movesToOther ? other : *f->board;
    BoardSimProcess &untouched = movesToOther ? *f->board : other;
    QCOMPARE(framesAfterJog(*f, ArmButton::Base_left, reached), (QStringList{"RCRLC", "RCRL0"}));
    QVERIFY(untouched.frames().isEmpty());
    QCOMPARE(f->log().count(QStringLiteral("Port Open")), movesToOther ? 2 : 1);
    QCOMPARE(f->portMemory.remembered(), movesToOther ? other.device() : QString());
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

void PortMenu::failedChoiceIsReportedAndNotRemembered()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    QVERIFY(choose(*f, other.device()));
    const QString missing = f->dir.filePath(QStringLiteral("ttyUSB7"));
    f->ports.entries.append(builtInPort(missing));

    QVERIFY(choose(*f, missing));
    QCOMPARE(f->log().size(), 3);
    QVERIFY(f->log().constLast().startsWith(text::t(text::PortOpenFailedLog).arg(missing, QString()).chopped(2)));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->prompts.shown.back().text.contains(missing));
    QVERIFY(!f->form->isLinkOpen());
    // The next start still finds the board that worked.
    QCOMPARE(f->portMemory.remembered(), other.device());
    // The board left is not driven any more.
    f->hold(ArmButton::Wrist_right, 200);
    QTest::qWait(100);
    QVERIFY(other.frames().isEmpty());
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
}

void PortMenu::portItemsAreDisabledDuringAReplay()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    f->form->show();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    QVERIFY(f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300")));

    QList<bool> enabledDuringRun;
    bool menuOpenedDuringRun = false;
    EventPoints points;
    points.at(1, [&] {
        QMenu *menu = openPortMenu(*f);
        menuOpenedDuringRun = menu != nullptr;
        if (!menu)
            return;
        for (const QAction *item : items(menu))
            enabledDuringRun.append(item->isEnabled());
        // Clicking the other board does nothing while the replay holds its board.
        click(menu, itemFor(menu, other.device()));
        close(menu);
    });
    points.start();
    f->button("cmd")->click();
    points.stop();

    QVERIFY(menuOpenedDuringRun);
    QCOMPARE(enabledDuringRun, (QList<bool>{false, false, false}));
    QVERIFY(f->board->waitForFrames(11));
    QCOMPARE(f->board->frames(), QStringList{QStringLiteral("RCFCC")} + kStopAll);
    QVERIFY(other.frames().isEmpty());
    QCOMPARE(f->portMemory.remembered(), QString());

    // After the replay the items are there to choose again.
    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    for (const QAction *item : items(menu))
        QVERIFY(item->isEnabled());
    close(menu);
}

void PortMenu::portMissingAtStartIsOpenedAtTheNextJog()
{
    auto f = std::make_unique<Form1Fixture>();
    f->line = std::make_unique<QtSerialLine>();
    const QString adapter = f->dir.filePath(QStringLiteral("ttyUSB0"));
    f->build(adapter, {1500, 50, 100});
    QCOMPARE(f->log().size(), 1);
    QVERIFY(f->log().constFirst().contains(adapter));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);

    // Pressed before the adapter is there: no board, no second box.
    f->hold(ArmButton::Shoulder_up, 200);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(!f->form->isLinkOpen());

    // The adapter is plugged in; the next jog reaches it without a restart.
    f->board = std::make_unique<BoardSimProcess>(QStringList{QStringLiteral("--link"), adapter});
    QVERIFY(f->board->start());
    QCOMPARE(framesAfterJog(*f, ArmButton::Elbow_up, *f->board), (QStringList{"RCAUC", "RCAU0"}));
    QCOMPARE(f->log().mid(3), (QStringList{u("肘を上げる"), QStringLiteral("Port Open"), u("0.3秒")}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->form->isLinkOpen());
}

QTEST_MAIN(PortMenu)
#include "tst_port_menu.moc"
