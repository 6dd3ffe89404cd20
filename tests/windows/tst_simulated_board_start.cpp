// The real program with the simulated board as the remembered port: it starts the board
// beside itself, opens the board's device, and leaves no board behind however it ends.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The first child of `pid` that runs `program`, or 0.
qint64 childRunning(qint64 pid, const QString &program)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &child : children.readAll().split(' ')) {
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(child))).symLinkTarget();
        if (!child.trimmed().isEmpty() && QFileInfo(exe).fileName() == program)
            return child.trimmed().toLongLong();
    }
    return 0;
}

// Gone, or ended and waiting for whoever inherited it to collect it.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// The pseudo-terminals `pid` holds open.
QStringList openTerminals(qint64 pid)
{
    QStringList terminals;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(QLatin1String("/dev/pts/")))
            terminals.append(target);
    }
    return terminals;
}

} // namespace

class SimulatedBoardStart : public QObject {
    Q_OBJECT
private slots:
    void boardEndsWithTheProgram_data();
    void boardEndsWithTheProgram();
};

void SimulatedBoardStart::boardEndsWithTheProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("terminated") << SIGTERM;
    QTest::newRow("interrupted") << SIGINT;
    // As abrupt as the End button's exit and a crash: no destructor runs.
    QTest::newRow("killed") << SIGKILL;
}

void SimulatedBoardStart::boardEndsWithTheProgram()
{
    QFETCH(int, signal);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("config/kt540-arm-ctrl")));
    QFile settings(home.filePath(QStringLiteral("config/kt540-arm-ctrl/kt540-arm-ctrl.conf")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[link]\nport=simulated-board\n");
    settings.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(KT540_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();

    qint64 board = 0;
    QTRY_VERIFY_WITH_TIMEOUT((board = childRunning(pid, QStringLiteral("kt540-board-sim"))) != 0, 30000);
    // The program opened the board's pseudo-terminal; the board holds the other side.
    QTRY_VERIFY_WITH_TIMEOUT(!openTerminals(pid).isEmpty(), 30000);

    QCOMPARE(::kill(static_cast<pid_t>(pid), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(ended(board), 10000);
}

QTEST_GUILESS_MAIN(SimulatedBoardStart)
#include "tst_simulated_board_start.moc"
