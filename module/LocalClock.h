#pragma once

#include <functional>

namespace talqo::module {

// The computer's local date and time as a day count (the fraction is the time of day), which the
// opening of a modal window compares with the server's clock. Tests replace the source.
class LocalClock
{
public:
    static double now();
    // An empty source restores the system clock.
    static void setSource(std::function<double()> source);
};

} // namespace talqo::module
