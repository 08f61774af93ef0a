#pragma once

#include <QDate>
#include <QDateTime>

namespace talqo::engine {

// Dates are day counts since 30/12/1899 at midnight, the time of day as the fraction, in local time.
// Conversions round to the millisecond so that a value survives a round trip.
double toDayCount(const QDateTime &dateTime);
double toDayCount(const QDate &date);
QDateTime fromDayCount(double dayCount);

// A day count as a calendar date and the milliseconds since its midnight, with no time zone
// involved: date arithmetic must not meet the hour that a daylight-saving change skips.
struct CalendarTime
{
    QDate date;
    int msecs = 0; // 0 .. 86399999
};
CalendarTime splitDayCount(double dayCount);
double joinDayCount(const QDate &date, int msecs = 0);

} // namespace talqo::engine
