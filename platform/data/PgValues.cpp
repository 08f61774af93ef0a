/*
 * Converts between engine values and the text form in which PostgreSQL takes parameters and
 * returns cells. toParameter() picks a type and writes the text on the way out; fromText() reads a
 * cell by its column's type on the way back, with timestamps going through parseTimestamp().
 * Numbers are written and read with std::to_chars and std::from_chars, which ignore the locale, so
 * a decimal comma cannot slip in. Dates are held as day counts, whole days plus the fraction of
 * the day.
 */
#include "PgValues.h"

#include "DayCount.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace talqo::data::pg {

namespace {

QByteArray integerText(qint64 value)
{
    // The longest qint64, -9223372036854775808, takes 20 characters. to_chars writes no
    // terminating zero, so the length comes from the end pointer.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QByteArray(buffer, int(end - buffer));
}

// Reads the unsigned decimal digits at text[pos..]; false when there are none.
bool readNumber(const char *text, int length, int &pos, qint64 &value)
{
    const int start = pos;
    value = 0;
    // Stopping after 12 digits keeps value far from overflowing; further digits stay unread.
    while (pos < length && text[pos] >= '0' && text[pos] <= '9' && pos - start < 12)
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

// Moves pos on a match and leaves it alone otherwise, so it also serves to test for an optional
// character.
bool expect(const char *text, int length, int &pos, char c)
{
    if (pos < length && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

QByteArray doubleText(double value)
{
    // to_chars would write these as "nan" and "inf"; they are given in the server's own spelling
    // instead.
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QByteArray(buffer, int(end - buffer));
}

QByteArray timestampText(double dayCount)
{
    // Rounded to the whole second first, so that 08:14:59.9996 is 08:15:00 on the right day.
    const double seconds = std::round(dayCount * 86400.0);
    const engine::CalendarTime t = engine::splitDayCount(seconds / 86400.0);
    // Dividing and splitting again can leave a whole second a hair short: 29699999 ms plus 500,
    // divided by 1000, is 29700, which is 08:15:00.
    const int secs = (t.msecs + 500) / 1000;
    const int year = t.date.year();
    char buffer[48];
    // The year is printed without its sign and marked instead: year -44 becomes "0044-... BC".
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d%s",
                                year < 0 ? -year : year, t.date.month(), t.date.day(), secs / 3600,
                                secs / 60 % 60, secs % 60, year < 0 ? " BC" : "");
    return QByteArray(buffer, n);
}

Parameter toParameter(const engine::Value &value, Oid declared)
{
    // p starts out as NULL and isNull is cleared at the very end, so each early return below sends
    // NULL, still with the declared type.
    Parameter p;
    p.type = declared;
    switch (value.kind) {
    case engine::Value::Kind::Null:
        return p;
    case engine::Value::Kind::Text:
        if (value.text.isEmpty()) // '' is NULL, as on Oracle
            return p;
        p.text = value.text.toUtf8();
        break;
    case engine::Value::Kind::Integer:
        if (declared == TypeOid::Unknown)
            p.type = TypeOid::Int8;
        p.text = integerText(value.integer);
        break;
    case engine::Value::Kind::Real:
        if (declared == TypeOid::Unknown)
            p.type = TypeOid::Numeric;
        p.text = doubleText(value.real);
        break;
    case engine::Value::Kind::Date:
        if (declared == TypeOid::Unknown)
            p.type = TypeOid::Timestamp;
        // An infinite or NaN day count has no calendar date, so it goes as NULL.
        if (!std::isfinite(value.real))
            return p;
        p.text = timestampText(value.real);
        break;
    }
    p.isNull = false;
    return p;
}

std::optional<double> parseTimestamp(const char *text, int length)
{
    // Reads from left to right, with pos as the shared cursor. "2026-12-17 08:15:00.25-03" gives
    // the date, 29700 seconds and a fraction of 0.25, and "-03" is left unread.
    int pos = 0;
    qint64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readNumber(text, length, pos, year) || !expect(text, length, pos, '-')
        || !readNumber(text, length, pos, month) || !expect(text, length, pos, '-')
        || !readNumber(text, length, pos, day))
        return std::nullopt;
    double fraction = 0;
    // A blank followed by a digit starts a time. In "0044-03-15 BC" a letter follows, so the value
    // is taken as midnight.
    if (pos < length && text[pos] == ' ' && pos + 1 < length && text[pos + 1] >= '0'
        && text[pos + 1] <= '9') {
        ++pos;
        if (!readNumber(text, length, pos, hour) || !expect(text, length, pos, ':')
            || !readNumber(text, length, pos, minute) || !expect(text, length, pos, ':')
            || !readNumber(text, length, pos, second))
            return std::nullopt;
        if (expect(text, length, pos, '.')) {
            double scale = 0.1;
            while (pos < length && text[pos] >= '0' && text[pos] <= '9') {
                fraction += scale * (text[pos++] - '0');
                scale /= 10;
            }
        }
    }
    // What follows is the zone offset of a timestamptz ("-03", "+05:30"), which the wall-clock
    // time already includes, and " BC" for years before year 1.
    const bool bc = length >= 3 && std::memcmp(text + length - 3, " BC", 3) == 0;
    // QDate has no year 0 and counts 44 BC as year -44, so changing the sign is enough.
    const QDate date(int(bc ? -year : year), int(month), int(day));
    if (!date.isValid())
        return std::nullopt;
    // The fraction is rounded to milliseconds and added to the sum, so .9996 becomes 1000 ms and
    // carries into the next second.
    const qint64 msecs = ((hour * 60 + minute) * 60 + second) * 1000 + qint64(std::llround(fraction * 1000));
    return engine::joinDayCount(date, 0) + double(msecs) / 86400000.0;
}

engine::Value fromText(Oid type, const char *text, int length)
{
    // text is read strictly within length. A type without a case of its own ends up as text, and
    // columnTypeOf() has to group the types in the same way.
    switch (type) {
    case TypeOid::Int2:
    case TypeOid::Int4:
    case TypeOid::Int8:
    case TypeOid::Oid_: {
        qint64 v = 0;
        std::from_chars(text, text + length, v);
        return engine::Value::fromInteger(v);
    }
    case TypeOid::Bool:
        return engine::Value::fromInteger(length > 0 && text[0] == 't' ? 1 : 0);
    case TypeOid::Numeric: {
        // A whole number is written with the column's scale in zeros ("100.000"): still whole.
        int digits = length;
        // Cuts off a fraction of zeros: "100.000" has its point at 3, so "100" is parsed and gives
        // Integer 100. "12.50" keeps all five characters, the integer parse stops at the point,
        // and the value becomes Real 12.5.
        if (const void *dot = std::memchr(text, '.', size_t(length))) {
            const int point = int(static_cast<const char *>(dot) - text);
            bool zeros = true;
            for (int i = point + 1; i < length && zeros; ++i)
                zeros = text[i] == '0';
            if (zeros)
                digits = point;
        }
        qint64 v = 0;
        const auto [end, ec] = std::from_chars(text, text + digits, v);
        // The whole text must have been used and must fit a qint64; a longer whole number falls
        // through and is read as a double.
        if (ec == std::errc() && end == text + digits && digits > 0)
            return engine::Value::fromInteger(v);
        [[fallthrough]];
    }
    case TypeOid::Float4:
    case TypeOid::Float8: {
        // NaN, Infinity and -Infinity are told apart by their first letter, after the sign if
        // there is one.
        if (length > 0 && (text[0] == 'N' || text[0] == 'I' || (text[0] == '-' && length > 1 && text[1] == 'I')))
            return engine::Value::fromReal(text[0] == 'N' ? NAN : text[0] == '-' ? -INFINITY : INFINITY);
        double v = 0;
        std::from_chars(text, text + length, v);
        return engine::Value::fromReal(v);
    }
    case TypeOid::Date:
    case TypeOid::Timestamp:
    case TypeOid::TimestampTz: {
        const auto dayCount = parseTimestamp(text, length);
        return dayCount ? engine::Value::fromDate(*dayCount) : engine::Value::null();
    }
    default:
        if (length == 0) // '' is NULL, as on Oracle
            return engine::Value::null();
        return engine::Value::fromText(QString::fromUtf8(text, length));
    }
}

// Gives a column the kind its cells get from fromText(); Integer and Real cells both count as
// Number.
engine::ColumnType columnTypeOf(Oid type)
{
    switch (type) {
    case TypeOid::Bool:
    case TypeOid::Int2:
    case TypeOid::Int4:
    case TypeOid::Int8:
    case TypeOid::Oid_:
    case TypeOid::Numeric:
    case TypeOid::Float4:
    case TypeOid::Float8:
        return engine::ColumnType::Number;
    case TypeOid::Date:
    case TypeOid::Timestamp:
    case TypeOid::TimestampTz:
        return engine::ColumnType::Date;
    default:
        return engine::ColumnType::Text;
    }
}

} // namespace talqo::data::pg
