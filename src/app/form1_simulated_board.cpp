// The simulated board as a port: started when chosen, its device opened as any chosen port,
// ended when another port is chosen.
#include "form1.h"

#include "placement.h"
#include "port_choice.h"
#include "prompts.h"
#include "side_by_side.h"
#include "simulated_board.h"
#include "texts.h"

#include <QAction>
#include <QMenu>
#include <utility>

namespace kt540 {

void Form1::addSimulatedBoardItem()
{
    if (!services_.simulatedBoard)
        return;
    QAction *item = port->addAction(text::t(text::PortSimulatedBoard), this, &Form1::chooseSimulatedBoard);
    item->setObjectName(QStringLiteral("mnuPortSimulatedBoard"));
    item->setCheckable(true);
    item->setChecked(simulatedBoardIsOpen());
    item->setEnabled(!runActive());
}

bool Form1::simulatedBoardIsOpen() const
{
    return services_.simulatedBoard && services_.simulatedBoard->isRunning() && link_.isOpen()
           && link_.device() == services_.simulatedBoard->device();
}

void Form1::chooseSimulatedBoard()
{
    if (openSimulatedBoard())
        services_.portMemory->remember(simulatedBoardChoice());
}

bool Form1::openSimulatedBoard()
{
    releaseHeldButtonsNow();
    // A board already running keeps its window where it is, and this window stays too.
    const bool starting = !services_.simulatedBoard->isRunning();
    const SideBySide places = simulatedBoardPlaces();
    const SimulatedBoard::Started started = services_.simulatedBoard->start(places.second);
    if (started.device.isEmpty()) {
        addLogLine(started.error);
        services_.prompts->critical(text::t(text::ErrorTitle), started.error);
        return false;
    }
    // Also where it already stands: a centring still waiting for the frame would move it off
    // the place the simulator's window was aligned with.
    if (starting)
        moveFrameTo(this, places.main);
    if (link_.isOpen() && link_.device() == started.device) {
        if (starting) {
            engine_.armReplaced(); // a fresh arm in its start pose behind the same device
            useTravelOfBoard();
        }
        return true;
    }
    // Opened before the old port closes, as any chosen port: a board that fails keeps the old one.
    if (link_.switchTo(started.device)) {
        engine_.armReplaced();
        useTravelOfBoard();
        return true;
    }
    // A board the program cannot talk to must not stay behind.
    services_.simulatedBoard->stop();
    return false;
}

// Where the simulator's window goes beside this one, and where this one goes to make room.
SideBySide Form1::simulatedBoardPlaces() const
{
    return placeBesideWindow(this, kSimulatedBoardWindowSize);
}

void Form1::endSimulatedBoardUnlessOpen()
{
    if (services_.simulatedBoard && !simulatedBoardIsOpen())
        services_.simulatedBoard->stop();
}

void Form1::watchSimulatedBoard()
{
    if (!services_.simulatedBoard)
        return;
    // Found gone by the link before its end reached the window (inside a run's wait, say): the
    // window tells of it, not the cable box.
    link_.setLossToldElsewhere([board = services_.simulatedBoard](const QString &device) {
        return !board->device().isEmpty() && device == board->device();
    });
    connect(services_.simulatedBoard, &SimulatedBoard::ended, this, &Form1::simulatedBoardEnded);
    connect(this, &Form1::runningChanged, this, [this](bool running) {
        if (!running && std::exchange(offerSimulatedBoardAfterRun_, false))
            offerSimulatedBoardAgain();
    });
}

void Form1::simulatedBoardEnded(const QString &device)
{
    if (engine_.ending())
        return;
    link_.noteLossWhileIdle(); // the line may have seen the hang-up first and let go
    // Only the port in use matters; one closed on purpose is nobody's loss.
    if (link_.device() != device || (!link_.isOpen() && !link_.lineLost()))
        return;
    link_.noteDeviceEnded();
    addLogLine(text::t(text::SimulatedBoardEndedLog));
    // Its end may reach the window inside a run's wait: no box may open there, and no port may
    // change under a run. The run ends at its next row, having lost its board.
    if (runActive()) {
        offerSimulatedBoardAfterRun_ = true;
        return;
    }
    offerSimulatedBoardAgain();
}

void Form1::offerSimulatedBoardAgain()
{
    if (engine_.ending())
        return;
    HandlerScope running(*this);
    link_.beginOperatorAction();
    stopBeforeAsking();
    if (services_.prompts->askYesNo(text::t(text::WindowTitle), text::t(text::SimulatedBoardEndedQuestion)))
        chooseSimulatedBoard();
}

void Form1::openPortAtStart()
{
    if (services_.simulatedBoard && services_.device == simulatedBoardChoice())
        openSimulatedBoard();
    else
        link_.open(services_.device);
}

} // namespace kt540
