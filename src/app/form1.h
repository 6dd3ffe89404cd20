#pragma once

#include "arm_engine.h"
#include "board_link.h"
#include "language.h"
#include "log_file.h"
#include "motion_codes.h"
#include "motion_ledger.h"
#include "replay_balance.h"
#include "step_file.h"
#include "step_program.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QUrl;

namespace kt540 {

class Clock;
class JogButton;
class KeyboardJog;
class GamepadFinder;
class GamepadJog;
class GamepadLayoutWindow;
class PadJogEvent;
enum class HoldSource;
class JointPlacesWindow;
class TravelDialog;
class PortCatalog;
class PortMemory;
class ProgramEditor;
class Prompts;
class RunInputGate;
class SerialLine;
class SimulatedBoard;
struct SideBySide;

// The seams of the main window, passed in so tests can drive them.
struct Form1Services {
    SerialLine *line = nullptr;
    Clock *clock = nullptr;
    Prompts *prompts = nullptr;
    PortCatalog *ports = nullptr;     // the serial ports the port menu lists
    PortMemory *portMemory = nullptr; // where the port chosen in the menu is kept
    QString device;      // the board's serial device at start
    QString startupNote; // why that device and not the remembered one, logged after it opens
    QString autoRunPath; // the step program read at start and written after a recording
    LinkTimings timings;
    // Ends the process at once: no further handler runs. Tests record the call instead.
    std::function<void()> endProgram;
    // Opens the about box, or brings the open one to the front (the menu item Version).
    std::function<void()> showAboutBox;
    // The simulated board the port menu offers; none: the menu does not offer it.
    SimulatedBoard *simulatedBoard = nullptr;
    // Where game controllers are found; none: the window finds none.
    GamepadFinder *gamepads = nullptr;
    // The log that outlives the window; none: the log is on the screen only.
    LogFile *logFile = nullptr;
    // Opens a folder in the desktop's file manager (ファイル → ログのフォルダを開く); false when it could not.
    std::function<bool(const QUrl &)> openUrl;
};

// The program's working window: a view of the engine that owns the arm. Its controls show the
// engine's state and pass the operator's actions to it; its questions and dialogs stay here.
// During a run it is the engine's RunHost: the operator's input reaches the run at its event
// points through the run's input gate, and every handler runs from the event loop itself.
class Form1 : public QMainWindow, private RunHost {
    Q_OBJECT
public:
    explicit Form1(Form1Services services, QWidget *parent = nullptr);
    ~Form1() override;

    // The load sequence, run while the window is still hidden.
    void Load();

    // State, for the windows that show it and for tests.
    ArmEngine &engine() { return engine_; }
    const StepProgram &program() const { return engine_.program(); }
    StepProgram &program() { return engine_.program(); }
    qint16 recordingStarted() const { return engine_.recordingStarted(); }
    qint16 runClickCount() const { return engine_.runClickCount(); }
    qint16 cancelRequested() const { return engine_.cancelRequested(); }
    double startTick() const { return engine_.startTick(); }
    double elapsedTime() const { return engine_.elapsedTime(); }
    const QString &lastStartCommand() const { return engine_.lastStartCommand(); }
    bool isLinkOpen() const { return engine_.link().isOpen(); }
    BoardLink &link() { return engine_.link(); }
    QWidget *armButton(ArmButton button) const;
    // A handler of the window, or a step of the run, is on the stack: a release made up now
    // waits for it to return.
    bool handlerOnStack() const { return handlersRunning_ > 0 || engine_.takingRunStep(); }
    // A replay holds the operator's input (a row's wait, the run's end): only the cancel acts.
    // The run's end holds it until the next round of the event loop.
    bool holdingInput() const { return holdingInput_; }
    // What the joints really did on the line, timed from the program's own writes.
    const MotionLedger &motionLedger() const { return engine_.motionLedger(); }

    // A termination signal (log-out, kill, Ctrl+C) ends the program as the title-bar close
    // does, with only the short wait for each stop code's answer, and asks nothing: rows no
    // save has written are kept beside the auto-run file for the next start.
    void endOnSignal();

signals:
    // The program changed outside the editor: rows appended, or a new program (replaced).
    void programChanged(bool replaced);
    // The auto-run file now holds the program.
    void programSaved();
    // A replay began or ended; rowPlaying gives the row it plays, from 0.
    void runningChanged(bool running);
    void rowPlaying(int row);
    // A replay pass from the first row reached the end: its measured nets are in motionLedger().
    void passMeasured();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Window and layout.
    void createControls();
    void createMenu();
    void applyTabOrder();
    void keepModeGroupTabStopAtSelection();
    void addLogLine(const QString &line);
    // The log file (form1_log.cpp): each line of the log and each box with its answer; its
    // trouble, once, on the screen.
    void writeToLogFile(const QString &line);
    void addLogFolderItem(QMenu *menu);
    void openLogFolder();

