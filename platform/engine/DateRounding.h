#pragma once

#include <QString>

namespace talqo::engine {

// TRUNC and ROUND of a date (a day count) to a unit named as in a date format model:
// 'CC', 'YYYY' (and 'YEAR', 'YY', 'Y', ...), 'IYYY', 'Q', 'MM' ('MON', 'MONTH'), 'WW', 'IW',
// 'W', 'DD' ('DDD', 'J'), 'DAY' ('DY', 'D': the week starts on Sunday), 'HH' ('HH24'), 'MI'.
// Rounding goes up from the middle: 1 July, the 16th of the month, noon, half past, and so on.
// Both throw EngineError ORA-01821 for any other unit.
class DateRounding
{
public:
    static double truncate(double dayCount, const QString &unit);
    static double round(double dayCount, const QString &unit);
};

} // namespace talqo::engine
