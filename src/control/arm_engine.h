#pragma once

#include "board_link.h"
#include "drive_correction.h"
#include "file_writing.h"
#include "joint_places.h"
#include "joint_travel.h"
#include "motion_codes.h"
#include "motion_ledger.h"
#include "program_document.h"
#include "replay_balance.h"
#include "step_program.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kt540 {

class Clock;
class Prompts;
class SerialLine;

// What the arm is doing, as the engine alone decides it.
enum class ArmState {
    Idle,       // nothing plays; a jog may be held
    Playing,    // a run of the taught program (or of rows tried from the editor)
    Homing,     // the way back to the start pose, played as a run
    Paused,     // a run stopped by 中断: every joint stopped, the row kept with the time it has left
    AwaitingNextRow, // one row at a time: the row before has played, the next waits for 次の行
    Cancelling, // the operator cancelled: every joint is stopped, the row in hand finishes
    Ending,     // the program is going: nothing more is played
};

// The recorder's choice: whether a finished jog becomes a step.
enum class RecordMode { Manual, Automatic };

// The front end's side of a run. The run is played from the event loop: it returns to the loop
// after each row's start code (the row's event point), for each stretch of a row's wait, and
// while it is held for the operator, so no handler of the front end ever runs inside another.
// What the operator does during a row's wait is the front end's to keep until the next event
// point; only the stop acts at once.
class RunHost {
public:
    virtual ~RunHost() = default;
    // A run begins with none going, or the last one ends.
    virtual void runOpening() = 0;
    // The rows are over: input that came during the last stop-all belongs to this run.
    virtual void runClosing() = 0;
    // The row's event point: input kept since the last one is handed on, in its order; it acts
    // on the next round of the event loop, before the row's wait begins. A held run (paused, or
    // waiting for 次の行) is an event point that lasts until the state moves on: a wait for a
    // person, with no time-out.
    virtual void eventPoint() = 0;
    // A stretch of a row's wait begins (true) or ends (false): meanwhile only the stop acts.
    virtual void holdInput(bool holding) = 0;
    // False while a box waits for the operator's answer: the run goes on once it is closed,
    // never from inside the box's own wait.
    virtual bool mayGoOn() const = 0;
};

struct ArmEngineServices {
    SerialLine *line = nullptr;
    Clock *clock = nullptr;
    Prompts *prompts = nullptr; // the link's boxes (ERROR, no answer, lost port)
    LinkTimings timings;
    QString autoRunPath; // the step program read at start and written after a recording
};

// The engine that owns the arm: the board link, the taught program, the recorder, the run and
// the way back, the motion ledger and the operator's choices. It has no widgets; every front
// end (the main window, the window-less player) shows its signals and passes actions in.
class ArmEngine : public QObject {
    Q_OBJECT
public:
    explicit ArmEngine(ArmEngineServices services, QObject *parent = nullptr);
    ~ArmEngine() override;

    void setRunHost(RunHost *host) { host_ = host; }

    BoardLink &link() { return link_; }
    const BoardLink &link() const { return link_; }
    Clock &clock() { return *services_.clock; }
    const QString &autoRunPath() const { return services_.autoRunPath; }

    // The taught program and what the recorder and the run keep, named as the design names them.
    StepProgram &program() { return document_.rows(); }
    const StepProgram &program() const { return document_.rows(); }
    // The program with where it came from and whether a save has written it.
    ProgramDocument &document() { return document_; }
    const ProgramDocument &document() const { return document_; }
    const MotionLedger &motionLedger() const { return motion_; }
    qint16 recordingStarted() const { return RecordingStarted; }
    double startTick() const { return StartTick; }
    double elapsedTime() const { return ElapsedTime; }
    const QString &lastStartCommand() const { return LastStartCommand; }
    // The design's click counter and cancel flag, as the state gives them.
    qint16 runClickCount() const { return runGoingOn() ? 1 : 0; }
    qint16 cancelRequested() const { return stopping() ? 1 : 0; }

    ArmState state() const { return state_; }
    // The run is taking a step of its own (a row's codes, its stop-all): a release made up
    // meanwhile waits for it, as for a handler of the window.
    bool takingRunStep() const { return stepsTaking_ > 0; }
    // A run is going, cancelled or not.
    bool runActive() const { return !runs_.empty(); }
    // A run has ended since the program started: the run button's caption changes for good.
    bool anyRunEnded() const { return anyRunEnded_; }
    // The run stands still for the operator: paused, or waiting for 次の行.
    bool runHeld() const { return state_ == ArmState::Paused || state_ == ArmState::AwaitingNextRow; }

