// The windows under a real window manager (openbox on a virtual X display, started by
// scripts/with-window-manager.sh): framed windows centred by their frame, and an about box
// that is an ordinary window without a task-bar button, which a click on the main window
// puts behind it.
#include "program_editor.h"
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

// What an X client tool prints.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString xProperty(const QWidget *window, const char *name)
{
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(name)});
}

// The program's and every other client window, bottom first, as the window manager stacks them.
QList<WId> stackingOrder()
{
    QList<WId> windows;
    const QString list = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const auto &match : id.globalMatch(list))
        windows.append(match.captured().toULongLong(nullptr, 16));
    return windows;
}

bool isAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stackingOrder();
    const qsizetype u = order.indexOf(upper->winId());
    const qsizetype l = order.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

bool isFramed(const QWidget *window)
{
    return window->frameGeometry().top() < window->geometry().top();
}

// The frame's distance from the available area's edges: left, right, top, bottom.
QList<int> marginsAround(const QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    return {frame.left() - area.left(), area.right() - frame.right(), frame.top() - area.top(),
            area.bottom() - frame.bottom()};
}

QString described(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QList<int> m = marginsAround(window);
    return QStringLiteral("frame %1,%2 %3x%4, client %5,%6 %7x%8; free left %9 right %10 top %11 bottom %12")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(client.x()).arg(client.y()).arg(client.width()).arg(client.height())
        .arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]);
}

bool centred(const QWidget *window)
{
    const QList<int> m = marginsAround(window);
    return qAbs(m[0] - m[1]) <= 1 && qAbs(m[2] - m[3]) <= 1;
}

} // namespace

class WindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void framedWindowsStandCentred_data();
    void framedWindowsStandCentred();
    void aboutBoxIsAnOrdinaryWindowOffTheTaskBar();
    void clickOnMainWindowPutsAboutBoxBehind();
    void aboutBoxMovedByTheWindowManagerReopensCentred();
    void minimizedAboutBoxComesBackFromTheMenu();
    void altF4DuringARecordingAsksAndSaves_data();
    void altF4DuringARecordingAsksAndSaves();
    void editorRememberedLargerThanTheScreenOpensOnIt();
    void editorOpensBesideTheMainWindow();

private:
    QWidget *open(const QString &which);
    std::unique_ptr<ShellFixture> f;
};

void WindowManager::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display with a window manager: run through scripts/with-window-manager.sh");
    QVERIFY2(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                 .contains(QLatin1String("window id")),
             "no window manager runs on this display");
}

void WindowManager::init()
{
    f = std::make_unique<ShellFixture>();
    QVERIFY(f->startAndWaitForMainWindow());
    QVERIFY(QTest::qWaitForWindowExposed(f->form()));
}

void WindowManager::cleanup()
{
    f.reset();
    QTest::qWait(0);
}

QWidget *WindowManager::open(const QString &which)
{
    if (which == QLatin1String("main window"))
        return f->form();
    f->versionItem()->trigger();
    return f->shell->aboutBox();
}

void WindowManager::framedWindowsStandCentred_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("main window") << "main window";
    QTest::newRow("about box") << "about box";
}

void WindowManager::framedWindowsStandCentred()
{
    QFETCH(QString, which);
    QWidget *window = open(which);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(isFramed(window));
    QTRY_VERIFY2(centred(window), qPrintable(described(window)));
    qInfo("%s: %s", qPrintable(which), qPrintable(described(window)));
}

void WindowManager::aboutBoxIsAnOrdinaryWindowOffTheTaskBar()
{
    QWidget *box = open(QStringLiteral("about box"));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QString state = xProperty(box, "_NET_WM_STATE");
    qInfo("about box: %s", qPrintable(state.trimmed()));
    QVERIFY2(state.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(state));
    QVERIFY2(!state.contains(QLatin1String("_NET_WM_STATE_ABOVE")), qPrintable(state));
    // Owned by no window, not even the program's group, which would keep it above the main window.
    const QString owner = xProperty(box, "WM_TRANSIENT_FOR");
    QVERIFY2(owner.contains(QLatin1String("not found")), qPrintable(owner));
    // The main window keeps its task-bar button.
    QVERIFY(!xProperty(f->form(), "_NET_WM_STATE").contains(QLatin1String("SKIP_TASKBAR")));
}

