// kt540-board-sim: a stand-in for the arm's I/O board on a pseudo-terminal, for tests,
// benchmarks and trying the program without the arm.
//
// Standard output, one line per event, flushed per line:
//   PTY <device>                      always the first line, also with --quiet; no time stamp
//   <t> LINK <path>                   the --link symlink now points to the device
//   <t> RX <code>                     a frame holding one of the twenty motion codes or AT
//   <t> RX ?? "<bytes>"               any other frame, C-escaped (an empty frame is "")
//   <t> RX ?? "<first 64>" overlong <n> bytes
//   <t> START <code> motor <M> <direction>   M is the code's third letter: F A R S N
//   <t> STOP <start code> ran <ms> ms        run time with one decimal
//   <t> FAULT error-on <n>            --error-on turned frame n into an error
//   <t> WAIT stop-switch              the board answered ERROR and ignores frames until reset
//   <t> DROP waiting-for-stop-switch  a frame received while waiting, not answered
//   <t> DROP silent                   a frame not answered because of --silent-from
//   <t> SWITCH                        the stop switch was pressed (Enter, or --reset-after)
//   <t> TX NOISE "<bytes>"            --noise text going out in front of the next message
//   <t> TX <OK|ERROR|VXAN-4 I/O Control Ver1.0>   the first byte of a message goes out
//   <t> TX FLOOD <n> bytes            --flood: marker-free text goes out in place of a message
//   <t> ANGLE <M> <joint> <deg>       where the joint stands once its motor stopped
//   <t> STALL <code> <joint> at end stop <deg>   a running joint reached its end stop and stays
//   <t> HOME F <d> A <d> R <d> S <d> N <d> deg   after a stop-all: each joint's distance from
//                                                where the run began
//   <t> POSE start                    the preview's button put the arm back in its start pose
//   <t> EXIT signal <n> | EXIT after frame <n> | EXIT window closed | EXIT <operation> failed: <reason>
// <t> is seconds since the start on the monotonic clock with six decimals, e.g. 12.345678.

#include "arm_options.h"
#include "board_loop.h"
#include "preview.h"
#include "program_check.h"
#include "pseudo_terminal.h"
#include "simulated_board.h"
#include "step_file.h"
#include "text_escape.h"
#include "translation.h"
#include "window_position.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace kt540::boardsim;

namespace {

struct Settings {
    AnswerFaults answerFaults;
    LineFaults lineFaults;
    ArmSettings arm = defaultArmSettings();
    QString linkPath;
    QString checkFile;
    bool checkPrecise = false;
    bool quiet = false;
    bool show = false;
    std::optional<WindowPosition> windowAt;
    bool help = false;
    QString helpText;
};

// The real arm's line; --check works a program out at this rate unless told another.
constexpr int kRealLineBaud = 9600;

int signalPipeWriteFd = -1;

void forwardSignal(int signalNumber)
{
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t ignored = write(signalPipeWriteFd, &byte, 1);
}

// Signals become a byte on a pipe, so the poll loop ends cleanly and the link is removed.
int catchEndingSignals()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    signalPipeWriteFd = fds[1];
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
    // A trace reader that went away must not end the board.
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background of an interactive shell, reading the terminal would stop the
    // board; ignored, the read fails instead and the board stops listening for Enter.
    std::signal(SIGTTIN, SIG_IGN);
    return fds[0];
}

// A closed standard descriptor would be handed out again, and the pseudo-terminal could end up
// posing as standard input.
void occupyClosedStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

bool readCount(const QCommandLineParser &parser, const QCommandLineOption &option, int minimum,
               int &value, QString &error)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int number = parser.value(option).toInt(&ok);
    if (!ok || number < minimum) {
        error = QStringLiteral("--%1 needs a whole number of at least %2, not \"%3\"")
                    .arg(option.names().constFirst())
                    .arg(minimum)
                    .arg(parser.value(option));
        return false;
    }
    value = number;
    return true;
}

