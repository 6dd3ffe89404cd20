// When the program ends: the real event loop runs here (QApplication::exec), so a quit that
// should not happen ends the run early and one that should happen ends it at all.
#include "shell_fixture.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

// Runs the program's event loop until it quits; a program that never quits is stopped
// after a generous time with an exit code the test rejects.
int runEventLoop()
{
    constexpr int kStuck = 99;
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(kStuck); });
    stuck.start(20000);
    return QApplication::exec();
}

// Runs `step` later in the event loop, and records that it ran. The step is dropped if the
// shell has gone by then, so a run that ended early cannot reach into the next test.
void later(const ShellFixture &f, int ms, QStringList &journal, const QString &name, std::function<void()> step)
{
    QTimer::singleShot(ms, f.shell.get(), [&journal, name, step = std::move(step)] {
        journal.append(name);
        step();
    });
}

} // namespace

class ProgramLifetime : public QObject {
    Q_OBJECT
private slots:
    void closingTheMainWindowEndsTheProgram();
    void aboutBoxKeepsTheProgramRunningUntilItCloses();
    void aMessageBoxDuringTheLoadDoesNotEndTheProgram();
    void minimizingTheMainWindowDoesNotEndTheProgram();
    void minimizedAboutBoxDoesNotKeepTheProgramRunning();
};

void ProgramLifetime::closingTheMainWindowEndsTheProgram()
{
    ShellFixture f;
    QStringList journal;
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    connect(f.shell.get(), &AppShell::mainWindowShown, this, [&] {
        later(f, 50, journal, QStringLiteral("main window closed"), [&] { f.form()->close(); });
    });
    f.shell->start();

    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(journal, QStringList{QStringLiteral("main window closed")});
    QCOMPARE(quitting.count(), 1);
    // Closed, never destroyed: its handlers may still have been on the stack.
    QVERIFY(f.form());
    QVERIFY(!f.form()->isVisible());
    QCOMPARE(f.endCalls, 0);
}

void ProgramLifetime::aboutBoxKeepsTheProgramRunningUntilItCloses()
{
    ShellFixture f;
    QStringList journal;
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QPointer<frmAbout> box;
    bool boxOpenWhileAlone = false;
    int quitsWhileAlone = -1;
    connect(f.shell.get(), &AppShell::mainWindowShown, this, [&] {
        later(f, 30, journal, QStringLiteral("about box opened"), [&] {
            f.versionItem()->trigger();
            box = f.shell->aboutBox();
        });
        later(f, 60, journal, QStringLiteral("main window closed"), [&] { f.form()->close(); });
        later(f, 300, journal, QStringLiteral("still running"), [&] {
            boxOpenWhileAlone = box && box->isVisible();
            quitsWhileAlone = quitting.count();
        });
        later(f, 330, journal, QStringLiteral("about box closed"), [&] {
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
    });
    f.shell->start();

    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(journal, (QStringList{QStringLiteral("about box opened"), QStringLiteral("main window closed"),
                                   QStringLiteral("still running"), QStringLiteral("about box closed")}));
    QVERIFY(boxOpenWhileAlone);
    QCOMPARE(quitsWhileAlone, 0);
    QCOMPARE(quitting.count(), 1);
    QVERIFY(box.isNull());
}

void ProgramLifetime::aMessageBoxDuringTheLoadDoesNotEndTheProgram()
{
    // A box the load sequence shows (a port that cannot be opened) is the only window on
    // screen; closing it must not end the program before the main window appears.
    ShellFixture f;
    QStringList journal;
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    f.line.whileOpening = [&] {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("ERROR"), QStringLiteral("no port"));
        QTimer::singleShot(20, &box, &QMessageBox::accept);
        box.exec();
        journal.append(QStringLiteral("box closed during the load"));
    };
    connect(f.shell.get(), &AppShell::mainWindowShown, this, [&] {
        journal.append(QStringLiteral("main window shown"));
        later(f, 200, journal, QStringLiteral("still running"), [&] {
            QVERIFY(f.form()->isVisible());
            QCOMPARE(quitting.count(), 0);
            f.form()->close();
        });
    });
    f.shell->start();

    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(journal, (QStringList{QStringLiteral("box closed during the load"), QStringLiteral("main window shown"),
                                   QStringLiteral("still running")}));
    QCOMPARE(quitting.count(), 1);
}

void ProgramLifetime::minimizingTheMainWindowDoesNotEndTheProgram()
{
    ShellFixture f;
    QStringList journal;
    connect(f.shell.get(), &AppShell::mainWindowShown, this, [&] {
        later(f, 30, journal, QStringLiteral("minimized"), [&] { f.form()->showMinimized(); });
        later(f, 200, journal, QStringLiteral("still running"), [&] { f.form()->close(); });
    });
    f.shell->start();

    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(journal, (QStringList{QStringLiteral("minimized"), QStringLiteral("still running")}));
}

// A minimized about box has no task-bar button: once the main window is closed nothing of the
// program could be reached on the screen, so it ends.
void ProgramLifetime::minimizedAboutBoxDoesNotKeepTheProgramRunning()
{
    ShellFixture f;
    QStringList journal;
    connect(f.shell.get(), &AppShell::mainWindowShown, this, [&] {
        later(f, 30, journal, QStringLiteral("about box minimized"), [&] {
            f.versionItem()->trigger();
            f.shell->aboutBox()->showMinimized();
        });
        later(f, 100, journal, QStringLiteral("main window closed"), [&] { f.form()->close(); });
    });
    f.shell->start();

    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(journal, (QStringList{QStringLiteral("about box minimized"), QStringLiteral("main window closed")}));
}

QTEST_MAIN(ProgramLifetime)
#include "tst_program_lifetime.moc"
