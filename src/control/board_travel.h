#pragma once

#include <QString>

namespace kt540 {

class ArmEngine;

// A board was opened: the engine takes the travel kept for it under boardKey (none for an
// empty key or an empty settingsPath: a numbered terminal's travel lives as long as this run),
// and its arm is taken to stand in its start pose, as a replay assumes.
void useRememberedTravel(ArmEngine &engine, const QString &settingsPath, const QString &boardKey);

} // namespace kt540