    // The operator's choices.
    RecordMode recordMode() const { return recordMode_; }
    void setRecordMode(RecordMode mode);
    bool repeat() const { return repeat_; }
    void setRepeat(bool repeat);
    // How many passes a repeating run plays; 0: until cancelled.
    int passCount() const { return passCount_; }
    void setPassCount(int passes);
    ReplayMode replayMode() const { return replayMode_; }
    void setReplayMode(ReplayMode mode);
    // One row at a time: after each row the run waits for 次の行.
    bool stepping() const { return stepping_; }
    void setStepping(bool stepping);
    // What one stop code costs on the board's line: measured once it has been, else its rate's.
    LineTiming replayLine() const;

    // Jogging and recording. The press blocks until the board answered the start code.
    void pressJog(ArmButton button);
    // inputSpanMs: the time between the release's and the press's input events, when both were real.
    void releaseJog(ArmButton button, std::optional<qint64> inputSpanMs);
    void pressPause();
    void releasePause(std::optional<qint64> inputSpanMs);
    // The front end lost the mouse while a button was held: a hold it ends later lasted until now.
    void noteHoldInputLost();
    void startRecording();

    // The run. The run button: starts a run when none is going, cancels the one that plays.
    void runButton();
    // A stop given while a run plays (Cancel, Esc, the editor's stop): acts once, never starts one.
    void stopRun();
    // The same, as part of an action already under way (before a question, on a termination
    // signal): the link's waits keep the settings that action gave them.
    void cancelInThisAction();
    // 中断 while the program plays (every joint stopped, the row kept), 再開 while paused.
    void pauseOrResume();
    bool canPauseOrResume() const { return state_ == ArmState::Playing || state_ == ArmState::Paused; }
    // 次の行: the row the run waits for plays.
    void nextRow();
    // While the run is held, a jog or a new recording would leave the arm where the rest of the
    // program does not expect it: refused, and the log says why. True when refused.
    bool refuseRecordingWhileHeld();
    // Rows tried from the editor: the row alone, or from it to the end (then again while repeating).
    void playFrom(qint16 firstRow, bool oneRow);
    // Back to the start pose: each joint driven back by its measured net since the last run began.
    void goHome();
    bool canGoHome() const;
    // The way back was measured on an arm that is no longer the one on the line: why, for the
    // operator; empty while it belongs to this arm.
    const QString &wayBackLostReason() const { return wayBackLost_; }
    // Another port, or a simulated board started afresh: the way back measured before is forgotten.
    void armReplaced();

    // Where each joint stands between its end stops, and the limits that keep it off them.
    const JointPlaces &jointPlaces() const { return places_; }
    // The travel of the arm on the line (measured, or read from the settings for this board).
    void setTravel(const ArmTravel &travel);
    const ArmTravel &travel() const { return places_.travel(); }
    void setTravelLimits(const TravelLimits &limits);
    const TravelLimits &travelLimits() const { return limits_; }
    // The arm stands in its start pose now (a fresh arm, or the teacher says so).
    void armAtStartPose();

    // Every way out: the joints a run or a hold may have started are stopped and answered.
    void stopEveryJoint();
    // Every joint stopped and the port closed; a run still going plays nothing more.
    void endAndLetGo();
    // The program is going: nothing more plays, whatever run is going.
    void markEnding();
    bool ending() const { return state_ == ArmState::Ending; }

