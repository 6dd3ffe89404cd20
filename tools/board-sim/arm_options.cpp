/*
 * Fills in one joint's speed or end stops in an ArmSettings from an option text of the form
 * letter=value. Both entry points first use jointNamedIn to find the joint by its motor letter and
 * split off the value, then numberIn to insist that the rest is a finite number. On any bad input
 * they fill in error, return false and leave the settings as they were, because every field is
 * written only after all checks pass.
 */
#include "arm_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kt540::boardsim {

namespace {

// The whole text as a finite number, or nothing.
std::optional<double> numberIn(std::string_view text)
{
    // strtod needs a null-terminated string, which a string_view does not promise.
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Empty text must be refused by hand: strtod then reads nothing and leaves end at the start,
    // which here is also the end. Trailing text such as "20x" leaves end short and is refused, and
    // "inf" or "nan" parse but are not finite.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The joint named before the "=", and the text after it.
JointSettings *jointNamedIn(ArmSettings &settings, std::string_view text, std::string_view &value,
                            std::string &error)
{
    // The letter must match exactly, so "a=20" is refused. "A=" still names the elbow, with an
    // empty value that numberIn then refuses.
    const std::optional<std::size_t> joint = text.size() >= 2 && text[1] == '=' ? motorIndex(text[0]) : std::nullopt;
    if (!joint) {
        error = "\"" + std::string(text) + "\" does not begin with a motor letter (F A R S N) and \"=\"";
        return nullptr;
    }
    value = text.substr(2);
    return &settings[*joint];
}

} // namespace

bool applySpeedOption(ArmSettings &settings, std::string_view text, std::string &error)
{
    std::string_view value;
    JointSettings *joint = jointNamedIn(settings, text, value, error);
    if (!joint)
        return false;
    const std::optional<double> speed = numberIn(value);
    if (!speed || *speed <= 0) {
        error = "the speed in \"" + std::string(text) + "\" is not a number of degrees a second above 0";
        return false;
    }
    joint->degreesPerSecond = *speed;
    return true;
}

bool applyEndStopsOption(ArmSettings &settings, std::string_view text, std::string &error)
{
    std::string_view value;
    JointSettings *joint = jointNamedIn(settings, text, value, error);
    if (!joint)
        return false;
    // The colon is looked for after the first character, so that a minimum may be negative.
    const std::size_t colon = value.find(':', 1);
    // For "A=-90:45" the value is "-90:45", the colon is found at 3, and the stops are -90 and 45.
    // Without a colon, substr(0, npos) is the whole value and the maximum stays empty, so the text
    // is refused.
    const std::optional<double> minimum = numberIn(value.substr(0, colon));
    const std::optional<double> maximum =
        colon == std::string_view::npos ? std::nullopt : numberIn(value.substr(colon + 1));
    if (!minimum || !maximum || *minimum >= *maximum) {
        error = "the end stops in \"" + std::string(text) + "\" are not MIN:MAX in degrees with MIN below MAX";
        return false;
    }
    joint->minimum = *minimum;
    joint->maximum = *maximum;
    // With the default elbow start of -15, "A=0:45" moves the start to 0.
    joint->start = std::clamp(joint->start, *minimum, *maximum);
    return true;
}

} // namespace kt540::boardsim
