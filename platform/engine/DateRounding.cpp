#include "DateRounding.h"

#include "DayCount.h"
#include "EngineError.h"

#include <QStringList>

namespace talqo::engine {

namespace {

enum class Unit {
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    WeekOfYear,
    IsoWeek,
    WeekOfMonth,
    Day,
    StartOfWeek,
    Hour,
    Minute
};

Unit unitOf(const QString &text)
{
    const QString unit = text.trimmed().toUpper();
    auto in = [&unit](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (unit == QLatin1StringView(name))
                return true;
        }
        return false;
    };
    if (in({"CC", "SCC"}))
        return Unit::Century;
    if (in({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"}))
        return Unit::Year;
    if (in({"IYYY", "IYY", "IY", "I"}))
        return Unit::IsoYear;
    if (in({"Q"}))
        return Unit::Quarter;
    if (in({"MONTH", "MON", "MM", "RM"}))
        return Unit::Month;
    if (in({"WW"}))
        return Unit::WeekOfYear;
    if (in({"IW"}))
        return Unit::IsoWeek;
    if (in({"W"}))
        return Unit::WeekOfMonth;
    if (in({"DDD", "DD", "J"}))
        return Unit::Day;
    if (in({"DAY", "DY", "D"}))
        return Unit::StartOfWeek;
    if (in({"HH", "HH12", "HH24"}))
        return Unit::Hour;
    if (in({"MI"}))
        return Unit::Minute;
    throw EngineError(ErrorCode::DateFormatNotRecognized,
                      QStringLiteral("date format not recognized"));
}

QDate isoYearStart(int isoYear)
{
    // Monday of the week that holds 4 January.
    const QDate fourth(isoYear, 1, 4);
    return fourth.addDays(1 - fourth.dayOfWeek());
}

// Start of the period that holds the day count, and the start of the next one.
struct Period
{
    double start;
    double next;
};

Period periodOf(double dayCount, Unit unit)
{
    const CalendarTime t = splitDayCount(dayCount);
    const QDate &d = t.date;
    auto days = [](const QDate &date) { return joinDayCount(date); };
    auto weekFrom = [&](const QDate &start) {
        return Period {days(start), days(start.addDays(7))};
    };
    switch (unit) {
    case Unit::Century: {
        const int first = (d.year() - 1) / 100 * 100 + 1;
        return {days(QDate(first, 1, 1)), days(QDate(first + 100, 1, 1))};
    }
    case Unit::Year:
        return {days(QDate(d.year(), 1, 1)), days(QDate(d.year() + 1, 1, 1))};
    case Unit::IsoYear: {
        int year = 0;
        d.weekNumber(&year);
        return {days(isoYearStart(year)), days(isoYearStart(year + 1))};
    }
    case Unit::Quarter: {
        const QDate first(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
        return {days(first), days(first.addMonths(3))};
    }
    case Unit::Month: {
        const QDate first(d.year(), d.month(), 1);
        return {days(first), days(first.addMonths(1))};
    }
    case Unit::WeekOfYear:
        return weekFrom(d.addDays(-((d.dayOfYear() - 1) % 7)));
    case Unit::IsoWeek:
        return weekFrom(d.addDays(1 - d.dayOfWeek()));
    case Unit::WeekOfMonth:
        return weekFrom(d.addDays(-((d.day() - 1) % 7)));
    case Unit::Day:
        return {days(d), days(d) + 1};
    case Unit::StartOfWeek:
        return weekFrom(d.addDays(-(d.dayOfWeek() % 7)));
    case Unit::Hour: {
        const int hourMs = t.msecs / 3600000 * 3600000;
        return {joinDayCount(d, hourMs), joinDayCount(d, hourMs) + 1.0 / 24};
    }
    case Unit::Minute: {
        const int minuteMs = t.msecs / 60000 * 60000;
        return {joinDayCount(d, minuteMs), joinDayCount(d, minuteMs) + 1.0 / 1440};
    }
    }
    return {dayCount, dayCount};
}

// Where rounding turns upward inside a period.
double roundingPoint(const Period &period, Unit unit)
{
    const QDate start = splitDayCount(period.start).date;
    switch (unit) {
    case Unit::Century:
        return joinDayCount(QDate(start.year() + 50, 1, 1));
    case Unit::Year:
        return joinDayCount(QDate(start.year(), 7, 1));
    case Unit::Quarter:
        return joinDayCount(QDate(start.year(), start.month() + 1, 16));
    case Unit::Month:
        return joinDayCount(QDate(start.year(), start.month(), 16));
    default:
        return (period.start + period.next) / 2;
    }
}

} // namespace

double DateRounding::truncate(double dayCount, const QString &unit)
{
    return periodOf(dayCount, unitOf(unit)).start;
}

double DateRounding::round(double dayCount, const QString &unit)
{
    const Unit u = unitOf(unit);
    const Period period = periodOf(dayCount, u);
    // A millisecond of slack, so that a day count stored a hair below noon still rounds up.
    constexpr double slack = 0.5 / 86400000.0;
    return dayCount + slack >= roundingPoint(period, u) ? period.next : period.start;
}

} // namespace talqo::engine