    // Program files.
    void loadAutoRunFile();
    FileResult saveAutoRunFile();
    // A save now would empty an auto-run file that holds a program.
    bool saveWouldEmptyAutoRun() const;
    // A program read from the file at path replaces the taught one.
    void replaceProgram(const StepProgram &program, const QString &path);
    // Rows kept when the program last ended unsaved replace the taught one, still unsaved.
    void takeUnsavedProgram(const StepProgram &program);
    // 保存: the program to its own file (a recording's is the auto-run file).
    FileResult saveProgram();
    // 名前を付けて保存: onto the auto-run file it goes the auto-run way, with its copies.
    FileResult saveProgramAs(const QString &path);
    // A save of the program to the file at path would empty a file that holds a program.
    bool saveWouldEmpty(const QString &path) const;
    // What the exit's はい writes: after 記録開始 the auto-run file, as it always has; else changes
    // no save wrote, to the program's own file; else nothing (an empty path).
    struct ExitSave {
        QString path;
        bool otherFilesRows = false; // the auto-run file gets the rows of another file
    };
    ExitSave exitSave() const;
    // Tells the log which rows the replay will skip for an impossible time.
    void tellRowsSetAside();

signals:
    void logLine(const QString &line);
    void logCleared();
    void stateChanged(ArmState state);
    // A run began (true) or the last one going ended (false).
    void runningChanged(bool running);
    // A row is about to play: its number from 0; homing rows are the way back's, not the program's.
    void rowStarting(int row, bool homing);
    // A joint button, or the pause button, lit while its row plays (lit) or back to normal.
    void highlightChanged(ArmButton button, bool lit);
    void recordModeChanged(RecordMode mode);
    void repeatChanged(bool repeat);
    void passCountChanged(int passes);
    void replayModeChanged(ReplayMode mode);
    void steppingChanged(bool stepping);
    // One row at a time: the run waits for 次の行 before this row (from 0).
    void nextRowAwaited(int row);
    // The program changed: rows appended (false), or a new program (true).
    void programChanged(bool replaced);
    // The auto-run file now holds the program.
    void programSaved();
    // A pass over the whole program reached its end: its measured nets are in motionLedger().
    void passMeasured();
    // A code went out or the board restarted: the ledger, and with it the way back, changed.
    void motionChanged();
    // A drive ended on the line (its stop code, or the board's restart): which joint, which way, how long.
    void driveEnded(Joint joint, int sign, double ms);
    // The travel or the limits changed.
    void travelChanged();

private:
    bool stopping() const { return state_ == ArmState::Cancelling || state_ == ArmState::Ending; }
    // A run is on and not cancelled: playing, going back, or held for the operator.
    bool runGoingOn() const { return state_ == ArmState::Playing || state_ == ArmState::Homing || runHeld(); }
    // A run whose rows would send codes needs an open port; without one it is not started, and the
    // log says why.
    bool portReadyFor(const StepProgram &rows, qint16 firstRow, bool oneRow);
    void setState(ArmState state);
    void cancelRun();
    void startRun(qint16 firstRow, bool oneRow);
    // A run is not started while a jog is held; the log says why. True when refused.
    bool refuseRunWhileJogHeld();

    // Plays the taught program as a run does, or the way back's own rows (once, precisely). The
    // run goes on from the event loop; a run begun while another is cancelled plays nothing and
    // ends at once.
    void playRows(std::optional<StepProgram> ownRows, qint16 firstRow, bool oneRow, bool homing);
    struct RunFrame;
    enum class Advance { Go, Yield, Ended };
    // Plays the innermost run's steps until it must wait for the event loop, or ends.
    void advanceRun();
    Advance runStep(RunFrame &run);
    Advance beginRow(RunFrame &run);
    // The row's start code and its event point.
    Advance PlayStep(RunFrame &run, const Step &step, StepKind kind);
    // One stretch of the row's wait, the operator's stop looked for all through it.
    Advance WaitStepDuration(RunFrame &run);
    Advance rowPolled(RunFrame &run);
    Advance resumeAfterHold(RunFrame &run);
    Advance rowWaitOver(RunFrame &run);
    Advance stopRow(RunFrame &run);
    Advance rowChecked(RunFrame &run);
    Advance passOver(RunFrame &run, bool completed);
    Advance endRun();
    // The ways a run waits for the event loop: its next round, a stretch of a row's wait, a person.
    Advance nextRound(RunFrame &run);
    Advance waitFor(RunFrame &run, int ms);
    Advance holdForOperator(RunFrame &run);
    // The state moved while the run waited for time or a person: it goes on at the next round.
    void wakeRun();
    ReplayMode rowMode(bool homing) const;
    void pauseRun();
    // After a pause the row goes on for the time it has left: its start code again for a motion.
    void resumeRow(const Step &step);
    double rowTimeLeft(const Step &step) const;
    // How long a row's wait lasts: the precise replay's rows take off what their way ran over.
    double rowWaitMs(const Step &step, bool homing) const;
    // After a motion row's stop-all: what it ran over on the line is carried to its way's next row.
    void carryOverrun(const Step &step, bool homing);
    // Every joint: these stop codes first, in their order, then the others in theirs.
    void StopAllAxes(const QStringList &stopCodesFirst);
    // A way out stops what may be moving before what stands: the given joint's own stop code,
    // then those the board has not confirmed stopped.
    QStringList stopCodesMovingFirst(const QString &ownStopCode = QString()) const;