void WindowManager::clickOnMainWindowPutsAboutBoxBehind()
{
    QWidget *box = open(QStringLiteral("about box"));
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTRY_VERIFY(isAbove(box, f->form()));

    // A real click, through the X server and the window manager, on a part of the main window
    // that the box does not cover: the log list's top left corner.
    QWidget *list = f->form()->findChild<QWidget *>(QStringLiteral("List1"));
    const QPoint spot = list->mapToGlobal(QPoint(10, 10));
    QVERIFY(!box->frameGeometry().contains(spot));
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(spot.x()), QString::number(spot.y()),
                               QStringLiteral("click"), QStringLiteral("1")})
            == 0);
    QTRY_VERIFY(isAbove(f->form(), box));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(f->form()));
    QVERIFY(box->isVisible());
}

void WindowManager::aboutBoxMovedByTheWindowManagerReopensCentred()
{
    QPointer<QWidget> box = open(QStringLiteral("about box"));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTRY_VERIFY(isFramed(box) && centred(box));
    const QPoint centredAt = box->frameGeometry().topLeft();

    // The operator drags it away: the window manager moves it, the program is only told.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowmove"), QString::number(box->winId()),
                               QStringLiteral("40"), QStringLiteral("30")})
            == 0);
    QTRY_VERIFY(!centred(box));
    QVERIFY(box->frameGeometry().topLeft() != centredAt);
    box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QTRY_VERIFY(box.isNull());

    QWidget *again = open(QStringLiteral("about box"));
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QTRY_VERIFY(isFramed(again));
    QTRY_VERIFY(centred(again));
    QCOMPARE(again->frameGeometry().topLeft(), centredAt);
}

// The box asks for a title bar with only its close button. Openbox still offers minimizing it
// (it lets no hint take that away from an ordinary window), and a minimized box has no task-bar
// button: the menu item brings it back.
void WindowManager::minimizedAboutBoxComesBackFromTheMenu()
{
    QPointer<QWidget> box = open(QStringLiteral("about box"));
    QVERIFY(QTest::qWaitForWindowActive(box));
    const QString hints = xProperty(box, "_MOTIF_WM_HINTS");
    qInfo("about box: %s; openbox allows %s", qPrintable(hints.trimmed()),
          qPrintable(xProperty(box, "_NET_WM_ALLOWED_ACTIONS").trimmed()));
    // Flags, functions and decorations, the first three numbers: both are given, and neither
    // the minimize function (bit 3) nor the minimize button (bit 5) is asked for.
    static const QRegularExpression number(QStringLiteral("0x[0-9a-fA-F]+"));
    QList<uint> words;
    for (const auto &match : number.globalMatch(hints))
        words.append(match.captured().toUInt(nullptr, 16));
    QVERIFY2(words.size() >= 3 && (words[0] & 0x3) == 0x3, qPrintable(hints));
    QVERIFY2(!(words[1] & (1u << 3)) && !(words[2] & (1u << 5)), qPrintable(hints));

    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(box->winId())}) == 0);
    QTRY_VERIFY(box->isMinimized());
    QTRY_VERIFY(xProperty(box, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
    f->versionItem()->trigger();
    QTRY_VERIFY(!box->isMinimized());
    QTRY_VERIFY(!xProperty(box, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
    QTRY_VERIFY(box->isActiveWindow());
    QCOMPARE(f->shell->aboutBox(), box.data()); // the same box, not a second one
}

void WindowManager::altF4DuringARecordingAsksAndSaves_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("キャンセル: the window stays, the file too") << false;
    QTest::newRow("保存: the recording is saved") << true;
}

// Alt+F4 goes to the window manager, which asks the window to close: while a recording is open
// the program asks as 終了 does, and saves the recording on 保存.
void WindowManager::altF4DuringARecordingAsksAndSaves()
{
    QFETCH(bool, answer);
    Form1 *form = f->form();
    const QString autoRun = f->dir.filePath(QStringLiteral("KT540 ARM CTRL/auto_run.txt"));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->findChild<QPushButton *>(QStringLiteral("cmdSave_Start"))->click();
    QWidget *pause = form->armButton(ArmButton::cmdWait);
    QTest::mousePress(pause, Qt::LeftButton, {}, pause->rect().center());
    f->clock.advance(400);
    QTest::mouseRelease(pause, Qt::LeftButton, {}, pause->rect().center());
    f->prompts.lossAnswers = {answer ? LossAnswer::Save : LossAnswer::Cancel};

    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")}) == 0);
    QTRY_COMPARE(f->prompts.count(QStringLiteral("loss")), 1);
    // The question names the file 保存 writes.
    QCOMPARE(f->prompts.shown.back().text,
             QString::fromUtf8("終了しますか？\r\n「保存」を選ぶと、プログラムを 自動実行ファイル %1 に保存してから終了します")
                 .arg(QDir::toNativeSeparators(autoRun)));
    QTRY_COMPARE(form->isVisible(), !answer);
    QFile file(autoRun);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), answer ? QByteArray("waitT400\r\n") : QByteArray());
}

