#pragma once

namespace talqo::module {

// Whether the server's and the computer's clocks disagree too much for a modal query window to be
// trusted with "today": more than 0.125 day (3 hours) apart in either direction. Exactly 3 hours
// apart still agree.
class ClockCheck
{
public:
    static constexpr double Tolerance = 0.125;
    static bool tooFarApart(double serverDayCount, double localDayCount)
    {
        return serverDayCount - Tolerance > localDayCount
                || serverDayCount + Tolerance < localDayCount;
    }
};

} // namespace talqo::module