    // Marks a handler of the window as running, for the releases made up meanwhile.
    class HandlerScope {
    public:
        explicit HandlerScope(Form1 &form);
        ~HandlerScope();
        HandlerScope(const HandlerScope &) = delete;
        HandlerScope &operator=(const HandlerScope &) = delete;

    private:
        Form1 &form_;
    };

    // Window-level handlers.
    void End_Click();
    void cmdCls_Click();
    void Version_Click();
    void endNow();
    void stopEveryJoint();
    void stopAndLetGo();
    // Before a box or dialog that waits for a person: no joint may run while it is open, so a
    // held joint is released and a run cancelled.
    void stopBeforeAsking();

    // Jogging and recording.
    void jogPressed(ArmButton button);
    void jogReleased(ArmButton button);
    void cmdWait_MouseDown();
    void cmdWait_MouseUp();
    void cmdSave_Start_Click();
    void cmdSave_End_Click();
    void releaseHeldButtons();
    void noteMouseLost();
    void releaseHeldButtonsNow();
    void releaseDueButtons();
    // The release of what the key or the controller holds will never come (the item turned off,
    // the controller unplugged): the hold ends now, or once the handler on the stack returns.
    void letGoOfHoldsBy(HoldSource source, std::optional<ArmButton> only = std::nullopt);

    // Playback: the engine plays; the window shows it and lets input in at its event points.
    void cmd_Click();
    void cancelGesture();
    void showEngine();
    void showRunState();
    void showRowStarting(int row, bool homing);
    void runOpening() override;
    void runClosing() override;
    void eventPoint() override;
    void holdInput(bool holding) override;
    bool mayGoOn() const override;
    // The rows are over: the input kept meanwhile is handed to the window on the next round.
    void finishClosing();

    // Pause and go on, and one row at a time, in the program menu (form1_pause.cpp).
    void addPauseItems(QMenu *menu);
    // F6 and F10 pressed in the window while their items are off say why in the log.
    void explainKeysWhileOff(QWidget *window, QAction *pause, QAction *nextRow);
    void pauseOrResume();
    void nextRow();
    void setStepping(bool stepping);
    void showPauseItems();

    // The program menu and its editor (form1_program.cpp).
    void createProgramMenu();
    void openProgramEditor();
    void playFromEditor(qint16 firstRow, bool oneRow);
    // The replay's choices in the program menu (form1_replay_options.cpp).
    void addReplayItems(QMenu *menu);
    void setPreciseReplay(bool precise);
    void askPassCount();
    // Jogging from the keyboard, off until chosen (form1_keyboard_jog.cpp).
    void addKeyboardJogItem(QMenu *menu);
    void setKeyboardJog(bool on);
    void showKeyboardJog(bool on);
    void settleKeyboardJog();
    // Jogging from a game controller, off until chosen (form1_gamepad_jog.cpp).
    void addGamepadItems(QMenu *menu);
    void setGamepadJog(bool on);
    bool gamepadJogOn() const;
    void sendPadJog(ArmButton button, bool press, qint64 timestamp);
    void takePadJog(const PadJogEvent &event);
    void gamepadStop();
    void gamepadPlay();
    void openGamepadLayout();
    // The balance panel under the editor's table, following the program and the replay choice.
    void addBalancePanel(ProgramEditor &editor);
    // Back to the start pose: each joint driven back by its measured net since the last run began.
    void addHomingItem(QMenu *menu);
    void goHome();
    void refreshHomingItem();
    // Each joint's travel and where it stands (form1_travel.cpp); the travel is the board's own.
    void addTravelItems(QMenu *menu);
    QString travelBoardKey() const;
    void useTravelOfBoard();
    void openTravelDialog();
    void openJointPlaces();

    // The language menu (form1_language.cpp): the choice takes effect at the next start.
    void createLanguageMenu();
    void chooseLanguage(Language language);

