// Which port the program opens at start, the names that survive re-plugging an adapter, and
// where the chosen port is kept.
#include "port_catalog.h"
#include "port_choice.h"
#include "pty_pair.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace kt540;
using namespace kt540::test;

Q_DECLARE_METATYPE(QList<kt540::PortEntry>)

namespace {

PortEntry adapter(const QString &device, const QString &stableName = {})
{
    return {device, QStringLiteral("USB-Serial Controller"), QStringLiteral("Prolific"), QString(), true, stableName};
}

PortEntry builtIn(const QString &device)
{
    return {device, QString(), QString(), QString(), false, QString()};
}

const QString kPort1 = QStringLiteral("/dev/ttyS0");
const QString kById = QStringLiteral("/dev/serial/by-id/usb-Prolific_USB-Serial_Controller_A1-if00-port0");

} // namespace

class PortChoice : public QObject {
    Q_OBJECT
private slots:
    void portAtStart_data();
    void portAtStart();
    void stableNamesLeadToTheirDevices();
    void rememberedPortLivesInTheConfigurationFolder();
};

void PortChoice::portAtStart_data()
{
    QTest::addColumn<QString>("commandLine"); // a null text: no --port
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QList<PortEntry>>("ports");
    QTest::addColumn<QStringList>("unlistedDevices"); // there, but not listed (pseudo-terminals)
    QTest::addColumn<QString>("expected");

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
    QTest::newRow("remembered built-in port beats one unrelated adapter")
        << QString() << "/dev/ttyS1" << oneAdapter + QList<PortEntry>{builtIn(QStringLiteral("/dev/ttyS1"))}
        << QStringList() << "/dev/ttyS1";
    QTest::newRow("remembered pseudo-terminal, present though not listed")
        << QString() << "/dev/pts/4" << twoAdapters << QStringList{"/dev/pts/4"} << "/dev/pts/4";
    QTest::newRow("remembered absent, one adapter: the adapter by its stable name")
        << QString() << "/dev/serial/by-id/usb-gone" << oneAdapter << QStringList() << kById;
    QTest::newRow("remembered absent, two adapters: port 1")
        << QString() << "/dev/serial/by-id/usb-gone" << twoAdapters << QStringList() << kPort1;
    QTest::newRow("remembered absent, no adapter: port 1")
        << QString() << "/dev/ttyUSB3" << QList<PortEntry>{builtIn(kPort1), builtIn(QStringLiteral("/dev/ttyS1"))}
        << QStringList() << kPort1;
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
    if (!commandLine.isNull())
        facts.commandLinePort = commandLine;
    facts.remembered = remembered;
    facts.ports = ports;
    const QSet<QString> there(unlistedDevices.cbegin(), unlistedDevices.cend());
    facts.deviceExists = [&there](const QString &device) { return there.contains(device); };
    facts.fallback = kPort1;
    QCOMPARE(choosePortAtStart(facts), expected);
}

void PortChoice::stableNamesLeadToTheirDevices()
{
    PtyPair adapterA;
    PtyPair adapterB;
    QVERIFY(adapterA.isValid() && adapterB.isValid());
    QTemporaryDir byId;
    const QString nameA = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
    const QString secondNameA = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1-if00-port0-z"));
    const QString nameB = byId.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_B2-if00-port0"));
    QVERIFY(QFile::link(adapterA.device(), nameA));
    QVERIFY(QFile::link(adapterA.device(), secondNameA));
    QVERIFY(QFile::link(adapterB.device(), nameB));
    QVERIFY(QFile::link(byId.filePath(QStringLiteral("unplugged")), byId.filePath(QStringLiteral("usb-gone"))));
    QFile plain(byId.filePath(QStringLiteral("notes")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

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
    QVERIFY(!entry.answersTo(QString()));
    QCOMPARE(entry.preferredName(), nameA);
    QCOMPARE(builtIn(adapterB.device()).preferredName(), adapterB.device());

    // An empty or missing folder (no adapter was ever plugged in) has no names.
    QVERIFY(stableNamesIn(byId.filePath(QStringLiteral("missing"))).isEmpty());
}

void PortChoice::rememberedPortLivesInTheConfigurationFolder()
{
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString path = portSettingsPath();
    qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(path, config.filePath(QStringLiteral("kt540-arm-ctrl/kt540-arm-ctrl.conf")));

    QCOMPARE(PortMemory(path).remembered(), QString()); // nothing chosen yet
    PortMemory(path).remember(kById);
    QVERIFY(QFile::exists(path));
    // Read by a new instance, as by the next start.
    QCOMPARE(PortMemory(path).remembered(), kById);
    PortMemory(path).remember(QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(PortMemory(path).remembered(), QStringLiteral("/dev/ttyACM0"));
}

QTEST_MAIN(PortChoice)
#include "tst_port_choice.moc"
