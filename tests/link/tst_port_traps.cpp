// The Debian traps around a USB serial adapter, told from a made-up /proc: the process holding a
// busy port named, brltty and ModemManager each with the command that takes them away, and the
// board's first ERROR on a port just opened, through the real serial line and the simulated board.
#include "board_link.h"
#include "board_sim_process.h"
#include "port_traps.h"
#include "scripted_prompts.h"
#include "serial_line.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct FakeProcess {
    qint64 pid;
    QString name;
    bool holdsPort;
};

// A /proc of these processes: each with its command name and open files, one of them the port
// when it holds it; and the port, a file standing for the device.
struct FakeSystem {
    QTemporaryDir dir;
    QString port = dir.filePath(QStringLiteral("ttyUSB0"));
    SystemReport report{dir.filePath(QStringLiteral("proc"))};

    bool make(const QList<FakeProcess> &processes)
    {
        QFile device(port);
        if (!device.open(QIODevice::WriteOnly))
            return false;
        // What /proc also holds and is no process.
        if (!QDir().mkpath(report.procRoot + QStringLiteral("/sys")) || !QDir().mkpath(report.procRoot + QStringLiteral("/self/fd")))
            return false;
        for (const FakeProcess &process : processes) {
            const QString folder = report.procRoot + QLatin1Char('/') + QString::number(process.pid);
            QFile comm(folder + QStringLiteral("/comm"));
            if (!QDir().mkpath(folder + QStringLiteral("/fd")) || !comm.open(QIODevice::WriteOnly))
                return false;
            comm.write(process.name.toUtf8() + '\n');
            if (!QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/fd/0")))
                return false;
            if (process.holdsPort && !QFile::link(port, folder + QStringLiteral("/fd/7")))
                return false;
        }
        return true;
    }
};

const QString kModemManagerCommand = QStringLiteral("sudo systemctl disable --now ModemManager");
const QString kBrlttyCommand = QStringLiteral("sudo apt remove brltty");

} // namespace

Q_DECLARE_METATYPE(FakeProcess)

class PortTraps : public QObject {
    Q_OBJECT
private slots:
    void failedOpenToldFromTheSystem_data();
    void failedOpenToldFromTheSystem();
    void firstErrorOnAFreshPortToldWhenModemManagerRuns_data();
    void firstErrorOnAFreshPortToldWhenModemManagerRuns();
};

void PortTraps::failedOpenToldFromTheSystem_data()
{
    QTest::addColumn<QList<FakeProcess>>("processes");
    QTest::addColumn<int>("failure"); // OpenFailure, as the serial port gave it
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("command"); // the one command the advice gives; empty: no advice
    const QString busy = u("他のプログラムがこのポートを使っています");
    const QString gone = u("そのデバイスはありません");
    const int Busy = int(OpenFailure::Busy);
    const int NotFound = int(OpenFailure::NotFound);
    const int Permission = int(OpenFailure::Permission);
    QTest::newRow("busy, held by ModemManager")
        << QList<FakeProcess>{{12, "bash", false}, {321, "ModemManager", true}} << Busy
        << u("ModemManager (プロセス 321) がこのポートを使っています") << kModemManagerCommand;
    QTest::newRow("busy, held by brltty") << QList<FakeProcess>{{77, "brltty", true}} << Busy
                                          << u("brltty (プロセス 77) がこのポートを使っています") << kBrlttyCommand;
    QTest::newRow("busy, held by a terminal program")
        << QList<FakeProcess>{{555, "minicom", true}, {321, "ModemManager", false}} << Busy
        << u("minicom (プロセス 555) がこのポートを使っています") << QString();
    QTest::newRow("busy, holder not shown, ModemManager runs")
        << QList<FakeProcess>{{321, "ModemManager", false}} << Busy << busy << kModemManagerCommand;
    QTest::newRow("busy, holder not shown, nothing known") << QList<FakeProcess>{{12, "bash", false}} << Busy << busy
                                                           << QString();
    QTest::newRow("refused, held by minicom") << QList<FakeProcess>{{555, "minicom", true}} << Permission
                                              << u("minicom (プロセス 555) がこのポートを使っています") << QString();
    QTest::newRow("refused, no holder: the group's matter")
        << QList<FakeProcess>{{321, "ModemManager", false}} << Permission << u("Permission denied") << QString();
    QTest::newRow("gone, brltty runs") << QList<FakeProcess>{{77, "brltty", false}} << NotFound << gone
                                       << kBrlttyCommand;
    QTest::newRow("gone, brltty does not run") << QList<FakeProcess>{{321, "ModemManager", false}} << NotFound << gone
                                               << QString();
    // This program's own open of the port is not another's.
    QTest::newRow("busy, held by this program only")
        << QList<FakeProcess>{{QCoreApplication::applicationPid(), "tst_port_traps", true}} << Busy << busy << QString();
}

