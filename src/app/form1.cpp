#include "form1.h"

#include "assets.h"
#include "clock.h"
#include "form1_layout.h"
#include "graphical_button.h"
#include "jog_button.h"
#include "log_line_delegate.h"
#include "pad_jog_event.h"
#include "looks.h"
#include "prompts.h"
#include "serial_line.h"
#include "texts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <map>

namespace kt540 {

namespace {

std::optional<ArmButton> armButtonNamed(const QString &name)
{
    for (int i = 0; i <= static_cast<int>(ArmButton::cmdWait); ++i) {
        const auto button = static_cast<ArmButton>(i);
        if (buttonName(button) == name)
            return button;
    }
    return std::nullopt;
}

void place(QWidget *widget, const layout::ControlPlace &control, const QPoint &origin = {})
{
    widget->setObjectName(QLatin1String(control.name));
    widget->setGeometry(looks::twipsRect(control.left, control.top, control.width, control.height).translated(origin));
    if (control.points > 0)
        widget->setFont(looks::programFont(control.points, control.bold));
}

QLabel *makeLabel(const layout::ControlPlace &control, QWidget *parent, const QPoint &origin, const QColor &back)
{
    auto *label = new QLabel(text::t(control.caption), parent);
    place(label, control, origin);
    looks::setBackColour(label, back);
    // Labels size their width to their text, from their designed top-left corner, and keep the
    // designed height: the font's line is taller, and a joint's buttons start right below its label.
    label->adjustSize();
    label->resize(label->width(), looks::pixels(control.height));
    return label;
}

} // namespace

namespace {

// The boxes put through the log file's record of them, when there is a log file.
Form1Services withLoggedPrompts(Form1Services services, Prompts *logged)
{
    if (logged)
        services.prompts = logged;
    return services;
}

} // namespace

Form1::Form1(Form1Services services, QWidget *parent)
    : QMainWindow(parent),
      loggedPrompts_(services.logFile ? std::make_unique<LoggedPrompts>(
                                            *services.prompts, [this](const QString &line) { writeToLogFile(line); })
                                      : nullptr),
      services_(withLoggedPrompts(std::move(services), loggedPrompts_.get())),
      engine_({services_.line, services_.clock, services_.prompts, services_.timings, services_.autoRunPath}),
      link_(engine_.link())
{
    ensureAssetsLoaded();
    engine_.setRunHost(this);
    watchSimulatedBoard();
    setWindowTitle(text::t(text::WindowTitle));
    setWindowIcon(QIcon(QStringLiteral(":/assets/app-icon.png")));
    createControls();
    createMenu();
    showEngine();
    applyTabOrder();
    keepModeGroupTabStopAtSelection();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    central_ = new QWidget(this);
    central_->setFixedSize(looks::pixels(layout::kClientWidth), looks::pixels(layout::kClientHeight));
    setCentralWidget(central_);
    const QColor buttonFace = looks::systemColour(looks::SystemColour::ButtonFace);

    std::map<std::string, const layout::ControlPlace *> placeOf;
    for (const auto &s : layout::kWindowControls)
        placeOf[s.name] = &s;
    auto caption = [&](const char *name) { return text::t(placeOf.at(name)->caption); };
    // A graphical button shows its back colour; a standard one is painted by the style alone.
    auto pushButton = [&](const char *name, bool graphical = false) {
        QPushButton *button = graphical ? new GraphicalButton(caption(name), central_)
                                        : new QPushButton(caption(name), central_);
        place(button, *placeOf.at(name));
        // Enter on a focused button clicks it, as space does.
        button->setAutoDefault(true);
        return button;
    };

    Label2 = makeLabel(*placeOf.at("Label2"), central_, {}, buttonFace);
    List1 = new QListWidget(central_);
    place(List1, *placeOf.at("List1"));
    // A line longer than the list is wide (a port error) wraps: a horizontal scroll bar would
    // cover the last line.
    List1->setWordWrap(true);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each line whole, broken only where Japanese may break, a path kept on one line.
    List1->setItemDelegate(new LogLineDelegate(List1));
    // Wrapped rows take their height from the list's width, which the scroll bar a new line brings
    // narrows; the rows are laid out again a moment later and the range grows. Scrolling only at
    // the append would leave the newest line below the view.
    connect(List1->verticalScrollBar(), &QScrollBar::rangeChanged, List1, &QListWidget::scrollToBottom);
    optMT = new QRadioButton(caption("optMT"), central_);
    place(optMT, *placeOf.at("optMT"));
    optAT = new QRadioButton(caption("optAT"), central_);
    place(optAT, *placeOf.at("optAT"));
    optMT->setChecked(true);
    chkLoop = new QCheckBox(caption("chkLoop"), central_);
    place(chkLoop, *placeOf.at("chkLoop"));
    Label1 = makeLabel(*placeOf.at("Label1"), central_, {}, buttonFace);

    Picture1 = new QLabel(central_);
    place(Picture1, *placeOf.at("Picture1"));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(2);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/assets/arm.gif")));
    looks::setBackColour(Picture1, looks::systemColour(looks::SystemColour::Window));
    // The picture has its own place in the focus order, between Execute and the pause button.
    Picture1->setFocusPolicy(Qt::StrongFocus);

    cmdSave_Start = pushButton("cmdSave_Start");
    cmdSave_End = pushButton("cmdSave_End");
    cmd = pushButton("cmd", true);
    looks::setBackColour(cmd, buttonFace);
    cmdCls = pushButton("cmdCls");
    End = pushButton("End");

    // Children of the picture stand inside its sunken border.
    const QPoint inner = Picture1->contentsRect().topLeft();
    for (const auto &placeOnPicture : layout::kPictureControls) {
        const QString name = QLatin1String(placeOnPicture.name);
        if (const auto button = armButtonNamed(name)) {
            auto *jog = new JogButton(text::t(placeOnPicture.caption), Picture1);
            place(jog, placeOnPicture, inner);
            looks::setBackColour(jog, buttonFace);
            armButtons_[static_cast<size_t>(*button)] = jog;
            // One hold at a time on the panel, whether the mouse, a key or a controller began it.
            jog->setMayBeginHold([this] {
                return std::none_of(armButtons_.begin(), armButtons_.end(),
                                    [](const JogButton *b) { return b && b->isHeld(); });
            });
            if (*button == ArmButton::cmdWait) {
                connect(jog, &JogButton::jogPressed, this, &Form1::cmdWait_MouseDown);
                connect(jog, &JogButton::jogReleased, this, &Form1::cmdWait_MouseUp);
            } else {
                const ArmButton which = *button;
                connect(jog, &JogButton::jogPressed, this, [this, which] { jogPressed(which); });
                connect(jog, &JogButton::jogReleased, this, [this, which] { jogReleased(which); });
            }
        } else {
            // Label3 takes the caption-text colour, the other joint labels the highlight-text colour.
            const auto colour = name == QLatin1String("Label3") ? looks::SystemColour::CaptionText
                                                                 : looks::SystemColour::HighlightText;
            makeLabel(placeOnPicture, Picture1, inner, looks::systemColour(colour));
        }
    }

    connect(End, &QPushButton::clicked, this, &Form1::End_Click);
    connect(cmdCls, &QPushButton::clicked, this, &Form1::cmdCls_Click);
    connect(cmdSave_Start, &QPushButton::clicked, this, &Form1::cmdSave_Start_Click);
    connect(cmdSave_End, &QPushButton::clicked, this, &Form1::cmdSave_End_Click);
    connect(cmd, &QPushButton::clicked, this, &Form1::cmd_Click);
}

void Form1::createMenu()
{
    file = menuBar()->addMenu(text::t(text::FileMenu));
    file->setObjectName(QStringLiteral("file"));
    mnuFileOpen = file->addAction(text::t(text::FileOpenItem));
    mnuFileOpen->setObjectName(QStringLiteral("mnuFileOpen"));
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFileSave = file->addAction(text::t(text::FileSaveItem));
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    addLogFolderItem(file);
    port = menuBar()->addMenu(text::t(text::PortMenu));
    port->setObjectName(QStringLiteral("port"));
    // Listed afresh each time it opens, so an adapter plugged in after start shows up.
    connect(port, &QMenu::aboutToShow, this, &Form1::listPorts);
    createProgramMenu();
    createLanguageMenu();
    Version = menuBar()->addAction(text::t(text::VersionItem));
    Version->setObjectName(QStringLiteral("Version"));
    connect(mnuFileOpen, &QAction::triggered, this, &Form1::mnuFileOpen_Click);
    connect(mnuFileSave, &QAction::triggered, this, &Form1::mnuFileSave_Click);
    connect(Version, &QAction::triggered, this, &Form1::Version_Click);
}

void Form1::applyTabOrder()
{
    std::vector<std::pair<int, QWidget *>> order;
    auto collect = [&](const auto &table) {
        for (const auto &control : table) {
            if (auto *widget = findChild<QWidget *>(QLatin1String(control.name)))
                order.emplace_back(control.tab, widget);
        }
    };
    collect(layout::kWindowControls);
    collect(layout::kPictureControls);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QWidget *previous = nullptr;
    for (const auto &[tab, widget] : order) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue; // labels hold places but never take the focus
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void Form1::keepModeGroupTabStopAtSelection()
{
    // Tab enters the option group at its selected option and the next Tab leaves the group;
    // the arrow keys move within it. The option not selected is skipped by Tab meanwhile.
    auto update = [this] {
        for (QRadioButton *option : {optMT, optAT})
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    connect(optMT, &QRadioButton::toggled, this, update);
    update();
}

QWidget *Form1::armButton(ArmButton button) const
{
    return armButtons_[static_cast<size_t>(button)];
}

void Form1::addLogLine(const QString &line)
{
    auto *item = new QListWidgetItem(line, List1);
    item->setToolTip(line);
    List1->scrollToBottom();
    writeToLogFile(line);
}

void Form1::Load()
{
    openPortAtStart();
    useTravelOfBoard();
    logStartupPortNotes();
    engine_.setRecordMode(RecordMode::Manual);
    cmd->setText(text::t(text::ExecuteFirst));
    LoadAutoRunFile();
    End->setFocus();
    // Asked once the window shows, and answered from the event loop.
    QMetaObject::invokeMethod(this, &Form1::offerKeptRows, Qt::QueuedConnection);
}

void Form1::cmdCls_Click()
{
    List1->clear();
}

void Form1::End_Click()
{
    HandlerScope running(*this);
    link_.beginOperatorAction();
    if (!confirmExit())
        return;
    endNow();
}

void Form1::endNow()
{
    link_.close();
    engine_.markEnding();
    services_.endProgram();
}

void Form1::stopEveryJoint()
{
    // The joint the operator holds first, then whatever a run or the board may still be running.
    releaseHeldButtonsNow();
    engine_.stopEveryJoint();
}

void Form1::stopBeforeAsking()
{
    releaseHeldButtonsNow();
    engine_.cancelInThisAction();
}

void Form1::stopAndLetGo()
{
    releaseHeldButtonsNow();
    engine_.endAndLetGo();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar saves nothing unless 終了 would save (a recording was started,
    // or the program has changes no save wrote): then it asks and saves as 終了 does. The window
    // is only hidden here, never destroyed, so a replay still going unwinds safely on its next round.
    link_.beginOperatorAction();
    if (!engine_.exitSave().path.isEmpty() && !engine_.ending() && !confirmCloseBeforeSaving()) {
        event->ignore();
        return;
    }
    stopAndLetGo();
    event->accept();
}

bool Form1::confirmCloseBeforeSaving()
{
    HandlerScope running(*this);
    return confirmExit();
}

void Form1::endOnSignal()
{
    if (engine_.ending())
        return;
    // Whoever sent the signal will not wait long: a board that does not answer at once gets
    // its stop codes all the same, one short wait each, and no box.
    link_.useShortWaits();
    stopAndLetGo();
    // A log-out asks nobody: what no save has written is kept for the next start to offer.
    keepUnsavedRows();
    engine_.markEnding();
    services_.endProgram();
}

bool Form1::event(QEvent *event)
{
    if (event->type() == PadJogEvent::kind()) {
        takePadJog(*static_cast<PadJogEvent *>(event));
        return true;
    }
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // A modal box or another window took the mouse: the release may never reach the button.
        releaseHeldButtons();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void Form1::releaseHeldButtons()
{
    noteMouseLost();
    // Made up while a handler runs (its wait opened the box), the release waits for that
    // handler to return, as a real release does: its stop code must not go to a board that
    // waits for its stop switch, nor its wait take the answer another wait expects.
    if (handlerOnStack()) {
        for (JogButton *button : armButtons_)
            button->releaseLater();
        return;
    }
    releaseHeldButtonsNow();
}

void Form1::noteMouseLost()
{
    // What the operator did after this is unknown: a hold the program ends later is recorded
    // as lasting until here.
    const bool holding = std::any_of(armButtons_.begin(), armButtons_.end(),
                                     [](const JogButton *button) { return button->isHeld(); });
    if (holding)
        engine_.noteHoldInputLost();
}

void Form1::letGoOfHoldsBy(HoldSource source, std::optional<ArmButton> only)
{
    for (size_t i = 0; i < armButtons_.size(); ++i) {
        JogButton *button = armButtons_[i];
        if (!button->heldBy(source) || (only && static_cast<size_t>(*only) != i))
            continue;
        engine_.noteHoldInputLost();
        if (handlerOnStack())
            button->releaseLater(); // as a release made up during a handler waits for it
        else
            button->releaseIfHeld();
    }
}

void Form1::releaseHeldButtonsNow()
{
    for (JogButton *button : armButtons_)
        button->releaseIfHeld();
}

void Form1::releaseDueButtons()
{
    for (JogButton *button : armButtons_)
        button->releaseIfDue();
}

Form1::HandlerScope::HandlerScope(Form1 &form) : form_(form)
{
    ++form_.handlersRunning_;
}

Form1::HandlerScope::~HandlerScope()
{
    --form_.handlersRunning_;
    form_.releaseDueButtons();
}

} // namespace kt540
