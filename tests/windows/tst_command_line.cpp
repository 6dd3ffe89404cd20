// Whatever the command line alone can answer is answered where there is no display at all (a
// terminal over ssh, a package check): the information options print and end with success, a
// mistake is named and ends with failure, before any window is thought of.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class CommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void CommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardError");
    QTest::addColumn<QString>("expected"); // a line of what is printed
    const QString version = QStringLiteral("kt540-arm-ctrl " KT540_VERSION);
    const QString usage = QStringLiteral("Usage: " KT540_PROGRAM " [options]");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << false << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << false << usage;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << false << version;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << false << version;
    // The toolkit's own options are listed too, though no display could load its platform.
    QTest::newRow("--help-all lists the toolkit's options")
        << QStringList{"--help-all"} << 0 << false
        << "  --platform <platformName[:options]>  QPA plugin. See QGuiApplication";
    QTest::newRow("--help-all beside a toolkit option")
        << QStringList{"-platform", "xcb", "--help-all"} << 0 << false << usage;
    QTest::newRow("unknown option")
        << QStringList{"--no-such-option"} << 1 << true << "kt540-arm-ctrl: Unknown option 'no-such-option'.";
    QTest::newRow("unknown option after a toolkit option")
        << QStringList{"-style", "fusion", "--bogus"} << 1 << true << "kt540-arm-ctrl: Unknown option 'bogus'.";
    QTest::newRow("--lang in a language it does not speak")
        << QStringList{"--lang", "de"} << 1 << true << "kt540-arm-ctrl: --lang takes ja or en, not 'de'.";
    QTest::newRow("--lang without its value")
        << QStringList{"--lang"} << 1 << true << "kt540-arm-ctrl: Missing value after '--lang'.";
    QTest::newRow("--port without its value")
        << QStringList{"--port"} << 1 << true << "kt540-arm-ctrl: Missing value after '--port'.";
}

void CommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, onStandardError);
    QFETCH(QString, expected);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KT540_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
    const QString &answer = onStandardError ? errors : output;
    const QString &other = onStandardError ? output : errors;
    QVERIFY2(answer.split(u'\n').contains(expected), qPrintable(answer));
    QVERIFY2(other.isEmpty(), qPrintable(other));
}

QTEST_GUILESS_MAIN(CommandLine)
#include "tst_command_line.moc"
