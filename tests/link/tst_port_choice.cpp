// Which port the program opens at start, the names that survive re-plugging an adapter, and
// where the chosen port is kept.
#include "port_catalog.h"
#include "port_choice.h"
#include "pty_pair.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace kt540;
using namespace kt540::test;

// Registers the list type so a QTest column can carry a whole port list per row.
Q_DECLARE_METATYPE(QList<kt540::PortEntry>)

namespace {

// Builds an adapter entry: fixed description and maker texts, the flag true, and an optional
// stable name. preferredName gives that stable name when it is set and the device otherwise, as
// stableNamesLeadToTheirDevices checks.
PortEntry adapter(const QString &device, const QString &stableName = {})
{
    return {device, QStringLiteral("USB-Serial Controller"), QStringLiteral("Prolific"), QString(), true, stableName};
}

PortEntry builtIn(const QString &device)
{
    return {device, QString(), QString(), QString(), false, QString()};
}

// kPort1 is the fallback in every portAtStart row, and the pick whenever nothing better is found.
const QString kPort1 = QStringLiteral("/dev/ttyS0");
// kById is the stable name of /dev/ttyUSB0 in both portAtStart lists, and of /dev/ttyACM0 in
// lastingNames.
const QString kById = QStringLiteral("/dev/serial/by-id/usb-Prolific_USB-Serial_Controller_A1-if00-port0");

} // namespace

class PortChoice : public QObject {
    Q_OBJECT
private slots:
    void portAtStart_data();
    void portAtStart();
    void lastingNames_data();
    void lastingNames();
    void terminalsAreRefusedAsPorts_data();
    void terminalsAreRefusedAsPorts();
    void staleLockFiles_data();
    void staleLockFiles();
    void stableNamesLeadToTheirDevices();
    void rememberedPortLivesInTheConfigurationFolder();
};

// Taken together, the rows rank the rules. A --port given on the command line wins. Next comes the
// remembered port, if it is listed (by stable name or by device) or exists unlisted outside
// /dev/pts/. Then a lone adapter is taken, by its preferred name, and after that the fallback.
void PortChoice::portAtStart_data()
{
    QTest::addColumn<QString>("commandLine"); // a null text: no --port
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QList<PortEntry>>("ports");
    QTest::addColumn<QStringList>("unlistedDevices"); // there, but not listed (pseudo-terminals)
    QTest::addColumn<QString>("expected");

    // twoAdapters has no built-in entry, yet the fallback kPort1 is still chosen for it: the
    // fallback need not be in the list.
    const QList<PortEntry> oneAdapter{builtIn(kPort1), adapter(QStringLiteral("/dev/ttyUSB0"), kById)};
    const QList<PortEntry> twoAdapters{adapter(QStringLiteral("/dev/ttyUSB0"), kById),
                                       adapter(QStringLiteral("/dev/ttyACM0"))};

    QTest::newRow("--port beats a remembered port that is present")
        << "/dev/pts/7" << kById << oneAdapter << QStringList() << "/dev/pts/7";
    QTest::newRow("--port is opened even when absent")
        << "/dev/ttyUSB9" << QString() << oneAdapter << QStringList() << "/dev/ttyUSB9";
    QTest::newRow("remembered by its stable name, present")
        << QString() << kById << twoAdapters << QStringList() << kById;
    QTest::newRow("remembered by device name, present")
        << QString() << "/dev/ttyACM0" << twoAdapters << QStringList() << "/dev/ttyACM0";
    // Because the remembered port is listed, it wins over the lone adapter, which would otherwise
    // be picked.
    QTest::newRow("remembered built-in port beats one unrelated adapter")
        << QString() << "/dev/ttyS1" << oneAdapter + QList<PortEntry>{builtIn(QStringLiteral("/dev/ttyS1"))}
        << QStringList() << "/dev/ttyS1";
    // Kept by an earlier version: the number may belong to someone's terminal by now.
    QTest::newRow("remembered numbered pseudo-terminal: passed over")
        << QString() << "/dev/pts/4" << twoAdapters << QStringList{"/dev/pts/4"} << kPort1;
    // The path is unlisted, but deviceExists says it is there, and it is not under /dev/pts/, so
    // it counts as present.
    QTest::newRow("remembered link to a pseudo-terminal, present though not listed")
        << QString() << "/tmp/ttyKT540" << twoAdapters << QStringList{"/tmp/ttyKT540"} << "/tmp/ttyKT540";
    // The lone adapter is taken by its preferred name, kById, not by /dev/ttyUSB0.
    QTest::newRow("remembered absent, one adapter: the adapter by its stable name")
        << QString() << "/dev/serial/by-id/usb-gone" << oneAdapter << QStringList() << kById;
    // With two adapters there is no single guess, so the fallback is used.
    QTest::newRow("remembered absent, two adapters: port 1")
        << QString() << "/dev/serial/by-id/usb-gone" << twoAdapters << QStringList() << kPort1;
    QTest::newRow("remembered absent, no adapter: port 1")
        << QString() << "/dev/ttyUSB3" << QList<PortEntry>{builtIn(kPort1), builtIn(QStringLiteral("/dev/ttyS1"))}
        << QStringList() << kPort1;
    // With no stable name set, preferredName falls back to the adapter's device.
    QTest::newRow("nothing remembered, one adapter without a stable name: its device")
        << QString() << QString() << QList<PortEntry>{builtIn(kPort1), adapter(QStringLiteral("/dev/ttyACM0"))}
        << QStringList() << "/dev/ttyACM0";
    QTest::newRow("nothing remembered, two adapters: port 1")
        << QString() << QString() << twoAdapters << QStringList() << kPort1;
    QTest::newRow("nothing remembered, no port at all: port 1")
        << QString() << QString() << QList<PortEntry>() << QStringList() << kPort1;
}

