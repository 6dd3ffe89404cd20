/*
 * Hands the engine the travel kept for the board, or a default one when the path or key is empty,
 * then takes the arm to stand in its start pose.
 */
#include "board_travel.h"

#include "arm_engine.h"
#include "joint_travel.h"

namespace kt540 {

void useRememberedTravel(ArmEngine &engine, const QString &settingsPath, const QString &boardKey)
{
    engine.setTravel(settingsPath.isEmpty() || boardKey.isEmpty() ? ArmTravel{}
                                                                  : rememberedTravel(settingsPath, boardKey));
    engine.armAtStartPose();
}

} // namespace kt540
