#pragma once

#include <QString>

namespace kt540 {

// Whether the operator chose the precise replay, kept in the program's settings file; off until
// chosen.
bool rememberedPreciseReplay(const QString &settingsPath);
void rememberPreciseReplay(const QString &settingsPath, bool precise);

} // namespace kt540
