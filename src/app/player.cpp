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
#include <QTimer>
#include <cstdio>

namespace kt540 {

namespace {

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

// A text of the window's, at most one %1 in it, and the player's in its place. A text without %1
// is replaced where it ends another (a hint after the reason a port did not open).
struct TerminalWords {
    const char *window;
    const char *terminal;
};
constexpr TerminalWords kTerminalWords[] = {
    {text::ErrorReturned, text::PlayerErrorReturned},
    {text::PausedLog, text::PlayerPausedLog},
    {text::WayBackLostBoardRestarted, text::PlayerBoardRestartedLog},
    {text::PortLostBox, text::PlayerPortLost},
    {text::PortLostForGoodBox, text::PlayerPortLost},
    {text::PortBusyHint, text::PlayerPortBusyHint},
};

std::optional<QString> inTerminalWords(const QString &text, const TerminalWords &words)
{
    const QString window = text::t(words.window);
    const qsizetype hole = window.indexOf(QLatin1String("%1"));
    if (hole < 0) {
        if (!text.endsWith(window))
            return std::nullopt;
        return text.chopped(window.size()) + text::t(words.terminal);
    }
    const QString before = window.left(hole);
    const QString after = window.mid(hole + 2);
    if (text.size() < before.size() + after.size() || !text.startsWith(before) || !text.endsWith(after))
        return std::nullopt;
    return text::t(words.terminal).arg(text.mid(before.size(), text.size() - before.size() - after.size()));
}

// A line for the terminal, or a pipe. Once a write failed (the reader has gone) nothing more is
// kept for it: the stream would hold every later line in memory for a write that never comes.
void writeLine(QTextStream &stream, const QString &line)
{
    if (stream.status() == QTextStream::Ok)
        stream << line << Qt::endl;
}

} // namespace

QString forTerminal(const QString &text)
{
    QString shown = text;
    for (const TerminalWords &words : kTerminalWords) {
        if (std::optional<QString> replaced = inTerminalWords(text, words)) {
            shown = *replaced;
            break;
        }
    }
    // A box's text has the window's line ends; the terminal's are plain.
    return shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

TerminalPrompts::TerminalPrompts(QTextStream &out, std::function<bool()> stopGiven,
                                 std::function<void()> errorAnswered)
    : out_(out), stopGiven_(std::move(stopGiven)), errorAnswered_(std::move(errorAnswered))
{
}

void TerminalPrompts::critical(const QString &title, const QString &text)
{
    // There is no OK to click in a terminal: the wait for the stop switch says what to do.
    const QString errorBox = text::t(text::ErrorReturned);
    if (text.startsWith(errorBox) && errorAnswered_)
        errorAnswered_();
    // The box's own advice, if any, follows its first words.
    const QString shown = text.startsWith(errorBox) ? text::t(text::PlayerErrorReturned) + text.mid(errorBox.size()) : text;
    writeLine(out_, title + QLatin1String(": ") + forTerminal(shown));
}

bool TerminalPrompts::askYesNo(const QString &, const QString &)
{
    return false; // nobody answers: nothing is done that needs a yes
}

LossAnswer TerminalPrompts::askBeforeLoss(const QString &, const QString &)
{
    return LossAnswer::Cancel;
}

void TerminalPrompts::askYesNoLater(const QString &, const QString &, std::function<void(bool)> answered)
{
    answered(false);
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
    writeLine(out_, forTerminal(text));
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

void Player::pauseAndSuspend(const std::function<void()> &suspend)
{
    // Inside the terminal's wait for the stop switch the board hears nothing but its switch: the
    // process stops as it stands. A run that plays is paused first, every joint stopped.
    const bool pausing = engine_.state() == ArmState::Playing && !engine_.link().askingOperator();
    if (pausing)
        engine_.pauseOrResume();
    suspend();
    // Continued: the run goes on once it stands held, as after 再開, unless a termination
    // signal that came meanwhile has ended it.
    if (pausing)
        resumeWhenHeld_ = true;
}

void Player::eventPoint()
{
    actOnStop();
    if (!resumeWhenHeld_ || engine_.state() != ArmState::Paused)
        return;
    resumeWhenHeld_ = false;
    // On the next round, as the window's 再開 comes: never inside the run's own step.
    QTimer::singleShot(0, this, [this] {
        if (signal_ == 0 && engine_.state() == ArmState::Paused)
            engine_.pauseOrResume();
    });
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
    if (lost)
        return PortLost;
    return boardErrors_ ? BoardRestarted : PlayedToTheEnd;
}

int runPlayer(const PlayRequest &request)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const ParseResult read = readStepFile(request.file, OverflowPolicy::Refuse);
    if (!read.ok || !anyRowPlays(read.program)) {
        writeLine(err, forTerminal(read.ok ? text::t(text::PlayerNothingToPlay).arg(request.file) : read.error));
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
    TerminalPrompts terminal(err, [&player] { return player && player->stopGiven(); },
                             [&player] {
                                 if (player)
                                     player->noteBoardError();
                             });
    LoggedPrompts prompts(terminal, keep);
    ArmEngine engine({&line, &clock, &prompts, LinkTimings{}, QString()});
    Player playing(engine);
    player = &playing;
    QObject::connect(&engine, &ArmEngine::logLine, &engine, [&out, &keep](const QString &logged) {
        const QString shown = forTerminal(logged).trimmed(); // the banner comes between line ends
        writeLine(out, shown);
        keep(shown);
    });
    // A reader of the output that went away (| head -1, a tee ended by the same Ctrl+C) fails
    // the write alone: the run and its stop codes go on.
    TerminationSignals termination(TerminationSignals::Watch::TerminalToo);
    QObject::connect(&termination, &TerminationSignals::received, &playing, &Player::stopOnSignal);
    QObject::connect(&termination, &TerminationSignals::suspendAsked, &playing,
                     [&playing, &termination] { playing.pauseAndSuspend([&termination] { termination.suspend(); }); });

    SimulatedBoard board(QCoreApplication::applicationDirPath());
    QString device;
    const PortMemory memory(portSettingsPath());
    const SystemPortCatalog ports;
    const bool simulated = request.port.value_or(memory.remembered()) == simulatedBoardChoice();
    if (simulated) {
        const SimulatedBoard::Started started = board.start(QPoint(0, 0));
        if (started.device.isEmpty()) {
            writeLine(err, forTerminal(started.error));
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
