#include "replay_setting.h"

#include <QSettings>

namespace kt540 {

namespace {

constexpr char kPreciseKey[] = "replay/precise";
constexpr char kPassesKey[] = "replay/passes";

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

int rememberedPassCount(const QString &settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    bool number = false;
    const int passes = settings.value(QLatin1String(kPassesKey), 0).toInt(&number);
    // A value edited by hand into something else is no count: the run repeats until cancelled.
    return number && passes > 0 && passes <= kMostPasses ? passes : 0;
}

void rememberPassCount(const QString &settingsPath, int passes)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QLatin1String(kPassesKey), passes);
}

} // namespace kt540
