// The port menu as the operator uses it: the system's ports listed, the open one checked, a
// choice moving the link to another board and kept for the next start, a device typed by
// hand, the simulated board started and ended from the menu, and no change of port under a
// running replay.
#include "event_points.h"
#include "form1_fixture.h"
#include "simulated_board.h"
#include "texts.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <csignal>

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

QAction *simulatedBoardItem(const QMenu *menu)
{
    return menu->findChild<QAction *>(QStringLiteral("mnuPortSimulatedBoard"));
}

// The folder the built kt540-board-sim stands in, as it stands beside the installed program.
QString boardSimFolder()
{
    return QFileInfo(QStringLiteral(KT540_BOARD_SIM)).absolutePath();
}

// A window on the fixture's board that offers the simulated board from `folder`; the board's
// trace lines are collected as they come.
struct WithSimulatedBoard {
    explicit WithSimulatedBoard(const QString &folder) : simulated(std::make_unique<SimulatedBoard>(folder))
    {
        QObject::connect(simulated.get(), &SimulatedBoard::traceLine,
                         [this](const QByteArray &line) { trace.append(QString::fromUtf8(line)); });
        f = Form1Fixture::withBoard({}, {1500, 50, 100}, [this](Form1Fixture &fixture) {
            fixture.simulatedBoard = simulated.get();
        });
        if (f)
            f->ports.entries = {builtInPort(f->board->device())};
    }
    // The frames the simulated board received, from its trace: "12.345678 RX RCAUC" gives RCAUC.
    QStringList framesReceived() const
    {
        QStringList frames;
        for (const QString &line : trace) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 3 && words[1] == QLatin1String("RX"))
                frames.append(words[2]);
        }
        return frames;
    }

    // The window first, then the board, whose last trace lines come as it ends.
    ~WithSimulatedBoard()
    {
        f.reset();
        simulated.reset();
    }

    std::unique_ptr<SimulatedBoard> simulated;
    QStringList trace;
    std::unique_ptr<Form1Fixture> f;
};

// A stand-in for kt540-board-sim that does what `script` says.
bool writeProgram(const QString &path, const QByteArray &script, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The simulated board chosen in the port menu, as the operator picks it there.
bool chooseSimulatedBoard(Form1Fixture &f)
{
    QMenu *menu = openPortMenu(f);
    QAction *item = menu ? simulatedBoardItem(menu) : nullptr;
    if (!item)
        return false;
    click(menu, item);
    return !menu->isVisible();
}

bool processExists(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Neither gone nor ended and waiting to be reaped (a zombie, whose files are closed).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

} // namespace

class PortMenu : public QObject {
    Q_OBJECT
private slots:
    void menuStandsBetweenFileAndVersion();
    void menuListsTheSystemsPortsAndChecksTheOpenOne();
    void choosingAPortMovesTheLinkThere();
    void openPortChosenAgainHearsTheOwedStopCodes();
    void chosenPortIsOpenedAgainAtTheNextStart();
    void jogHeldWhileChoosingAnotherPortStopsOnItsOwnBoard();
    void deviceTypedByHand_data();
    void deviceTypedByHand();
    void failedChoiceKeepsTheWorkingPort_data();
    void failedChoiceKeepsTheWorkingPort();
    void typedNamesAreRememberedByALastingName_data();
    void typedNamesAreRememberedByALastingName();
    void missingRememberedPortIsLoggedWithTheOneThatOpened();
    void oversizedSettingsFileIsSetAside_data();
    void oversizedSettingsFileIsSetAside();
    void unwritableSettingsAreToldOnce();
    void portItemsAreDisabledDuringAReplay();
    void portMissingAtStartIsOpenedAtTheNextJog();
    void simulatedBoardIsStartedAndEndedFromTheMenu();
    void simulatedBoardThatCannotStartIsExplained_data();
    void simulatedBoardThatCannotStartIsExplained();
    void simulatedBoardWhoseDeviceCannotBeOpenedIsEnded();
    void simulatedBoardThatEndsIsToldAndOfferedAgain_data();
    void simulatedBoardThatEndsIsToldAndOfferedAgain();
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
    auto *language = f->child<QMenu>("language");
    QVERIFY(program && language);
    QCOMPARE(f->form->menuBar()->actions(), (QList<QAction *>{file->menuAction(), port->menuAction(),
                                                              program->menuAction(), language->menuAction(), version}));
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
    // A numbered pseudo-terminal is used, never remembered: its number goes to the next terminal.
    QCOMPARE(f->portMemory.remembered(), QString());
    QVERIFY(!QFile::exists(f->portMemory.settingsPath()));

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

    // The open port chosen again is opened afresh, not refused by its own lock.
    QVERIFY(choose(*f, other.device()));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    QCOMPARE(f->log().constLast(), QStringLiteral("Port Open"));
    f->hold(ArmButton::Elbow_down, 300);
    QVERIFY(other.waitForFrames(4));
    QCOMPARE(other.frames(), (QStringList{"RCAUC", "RCAU0", "RCADC", "RCAD0"}));
}

// The board went deaf during a jog: its stop code was not answered, before the "no answer" box
// nor after. The operator chooses the open port again to reconnect: the port opened afresh hears
// that stop code before anything else, and the joint stops.
void PortMenu::openPortChosenAgainHearsTheOwedStopCodes()
{
    auto f = Form1Fixture::withBoard({QStringLiteral("--silent-from"), QStringLiteral("2"),
                                      QStringLiteral("--silent-until"), QStringLiteral("4")},
                                     {300, 30, 50});
    QVERIFY(f);
    f->ports.entries = {builtInPort(f->board->device())};
    f->hold(ArmButton::Elbow_up, 300);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->board->waitForFrames(3));
    QCOMPARE(f->board->trace().filter(QStringLiteral("STOP RCAUC")).size(), 0);

    QVERIFY(choose(*f, f->board->device()));
    QCOMPARE(f->log().constLast(), QStringLiteral("Port Open"));
    QVERIFY(f->board->waitForTrace(QStringLiteral("STOP RCAUC"), 2000));
    QTest::qWait(100);
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0", "RCAU0", "RCAU0"}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
}