void PortChoice::portAtStart()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, remembered);
    QFETCH(QList<PortEntry>, ports);
    QFETCH(QStringList, unlistedDevices);
    QFETCH(QString, expected);

    StartupPortFacts facts;
    // A null text leaves commandLinePort at its default, which is the no---port case. An empty but
    // non-null text would still be set.
    if (!commandLine.isNull())
        facts.commandLinePort = commandLine;
    facts.remembered = remembered;
    facts.ports = ports;
    const QSet<QString> there(unlistedDevices.cbegin(), unlistedDevices.cend());
    // deviceExists says yes only for the unlisted devices; listed ports are found through
    // facts.ports instead.
    facts.deviceExists = [&there](const QString &device) { return there.contains(device); };
    facts.fallback = kPort1;
    QCOMPARE(choosePortAtStart(facts), expected);
    // Only a lasting remembered port that is missing is worth a line in the log.
    const StartupPort withNote = choosePortAtStartWithNote(facts);
    QCOMPARE(withNote.device, expected);
    // A note is expected only when no --port was given, a remembered name exists, a different port
    // was chosen, and the remembered name is not a numbered pseudo-terminal. For example, usb-gone
    // with two adapters gives a note naming both usb-gone and /dev/ttyS0. /dev/pts/4 gives no
    // note.
    const bool missingRemembered = commandLine.isNull() && !remembered.isEmpty() && expected != remembered
                                   && !remembered.startsWith(QLatin1String("/dev/pts/"));
    QCOMPARE(withNote.note, missingRemembered ? QString::fromUtf8("前回のポート %1 が見つかりません。代わりに %2 を使います")
                                                    .arg(remembered, expected)
                                              : QString());
}

// Each row gives the name as it was opened and the name kept for the next start; a null value
// means nothing is kept.
void PortChoice::lastingNames_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("remembered"); // null: not remembered

    QTest::newRow("absolute device") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    // A bare name is taken to be under /dev.
    QTest::newRow("bare name: under /dev") << "ttyUSB0" << "/dev/ttyUSB0";
    // /dev/ttyACM0 carries kById in the list used below, so the stable name is kept instead of the
    // device.
    QTest::newRow("an adapter with a stable name: that name") << "/dev/ttyACM0" << kById;
    QTest::newRow("numbered pseudo-terminal") << "/dev/pts/3" << QString();
    QTest::newRow("numbered pseudo-terminal, typed bare") << "pts/3" << QString();
    // The path is normalised before the check, to /dev/pts/12.
    QTest::newRow("numbered pseudo-terminal, roundabout") << "/dev/./pts/../pts/12" << QString();
    QTest::newRow("controlling terminal") << "/dev/tty" << QString();
    QTest::newRow("pseudo-terminal master") << "ptmx" << QString();
    // Nothing is created at this path, so only its text decides, and a path outside /dev is kept
    // as typed.
    QTest::newRow("a link of its own to a pseudo-terminal") << "/run/kt540/ttyBOARD" << "/run/kt540/ttyBOARD";
    // Only /dev/pts/ counts as numbered pseudo-terminals; ttyS3 is kept.
    QTest::newRow("a numbered serial port is no pseudo-terminal") << "/dev/ttyS3" << "/dev/ttyS3";
}