void PortTraps::failedOpenToldFromTheSystem()
{
    QFETCH(QList<FakeProcess>, processes);
    QFETCH(int, failure);
    QFETCH(QString, reason);
    QFETCH(QString, command);
    FakeSystem system;
    QVERIFY(system.make(processes));
    const QString given = failure == int(OpenFailure::Busy)       ? u("他のプログラムがこのポートを使っています")
                          : failure == int(OpenFailure::NotFound) ? u("そのデバイスはありません")
                                                                  : u("Permission denied");
    const OpenResult told = withTrapAdvice(system.port, {OpenFailure(failure), given}, system.report);
    QCOMPARE(told.reason, reason);
    if (command.isEmpty()) {
        QCOMPARE(told.advice, QString());
    } else {
        // The command stands on a line of its own, last, to be copied as it is.
        QVERIFY2(told.advice.endsWith(QStringLiteral("\r\n") + command), qPrintable(told.advice));
        QVERIFY(told.advice.startsWith(QStringLiteral("\r\n")));
    }
}

void PortTraps::firstErrorOnAFreshPortToldWhenModemManagerRuns_data()
{
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("errorOn"); // the frame the board answers ERROR
    QTest::addColumn<bool>("advised");
    QTest::newRow("first answer ERROR, ModemManager runs") << "ModemManager" << "1" << true;
    QTest::newRow("first answer ERROR, ModemManager does not run") << "bash" << "1" << false;
    QTest::newRow("ERROR after an OK, ModemManager runs") << "ModemManager" << "2" << false;
}

void PortTraps::firstErrorOnAFreshPortToldWhenModemManagerRuns()
{
    QFETCH(QString, running);
    QFETCH(QString, errorOn);
    QFETCH(bool, advised);
    FakeSystem system;
    QVERIFY(system.make({{321, running, false}}));
    BoardSimProcess board({QStringLiteral("--error-on"), errorOn, QStringLiteral("--reset-after"), QStringLiteral("100")});
    QVERIFY(board.start());
    QtSerialLine line;
    line.consultSystem(system.report);
    ScriptedPrompts prompts;
    BoardLink link(line, prompts, [](const QString &) {});
    QVERIFY(link.open(board.device()));
    QCOMPARE(link.SendCommand(QStringLiteral("RCFCC")), errorOn == QLatin1String("1") ? ReplyOutcome::Recovered : ReplyOutcome::Ok);
    if (errorOn != QLatin1String("1"))
        QCOMPARE(link.SendCommand(QStringLiteral("RCFC0")), ReplyOutcome::Recovered);
    QCOMPARE(prompts.shown.size(), size_t(1));
    const QString box = text::t(text::ErrorReturned);
    QCOMPARE(prompts.shown[0].text, advised ? box + text::t(text::ModemManagerErrorAdvice) : box);
    if (advised)
        QVERIFY(prompts.shown[0].text.endsWith(QStringLiteral("\r\n") + kModemManagerCommand));
}

QTEST_MAIN(PortTraps)
#include "tst_port_traps.moc"