// The stop code goes to the board whose joint runs, before its port is let go; the newly chosen
// board gets neither start nor stop.
void PortMenu::jogHeldWhileChoosingAnotherPortStopsOnItsOwnBoard()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    QWidget *jog = f->arm(ArmButton::Elbow_up);
    QTest::mousePress(jog, Qt::LeftButton, {}, jog->rect().center());
    QVERIFY(f->board->waitForFrames(1));
    QVERIFY(choose(*f, other.device()));
    QTest::mouseRelease(jog, Qt::LeftButton, {}, jog->rect().center());
    QVERIFY(f->board->waitForFrames(2));
    QTest::qWait(100); // a stop on its way to the wrong board would have arrived by now
    QCOMPARE(f->board->frames(), (QStringList{"RCAUC", "RCAU0"}));
    QVERIFY(other.frames().isEmpty());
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
    // The menu checks the open port, opened by the name that survives re-plugging.
    QMenu *reopened = openPortMenu(*f);
    QVERIFY(reopened);
    QVERIFY(itemFor(reopened, stableName));
    QVERIFY(itemFor(reopened, stableName)->isChecked());
    close(reopened);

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
    QCOMPARE(f->portMemory.remembered(), QString()); // a numbered pseudo-terminal is not kept
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

void PortMenu::failedChoiceKeepsTheWorkingPort_data()
{
    QTest::addColumn<QString>("chosen"); // <dir>: the test's folder
    QTest::addColumn<QString>("reason"); // what the log and the box give as the reason

    QTest::newRow("a typo") << "<dir>/ttyUSB7" << u("そのデバイスはありません");
    QTest::newRow("the controlling terminal") << "/dev/tty" << u("/dev/tty は端末の装置で、ボードのシリアルポートではありません");
    QTest::newRow("the pseudo-terminal master") << "/dev/ptmx"
                                                << u("/dev/ptmx は端末の装置で、ボードのシリアルポートではありません");
    QTest::newRow("a link to the controlling terminal")
        << "<dir>/ttyLINK" << u("/dev/tty は端末の装置で、ボードのシリアルポートではありません");
}

