#include "app_main.h"

#include "app_shell.h"
#include "clock.h"
#include "language.h"
#include "looks.h"
#include "player.h"
#include "port_choice.h"
#include "step_file.h"
#include "termination_signals.h"
#include "texts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QPixmapCache>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kt540 {

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kt540-arm-ctrl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT540_VERSION));
}

QCommandLineOption simulatedBoardOption()
{
    return QCommandLineOption(
        QStringLiteral("simulated-board"),
        QStringLiteral("Start the simulated board (kt540-board-sim, beside this program) with its window and "
                       "use it as the port, for this run only (not remembered)."));
}

QCommandLineOption languageOption()
{
    return QCommandLineOption(
        QStringLiteral("lang"),
        QStringLiteral("The language of the windows, the log and the player: ja (Japanese) or en (English), "
                       "for this run only (not remembered). Without it the program speaks the language last "
                       "chosen in its language menu, Japanese at first; the system's locale does not change it."),
        QStringLiteral("LANG"));
}

// Describes the program's options to the parser and gives back the board's device option.
QCommandLineOption describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Drives a five-joint robot arm through its I/O board on a serial port: jog, teach, replay."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial device of the board, for this run only (not remembered). Without it the "
                       "program opens the port last chosen in its port menu if it is present, else the "
                       "one USB serial adapter if exactly one is plugged in, else %1.")
            .arg(defaultBoardDevice()),
        QStringLiteral("NAME"));
    parser.addOption(port);
    parser.addOption(simulatedBoardOption());
    parser.addOption(languageOption());
    parser.addOption(QCommandLineOption(
        QStringLiteral("play"),
        QStringLiteral("Play the step program FILE on the arm without a window (the log on standard output), "
                       "then end. Ctrl+C, SIGTERM or SIGHUP stops every joint; Ctrl+Z pauses (every joint "
                       "stopped) and fg plays the rest. Exit status: 0 played to the end, 1 the port did not "
                       "open, 2 the file cannot be played, 3 the port was lost or the board stopped answering, "
                       "4 the board answered ERROR and its stop switch restarted it (the rest was played), "
                       "64 a mistake on the command line, 128 + N ended by signal N."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("repeat"),
        QStringLiteral("With --play: play the program N times (0: again and again until stopped)."),
        QStringLiteral("N")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("precise"), QStringLiteral("With --play: the precise replay (each row ends on its time).")));
    return port;
}

// A mistake on the command line is named as the parser names it and ends the process with a
// status of its own, which no failure of the arm or the port shares.
[[noreturn]] void refuseCommandLine(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::exit(CommandLineMistake);
}

// --help, --help-all and --version print and end the process with success; a mistake is refused.
void answerAsTheParser(QCommandLineParser &parser, const QCoreApplication &app)
{
    if (!parser.parse(app.arguments()))
        refuseCommandLine(parser.errorText());
    parser.process(app);
}

// --help and --version print and end the process before any display is needed, so they work
// over ssh and in a package check. Returns whether the rest needs the toolkit to answer: an
// option only the toolkit knows (-platform, -style) or --help-all, which lists the toolkit's too.
bool toolkitNeededToAnswer(int argc, char *argv[])
{
    const QCoreApplication console(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()) || parser.isSet(QStringLiteral("help-all")))
        return true;
    answerAsTheParser(parser, console);
    return false;
}

// The toolkit on its offscreen platform, which needs no display, takes its own options off the
// command line and knows them for --help-all. What is left is answered as the parser does
// (--help-all, an unknown option: printed, and the process ends with its status); a command
// line of the toolkit's options only returns, for the windows' own start.
void answerWithOffscreenToolkit(int argc, char *argv[])
{
    std::vector<char *> arguments(argv, argv + argc);
    // The last -platform wins, so one the operator gave cannot make this step need a display.
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    arguments.push_back(platformOption);
    arguments.push_back(offscreen);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    // The offscreen platform's own complaints (no runtime folder, say) are nobody's business
    // here; the parser's answers are printed without the message handler.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QApplication toolkit(count, arguments.data());
    qInstallMessageHandler(before);
    nameApplication();
    QCommandLineParser parser;
    describeOptions(parser);
    answerAsTheParser(parser, toolkit);
}

// Everything the command line alone can answer is answered before the windows' application,
// which needs a display, exists.
void answerCommandLine(int argc, char *argv[])
{
    if (toolkitNeededToAnswer(argc, argv))
        answerWithOffscreenToolkit(argc, argv);
}

std::optional<QString> commandLinePort(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption port = describeOptions(parser);
    parser.process(app);
    if (parser.isSet(simulatedBoardOption()))
        return simulatedBoardChoice();
    return parser.isSet(port) ? std::optional<QString>(parser.value(port)) : std::nullopt;
}