void PortChoice::lastingNames()
{
    QFETCH(QString, opened);
    QFETCH(QString, remembered);
    const QList<PortEntry> ports{builtIn(kPort1), adapter(QStringLiteral("/dev/ttyACM0"), kById)};
    // nullopt means nothing is kept; the two checks below tie a null column to an empty optional.
    const std::optional<QString> lasting = lastingPortName(opened, ports);
    QCOMPARE(lasting.value_or(QString()), remembered);
    QCOMPARE(lasting.has_value(), !remembered.isNull());
}

void PortChoice::terminalsAreRefusedAsPorts_data()
{
    QTest::addColumn<QString>("device"); // <link>: a link to /dev/tty
    QTest::addColumn<QString>("refusedAs");

    QTest::newRow("/dev/tty") << "/dev/tty" << "/dev/tty";
    QTest::newRow("/dev/ptmx") << "/dev/ptmx" << "/dev/ptmx";
    // The reason names the full /dev path even when the name was typed bare.
    QTest::newRow("bare ptmx") << "ptmx" << "/dev/ptmx";
    // The link is followed, so the reason names its target, /dev/tty, not the link's own path.
    QTest::newRow("a link to /dev/tty") << "<link>" << "/dev/tty";
    // A real pseudo-terminal from PtyPair is accepted as a port.
    QTest::newRow("a pseudo-terminal") << "<pty>" << QString();
    QTest::newRow("a serial port") << "/dev/ttyS0" << QString();
}

void PortChoice::terminalsAreRefusedAsPorts()
{
    QFETCH(QString, device);
    QFETCH(QString, refusedAs);
    // The pseudo-terminal pair and the link are made for every row, though only the placeholder
    // rows use them.
    QTemporaryDir dir;
    PtyPair pty;
    QVERIFY(pty.isValid());
    const QString link = dir.filePath(QStringLiteral("ttyLINK"));
    QVERIFY(QFile::link(QStringLiteral("/dev/tty"), link));
    device.replace(QStringLiteral("<link>"), link).replace(QStringLiteral("<pty>"), pty.device());
    // An empty reason means the device is accepted.
    const QString reason = refusedAsPort(device);
    QCOMPARE(reason, refusedAs.isEmpty() ? QString()
                                         : QString::fromUtf8("%1 は端末の装置で、ボードのシリアルポートではありません").arg(refusedAs));
}

void PortChoice::staleLockFiles_data()
{
    QTest::addColumn<QByteArray>("lockText"); // <ended>: an ended process, <alive>: this one; null: no file
    QTest::addColumn<bool>("stale");

    QTest::newRow("no lock file") << QByteArray() << false;
    QTest::newRow("left by an ended process") << QByteArray("<ended>\nkt540-arm-ctrl\nhost\n") << true;
    // Leading spaces before the process id must be skipped.
    QTest::newRow("left by an ended process, padded as uucp writes it") << QByteArray("      <ended>\n") << true;
    // This test's own process id is alive, so the lock is not stale.
    QTest::newRow("held by a running process") << QByteArray("<alive>\n") << false;
    // With no process id to check, the lock is not taken as stale.
    QTest::newRow("no process id in it") << QByteArray("garbage\n") << false;
}

