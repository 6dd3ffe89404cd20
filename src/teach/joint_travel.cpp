/*
 * Measures a joint's travel time with a guided drive and keeps the travels and limits in an INI
 * settings file. TravelMeasurement::driven adds the ended drives of its own joint to three stage
 * totals, moving to the next stage on the first drive that changes sign; result turns the totals
 * into a JointTravel. Travels are stored in one group per board, under a percent-encoded board
 * key, while the limit settings hold for every board.
 */
#include "joint_travel.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace kt540 {

void TravelMeasurement::driven(Joint joint, int sign, double ms)
{
    // Drives of other joints, times of zero or less, and signs other than ±1 are ignored.
    if (joint != joint_ || ms <= 0 || (sign != 1 && sign != -1))
        return;
    // The first accepted drive fixes the first way for the whole measurement.
    if (firstSign_ == 0)
        firstSign_ = sign;
    switch (stage_) {
    case Stage::ToFirstEnd:
        if (sign == firstSign_) {
            toFirstEndMs_ += ms;
            return;
        }
        // The drive that changes the stage starts that stage's total.
        stage_ = Stage::ToOtherEnd;
        acrossMs_ = ms;
        return;
    case Stage::ToOtherEnd:
        if (sign != firstSign_) {
            acrossMs_ += ms;
            return;
        }
        // Driving the first way again starts the way back.
        stage_ = Stage::BackToStart;
        backMs_ = ms;
        return;
    case Stage::BackToStart:
        // Past the start pose and back a little: only the net way back counts.
        backMs_ += sign == firstSign_ ? ms : -ms;
        return;
    }
}

std::optional<JointTravel> TravelMeasurement::result() const
{
    // Every stage must have a positive total; a way back taken back past zero gives no result.
    if (stage_ != Stage::BackToStart || toFirstEndMs_ <= 0 || acrossMs_ <= 0 || backMs_ <= 0)
        return std::nullopt;
    // The first way was driven twice: start pose to its end, and from the other end back to the
    // start pose; together they are that way's whole travel.
    const double firstWayMs = toFirstEndMs_ + backMs_;
    JointTravel travel;
    (firstSign_ > 0 ? travel.positiveMs : travel.negativeMs) = firstWayMs;
    (firstSign_ > 0 ? travel.negativeMs : travel.positiveMs) = acrossMs_;
    // Worked example: with first sign +1 and 1000, 3000 and 2000 ms, both ways are 3000 ms and
    // fromFirstEnd is 1/3, so startShare is 0.667.
    const double fromFirstEnd = toFirstEndMs_ / firstWayMs;
    travel.startShare = firstSign_ > 0 ? 1.0 - fromFirstEnd : fromFirstEnd;
    return travel;
}

bool waysDisagree(const JointTravel &travel)
{
    const auto [shorter, longer] = std::minmax(travel.positiveMs, travel.negativeMs);
    // Worked example: 1000 against 2500 disagree, since 1000 < 1250; two zero ways do not, since 0
    // < 0 is false.
    return shorter < longer / 2;
}

namespace {

// A device path holds slashes, which the settings file would read as groups.
QString boardGroup(const QString &boardKey)
{
    // The key is percent-encoded UTF-8, so a slash is stored as %2F inside one group under
    // "travel/".
    return QStringLiteral("travel/") + QString::fromLatin1(boardKey.toUtf8().toPercentEncoding());
}

QString jointKey(int joint, const char *what)
{
    return QStringLiteral("joint%1/%2").arg(joint).arg(QLatin1String(what));
}

constexpr char kMarginKey[] = "limits/marginPercent";
constexpr char kLimitsOnKey[] = "limits/enabled";

} // namespace

ArmTravel rememberedTravel(const QString &settingsPath, const QString &boardKey)
{
    ArmTravel travel{};
    // An empty board key reads nothing, and every joint is left unmeasured.
    if (boardKey.isEmpty())
        return travel;
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.beginGroup(boardGroup(boardKey));
    for (int joint = 0; joint < kJointCount; ++joint) {
        JointTravel read;
        read.positiveMs = settings.value(jointKey(joint, "positiveMs"), 0.0).toDouble();
        read.negativeMs = settings.value(jointKey(joint, "negativeMs"), 0.0).toDouble();
        // Missing keys give 0 ms and a share of 0.5, which counts as unmeasured.
        read.startShare = settings.value(jointKey(joint, "startShare"), 0.5).toDouble();
        // A hand-edited file may hold anything: a travel that makes no sense is no travel.
        const bool sane = std::isfinite(read.positiveMs) && std::isfinite(read.negativeMs)
                          && std::isfinite(read.startShare) && read.startShare >= 0 && read.startShare <= 1;
        // A rejected joint keeps the default, unmeasured travel.
        if (sane && read.measured())
            travel[static_cast<std::size_t>(joint)] = read;
    }
    return travel;
}

void rememberTravel(const QString &settingsPath, const QString &boardKey, const ArmTravel &travel)
{
    if (boardKey.isEmpty())
        return;
    QSettings settings(settingsPath, QSettings::IniFormat);
    // The group is cleared first, so a joint that is no longer measured loses its old values.
    settings.remove(boardGroup(boardKey));
    settings.beginGroup(boardGroup(boardKey));
    for (int joint = 0; joint < kJointCount; ++joint) {
        const JointTravel &one = travel[static_cast<std::size_t>(joint)];
        // Unmeasured joints are not written; reading them back gives the defaults.
        if (!one.measured())
            continue;
        settings.setValue(jointKey(joint, "positiveMs"), one.positiveMs);
        settings.setValue(jointKey(joint, "negativeMs"), one.negativeMs);
        settings.setValue(jointKey(joint, "startShare"), one.startShare);
    }
}

TravelLimits rememberedTravelLimits(const QString &settingsPath)
{
    const QSettings settings(settingsPath, QSettings::IniFormat);
    TravelLimits limits;
    // The margin is stored as a percent, 5 by default, and clamped to 0..45 before becoming a
    // share; for example, 60 becomes 0.45. A value that is not finite keeps the default.
    const double percent = settings.value(QLatin1String(kMarginKey), limits.marginShare * 100).toDouble();
    if (std::isfinite(percent))
        limits.marginShare = std::clamp(percent, 0.0, 45.0) / 100.0;
    // When no value is stored, the limits are on.
    limits.enabled = settings.value(QLatin1String(kLimitsOnKey), true).toBool();
    return limits;
}

void rememberTravelLimits(const QString &settingsPath, const TravelLimits &limits)
{
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(QLatin1String(kMarginKey), limits.marginShare * 100);
    settings.setValue(QLatin1String(kLimitsOnKey), limits.enabled);
}

} // namespace kt540