// The window-less player's request, when the command line asks for one; a mistake in its options
// is answered here and ends the process with the usage status.
std::optional<PlayRequest> playRequest(int argc, char *argv[])
{
    const QCoreApplication console(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    const QCommandLineOption port = describeOptions(parser);
    parser.parse(QCoreApplication::arguments()); // the toolkit's own options were answered before
    if (!parser.isSet(QStringLiteral("play"))) {
        if (parser.isSet(QStringLiteral("repeat")) || parser.isSet(QStringLiteral("precise")))
            refuseCommandLine(QStringLiteral("--repeat and --precise go with --play FILE."));
        return std::nullopt;
    }
    PlayRequest request;
    request.file = parser.value(QStringLiteral("play"));
    request.precise = parser.isSet(QStringLiteral("precise"));
    if (parser.isSet(QStringLiteral("repeat"))) {
        bool number = false;
        request.passes = parser.value(QStringLiteral("repeat")).toInt(&number);
        if (!number || request.passes < 0)
            refuseCommandLine(QStringLiteral("--repeat takes a whole number of passes, 0 or more."));
    }
    if (parser.isSet(simulatedBoardOption()))
        request.port = simulatedBoardChoice();
    else if (parser.isSet(port))
        request.port = parser.value(port);
    return request;
}

// --lang for this run, else the language chosen last in the menu. A value it does not know is
// answered here and ends the process with status 1.
Language chosenLanguage(int argc, char *argv[])
{
    const QCoreApplication console(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describeOptions(parser);
    parser.parse(QCoreApplication::arguments()); // the toolkit's own options were answered before
    if (!parser.isSet(languageOption()))
        return rememberedLanguage(portSettingsPath());
    const std::optional<Language> language = languageFromCode(parser.value(languageOption()));
    if (!language) {
        refuseCommandLine(QStringLiteral("--lang takes ja or en, not '%1'.").arg(parser.value(languageOption())));
    }
    return *language;
}

constexpr int kPixmapCacheKiB = 1024;

} // namespace

QString startLine()
{
    // The version and how the program was started, first in a report.
    return text::t(text::LogStarted)
        .arg(QStringLiteral(KT540_VERSION), QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
}

namespace {

[[noreturn]] void endProcessNow()
{
    // Ends at once, as the exit button promises: no further handler runs, nothing more is sent.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

void prepareApplication(Language language)
{
    useLanguage(language);
    looks::installFontSubstitutes();
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
}

RealServices::RealServices(const std::optional<QString> &commandLinePort, std::function<void()> endProgram)
    : logFile_(LogFile::defaultFolder()), portMemory_(portSettingsPath()),
      simulatedBoard_(QCoreApplication::applicationDirPath())
{
    logFile_.write(startLine());
    line_.consultSystem(SystemReport{});
    services_.logFile = &logFile_;
    services_.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services_.line = &line_;
    services_.clock = &clock_;
    services_.prompts = &prompts_;
    services_.ports = &ports_;
    services_.portMemory = &portMemory_;
    services_.simulatedBoard = &simulatedBoard_;
    services_.gamepads = &gamepads_;
    const bool simulatedAtStart = commandLinePort.value_or(portMemory_.remembered()) == simulatedBoardChoice();
    if (simulatedAtStart) {
        services_.device = simulatedBoardChoice();
    } else {
        const StartupPort atStart = startupPortWithNote(commandLinePort, portMemory_, ports_);
        services_.device = atStart.device;
        services_.startupNote = atStart.note;
    }
    services_.autoRunPath = autoRunPath();
    services_.endProgram = std::move(endProgram);
}

int runApplication(int argc, char *argv[])
{
    answerCommandLine(argc, argv);
    const Language language = chosenLanguage(argc, argv);
    if (const std::optional<PlayRequest> request = playRequest(argc, argv)) {
        // No window, so no display: a console application runs the same engine.
        const QCoreApplication console(argc, argv);
        nameApplication();
        useLanguage(language);
        return runPlayer(*request);
    }
    QApplication app(argc, argv);
    nameApplication();
    prepareApplication(language);
    const RealServices real(commandLinePort(app), endProcessNow);

    // The shell is destroyed before the seams the main window uses.
    AppShell shell(real.services());
    // Log-out, kill or Ctrl+C end the program as the title-bar close does, seen even while a
    // replay waits out a row; before the main window there is no joint to stop.
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &shell, [&shell, &real] {
        if (Form1 *form = shell.mainWindow())
            form->endOnSignal();
        else
            real.services().endProgram();
    });
    shell.start();
    return app.exec();
}

} // namespace kt540
