#pragma once

#include <QDate>
#include <QDateTime>

namespace talqo::engine {

// Dates are day counts since 30/12/1899 at midnight, the time of day as the fraction, in local time.
// Conversions round to the millisecond so that a value survives a round trip.
double toDayCount(const QDateTime &dateTime);
double toDayCount(const QDate &date);
QDateTime fromDayCount(double dayCount);

} // namespace talqo::engine
