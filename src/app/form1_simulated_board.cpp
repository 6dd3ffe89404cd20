// The simulated board as a port: started when chosen, its device opened as any chosen port,
// ended when another port is chosen.
#include "form1.h"

#include "port_choice.h"
#include "prompts.h"
#include "simulated_board.h"
#include "texts.h"

#include <QAction>
#include <QMenu>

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
    const SimulatedBoard::Started started = services_.simulatedBoard->start();
    if (started.device.isEmpty()) {
        addLogLine(started.error);
        services_.prompts->critical(text::t(text::ErrorTitle), started.error);
        return false;
    }
    if (link_.isOpen() && link_.device() == started.device)
        return true;
    // Opened before the old port closes, as any chosen port: a board that fails keeps the old one.
    if (link_.switchTo(started.device))
        return true;
    // A board the program cannot talk to must not stay behind.
    services_.simulatedBoard->stop();
    return false;
}

void Form1::endSimulatedBoardUnlessOpen()
{
    if (services_.simulatedBoard && !simulatedBoardIsOpen())
        services_.simulatedBoard->stop();
}

void Form1::openPortAtStart()
{
    if (services_.simulatedBoard && services_.device == simulatedBoardChoice())
        openSimulatedBoard();
    else
        link_.open(services_.device);
}

} // namespace kt540
