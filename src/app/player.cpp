#include "player.h"

#include "board_travel.h"
#include "app_main.h"
#include "clock.h"
#include "log_file.h"
#include "joint_travel.h"
#include "playable_rows.h"
#include "port_catalog.h"
#include "port_choice.h"
#include "serial_line.h"
#include "simulated_board.h"
#include "step_file.h"
#include "termination_signals.h"
#include "texts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <cstdio>

namespace kt540 {

namespace {

// A box's text has the window's line ends; the terminal's are plain.
QString forTerminal(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

bool anyRowPlays(const StepProgram &program)
{
    for (int row = 0; row < program.StepCount; ++row) {
        if (playableEntry(program.Steps[static_cast<std::size_t>(row)]))
            return true;
    }
    return false;
}

// How often the wait for the board's stop switch looks at the line and for a stop.
constexpr unsigned long kNoticeLookMs = 20;

} // namespace

TerminalPrompts::TerminalPrompts(QTextStream &out, std::function<bool()> stopGiven)
    : out_(out), stopGiven_(std::move(stopGiven))
{
}

void TerminalPrompts::critical(const QString &title, const QString &text)
{
    // There is no OK to click in a terminal: the wait for the stop switch says what to do.
    // The box's own advice, if any, follows its first words.
    const QString errorBox = text::t(text::ErrorReturned);
    const QString shown = text.startsWith(errorBox) ? text::t(text::PlayerErrorReturned) + text.mid(errorBox.size()) : text;
    out_ << title << ": " << forTerminal(shown) << Qt::endl;
}

bool TerminalPrompts::askYesNo(const QString &, const QString &)
{
    return false; // nobody answers: nothing is done that needs a yes
}

std::optional<QString> TerminalPrompts::chooseFileToOpen(const FileDialogRequest &)
{
    return std::nullopt;
}

std::optional<QString> TerminalPrompts::chooseFileToSave(const FileDialogRequest &)
{
    return std::nullopt;
}

std::optional<QString> TerminalPrompts::askText(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

bool TerminalPrompts::waitWithNotice(const QString &, const QString &text, const QString &,
                                     const std::function<bool()> &done)
{
    // A person at the board ends this wait, however long it takes; a termination signal ends it too.
    out_ << forTerminal(text) << Qt::endl;
    while (!done()) {
        QCoreApplication::processEvents(); // the signal is only noted here, never acted on
        if (stopGiven_())
            return false;
        QThread::msleep(kNoticeLookMs);
    }
    return true;
}

Player::Player(ArmEngine &engine, QObject *parent) : QObject(parent), engine_(engine)
{
    engine_.setRunHost(this);
}

void Player::stopOnSignal(int signalNumber)
{
    if (signal_ == 0)
        signal_ = signalNumber;
    // During the run the signal stops it at once; before it, the run is never started. The
    // player offers no 再開 nor 次の行: a run held all the same ends here too.
    // The terminal's wait for the stop switch is the link's own: a signal that comes then ends
    // that wait, and the stop acts at the run's next step.
    if (engine_.runActive() && !engine_.link().askingOperator())
        actOnStop();
}

void Player::actOnStop()
{
    if (signal_ == 0 || stopSent_)
        return;
    stopSent_ = true;
    // Whoever sent the signal will not wait long: each stop code gets the short wait, no box.
    engine_.link().useShortWaits();
    engine_.cancelInThisAction();
}

int Player::play(const PlayRequest &request, const StepProgram &program)
{
    engine_.replaceProgram(program, request.file);
    engine_.setReplayMode(request.precise ? ReplayMode::Precise : ReplayMode::Plain);
    engine_.setRepeat(request.passes != 1);
    engine_.setPassCount(request.passes > 1 ? request.passes : 0);
    QCoreApplication::processEvents(); // a signal that came while the port opened
    if (signal_ == 0) {
        // The run goes on from the event loop until it has ended.
        QEventLoop playing;
        connect(&engine_, &ArmEngine::runningChanged, &playing, [&playing](bool running) {
            if (!running)
                playing.quit();
        });
        engine_.runButton();
        if (engine_.runActive())
            playing.exec();
    }
    if (signal_ != 0)
        engine_.link().useShortWaits();
    engine_.stopEveryJoint();
    const BoardLink &link = engine_.link();
    const bool lost = link.timesLost() > 0 || link.lineLost() || link.silent();
    engine_.link().close();
    if (signal_ != 0)
        return 128 + signal_;
    return lost ? PortLost : PlayedToTheEnd;
}

int runPlayer(const PlayRequest &request)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const ParseResult read = readStepFile(request.file, OverflowPolicy::Refuse);
    if (!read.ok || !anyRowPlays(read.program)) {
        err << forTerminal(read.ok ? text::t(text::PlayerNothingToPlay).arg(request.file) : read.error) << Qt::endl;
        return Unplayable;
    }

    // The same log file as the windows'; its trouble is told once, on standard error.
    LogFile logFile(LogFile::defaultFolder());
    const auto keep = [&logFile, &err](const QString &logged) {
        logFile.write(logged);
        const QString trouble = logFile.takeTrouble();
        if (!trouble.isEmpty())
            err << trouble << Qt::endl;
    };
    keep(startLine());
    SystemClock clock;
    QtSerialLine line;
    line.consultSystem(SystemReport{});
    Player *player = nullptr;
    TerminalPrompts terminal(err, [&player] { return player && player->stopGiven(); });
    LoggedPrompts prompts(terminal, keep);
    ArmEngine engine({&line, &clock, &prompts, LinkTimings{}, QString()});
    Player playing(engine);
    player = &playing;
    QObject::connect(&engine, &ArmEngine::logLine, &engine, [&out, &keep](const QString &logged) {
        const QString shown = forTerminal(logged).trimmed(); // the banner comes between line ends
        out << shown << Qt::endl;
        keep(shown);
    });
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &playing, &Player::stopOnSignal);

    SimulatedBoard board(QCoreApplication::applicationDirPath());
    QString device;
    const PortMemory memory(portSettingsPath());
    const SystemPortCatalog ports;
    const bool simulated = request.port.value_or(memory.remembered()) == simulatedBoardChoice();
    if (simulated) {
        const SimulatedBoard::Started started = board.start(QPoint(0, 0));
        if (started.device.isEmpty()) {
            err << forTerminal(started.error) << Qt::endl;
            return CannotStart;
        }
        device = started.device;
    } else {
        device = startupPortWithNote(request.port, memory, ports).device;
    }
    if (!engine.link().open(device))
        return CannotStart;
    // The travel the main window measured for this board keeps a demonstration off the end stops too.
    useRememberedTravel(engine, memory.settingsPath(),
                        simulated ? simulatedBoardChoice() : lastingPortName(device, ports.ports()).value_or(QString()));
    engine.setTravelLimits(rememberedTravelLimits(memory.settingsPath()));
    const int status = playing.play(request, read.program);
    board.stop();
    return status;
}

} // namespace kt540