bool readMilliseconds(const QCommandLineParser &parser, const QCommandLineOption &option,
                      Micros &value, QString &error)
{
    int ms = 0;
    if (!readCount(parser, option, 0, ms, error))
        return false;
    value = std::chrono::milliseconds(ms);
    return true;
}

bool readArmOptions(const QCommandLineParser &parser, const QCommandLineOption &option,
                    bool (*apply)(ArmSettings &, std::string_view, std::string &), ArmSettings &arm,
                    QString &error)
{
    for (const QString &value : parser.values(option)) {
        std::string reason;
        if (!apply(arm, value.toStdString(), reason)) {
            error = QStringLiteral("--%1: %2").arg(option.names().constFirst(), QString::fromStdString(reason));
            return false;
        }
    }
    return true;
}

QString armDefaultsHelp()
{
    QString text = QStringLiteral("\nArm (F gripper, A elbow, R base, S shoulder, N wrist; degrees):\n");
    const ArmSettings &arm = defaultArmSettings();
    for (std::size_t i = 0; i < arm.size(); ++i) {
        text += QStringLiteral("  %1 %2: %3 deg/s, end stops %4:%5, starts at %6\n")
                    .arg(QLatin1Char(kMotorNames[i]))
                    .arg(QLatin1String(arm[i].name), -8)
                    .arg(arm[i].degreesPerSecond)
                    .arg(arm[i].minimum)
                    .arg(arm[i].maximum)
                    .arg(arm[i].start);
    }
    return text;
}