// A device that does not open leaves the board that worked open, checked, remembered and
// driven; the log and the box say why, and that the old port stays in use.
void PortMenu::failedChoiceKeepsTheWorkingPort()
{
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    BoardSimProcess &other = boards.other;
    // The working board by a link of its own, a name that lasts and is remembered.
    const QString working = f->dir.filePath(QStringLiteral("ttyWORKING"));
    QVERIFY(QFile::link(other.device(), working));
    QVERIFY(QFile::link(QStringLiteral("/dev/tty"), f->dir.filePath(QStringLiteral("ttyLINK"))));
    chosen.replace(QStringLiteral("<dir>"), f->dir.path());
    f->ports.entries = {builtInPort(f->board->device()), builtInPort(working), builtInPort(chosen)};
    QVERIFY(choose(*f, working));
    QCOMPARE(f->portMemory.remembered(), working);

    QVERIFY(choose(*f, chosen));
    QCOMPARE(f->log().mid(2), (QStringList{u("ポートを開けません: %1 (%2)").arg(chosen, reason),
                                           u("ポート %1 を使い続けます").arg(working)}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->prompts.shown.back().text,
             u("ポート %1 を開けませんでした。\r\n%2\r\nポート %3 を使い続けます").arg(chosen, reason, working));
    QVERIFY(f->form->isLinkOpen());
    QCOMPARE(f->portMemory.remembered(), working);
    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    QVERIFY(itemFor(menu, working)->isChecked());
    QVERIFY(!itemFor(menu, chosen)->isChecked());
    close(menu);
    // The board that worked is still driven, and only it.
    QCOMPARE(framesAfterJog(*f, ArmButton::Wrist_right, other), (QStringList{"RCNRC", "RCNR0"}));
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
}

void PortMenu::typedNamesAreRememberedByALastingName_data()
{
    QTest::addColumn<QString>("typed");      // <other>: the second board's pseudo-terminal
    QTest::addColumn<QString>("remembered"); // empty: not remembered

    QTest::newRow("a numbered pseudo-terminal") << "<other>" << QString();
    QTest::newRow("the same, typed without /dev/") << "<other-bare>" << QString();
    QTest::newRow("a link of its own (--link)") << "<dir>/ttyKT540" << "<dir>/ttyKT540";
    QTest::newRow("a bare name under /dev: kept absolute") << "<dev-bare>" << "<dev-absolute>";
}

// What opened is remembered by a name that finds the same board next time, or not at all.
void PortMenu::typedNamesAreRememberedByALastingName()
{
    QFETCH(QString, typed);
    QFETCH(QString, remembered);
    auto f = Form1Fixture::withBoard();
    QVERIFY(f);
    // Started again with a link of its own, under the test's folder or under /dev.
    const bool underDev = typed.startsWith(QLatin1String("<dev"));
    const QString linkName = underDev ? QStringLiteral("/dev/ttyKT540-test-%1").arg(QCoreApplication::applicationPid())
                                      : f->dir.filePath(QStringLiteral("ttyKT540"));
    BoardSimProcess other({QStringLiteral("--link"), linkName});
    if (!other.start())
        QSKIP(underDev ? "cannot make a link under /dev (needs root)" : "the simulated board did not start");
    const auto substitute = [&](QString text) {
        return text.replace(QStringLiteral("<other-bare>"), other.device().mid(5))
            .replace(QStringLiteral("<other>"), other.device())
            .replace(QStringLiteral("<dir>"), f->dir.path())
            .replace(QStringLiteral("<dev-bare>"), linkName.mid(5))
            .replace(QStringLiteral("<dev-absolute>"), linkName);
    };
    f->prompts.textAnswers.push_back(substitute(typed));

    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    click(menu, byHandItem(menu));
    QCOMPARE(framesAfterJog(*f, ArmButton::Base_left, other), (QStringList{"RCRLC", "RCRL0"}));
    QVERIFY(f->board->frames().isEmpty());
    QCOMPARE(f->portMemory.remembered(), substitute(remembered));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
}

// The port remembered last time is gone: the log says so after "Port Open" and names the one
// that opened instead.
void PortMenu::missingRememberedPortIsLoggedWithTheOneThatOpened()
{
    auto f = std::make_unique<Form1Fixture>();
    BoardSimProcess board;
    QVERIFY(board.start());
    const QString gone = f->dir.filePath(QStringLiteral("by-id/usb-FTDI_FT232R_USB_UART_Z9-if00-port0"));
    f->portMemory.remember(gone);
    f->ports.entries = {builtInPort(QStringLiteral("/dev/ttyS0")), usbAdapter(board.device(), QStringLiteral("A1"))};

    const StartupPort atStart = startupPortWithNote(std::nullopt, f->portMemory, f->ports);
    QCOMPARE(atStart.device, board.device());
    f->startupNote = atStart.note;
    f->line = std::make_unique<QtSerialLine>();
    f->build(atStart.device, {1500, 50, 100});
    QCOMPARE(f->log(), (QStringList{QStringLiteral("Port Open"),
                                    u("前回のポート %1 が見つかりません。代わりに %2 を使います").arg(gone, board.device())}));
    QCOMPARE(framesAfterJog(*f, ArmButton::Shoulder_up, board), (QStringList{"RCSUC", "RCSU0"}));
}

void PortMenu::oversizedSettingsFileIsSetAside_data()
{
    QTest::addColumn<int>("fileBytes");
    QTest::addColumn<bool>("earlierAside"); // a .too-large from an earlier start is there
    QTest::addColumn<bool>("setAside");

    QTest::newRow("100 KiB") << 100 * 1024 << false << true;
    QTest::newRow("one byte over 64 KiB") << 64 * 1024 + 1 << false << true;
    QTest::newRow("a second one replaces the earlier .too-large") << 100 * 1024 << true << true;
    QTest::newRow("64 KiB exactly is read; the earlier .too-large stays") << 64 * 1024 << true << false;
}

// A settings file far too large to be a settings file is renamed aside before anything parses
// it, and the operator is told once; the port chosen next is kept in a new file. Only the latest
// such file is kept: an earlier one must not stop the next from being set aside.
void PortMenu::oversizedSettingsFileIsSetAside()
{
    QFETCH(int, fileBytes);
    QFETCH(bool, earlierAside);
    QFETCH(bool, setAside);
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    const QString settings = f->portMemory.settingsPath();
    const QString aside = settings + QStringLiteral(".too-large");
    const QString remembered = f->dir.filePath(QStringLiteral("ttyREMEMBERED"));
    QVERIFY(QFile::link(boards.other.device(), remembered));
    QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
    QByteArray written = "[link]\nport=" + remembered.toUtf8() + "\n; ";
    written += QByteArray(fileBytes - written.size() - 1, 'x') + "\n";
    QCOMPARE(written.size(), fileBytes);
    const QByteArray earlier = "[link]\nport=/dev/ttyEARLIER\n";
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    QVERIFY(put(settings, written));
    if (earlierAside)
        QVERIFY(put(aside, earlier));

    const StartupPort atStart = startupPortWithNote(std::nullopt, f->portMemory, f->ports);
    f->form.reset();
    f->startupNote = atStart.note;
    f->line = std::make_unique<QtSerialLine>();
    f->build(atStart.device, {1500, 50, 100});
    if (!setAside) {
        QCOMPARE(atStart.device, remembered);
        QCOMPARE(f->log(), QStringList{QStringLiteral("Port Open")});
        QCOMPARE(bytesOf(settings), written);
        QCOMPARE(bytesOf(aside), earlier);
        return;
    }
    QCOMPARE(f->log().mid(1), (QStringList{u("設定ファイル %1 が大きすぎるため (%2 バイト)、%3 に移して使わずに起動しました")
                                              .arg(settings)
                                              .arg(fileBytes)
                                              .arg(aside)}));
    QCOMPARE(bytesOf(aside), written);
    QVERIFY(!QFile::exists(settings));
    QVERIFY(atStart.device != remembered);

    f->ports.entries.append(builtInPort(remembered));
    QVERIFY(choose(*f, remembered));
    QCOMPARE(f->portMemory.remembered(), remembered);
    QVERIFY(QFileInfo(settings).size() < 1024);
    QCOMPARE(f->log().filter(u("設定ファイル")).size(), 1); // told once
}

// A settings file that cannot be written is told once, however often a port is chosen.
void PortMenu::unwritableSettingsAreToldOnce()
{
    TwoBoards boards;
    QVERIFY(boards.start());
    auto &f = boards.f;
    const QString settings = f->portMemory.settingsPath();
    QVERIFY(QDir().mkpath(settings)); // a folder where the file should be: it can be neither read nor written
    const QString link = f->dir.filePath(QStringLiteral("ttyOTHER"));
    QVERIFY(QFile::link(boards.other.device(), link));
    f->ports.entries.append(builtInPort(link));

    QVERIFY(choose(*f, link));
    QVERIFY(choose(*f, f->board->device()));
    QVERIFY(choose(*f, link));
    QCOMPARE(f->log().filter(u("設定ファイル")),
             QStringList{u("設定ファイル %1 に書き込めません。選んだポートは次回の起動に残りません").arg(settings)});
    QCOMPARE(framesAfterJog(*f, ArmButton::Elbow_down, boards.other), (QStringList{"RCADC", "RCAD0"}));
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
    f->run();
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

    // Pressed before the adapter is there: no board, no second box, nothing logged as done.
    f->hold(ArmButton::Shoulder_up, 200);
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QCOMPARE(f->log().mid(1), QStringList{u("ポート %1 が開いていないため、「肩を上げる」は行いませんでした").arg(adapter)});
    QVERIFY(!f->form->isLinkOpen());

    // The adapter is plugged in; the next jog reaches it without a restart.
    f->board = std::make_unique<BoardSimProcess>(QStringList{QStringLiteral("--link"), adapter});
    QVERIFY(f->board->start());
    QCOMPARE(framesAfterJog(*f, ArmButton::Elbow_up, *f->board), (QStringList{"RCAUC", "RCAU0"}));
    // The port opens before the jog is logged: nothing is logged as done on a port that is not there.
    QCOMPARE(f->log().mid(2), (QStringList{QStringLiteral("Port Open"), u("肘を上げる"), u("0.3秒")}));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->form->isLinkOpen());
}

