#pragma once

#include "simulated_board.h"

namespace kt540::boardsim::test {

// Moves only when the test says so, so times in the trace and angles are exact.
struct ManualClock {
    Micros now{0};
    Clock clock()
    {
        return [this] { return now; };
    }
};

} // namespace kt540::boardsim::test
