// The replay's choices in the program menu: the precise replay, remembered with the settings.
#include "form1.h"

#include "port_choice.h"
#include "replay_setting.h"
#include "texts.h"

#include <QAction>
#include <QMenu>

namespace kt540 {

void Form1::addReplayItems(QMenu *menu)
{
    mnuPreciseReplay = menu->addAction(text::t(text::PreciseReplayItem));
    mnuPreciseReplay->setObjectName(QStringLiteral("mnuPreciseReplay"));
    mnuPreciseReplay->setCheckable(true);
    if (services_.portMemory)
        mnuPreciseReplay->setChecked(rememberedPreciseReplay(services_.portMemory->settingsPath()));
    connect(mnuPreciseReplay, &QAction::toggled, this, &Form1::setPreciseReplay);
}

void Form1::setPreciseReplay(bool precise)
{
    if (services_.portMemory)
        rememberPreciseReplay(services_.portMemory->settingsPath(), precise);
}

ReplayMode Form1::replayMode() const
{
    return mnuPreciseReplay->isChecked() ? ReplayMode::Precise : ReplayMode::Design;
}

} // namespace kt540
