// The way back to the start pose in the program menu: the engine drives each joint back by the
// net time it was driven since the last run began; the item is there only when that is somewhere.
#include "form1.h"

#include "texts.h"

#include <QAction>
#include <QMenu>

namespace kt540 {

void Form1::addHomingItem(QMenu *menu)
{
    mnuGoHome = menu->addAction(text::t(text::GoHomeItem));
    mnuGoHome->setObjectName(QStringLiteral("mnuGoHome"));
    connect(mnuGoHome, &QAction::triggered, this, &Form1::goHome);
    // Why the item is off, when the way back was measured on an arm no longer on the line.
    menu->setToolTipsVisible(true);
    connect(this, &Form1::runningChanged, this, &Form1::refreshHomingItem);
    refreshHomingItem();
}

void Form1::refreshHomingItem()
{
    if (!mnuGoHome)
        return;
    mnuGoHome->setEnabled(!runActive() && engine_.canGoHome());
    mnuGoHome->setToolTip(engine_.wayBackLostReason());
}

void Form1::goHome()
{
    HandlerScope running(*this);
    engine_.goHome();
}

} // namespace kt540
