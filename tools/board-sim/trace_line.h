#pragma once

#include "simulated_board.h"

#include <string>

namespace kt540::boardsim {

// "<seconds>.<microseconds> <text>", e.g. "12.345678 RX RCAUC"; without a line end.
std::string traceLine(const TraceEvent &event);

} // namespace kt540::boardsim
