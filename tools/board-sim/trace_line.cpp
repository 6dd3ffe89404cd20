/*
 * Prefixes an event's text with its time as whole seconds and six-digit microseconds, e.g. 1500300
 * µs gives "1.500300 ".
 */
#include "trace_line.h"

#include <cstdio>

namespace kt540::boardsim {

std::string traceLine(const TraceEvent &event)
{
    const long long micros = event.at.count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld ", micros / 1000000, micros % 1000000);
    return stamp + event.text;
}

} // namespace kt540::boardsim