    void SendStartCommand(const QString &code);
    void SendStopCommand(const QString &code, std::optional<qint64> inputSpanMs);
    void recordStep(const QString &code);
    void markHoldStart();
    void measureElapsed(std::optional<qint64> inputSpanMs);
    void noteWrite(const QString &code);
    void forgetWayBack(const QString &reason);
    // The limits: a held jog is stopped at its joint's margin; a row's wait ends there.
    void watchJogLimit();
    void stopJogAtLimit();
    std::optional<double> rowAllowanceMs(const QString &code) const;
    void logLimit(const char *line, const QString &code);
    // A repeated run's next pass would take a joint past its limit: the log says which.
    bool nextPassWouldReachEnd(const StepProgram &rows);

    ArmEngineServices services_;
    BoardLink link_;
    RunHost *host_ = nullptr;

    ProgramDocument document_;
    MotionLedger motion_;
    DriveCorrection driveCorrection_;
    double codeHandedAtMs_ = 0; // the clock just before the last code's write
    QString wayBackLost_;
    RecordMode recordMode_ = RecordMode::Manual;
    bool repeat_ = false;
    int passCount_ = 0;
    ReplayMode replayMode_ = ReplayMode::Plain;
    bool stepping_ = false;

    ArmState state_ = ArmState::Idle;
    // Runs on the stack: a click on the run button right after a cancel, while the cancelled run
    // still waits for its next round, starts a run of its own that lists the program and ends.
    std::vector<std::unique_ptr<RunFrame>> runs_;
    QTimer runTimer_;           // a stretch of a row's wait
    int stepsTaking_ = 0;       // the run is taking a step: advanceRun is on the stack
    std::uint64_t roundToken_ = 0; // the one continuation posted to the next round that counts
    bool anyRunEnded_ = false;
    bool rowPlayedInRun_ = false; // one row at a time waits before each row but the run's first

    // The row that plays, as a pause sees it on the line: the time it drove in stretches a pause
    // ended, and since when it drives now (its start code written, or its wait begun).
    struct RowInHand {
        int row = -1;
        QString startCode;
        QString stopCode; // empty for a pause row
        std::optional<ArmButton> highlight;
        double drivenMs = 0;
        std::optional<std::int64_t> since;
        std::optional<std::int64_t> stopWrittenMs;
        std::uint64_t startSent = 0; // the link's count of codes sent, at its start code
    };
    RowInHand rowInHand_;
    std::optional<ArmButton> refusedJog_; // its press was refused: its release sends nothing
    std::optional<ArmButton> jogHeld_;    // pressed and not yet released, whatever its press did
    bool jogStartRefused_ = false;        // the held jog's start code was answered ERROR

    // The recorder's and the replay's timing, as the design names them.
    double StartTick = 0;            // ms
    double ElapsedTime = 0;          // s when jogging, ms while a replay waits
    std::int64_t holdStartTick_ = 0; // the held button's start, untouched by a replay
    std::optional<std::int64_t> holdInputLostTick_;
    QString LastStartCommand;
    qint16 RecordingStarted = 0;
    // The held jog whose press found no open port: its release does nothing either.
    std::optional<ArmButton> jogWithoutPort_;

    JointPlaces places_;
    TravelLimits limits_;
    QTimer jogLimitTimer_;
    // The held jog was stopped at its limit (its stop code sent, its time taken), or never
    // started because its joint stood at the limit already: its release sends nothing more.
    bool jogStoppedAtLimit_ = false;
    bool jogRefusedAtLimit_ = false;
    // The row that plays was ended at its joint's limit: its own stop code goes out first.
    bool rowStoppedAtLimit_ = false;

    // The start-up load refused the auto-run file: copy it aside before the first save over it.
    bool keepRefusedAutoRun_ = false;
    // The start-up load left out rows past 101: copy the file aside before the first save over it.
    bool keepOverlongAutoRun_ = false;
};

} // namespace kt540
