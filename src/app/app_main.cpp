#include "app_main.h"

#include "app_shell.h"
#include "clock.h"
#include "looks.h"
#include "serial_line.h"
#include "step_file.h"
#include "widget_prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace kt540 {

namespace {

QString boardDevice(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Drives a five-joint robot arm through its I/O board on a serial port: jog, teach, replay."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Serial device of the board (default: %1).")
                                      .arg(defaultBoardDevice()),
                                  QStringLiteral("NAME"));
    parser.addOption(port);
    parser.process(app);
    return parser.isSet(port) ? parser.value(port) : defaultBoardDevice();
}

[[noreturn]] void endProcessNow()
{
    // Ends at once, as the exit button promises: no further handler runs, nothing more is sent.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

int runApplication(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kt540-arm-ctrl"));
    QApplication::setApplicationVersion(QStringLiteral(KT540_VERSION));
    looks::installFontSubstitutes();
    const QString device = boardDevice(app);

    SystemClock clock;
    QtSerialLine line;
    WidgetPrompts prompts;
    Form1Services services;
    services.line = &line;
    services.clock = &clock;
    services.prompts = &prompts;
    services.device = device;
    services.autoRunPath = autoRunPath();
    services.endProgram = endProcessNow;

    // The shell is destroyed before the seams the main window uses.
    AppShell shell(services);
    shell.start();
    return app.exec();
}

} // namespace kt540