// Nothing, with the reason in error, when the command line is not usable.
std::optional<Settings> parseSettings(QCommandLineParser &parser, const QStringList &arguments,
                                      QString &error)
{
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Also make PATH a symbolic link to the device."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption errorOn(QStringLiteral("error-on"),
                                     QStringLiteral("Answer ERROR to frame N (from 1), whatever it holds."),
                                     QStringLiteral("N"));
    const QCommandLineOption errorEvery(QStringLiteral("error-every"),
                                        QStringLiteral("Answer ERROR to every Nth frame (N, 2N, ...)."),
                                        QStringLiteral("N"));
    const QCommandLineOption silentFrom(QStringLiteral("silent-from"),
                                        QStringLiteral("Answer nothing from frame N on."),
                                        QStringLiteral("N"));
    const QCommandLineOption silentUntil(QStringLiteral("silent-until"),
                                         QStringLiteral("After --silent-from, answer again from frame N on."),
                                         QStringLiteral("N"));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Send each answer MS late."), QStringLiteral("MS"));
    const QCommandLineOption byteGap(QStringLiteral("byte-gap"),
                                     QStringLiteral("Send byte by byte, MS apart."), QStringLiteral("MS"));
    const QCommandLineOption noise(QStringLiteral("noise"),
                                   QStringLiteral("Send TEXT before each message; \\r \\n \\t \\0 \\\\ \\\" \\xHH allowed."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption exitAfter(QStringLiteral("exit-after-frames"),
                                       QStringLiteral("End, closing the device, once frame N is answered."),
                                       QStringLiteral("N"));
    const QCommandLineOption resetAfter(QStringLiteral("reset-after"),
                                        QStringLiteral("Press the stop switch MS after an ERROR went out."),
                                        QStringLiteral("MS"));
    const QCommandLineOption flood(QStringLiteral("flood"),
                                   QStringLiteral("Send BYTES of text without any marker in place of every message."),
                                   QStringLiteral("BYTES"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Print only the PTY line, no trace."));
    const QCommandLineOption show(QStringLiteral("show"),
                                  QStringLiteral("Open a window that draws the arm as it moves."));
    const QCommandLineOption showAt(QStringLiteral("show-at"),
                                    QStringLiteral("With --show, put the window's frame's top left corner at X,Y "
                                                   "(pixels on the desktop)."),
                                    QStringLiteral("X,Y"));
    const QCommandLineOption lineRate(QStringLiteral("line-rate"),
                                      QStringLiteral("Take and send bytes at BAUD, 10 bits a byte (e.g. 9600)."),
                                      QStringLiteral("BAUD"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Work out what replaying the step program FILE does to the arm "
                                                  "(at 9600 baud unless --line-rate), print it and exit."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption precise(QStringLiteral("precise"),
                                     QStringLiteral("With --check, work the program out for the precise replay "
                                                    "(the program's precise replay item) instead of the plain one."));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("A joint's speed, e.g. A=20 (degrees a second); repeatable."),
                                   QStringLiteral("M=DEG"));
    const QCommandLineOption endStops(QStringLiteral("end-stops"),
                                      QStringLiteral("A joint's end stops, e.g. A=-90:45 (degrees); repeatable."),
                                      QStringLiteral("M=MIN:MAX"));
    parser.setApplicationDescription(QStringLiteral(
        "Simulated KT540 I/O board on a pseudo-terminal. Prints \"PTY <device>\", then a trace.\n"
        "Enter on standard input presses the board's stop switch. Ends on SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addOptions({link, errorOn, errorEvery, silentFrom, silentUntil, delay, byteGap, noise, exitAfter, resetAfter, flood,
                       quiet, show, showAt, lineRate, check, precise, speed, endStops});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }

    Settings settings;
    settings.help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    settings.helpText = parser.helpText() + armDefaultsHelp();
    settings.linkPath = parser.value(link);
    settings.checkFile = parser.value(check);
    settings.checkPrecise = parser.isSet(precise);
    if (settings.checkPrecise && settings.checkFile.isEmpty()) {
        error = QStringLiteral("--precise chooses the replay --check works out, which is not given");
        return std::nullopt;
    }
    settings.quiet = parser.isSet(quiet);
    settings.show = parser.isSet(show);
    if (parser.isSet(showAt)) {
        settings.windowAt = parseWindowPosition(parser.value(showAt).toStdString());
        if (!settings.windowAt) {
            error = QStringLiteral("--show-at needs two whole numbers X,Y, not \"%1\"").arg(parser.value(showAt));
            return std::nullopt;
        }
        if (!settings.show) {
            error = QStringLiteral("--show-at places the window of --show, which is not given");
            return std::nullopt;
        }
    }
    const std::optional<std::string> noiseBytes = decodeEscapes(parser.value(noise).toStdString());
    if (!noiseBytes) {
        error = QStringLiteral("--noise has an unknown or unfinished escape: \"%1\"").arg(parser.value(noise));
        return std::nullopt;
    }
    settings.lineFaults.noise = *noiseBytes;
    if (!readCount(parser, errorOn, 1, settings.answerFaults.errorOnFrame, error)
        || !readCount(parser, errorEvery, 1, settings.answerFaults.errorEveryFrames, error)
        || !readCount(parser, silentFrom, 1, settings.answerFaults.silentFromFrame, error)
        || !readCount(parser, silentUntil, 1, settings.answerFaults.silentUntilFrame, error)
        || !readCount(parser, exitAfter, 1, settings.lineFaults.exitAfterFrames, error)
        || !readCount(parser, flood, 1, settings.lineFaults.floodBytes, error)
        || !readMilliseconds(parser, delay, settings.lineFaults.delay, error)
        || !readMilliseconds(parser, byteGap, settings.lineFaults.byteGap, error)
        || !readMilliseconds(parser, resetAfter, settings.lineFaults.resetAfter, error)
        || !readCount(parser, lineRate, 1, settings.lineFaults.baud, error)
        || !readArmOptions(parser, speed, applySpeedOption, settings.arm, error)
        || !readArmOptions(parser, endStops, applyEndStopsOption, settings.arm, error))
        return std::nullopt;
    return settings;
}

constexpr int kUsageError = 2;
constexpr int kSystemError = 1;
// --check: the taught times do not balance, or a joint reaches an end stop within one pass.
constexpr int kProgramNeedsChange = 3;

int fail(const QString &message, int exitCode)
{
    std::fprintf(stderr, "kt540-board-sim: %s\n", qPrintable(message));
    return exitCode;
}

// The command line, read with an application object of its own: the preview needs a widget
// application, which can only be made once the options are known.
std::optional<Settings> readCommandLine(int argc, char *argv[], QString &error)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kt540-board-sim"));
    QCommandLineParser parser;
    return parseSettings(parser, QCoreApplication::arguments(), error);
}

int checkProgramFile(int argc, char *argv[], const Settings &settings)
{
    QCoreApplication application(argc, argv);
    installTranslation(application);
    const kt540::ParseResult file = readStepFile(settings.checkFile, kt540::OverflowPolicy::KeepFirstRows);
    if (!file.ok)
        return fail(QStringLiteral("--check %1: %2").arg(settings.checkFile, file.error), kSystemError);
    const int baud = settings.lineFaults.baud > 0 ? settings.lineFaults.baud : kRealLineBaud;
    const ProgramCheck check =
        checkProgram(file.program, baud, settings.checkPrecise ? kt540::ReplayMode::Precise : kt540::ReplayMode::Plain);
    CheckVerdict verdict = checkReport(settings.checkFile, file.program, check, settings.arm);
    if (file.droppedRows > 0)
        verdict.report += QCoreApplication::translate("ProgramCheck",
                                                      "%1 rows after the 101st left out, as the program's start-up does.")
                              .arg(file.droppedRows)
                          + QLatin1Char('\n');
    std::fputs(verdict.report.toLocal8Bit().constData(), stdout);
    return verdict.needsChange ? kProgramNeedsChange : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    occupyClosedStandardDescriptors();
    QString error;
    const std::optional<Settings> settings = readCommandLine(argc, argv, error);
    if (!settings)
        return fail(error, kUsageError);
    if (settings->help) {
        std::fputs(qPrintable(settings->helpText), stdout);
        return 0;
    }
    if (!settings->checkFile.isEmpty())
        return checkProgramFile(argc, argv, *settings);
    const bool show = settings->show && displayAvailable();
    if (settings->show && !show)
        std::fputs("kt540-board-sim: no display for --show (DISPLAY is not set); going on without the window\n", stderr);

    const auto started = std::chrono::steady_clock::now();
    const Clock clock = [started] {
        return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - started);
    };
    const int signalFd = catchEndingSignals();
    if (signalFd < 0)
        return fail(QStringLiteral("cannot make the signal pipe"), kSystemError);

    std::string systemError;
    const std::unique_ptr<PseudoTerminal> terminal = PseudoTerminal::open(systemError);
    if (!terminal)
        return fail(QString::fromStdString(systemError), kSystemError);
    std::unique_ptr<DeviceLink> link;
    if (!settings->linkPath.isEmpty()) {
        link = DeviceLink::create(settings->linkPath.toStdString(), terminal->slavePath(), systemError);
        if (!link)
            return fail(QString::fromStdString(systemError), kUsageError);
    }

    std::printf("PTY %s\n", terminal->slavePath().c_str());
    std::fflush(stdout);
    const Tracer tracer(settings->quiet);
    if (link)
        tracer.write(TraceEvent{clock(), "LINK " + settings->linkPath.toStdString()});

    SimulatedBoard board(settings->answerFaults, clock, settings->arm);
    BoardLoop loop(terminal->masterFd(), board, clock, settings->lineFaults, tracer);
    const LoopEnd end = show ? runWithPreview(argc, argv, loop, signalFd, settings->arm, clock, settings->windowAt)
                             : loop.run(signalFd);
    switch (end) {
    case LoopEnd::LastFrameAnswered:
        terminal->waitUntilRead(std::chrono::milliseconds(1000));
        return 0;
    case LoopEnd::Signal:
    case LoopEnd::WindowClosed:
        return 0;
    case LoopEnd::LineFailed:
        return kSystemError;
    }
    return kSystemError;
}
