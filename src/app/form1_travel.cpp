// Each joint's travel and where it stands, in the program menu: the travel is measured (or
// typed) once per board and kept with the settings; the limits keep every joint off its end
// stops and can be turned off.
#include "form1.h"

#include "board_travel.h"
#include "joint_places_window.h"
#include "port_catalog.h"
#include "port_choice.h"
#include "run_input_gate.h"
#include "simulated_board.h"
#include "texts.h"
#include "travel_dialog.h"

#include <QAction>
#include <QMenu>

namespace kt540 {

void Form1::addTravelItems(QMenu *menu)
{
    menu->addSeparator();
    mnuTravel = menu->addAction(text::t(text::TravelItem));
    mnuTravel->setObjectName(QStringLiteral("mnuTravel"));
    connect(mnuTravel, &QAction::triggered, this, &Form1::openTravelDialog);
    mnuJointPlaces = menu->addAction(text::t(text::JointPlacesItem));
    mnuJointPlaces->setObjectName(QStringLiteral("mnuJointPlaces"));
    connect(mnuJointPlaces, &QAction::triggered, this, &Form1::openJointPlaces);
    mnuLimits = menu->addAction(text::t(text::LimitsItem));
    mnuLimits->setObjectName(QStringLiteral("mnuLimits"));
    mnuLimits->setCheckable(true);
    if (services_.portMemory)
        engine_.setTravelLimits(rememberedTravelLimits(services_.portMemory->settingsPath()));
    mnuLimits->setChecked(engine_.travelLimits().enabled);
    connect(mnuLimits, &QAction::toggled, this, [this](bool on) {
        TravelLimits limits = engine_.travelLimits();
        if (limits.enabled == on)
            return;
        limits.enabled = on;
        engine_.setTravelLimits(limits);
        if (services_.portMemory)
            rememberTravelLimits(services_.portMemory->settingsPath(), limits);
    });
}

QString Form1::travelBoardKey() const
{
    if (simulatedBoardIsOpen())
        return simulatedBoardChoice();
    // A numbered terminal has no lasting name: its travel lives as long as this run.
    return lastingPortName(link_.device(), services_.ports->ports()).value_or(QString());
}

void Form1::useTravelOfBoard()
{
    useRememberedTravel(engine_, services_.portMemory ? services_.portMemory->settingsPath() : QString(),
                        travelBoardKey());
}

void Form1::openTravelDialog()
{
    if (!travelDialog_) {
        TravelDialog::Keeping keeping;
        keeping.travel = [this](const ArmTravel &travel) {
            const QString key = travelBoardKey();
            if (services_.portMemory && !key.isEmpty())
                rememberTravel(services_.portMemory->settingsPath(), key, travel);
        };
        keeping.limits = [this](const TravelLimits &limits) {
            if (services_.portMemory)
                rememberTravelLimits(services_.portMemory->settingsPath(), limits);
        };
        keeping.log = [this](const QString &line) { addLogLine(line); };
        travelDialog_ = new TravelDialog(engine_, std::move(keeping), this);
        // Whichever window the operator watches a replay from, Esc there stops the arm.
        runGate_->addStopPlace(travelDialog_, nullptr, nullptr);
    }
    travelDialog_->open();
}

void Form1::openJointPlaces()
{
    if (!placesWindow_) {
        placesWindow_ = new JointPlacesWindow(engine_, this);
        runGate_->addStopPlace(placesWindow_, nullptr, nullptr);
    }
    placesWindow_->open();
}

} // namespace kt540
