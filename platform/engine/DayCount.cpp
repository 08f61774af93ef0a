#include "DayCount.h"

#include <cmath>

namespace talqo::engine {

namespace {
const QDate epoch(1899, 12, 30);
constexpr qint64 msPerDay = 86400000;
} // namespace

double toDayCount(const QDate &date)
{
    return double(epoch.daysTo(date));
}

double toDayCount(const QDateTime &dateTime)
{
    const qint64 days = epoch.daysTo(dateTime.date());
    const qint64 ms = dateTime.time().msecsSinceStartOfDay();
    return double(days) + double(ms) / double(msPerDay);
}

QDateTime fromDayCount(double dayCount)
{
    const CalendarTime t = splitDayCount(dayCount);
    return QDateTime(t.date, QTime::fromMSecsSinceStartOfDay(t.msecs));
}

CalendarTime splitDayCount(double dayCount)
{
    const qint64 totalMs = qint64(std::llround(dayCount * double(msPerDay)));
    qint64 days = totalMs / msPerDay;
    qint64 ms = totalMs % msPerDay;
    if (ms < 0) {
        ms += msPerDay;
        --days;
    }
    return {epoch.addDays(days), int(ms)};
}

double joinDayCount(const QDate &date, int msecs)
{
    return double(epoch.daysTo(date)) + double(msecs) / double(msPerDay);
}

} // namespace talqo::engine
