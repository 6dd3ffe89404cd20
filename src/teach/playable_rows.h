#pragma once

#include "motion_codes.h"
#include "step_program.h"

#include <QList>
#include <optional>

namespace kt540 {

// What a replay plays of a row: the playback table's entry for its code, or nothing when the
// code is not in the table or its time could never be waited out.
std::optional<PlaybackEntry> playableEntry(const Step &step);

// The rows (numbered from 1) whose code is in the playback table but whose time is impossible,
// so the operator can be told once that they are set aside.
QList<int> rowsSetAsideForTime(const StepProgram &program);

} // namespace kt540
