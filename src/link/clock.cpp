/*
 * Implements the clock over std::chrono's steady clock, so readings never go backwards when the
 * wall clock is reset.
 */
#include "clock.h"

#include <chrono>
#include <thread>

namespace kt540 {

std::int64_t SystemClock::tickMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::fineTickMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms)
{
    // A zero or negative ms returns at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace kt540