void PortMenu::simulatedBoardIsStartedAndEndedFromTheMenu()
{
    WithSimulatedBoard rig(boardSimFolder());
    QVERIFY(rig.f);
    auto &f = rig.f;

    QMenu *menu = openPortMenu(*f);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{f->board->device(), u("模擬ボード(&S)"), u("ﾃﾞﾊﾞｲｽ名を入力...")}));
    QVERIFY(!simulatedBoardItem(menu)->isChecked());
    click(menu, simulatedBoardItem(menu));

    QVERIFY(rig.simulated->isRunning());
    const qint64 pid = rig.simulated->processId();
    QVERIFY(processExists(pid));
    QCOMPARE(f->form->link().device(), rig.simulated->device());
    QCOMPARE(f->log(), (QStringList{QStringLiteral("Port Open"), QStringLiteral("Port Open")}));
    QCOMPARE(f->portMemory.remembered(), simulatedBoardChoice());

    // The jog's frames reach the started board, not the one the window had before.
    f->hold(ArmButton::Elbow_up, 300);
    QTRY_COMPARE(rig.framesReceived(), (QStringList{"RCAUC", "RCAU0"}));
    QVERIFY(f->board->frames().isEmpty());

    // Checked while open, and its pseudo-terminal is not listed as a port of its own.
    menu = openPortMenu(*f);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{f->board->device(), u("模擬ボード(&S)"), u("ﾃﾞﾊﾞｲｽ名を入力...")}));
    QVERIFY(simulatedBoardItem(menu)->isChecked());
    QVERIFY(!itemFor(menu, f->board->device())->isChecked());
    close(menu);

    // Another port chosen: the simulated board ends.
    QVERIFY(choose(*f, f->board->device()));
    QVERIFY(!rig.simulated->isRunning());
    QTRY_VERIFY(!processExists(pid));
    QCOMPARE(framesAfterJog(*f, ArmButton::Gripper_close, *f->board), (QStringList{"RCFCC", "RCFC0"}));

    // Chosen again, it starts again; the window closing and going ends it with the program.
    QVERIFY(chooseSimulatedBoard(*f));
    const qint64 again = rig.simulated->processId();
    QVERIFY(processExists(again));
    QVERIFY(f->form->close());
    f->form.reset();
    rig.simulated.reset();
    QVERIFY(!processExists(again));
}