// The editor grown past the screen (as a long entry once made it) and closed: at the next start
// its frame, title bar and all, stands inside the screen's available area.
void WindowManager::editorRememberedLargerThanTheScreenOpensOnIt()
{
    QAction *edit = f->form()->findChild<QAction *>(QStringLiteral("mnuProgramEdit"));
    edit->trigger();
    auto *editor = f->form()->findChild<ProgramEditor *>();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTRY_VERIFY(isFramed(editor));
    const QRect area = editor->screen()->availableGeometry();
    editor->setGeometry(QRect(area.topLeft() + QPoint(100, 50), QSize(1830, 985)));
    QTRY_VERIFY(!area.contains(editor->frameGeometry()));
    editor->close();
    QFile remembered(f->portMemory.settingsPath());
    QVERIFY(remembered.open(QIODevice::ReadOnly));
    const QByteArray settings = remembered.readAll();
    remembered.close();
    f.reset();
    QTest::qWait(0);

    f = std::make_unique<ShellFixture>();
    QFile next(f->portMemory.settingsPath());
    QVERIFY(next.open(QIODevice::WriteOnly) && next.write(settings) == settings.size());
    next.close();
    QVERIFY(f->startAndWaitForMainWindow());
    f->form()->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    editor = f->form()->findChild<ProgramEditor *>();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTRY_VERIFY(isFramed(editor));
    QTRY_VERIFY2(area.contains(editor->frameGeometry()), qPrintable(described(editor)));
    qInfo("editor: %s", qPrintable(described(editor)));
    // It fills the area it could not fit.
    QTRY_COMPARE(editor->frameGeometry().size(), area.size());
}

// Opened for the first time, the editor stands beside the main window, its log and buttons in
// view, where the screen holds both (the main window moves over if it must); where it cannot,
// the editor stands at the screen's edge. Run on 1024 x 768 and on 1366 x 768 (see CMakeLists).
void WindowManager::editorOpensBesideTheMainWindow()
{
    QWidget *main = f->form();
    QTRY_VERIFY(isFramed(main));
    QTRY_VERIFY2(centred(main), qPrintable(described(main)));
    f->form()->findChild<QAction *>(QStringLiteral("mnuProgramEdit"))->trigger();
    auto *editor = f->form()->findChild<ProgramEditor *>();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTRY_VERIFY(isFramed(editor));
    const QRect area = editor->screen()->availableGeometry();
    const bool bothFit = main->frameGeometry().width() + editor->frameGeometry().width() <= area.width();
    qInfo("screen %dx%d; main window: %s; editor: %s", area.width(), area.height(), qPrintable(described(main)),
          qPrintable(described(editor)));
    QTRY_VERIFY2(area.contains(editor->frameGeometry()), qPrintable(described(editor)));
    QTRY_VERIFY2(area.contains(main->frameGeometry()), qPrintable(described(main)));
    if (!bothFit) {
        const QList<int> free = marginsAround(editor);
        QVERIFY2(free[0] == 0 || free[1] == 0, qPrintable(described(editor)));
        return;
    }
    QTRY_VERIFY2(!editor->frameGeometry().intersects(main->frameGeometry()),
                 qPrintable(described(main) + QStringLiteral(" / ") + described(editor)));
}

QTEST_MAIN(WindowManager)
#include "tst_window_manager.moc"
