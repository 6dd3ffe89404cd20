#include "app_main.h"

#include "app_shell.h"
#include "clock.h"
#include "looks.h"
#include "port_choice.h"
#include "step_file.h"
#include "termination_signals.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace kt540 {

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kt540-arm-ctrl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT540_VERSION));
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
    return port;
}

// --help and --version print and end the process before any display is needed, so they work
// over ssh and in a package check. Everything else waits for the windows' own parse, which
// also knows the toolkit's options (-platform, -display).
void answerHelpOrVersion(int argc, char *argv[])
{
    const QCoreApplication console(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QCoreApplication::arguments()))
        return;
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(EXIT_SUCCESS);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

std::optional<QString> commandLinePort(const QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption port = describeOptions(parser);
    parser.process(app);
    return parser.isSet(port) ? std::optional<QString>(parser.value(port)) : std::nullopt;
}

// The toolkit's own texts (the buttons of message boxes, the file dialogs) in the program's
// language; Debian ships them in qt6-translations-l10n.
void installToolkitTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

constexpr int kPixmapCacheKiB = 1024;

[[noreturn]] void endProcessNow()
{
    // Ends at once, as the exit button promises: no further handler runs, nothing more is sent.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

void prepareApplication()
{
    installToolkitTranslations();
    looks::installFontSubstitutes();
    QPixmapCache::setCacheLimit(kPixmapCacheKiB);
}

RealServices::RealServices(const std::optional<QString> &commandLinePort, std::function<void()> endProgram)
    : portMemory_(portSettingsPath())
{
    services_.line = &line_;
    services_.clock = &clock_;
    services_.prompts = &prompts_;
    services_.ports = &ports_;
    services_.portMemory = &portMemory_;
    services_.device = startupPort(commandLinePort, portMemory_, ports_);
    services_.autoRunPath = autoRunPath();
    services_.endProgram = std::move(endProgram);
}

int runApplication(int argc, char *argv[])
{
    answerHelpOrVersion(argc, argv);
    QApplication app(argc, argv);
    nameApplication();
    prepareApplication();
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