void PortMenu::simulatedBoardThatCannotStartIsExplained_data()
{
    QTest::addColumn<QByteArray>("program"); // what stands as kt540-board-sim; empty: nothing
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason");     // in the box besides the program's path
    QTest::newRow("missing") << QByteArray() << false << u("見つかりません");
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << false << u("見つかりません");
    QTest::newRow("ends at once")
        << QByteArray("#!/bin/sh\necho 'kt540-board-sim: cannot open /dev/ptmx' >&2\nexit 1\n") << true
        << QStringLiteral("kt540-board-sim: cannot open /dev/ptmx");
    QTest::newRow("says something else first")
        << QByteArray("#!/bin/sh\necho 'usage: kt540-board-sim'\nexec sleep 30\n") << true
        << QStringLiteral("usage: kt540-board-sim");
}

void PortMenu::simulatedBoardThatCannotStartIsExplained()
{
    QFETCH(QByteArray, program);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kt540-board-sim"));
    if (!program.isEmpty())
        QVERIFY(writeProgram(path, program, executable));
    WithSimulatedBoard rig(folder.path());
    QVERIFY(rig.f);
    auto &f = rig.f;

    QVERIFY(chooseSimulatedBoard(*f));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    const QString told = f->prompts.shown.back().text;
    QVERIFY2(told.contains(path) && told.contains(reason), qPrintable(told));
    QCOMPARE(f->log().constLast(), told);
    QVERIFY(!rig.simulated->isRunning());
    // The board that was open stays open and remembered as it was.
    QCOMPARE(f->form->link().device(), f->board->device());
    QCOMPARE(f->portMemory.remembered(), QString());
    QCOMPARE(framesAfterJog(*f, ArmButton::Base_left, *f->board), (QStringList{"RCRLC", "RCRL0"}));
}

