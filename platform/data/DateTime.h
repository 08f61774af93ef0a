#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace talqo::data {

// A date-time as a day count since 30/12/1899 at midnight, the time of day as the fraction
// (1.5 is 31/12/1899 at noon), in local time. The same epoch as the engine's stored dates, so
// date arithmetic is plain arithmetic on dayCount().
class DateTime
{
public:
    DateTime() = default;
    explicit DateTime(double dayCount) : m_dayCount(dayCount) { }

    static DateTime fromDate(const QDate &date);
    static DateTime fromDateTime(const QDateTime &dateTime);
    static DateTime fromDateAndTime(const QDate &date, const QTime &time);
    static DateTime fromDate(int year, int month, int day)
    {
        return fromDate(QDate(year, month, day));
    }

    double dayCount() const { return m_dayCount; }
    QDate date() const;
    QTime time() const;
    QDateTime toDateTime() const;
    // The date at midnight (whole days; the time of day dropped).
    DateTime datePart() const;
    bool hasTime() const;

    // "dd/mm/yyyy" with the settings' short date pattern and date separator.
    QString toShortDateString(const FormatSettings &settings = FormatSettings::current()) const;
    // The short date, followed by " hh:nn:ss" when the time of day is not midnight.
    QString toString(const FormatSettings &settings = FormatSettings::current()) const;
    // Formats with a pattern of d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, '/', ':' and literals.
    QString toString(const QString &pattern,
                     const FormatSettings &settings = FormatSettings::current()) const;

    // Reads a short date, optionally followed by a time "hh:nn[:ss]"; nullopt when it is none.
    static std::optional<DateTime>
    fromString(const QString &text, const FormatSettings &settings = FormatSettings::current());

    auto operator<=>(const DateTime &) const = default;

private:
    double m_dayCount = 0.0;
};

} // namespace talqo::data
