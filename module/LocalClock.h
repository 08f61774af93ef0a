#pragma once

#include <functional>

namespace talqo::module {

// The computer's local date and time as a day count (the fraction is the time of day), which the
// opening of a modal window compares with the server's clock. Tests replace the source; a test
// that drives the built library, whose copy of this class it cannot reach, sets the environment
// variable TALQO_DESOSSA_LOCAL_CLOCK to the day count to report instead.
class LocalClock
{
public:
    static constexpr char Variable[] = "TALQO_DESOSSA_LOCAL_CLOCK";

    static double now();
    // An empty source restores the system clock.
    static void setSource(std::function<double()> source);
};

} // namespace talqo::module
