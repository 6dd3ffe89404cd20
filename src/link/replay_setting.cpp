/*
 * Keeps three replay choices under the "replay/" group of an INI file at the given path. Every
 * call opens its own QSettings on that path, so a value written is read back by the next call.
 */
#include "replay_setting.h"

#include <QSettings>

namespace kt540 {

namespace {

constexpr char kPreciseKey[] = "replay/precise";
constexpr char kOneRowKey[] = "replay/one-row-at-a-time";
constexpr char kPassesKey[] = "replay/passes";

bool rememberedChoice(const QString &settingsPath, const char *key)
{
    // A missing file or key reads as false.
    const QSettings settings(settingsPath, QSettings::IniFormat);
    return settings.value(QLatin1String(key), false).toBool();
}

void rememberChoice(const QString &settingsPath, const char *key, bool on)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    // QSettings writes the value out when it is destroyed at the end of this scope.
    settings.setValue(QLatin1String(key), on);
}

} // namespace

bool rememberedPreciseReplay(const QString &settingsPath)
{
    return rememberedChoice(settingsPath, kPreciseKey);
}

void rememberPreciseReplay(const QString &settingsPath, bool precise)
{
    rememberChoice(settingsPath, kPreciseKey, precise);
}

bool rememberedOneRowAtATime(const QString &settingsPath)
{
    return rememberedChoice(settingsPath, kOneRowKey);
}

void rememberOneRowAtATime(const QString &settingsPath, bool oneRow)
{
    rememberChoice(settingsPath, kOneRowKey, oneRow);
}

int rememberedPassCount(const QString &settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    bool number = false;
    // For example, "25" gives 25, while "abc", "-3" and "12000" (over kMostPasses) each give 0.
    const int passes = settings.value(QLatin1String(kPassesKey), 0).toInt(&number);
    // A value edited by hand into something else is no count: the run repeats until cancelled.
    return number && passes > 0 && passes <= kMostPasses ? passes : 0;
}

void rememberPassCount(const QString &settingsPath, int passes)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    // No range check is made here; rememberedPassCount applies it on reading.
    settings.setValue(QLatin1String(kPassesKey), passes);
}

} // namespace kt540