    // The port menu.
    void listPorts();
    void addPortItem(const QString &caption, const QString &device, bool open);
    void typePortByHand();
    void choosePort(const QString &device);
    void addSimulatedBoardItem();
    bool simulatedBoardIsOpen() const;
    void chooseSimulatedBoard();
    bool openSimulatedBoard();
    SideBySide simulatedBoardPlaces() const;
    void endSimulatedBoardUnlessOpen();
    // The simulated board that was the port ended by itself: the operator is told so, and
    // offered to start it again (after the run, when one was going on).
    void watchSimulatedBoard();
    void simulatedBoardEnded(const QString &device);
    void offerSimulatedBoardAgain();
    void openPortAtStart();
    void logSettingsNotices();
    void logStartupPortNotes();

    // Program files.
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void LoadAutoRunFile();
    FileResult SaveAutoRunFile();
    bool runActive() const { return engine_.runActive(); }
    // Asks before a save would empty the file at path that holds a program; false: keep it.
    bool mayEmpty(const QString &path);
    // Asks before 記録開始 or 開く replaces a program holding rows no save wrote: 保存 saves it to
    // its own file first, 保存しない goes on, キャンセル keeps it. False: keep it (a failed save
    // included, and then notDone tells the operator so). For 開く, `opening` names the file.
    bool mayReplaceProgram(const char *question, const char *notDone, const QString &opening = QString());
    // The program to the file at path; a failure is told, with notDone after the reason.
    bool saveBeforeGoingOn(const QString &path, const char *notDone);
    // The exit's question, naming the file 保存 writes, if it writes one.
    QString exitQuestion(const ArmEngine::ExitSave &save) const;
    // The exit's question and, when asked for, its save: true when the program may end, with
    // every joint stopped; false when the operator stays or the save failed.
    bool confirmExit();
    bool isAutoRunFile(const QString &path) const;
    // The file as a question names it: the auto-run file is called so.
    QString fileNamed(const QString &path) const;
    // A title-bar close whose exit would save asks as 終了 does; false: the window stays.
    bool confirmCloseBeforeSaving();
    // On a termination signal: rows no save has written go to the recovery file.
    void keepUnsavedRows();
    // At start, once the window shows: rows kept at the last end are offered, and their file
    // removed once they are taken or refused.
    void offerKeptRows();

    // The operator's boxes, each with its answer, into the log file; before the services that use it.
    std::unique_ptr<LoggedPrompts> loggedPrompts_;
    Form1Services services_;
    ArmEngine engine_;
    BoardLink &link_; // the engine's

    int handlersRunning_ = 0; // handlers on the stack, nested ones included
    RunInputGate *runGate_ = nullptr; // the operator's input while a replay runs
    bool holdingInput_ = false;
    bool closingRun_ = false; // the run's end waits for the next round to hand on its input
    bool offerSimulatedBoardAfterRun_ = false; // it ended during a run: asked once the run is over

    // Controls, named as designed.
    QWidget *central_ = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *List1 = nullptr;
    QRadioButton *optMT = nullptr;
    QRadioButton *optAT = nullptr;
    QCheckBox *chkLoop = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *cmdSave_Start = nullptr;
    QPushButton *cmdSave_End = nullptr;
    QPushButton *cmd = nullptr;
    QPushButton *cmdCls = nullptr;
    QPushButton *End = nullptr;
    std::array<JogButton *, kJogButtonCount + 1> armButtons_{}; // indexed by ArmButton
    QMenu *file = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuLogFolder = nullptr;
    QMenu *port = nullptr;
    QAction *Version = nullptr;
    QMenu *languageMenu_ = nullptr;
    QMenu *programMenu_ = nullptr;
    QAction *mnuProgramEdit = nullptr;
    ProgramEditor *editor_ = nullptr; // made when first opened, then kept with its undo history
    QAction *mnuPreciseReplay = nullptr;
    QAction *mnuPassCount = nullptr;
    QAction *mnuKeyboardJog = nullptr;
    KeyboardJog *keyboardJog_ = nullptr;
    QAction *mnuGamepadJog = nullptr;
    QAction *mnuGamepadLayout = nullptr;
    GamepadFinder *ownGamepads_ = nullptr; // when the services bring none
    GamepadJog *gamepadJog_ = nullptr;
    GamepadLayoutWindow *gamepadLayout_ = nullptr;
    QAction *mnuGoHome = nullptr;
    QAction *mnuTravel = nullptr;
    QAction *mnuJointPlaces = nullptr;
    QAction *mnuLimits = nullptr;
    TravelDialog *travelDialog_ = nullptr;
    JointPlacesWindow *placesWindow_ = nullptr;
    QAction *mnuPause = nullptr;
    QAction *mnuStepping = nullptr;
    QAction *mnuNextRow = nullptr;
};

} // namespace kt540