void PortMenu::simulatedBoardWhoseDeviceCannotBeOpenedIsEnded()
{
    QTemporaryDir folder;
    QVERIFY(writeProgram(folder.filePath(QStringLiteral("kt540-board-sim")),
                         "#!/bin/sh\necho 'PTY /nonexistent/pts/9'\nexec sleep 30\n", true));
    WithSimulatedBoard rig(folder.path());
    QVERIFY(rig.f);
    auto &f = rig.f;

    QVERIFY(chooseSimulatedBoard(*f));
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 1);
    QVERIFY(f->prompts.shown.back().text.contains(QStringLiteral("/nonexistent/pts/9")));
    QVERIFY(!rig.simulated->isRunning());
    QCOMPARE(f->portMemory.remembered(), QString());
}

void PortMenu::simulatedBoardThatEndsIsToldAndOfferedAgain_data()
{
    QTest::addColumn<QString>("during");        // what the window does as the board is killed
    QTest::addColumn<bool>("startAgain");       // the operator's answer to the offer
    QTest::addColumn<QStringList>("owedStops"); // what a board started again hears first
    const QStringList none;
    QTest::newRow("idle, started again") << "idle" << true << none;
    QTest::newRow("idle, not started again") << "idle" << false << none;
    // Asked while the joint is held: the joint is let go first, and its stop code is owed.
    QTest::newRow("jog held, started again") << "jog held" << true << QStringList{"RCAU0"};
    QTest::newRow("jog held, not started again") << "jog held" << false << none;
    // The release's write finds the terminal gone before the board's end reaches the window.
    QTest::newRow("jog released first, started again") << "jog released" << true << QStringList{"RCAU0"};
    // The end reaches the window inside the run: asked once the run is over.
    QTest::newRow("run, started again") << "run" << true << QStringList{"RCFC0"};
    QTest::newRow("run, not started again") << "run" << false << none;
}

