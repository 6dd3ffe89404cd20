#include "app_main.h"

#include "app_shell.h"
#include "clock.h"
#include "looks.h"
#include "port_choice.h"
#include "step_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmapCache>
#include <cstdio>
#include <cstdlib>

namespace kt540 {

namespace {

std::optional<QString> commandLinePort(const QApplication &app)
{
    QCommandLineParser parser;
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
    parser.process(app);
    return parser.isSet(port) ? std::optional<QString>(parser.value(port)) : std::nullopt;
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kt540-arm-ctrl"));
    QApplication::setApplicationVersion(QStringLiteral(KT540_VERSION));
    prepareApplication();
    const RealServices real(commandLinePort(app), endProcessNow);

    // The shell is destroyed before the seams the main window uses.
    AppShell shell(real.services());
    shell.start();
    return app.exec();
}

} // namespace kt540
