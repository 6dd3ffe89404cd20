#pragma once

#include <QString>

namespace kt540 {

// Whether the operator chose the precise replay, kept in the program's settings file; off until
// chosen.
bool rememberedPreciseReplay(const QString &settingsPath);
void rememberPreciseReplay(const QString &settingsPath, bool precise);

// Whether the operator chose to play one row at a time, kept the same way; off until chosen.
bool rememberedOneRowAtATime(const QString &settingsPath);
void rememberOneRowAtATime(const QString &settingsPath, bool oneRow);

// How many passes a repeating run plays, kept beside it; 0 (until cancelled) until chosen.
inline constexpr int kMostPasses = 9999;
int rememberedPassCount(const QString &settingsPath);
void rememberPassCount(const QString &settingsPath, int passes);

} // namespace kt540
