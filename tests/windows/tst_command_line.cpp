// Whatever the command line alone can answer is answered where there is no display at all (a
// terminal over ssh, a package check): the information options print and end with success, a
// mistake is named and ends with the usage status, before any window is thought of. --help and
// the manual page list every exit status.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace {

// Starts from the test's own environment and removes both display variables and the platform
// override. Without these, a session that has a display, or one set to an offscreen platform,
// could let the program open a window and still pass.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Words as a reader sees them: line breaks and runs of blanks are one space, the manual page's
// escaped hyphens plain.
QString asRead(QString text)
{
    // Turns the manual page's "\-\-help" into "--help" so that options read as they do in --help.
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    // Any run of blanks, tabs or line breaks becomes one space. For example, "played to\n   the
    // end" becomes "played to the end", so text that is wrapped or indented still matches a row's
    // one-line wording.
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

} // namespace

class CommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void everyExitStatusIsListed_data();
    void everyExitStatusIsListed();
};

void CommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardError");
    QTest::addColumn<QString>("expected"); // a line of what is printed
    // Both strings are joined to the macros at compile time. KT540_PROGRAM is also the path
    // started below, so the usage line must name the program as it was invoked.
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
    // A toolkit option that names a platform must not delay --help-all. The usage line still comes
    // with status 0.
    QTest::newRow("--help-all beside a toolkit option")
        << QStringList{"-platform", "xcb", "--help-all"} << 0 << false << usage;
    // A mistake has the usage status, 64, which no failure of the port or the arm shares.
    QTest::newRow("unknown option")
        << QStringList{"--no-such-option"} << 64 << true << "kt540-arm-ctrl: Unknown option 'no-such-option'.";
    // "-style fusion" is taken as a pair, so the option named as unknown is the one after it,
    // "bogus", and not "fusion".
    QTest::newRow("unknown option after a toolkit option")
        << QStringList{"-style", "fusion", "--bogus"} << 64 << true << "kt540-arm-ctrl: Unknown option 'bogus'.";
    QTest::newRow("--lang in a language it does not speak")
        << QStringList{"--lang", "de"} << 64 << true << "kt540-arm-ctrl: --lang takes ja or en, not 'de'.";
    QTest::newRow("--lang without its value")
        << QStringList{"--lang"} << 64 << true << "kt540-arm-ctrl: Missing value after '--lang'.";
    QTest::newRow("--port without its value")
        << QStringList{"--port"} << 64 << true << "kt540-arm-ctrl: Missing value after '--port'.";
    QTest::newRow("--play with an unknown option")
        << QStringList{"--play", "program.txt", "--bogus"} << 64 << true << "kt540-arm-ctrl: Unknown option 'bogus'.";
    // Three rows share this message: a word, a negative number and a fraction are each refused the
    // same way.
    const QString passes = QStringLiteral("kt540-arm-ctrl: --repeat takes a whole number of passes, 0 or more.");
    QTest::newRow("--repeat abc") << QStringList{"--play", "program.txt", "--repeat", "abc"} << 64 << true << passes;
    QTest::newRow("--repeat -1") << QStringList{"--play", "program.txt", "--repeat", "-1"} << 64 << true << passes;
    QTest::newRow("--repeat 1.5") << QStringList{"--play", "program.txt", "--repeat", "1.5"} << 64 << true << passes;
    // These options are refused on their own even though their values are valid, such as "--repeat
    // 2".
    const QString withPlay = QStringLiteral("kt540-arm-ctrl: --repeat and --precise go with --play FILE.");
    QTest::newRow("--repeat without --play") << QStringList{"--repeat", "2"} << 64 << true << withPlay;
    QTest::newRow("--precise without --play") << QStringList{"--precise"} << 64 << true << withPlay;
}

void CommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, onStandardError);
    QFETCH(QString, expected);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    // The program is run by the same path as the usage row expects. The 30 s limit makes a hang a
    // failure instead of a stuck test.
    program.start(QStringLiteral(KT540_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // This is checked before the code, so a crash is reported as a crash and not as a wrong
    // status.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(errors));
    // The references pick which stream must hold the answer and which must stay silent.
    const QString &answer = onStandardError ? errors : output;
    const QString &other = onStandardError ? output : errors;
    // The match is on whole lines. "Usage: ... [options]" must be a line by itself, not part of a
    // longer one.
    QVERIFY2(answer.split(u'\n').contains(expected), qPrintable(answer));
    // Help and version go only to standard output, and mistakes go only to standard error.
    QVERIFY2(other.isEmpty(), qPrintable(other));
}

void CommandLine::everyExitStatusIsListed_data()
{
    QTest::addColumn<QString>("inHelp");   // as --help words it
    QTest::addColumn<QString>("inManual"); // as the manual page does
    QTest::newRow("0") << "0 played to the end" << "0 played to the end";
    QTest::newRow("1") << "1 the port did not open" << "1 the port did not open";
    // For statuses 2, 3 and 128 + N the help and the manual use different words. Each column is
    // checked against its own source.
    QTest::newRow("2") << "2 the file cannot be played" << "2 the file cannot be read or nothing in it plays";
    QTest::newRow("3") << "3 the port was lost or the board stopped answering"
                       << "3 the port went away or the board stopped answering";
    QTest::newRow("4") << "4 the board answered ERROR and its stop switch restarted it"
                       << "4 the board answered ERROR and its stop switch restarted it";
    QTest::newRow("64") << "64 a mistake on the command line" << "64 a mistake on the command line";
    QTest::newRow("128 + N") << "128 + N ended by signal N" << "128 + N when ended by signal N";
}

void CommandLine::everyExitStatusIsListed()
{
    QFETCH(QString, inHelp);
    QFETCH(QString, inManual);
    QProcess program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(KT540_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    // Collapsing the text lets a status description that --help wraps over two lines still match
    // the one-line row.
    const QString help = asRead(QString::fromUtf8(program.readAllStandardOutput()));
    QVERIFY2(help.contains(inHelp), qPrintable(help));
    QFile manual(QStringLiteral(KT540_MANUAL_PAGE));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    const QString page = asRead(QString::fromUtf8(manual.readAll()));
    // The heading is searched for in the collapsed text, so extra spaces in the page source do not
    // hide it.
    const qsizetype section = page.indexOf(QLatin1String(".SH \"EXIT STATUS\""));
    QVERIFY2(section >= 0, "the manual page has no EXIT STATUS section");
    // The search starts at the heading and must land after it. The same words earlier in the page,
    // for example in a description, do not count.
    QVERIFY2(page.indexOf(inManual, section) > section, qPrintable(page.mid(section)));
}

// The runner needs no display itself, so the whole test runs where the program is meant to answer
// without one.
QTEST_GUILESS_MAIN(CommandLine)
#include "tst_command_line.moc"
