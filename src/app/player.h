#pragma once

#include "arm_engine.h"
#include "prompts.h"

#include <QObject>
#include <QString>
#include <QTextStream>
#include <optional>

namespace kt540 {

// What the window-less player was asked to do on the command line.
struct PlayRequest {
    QString file;
    int passes = 1;                // 0: again and again until stopped
    bool precise = false;          // the precise replay
    std::optional<QString> port;   // --port DEVICE, or the simulated board's choice
};

// How the player ends, as its exit status.
enum PlayerStatus {
    PlayedToTheEnd = 0,
    CannotStart = 1,   // the port did not open, or the simulated board did not start
    Unplayable = 2,    // the file cannot be read, or nothing in it plays
    PortLost = 3,      // the board's device went away, or stopped answering, during the run
    BoardRestarted = 4, // the board answered ERROR and its stop switch restarted it; the run went on
    CommandLineMistake = 64, // the program's own, windows or player: a usage mistake (sysexits' EX_USAGE)
    // Ended by a termination signal: 128 + its number, as a shell reports it.
};

// The questions the link puts to the operator, asked in the terminal: a box's text is printed,
// and the wait for the board's stop switch lasts until the banner comes or a termination signal.
class TerminalPrompts final : public Prompts {
public:
    // stopGiven: a termination signal came; errorAnswered: told of each ERROR of the board.
    TerminalPrompts(QTextStream &out, std::function<bool()> stopGiven, std::function<void()> errorAnswered = {});
    void critical(const QString &title, const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    LossAnswer askBeforeLoss(const QString &title, const QString &text) override;
    void askYesNoLater(const QString &title, const QString &text, std::function<void(bool yes)> answered) override;
    std::optional<QString> chooseFileToOpen(const FileDialogRequest &request) override;
    std::optional<QString> chooseFileToSave(const FileDialogRequest &request) override;
    std::optional<QString> askText(const QString &title, const QString &label, const QString &suggestion) override;
    bool waitWithNotice(const QString &title, const QString &text, const QString &stopButton,
                        const std::function<bool()> &done) override;

private:
    QTextStream &out_;
    std::function<bool()> stopGiven_;
    std::function<void()> errorAnswered_;
};

// A text of the windows' as a terminal shows it: the player's own words where the window's
// name a menu, a key or a way back the player does not have, and plain line ends.
QString forTerminal(const QString &text);

// Plays a step file on the arm without a window, for a classroom demonstration or a script:
// the same engine as the main window, the log on standard output, the operator's questions on
// standard error, and a termination signal as the stop.
class Player final : public QObject, private RunHost {
    Q_OBJECT
public:
    explicit Player(ArmEngine &engine, QObject *parent = nullptr);

    // Plays the request's program on the engine's open port; returns the exit status.
    int play(const PlayRequest &request, const StepProgram &program);
    // A termination signal: the run stops at its next look, every joint is stopped.
    void stopOnSignal(int signalNumber);
    bool stopGiven() const { return signal_ != 0; }
    // Ctrl+Z: the run is paused as 中断 pauses it (every joint stopped, the row's own stop code
    // first), then suspend stops the process; once continued, the row plays its time left.
    void pauseAndSuspend(const std::function<void()> &suspend);
    // The board answered ERROR: unless the run ends otherwise, the exit status says so.
    void noteBoardError() { boardErrors_ = true; }

private:
    void runOpening() override {}
    void runClosing() override {}
    // Nobody types into the player: its only input, a termination signal, acts when it comes,
    // or, when it came during the wait for the stop switch, at the run's next step. A run paused
    // by Ctrl+Z goes on from here once the process was continued.
    void eventPoint() override;
    void holdInput(bool) override { actOnStop(); }
    bool mayGoOn() const override { return true; }
    void actOnStop();

    ArmEngine &engine_;
    int signal_ = 0;
    bool stopSent_ = false;
    bool boardErrors_ = false;
    bool resumeWhenHeld_ = false; // continued after Ctrl+Z: the paused run goes on once it is held
};

// The window-less player's whole life: reads the file, opens the port, plays, stops every joint.
int runPlayer(const PlayRequest &request);

} // namespace kt540
