// kt540-screenshots: starts the program's windows as the program does (splash, main window,
// about box) and saves a picture of each into a folder:
//   form2.png     the splash window
//   form1.png     the main window after its load sequence
//   frmabout.png  the about box
// Usage: kt540-screenshots [--port DEVICE] FOLDER
// Give the simulated board's device with --port, so the main window's log reads "Port Open".
// The auto-run file is read from and written to a temporary folder, never the real one.
// On an X server the pictures are taken from the screen, with the window manager's frame if
// one is running; elsewhere each window paints itself into the picture.

#include "app_main.h"
#include "app_shell.h"
#include "clock.h"
#include "looks.h"
#include "port_choice.h"
#include "prompts.h"
#include "serial_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace kt540;

namespace {

// Nobody is there to answer: a message is written to the error output, every question is
// answered No and every file dialog is cancelled, so no box holds the pictures up.
class UnattendedPrompts final : public Prompts {
public:
    void critical(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "kt540-screenshots: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    LossAnswer askBeforeLoss(const QString &, const QString &) override { return LossAnswer::Cancel; }
    void askYesNoLater(const QString &, const QString &, std::function<void(bool)> answered) override
    {
        answered(false);
    }
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    // Nobody presses the board's stop switch either: a wait that is not over at once is given up.
    bool waitWithNotice(const QString &, const QString &, const QString &, const std::function<bool()> &done) override
    {
        return done();
    }
};

// Long enough for the window to be mapped and painted.
constexpr int kSettleMs = 400;

QPixmap picture(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen *screen = window->screen()) {
            const QRect frame = window->frameGeometry();
            return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        }
    }
    return window->grab();
}

bool save(QWidget *window, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (!window || !picture(window).save(path, "PNG")) {
        std::fprintf(stderr, "kt540-screenshots: could not save %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void afterSettling(QObject *context, std::function<void()> step)
{
    QTimer::singleShot(kSettleMs, context, std::move(step));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kt540-screenshots"));
    prepareApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves pictures of the program's three windows."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Serial device of the board."),
                                  QStringLiteral("DEVICE"), defaultBoardDevice());
    parser.addOption(port);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the PNG files go."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    const QDir folder(parser.positionalArguments().constFirst());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "kt540-screenshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }

    QTemporaryDir autoRunFolder;
    SystemClock clock;
    QtSerialLine line;
    UnattendedPrompts prompts;
    SystemPortCatalog ports;
    PortMemory portMemory(autoRunFolder.filePath(QStringLiteral("kt540-arm-ctrl.conf")));
    Form1Services services;
    services.line = &line;
    services.clock = &clock;
    services.prompts = &prompts;
    services.ports = &ports;
    services.portMemory = &portMemory;
    services.device = parser.value(port);
    services.autoRunPath = autoRunFolder.filePath(QStringLiteral("auto_run.txt"));
    services.endProgram = [] { QCoreApplication::exit(1); };

    AppShell shell(services);
    bool saved = true;
    shell.start();
    afterSettling(&shell, [&] { saved = save(shell.splash(), folder, QStringLiteral("form2.png")) && saved; });
    QObject::connect(&shell, &AppShell::mainWindowShown, &shell, [&] {
        afterSettling(&shell, [&] {
            saved = save(shell.mainWindow(), folder, QStringLiteral("form1.png")) && saved;
            shell.showAboutBox();
            afterSettling(&shell, [&] {
                saved = save(shell.aboutBox(), folder, QStringLiteral("frmabout.png")) && saved;
                QCoreApplication::exit(saved ? 0 : 1);
            });
        });
    });
    return QApplication::exec();
}
