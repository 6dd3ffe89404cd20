#include "replay_setting.h"

#include <QSettings>

namespace kt540 {

namespace {

constexpr char kPreciseKey[] = "replay/precise";

} // namespace

bool rememberedPreciseReplay(const QString &settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    return settings.value(QLatin1String(kPreciseKey), false).toBool();
}

void rememberPreciseReplay(const QString &settingsPath, bool precise)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPreciseKey), precise);
}

} // namespace kt540
