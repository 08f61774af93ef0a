/*
 * Converts between day counts, Qt dates and times, and text. date() and time() both split the
 * count with totalMs() and wholeDays(), so they agree on the day even when rounding carries a time
 * over midnight. Formatting walks a pattern run by run, while fromString() takes its field order
 * and separators from the same FormatSettings.
 */
#include "DateTime.h"

#include "DayCount.h"

#include <QTime>

#include <cmath>

namespace talqo::data {

namespace {

constexpr qint64 msPerDay = 86400000;

// The day count rounded to the millisecond, as the engine stores it.
qint64 totalMs(double dayCount)
{
    // Most times of day have no exact binary fraction: 08:00 is a third of a day and must give
    // 28800000, where truncation could give 28799999.
    return std::llround(dayCount * double(msPerDay));
}

// Whole days before the time of day (floor, so a time before the epoch still reads forward).
qint64 wholeDays(double dayCount)
{
    const qint64 ms = totalMs(dayCount);
    // Integer division truncates toward zero, so negative counts need their magnitude rounded up.
    // For -0.25, ms is -21600000 and (21600000 + 86399999) / 86400000 is 1, giving day -1 and
    // leaving 18:00 as the time. An exact -1.0 also stays at -1.
    return ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
}

QString padded(int value, int width)
{
    // The width is a minimum: 7 at width 2 gives "07", but 12 at width 1 stays "12".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Length of the run of `c` starting at `i`.
int runLength(const QString &pattern, int i)
{
    int n = 1;
    // Case is ignored, so "Dd" is one run of two.
    while (i + n < pattern.size() && pattern.at(i + n).toLower() == pattern.at(i).toLower())
        ++n;
    return n;
}

std::optional<QTime> parseTime(const QString &text, QChar separator)
{
    const QStringList parts = text.split(separator);
    // Hours and minutes are required; missing seconds stay 0.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts.at(i).toInt(&ok);
        if (!ok || parts.at(i).size() > 2)
            return std::nullopt;
    }
    // QTime checks the ranges, so 24:00 and 10:60 are refused here.
    const QTime time(values[0], values[1], values[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

DateTime DateTime::fromDate(const QDate &date)
{
    return DateTime(engine::toDayCount(date));
}

DateTime DateTime::fromDateTime(const QDateTime &dateTime)
{
    return fromDateAndTime(dateTime.date(), dateTime.time());
}

DateTime DateTime::fromDateAndTime(const QDate &date, const QTime &time)
{
    return DateTime(engine::toDayCount(date)
                    + double(time.msecsSinceStartOfDay()) / double(msPerDay));
}

// Date and time are computed from the day count directly (not through a local QDateTime), so a
// midnight that a daylight-saving change skips still reads as that midnight.
QDate DateTime::date() const
{
    return QDate(1899, 12, 30).addDays(wholeDays(m_dayCount));
}

QTime DateTime::time() const
{
    // Since wholeDays() rounds down, the remainder lies between 0 and 86399999, which fits an int
    // and is a valid time even before the epoch.
    return QTime::fromMSecsSinceStartOfDay(
            int(totalMs(m_dayCount) - wholeDays(m_dayCount) * msPerDay));
}

QDateTime DateTime::toDateTime() const
{
    return QDateTime(date(), time());
}

DateTime DateTime::datePart() const
{
    return fromDate(date());
}

bool DateTime::hasTime() const
{
    // Compared in rounded milliseconds, so a stray fraction below half a millisecond still counts
    // as midnight.
    return time().msecsSinceStartOfDay() != 0;
}

QString DateTime::toShortDateString(const FormatSettings &settings) const
{
    return toString(settings.shortDatePattern, settings);
}

QString DateTime::toString(const FormatSettings &settings) const
{
    QString text = toShortDateString(settings);
    if (hasTime())
        text += QLatin1Char(' ') + toString(settings.longTimePattern, settings);
    return text;
}

QString DateTime::toString(const QString &pattern, const FormatSettings &settings) const
{
    const QDateTime dt = toDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        const int n = runLength(pattern, i);
        if (c == QLatin1Char('d')) {
            // Runs longer than two count as two: "ddd" gives the two-digit day, not a day name.
            out += padded(d.day(), qMin(n, 2));
        } else if (c == QLatin1Char('m')) {
            out += padded(d.month(), qMin(n, 2));
        } else if (c == QLatin1Char('y')) {
            // One or two letters give the year within its century, 2007 as "07"; three or more
            // give "2007".
            out += n <= 2 ? padded(d.year() % 100, 2) : padded(d.year(), 4);
        } else if (c == QLatin1Char('h')) {
            out += padded(t.hour(), qMin(n, 2));
        } else if (c == QLatin1Char('n')) {
            // Minutes use 'n' because 'm' is taken by the month.
            out += padded(t.minute(), qMin(n, 2));
        } else if (c == QLatin1Char('s')) {
            out += padded(t.second(), qMin(n, 2));
        } else if (c == QLatin1Char('/')) {
            out += QString(n, settings.dateSeparator);
        } else if (c == QLatin1Char(':')) {
            out += QString(n, settings.timeSeparator);
        } else {
            out += pattern.mid(i, n);
        }
        // A run is at least one character long, so the loop always advances.
        i += n;
    }
    return out;
}

std::optional<DateTime> DateTime::fromString(const QString &text, const FormatSettings &settings)
{
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? trimmed : trimmed.left(space);
    const QString timePart = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();

    // The order of day, month and year follows the short date pattern.
    QString order;
    // Keeps the first appearance of each letter: "dd/mm/yyyy" gives "dmy", "yyyy-mm-dd" gives
    // "ymd".
    for (QChar c : settings.shortDatePattern.toLower()) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y'))
            && !order.contains(c))
            order += c;
    }
    const QStringList parts = datePart.split(settings.dateSeparator);
    // A pattern lacking one of the three fields makes every text unreadable, as no order can be
    // derived from it.
    if (order.size() != 3 || parts.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = parts.at(i).toInt(&ok);
        // toInt() accepts a leading sign, so signs are refused separately.
        if (!ok || parts.at(i).startsWith(QLatin1Char('-'))
            || parts.at(i).startsWith(QLatin1Char('+')))
            return std::nullopt;
        const QChar field = order.at(i);
        if (field == QLatin1Char('d')) {
            day = value;
        } else if (field == QLatin1Char('m')) {
            month = value;
        } else {
            year = value;
            // Goes by the digits typed, not the value: "49" becomes 2049 and "50" becomes 1950,
            // while "0049" stays the year 49.
            if (parts.at(i).size() <= 2)
                year += year < 50 ? 2000 : 1900;
        }
    }
    // QDate refuses days that do not exist, such as 30 February.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        const auto parsed = parseTime(timePart, settings.timeSeparator);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    return fromDateAndTime(date, time);
}

} // namespace talqo::data