// The simulated board chosen in the menu is killed: no cable to check, and it may be started again.
void PortMenu::simulatedBoardThatEndsIsToldAndOfferedAgain()
{
    QFETCH(QString, during);
    QFETCH(bool, startAgain);
    QFETCH(QStringList, owedStops);
    WithSimulatedBoard rig(boardSimFolder());
    QVERIFY(rig.f);
    auto &f = rig.f;
    QVERIFY(chooseSimulatedBoard(*f));
    const qint64 pid = rig.simulated->processId();
    QVERIFY(processExists(pid));
    const QString device = rig.simulated->device();
    QCOMPARE(f->form->link().device(), device);
    f->prompts.yesNoAnswers = {startAgain};
    qsizetype framesBeforeAnswer = -1;
    bool runOverWhenAsked = false;
    f->prompts.whileQuestionOpen = [&] {
        framesBeforeAnswer = rig.framesReceived().size();
        // A run selects 自動 while it goes on (a cancel too), and 手動 once it is over.
        runOverWhenAsked = !f->automatic();
    };
    const auto kill = [pid] { return ::kill(pid_t(pid), SIGKILL) == 0; };
    const auto killAndWaitForItsEnd = [&] { return kill() && QTest::qWaitFor([&] { return !processExists(pid); }); };

    QWidget *elbowUp = f->arm(ArmButton::Elbow_up);
    if (during == QLatin1String("idle")) {
        QVERIFY(kill());
    } else if (during == QLatin1String("jog held")) {
        // The press returns once the board has answered its start code.
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
        QVERIFY(kill());
        QTRY_COMPARE(f->prompts.count(QStringLiteral("question")), 1);
        QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
    } else if (during == QLatin1String("jog released")) {
        QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
        QTest::mousePress(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
        // Gone before the release, with no window event in between.
        QVERIFY(kill());
        QDeadlineTimer gone(5000);
        while (processRuns(pid) && !gone.hasExpired())
            QThread::msleep(10);
        QTest::mouseRelease(elbowUp, Qt::LeftButton, {}, elbowUp->rect().center());
        QVERIFY(f->form->link().lineLost());
    } else {
        QVERIFY(f->form->program().append(QStringLiteral("RCFCC"), QStringLiteral("300")));
        bool endSeenInRun = false;
        EventPoints points;
        points.at(1, [&] {
            endSeenInRun = killAndWaitForItsEnd()
                           && QTest::qWaitFor([&] { return f->log().contains(u("模擬ボードが終了しました")); });
        });
        points.start();
        f->run();
        points.stop();
        QVERIFY(endSeenInRun);
        QVERIFY(runOverWhenAsked);
    }
    QTRY_COMPARE(f->prompts.count(QStringLiteral("question")), 1);
    QCOMPARE(f->prompts.shown.back().text, u("模擬ボードが終了しました。\r\nもう一度起動しますか？"));
    // No box sends the operator to a cable.
    QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    QCOMPARE(f->log().count(u("模擬ボードが終了しました")), 1);
    QCOMPARE(f->log().count(u("ポートが切断されました: ") + device), 1);

    if (startAgain) {
        QVERIFY(rig.simulated->isRunning());
        QVERIFY(rig.simulated->processId() != pid);
        QCOMPARE(f->form->link().device(), rig.simulated->device());
        QVERIFY(f->form->isLinkOpen());
        // The new board opened last; after a run, a fresh board stands in its start pose, so the
        // way back measured on the old one is given up, and the log says so.
        const QStringList log = f->log();
        const QStringList afterOpen = log.mid(log.lastIndexOf(QStringLiteral("Port Open")) + 1);
        QCOMPARE(afterOpen, during == QLatin1String("run")
                                ? QStringList{u("ボードにつなぎ直したため、前の実行の開始位置には戻せません。次の実行から使えます")}
                                : QStringList{});
        QCOMPARE(f->portMemory.remembered(), simulatedBoardChoice());
        // The new board first hears the stop code of a joint the old one never confirmed stopped.
        f->hold(ArmButton::Elbow_down, 300);
        QTRY_COMPARE(rig.framesReceived().mid(framesBeforeAnswer), owedStops + (QStringList{"RCADC", "RCAD0"}));
        QCOMPARE(f->prompts.count(QStringLiteral("critical")), 0);
    } else {
        QVERIFY(!rig.simulated->isRunning());
        QVERIFY(!f->form->isLinkOpen());
        // Nothing is opened again behind the operator's back, by the menu's choice or by the name.
        f->hold(ArmButton::Elbow_down, 300);
        QVERIFY(!f->form->isLinkOpen());
        QVERIFY(!rig.simulated->isRunning());
        QCOMPARE(f->prompts.count(QStringLiteral("question")), 1);
        QVERIFY(f->board->frames().isEmpty());
        for (const ScriptedPrompts::Shown &box : f->prompts.shown)
            QVERIFY2(!box.text.contains(device), qPrintable(box.text));
    }
}

QTEST_MAIN(PortMenu)
#include "tst_port_menu.moc"
