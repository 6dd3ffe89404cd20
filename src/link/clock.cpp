#include "clock.h"

#include <algorithm>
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
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

// How often a watched sleep looks for a stop: well inside the 15 ms an operator's stop may take
// to reach the line, and rare enough to cost nothing.
constexpr auto kLookEvery = std::chrono::milliseconds(4);

} // namespace

void SystemClock::sleepWatchingMs(int ms, const std::function<bool()> &stopSeen)
{
    // Timed to one deadline from the start, so the looks add nothing to the sleep's length.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now < deadline)
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kLookEvery));
        const bool stop = stopSeen();
        if (stop || std::chrono::steady_clock::now() >= deadline)
            return;
    }
}

} // namespace kt540
