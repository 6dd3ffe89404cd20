/*
 * Decides what a replay plays: a row plays only with a playable duration and a code in the
 * playback table, and rowsSetAsideForTime lists the rows that fail only on duration.
 */
#include "playable_rows.h"

#include "duration_text.h"

namespace kt540 {

std::optional<PlaybackEntry> playableEntry(const Step &step)
{
    if (!isPlayableDuration(step.duration))
        return std::nullopt;
    return playbackLookup(step.code);
}

QList<int> rowsSetAsideForTime(const StepProgram &program)
{
    QList<int> rows;
    for (qint16 i = 0; i < program.StepCount; ++i) {
        const Step &step = program.Steps[static_cast<std::size_t>(i)];
        if (playbackLookup(step.code) && !isPlayableDuration(step.duration))
            rows.append(i + 1);
    }
    return rows;
}

} // namespace kt540
