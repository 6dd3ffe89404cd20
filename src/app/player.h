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
    // Ended by a termination signal: 128 + its number, as a shell reports it.
};

// The questions the link puts to the operator, asked in the terminal: a box's text is printed,
// and the wait for the board's stop switch lasts until the banner comes or a termination signal.
class TerminalPrompts final : public Prompts {
public:
    TerminalPrompts(QTextStream &out, std::function<bool()> stopGiven);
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
};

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

private:
    void runOpening() override {}
    void runClosing() override {}
    // Nobody types into the player: its only input, a termination signal, acts when it comes,
    // or, when it came during the wait for the stop switch, at the run's next step.
    void eventPoint() override { actOnStop(); }
    void holdInput(bool) override { actOnStop(); }
    bool mayGoOn() const override { return true; }
    void actOnStop();

    ArmEngine &engine_;
    int signal_ = 0;
    bool stopSent_ = false;
};

// The window-less player's whole life: reads the file, opens the port, plays, stops every joint.
int runPlayer(const PlayRequest &request);

} // namespace kt540
