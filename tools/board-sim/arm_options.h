#pragma once

#include "arm_model.h"

#include <string>
#include <string_view>

namespace kt540::boardsim {

// The arm's settings from the command line, one joint per option, the motor named by its
// letter: "A=20" for --speed (degrees a second), "A=-90:45" for --end-stops (degrees).
// A start angle outside narrowed end stops moves onto the nearer stop.
bool applySpeedOption(ArmSettings &settings, std::string_view text, std::string &error);
bool applyEndStopsOption(ArmSettings &settings, std::string_view text, std::string &error);

} // namespace kt540::boardsim
