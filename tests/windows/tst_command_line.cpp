// The program's information options answer where there is no display at all (a terminal over
// ssh, a package check): they print and end with success before any window is thought of.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

class CommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void CommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected"); // a line of what is printed
    const QString version = QStringLiteral("kt540-arm-ctrl " KT540_VERSION);
    const QString usage = QStringLiteral("Usage: " KT540_PROGRAM " [options]");
    QTest::newRow("--help") << "--help" << usage;
    QTest::newRow("-h") << "-h" << usage;
    QTest::newRow("--version") << "--version" << version;
    QTest::newRow("-v") << "-v" << version;
}

void CommandLine::answersWithoutADisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KT540_PROGRAM), {option});
    QVERIFY(program.waitForFinished(30000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
    QVERIFY2(lines.contains(expected), qPrintable(lines.join(u'\n')));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

QTEST_GUILESS_MAIN(CommandLine)
#include "tst_command_line.moc"