// A lock file is stale when the process it names has ended; its path is what the operator needs.
void PortChoice::staleLockFiles()
{
    QFETCH(QByteArray, lockText);
    QFETCH(bool, stale);
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted(5000));
    // The id is read before waitForFinished, because QProcess::processId returns 0 once no process
    // is running.
    const QByteArray endedPid = QByteArray::number(ended.processId()); // gone once it has finished
    QVERIFY(ended.waitForFinished(5000));
    // The empty folder comes first, so the search must go past a folder without the file.
    QTemporaryDir empty;
    QTemporaryDir locks;
    // The lock name is the device without /dev/, its slash turned into an underscore: /dev/pts/3
    // becomes LCK..pts_3.
    const QString lockPath = locks.filePath(QStringLiteral("LCK..pts_3"));
    if (!lockText.isNull()) {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray(lockText)
                       .replace("<ended>", endedPid)
                       .replace("<alive>", QByteArray::number(QCoreApplication::applicationPid())));
    }
    // Looked for folder by folder, as the serial port looks for it, under its name without /dev/.
    const std::optional<StaleLock> found = staleLockFile(QStringLiteral("/dev/pts/3"), {empty.path(), locks.path()});
    QCOMPARE(found.has_value(), stale);
    if (stale) {
        QCOMPARE(found->path, lockPath);
        QCOMPARE(QByteArray::number(found->pid), endedPid);
    }
}

void PortChoice::stableNamesLeadToTheirDevices()
{
    PtyPair adapterA;
    PtyPair adapterB;
    QVERIFY(adapterA.isValid() && adapterB.isValid());
    QTemporaryDir byId;
    const QString nameA = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
    // Both names lead to adapter A; the "-z" suffix sorts this one after nameA, so nameA is the
    // one taken.
    const QString secondNameA = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0-z"));
    const QString nameB = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_B2-if00-port0"));
    QVERIFY(QFile::link(adapterA.device(), nameA));
    QVERIFY(QFile::link(adapterA.device(), secondNameA));
    QVERIFY(QFile::link(adapterB.device(), nameB));
    // This link dangles, since nothing named "unplugged" is created; it must be skipped, like the
    // plain file below it.
    QVERIFY(QFile::link(byId.filePath(QStringLiteral("unplugged")), byId.filePath(QStringLiteral("usb-gone"))));
    QFile plain(byId.filePath(QStringLiteral("notes")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The map goes from a device to its one stable name.
    const QMap<QString, QString> names = stableNamesIn(byId.path());
    // One name per device, the first by name where several lead to it; no dangling link, no file.
    QCOMPARE(names, (QMap<QString, QString>{{adapterA.device(), nameA}, {adapterB.device(), nameB}}));

    // A port answers to its device, its stable name, and any link that leads to it.
    const PortEntry entry{adapterA.device(), QString(), QString(), QString(), true, nameA};
    QVERIFY(entry.answersTo(adapterA.device()));
    QVERIFY(entry.answersTo(nameA));
    QVERIFY(entry.answersTo(secondNameA));
    QVERIFY(!entry.answersTo(adapterB.device()));
    QVERIFY(!entry.answersTo(nameB));
    // An empty name never matches, even though no field but the device is checked against it.
    QVERIFY(!entry.answersTo(QString()));
    QCOMPARE(entry.preferredName(), nameA);
    // Without a stable name, the preferred name is the device itself.
    QCOMPARE(builtIn(adapterB.device()).preferredName(), adapterB.device());

    // An empty or missing folder (no adapter was ever plugged in) has no names.
    QVERIFY(stableNamesIn(byId.filePath(QStringLiteral("missing"))).isEmpty());
}

void PortChoice::rememberedPortLivesInTheConfigurationFolder()
{
    QTemporaryDir config;
    // The variable is saved and put back right after portSettingsPath has read it, so only that
    // one call sees the temporary folder.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString path = portSettingsPath();
    qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(path, config.filePath(QStringLiteral("kt540-arm-ctrl/kt540-arm-ctrl.conf")));

    // With no file yet, the remembered port is an empty text.
    QCOMPARE(PortMemory(path).remembered(), QString()); // nothing chosen yet
    // Each PortMemory is a temporary, so what one writes must reach the file to be read by the
    // next.
    PortMemory(path).remember(kById);
    QVERIFY(QFile::exists(path));
    // Read by a new instance, as by the next start.
    QCOMPARE(PortMemory(path).remembered(), kById);
    // A second remember replaces the first choice instead of adding to it.
    PortMemory(path).remember(QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(PortMemory(path).remembered(), QStringLiteral("/dev/ttyACM0"));
}

QTEST_MAIN(PortChoice)
#include "tst_port_choice.moc"
