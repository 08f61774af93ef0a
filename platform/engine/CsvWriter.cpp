/*
 * Turns engine values into CSV text in two steps: csvField gives a value's bare text, and csvLine
 * joins such texts with commas. Quoting belongs to the second step, so text from csvField may
 * still need it before it goes into a file. No state is kept between calls.
 */
#include "CsvWriter.h"

#include "DayCount.h"
#include "NumberText.h"

namespace talqo::engine {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Appends the field to a line, quoted with inner quotes doubled when it must be.
void appendQuoted(QString &line, const QString &field)
{
    // The check for an empty field comes first because front() and back() need a character. An
    // empty field stays unquoted, so NULL and an empty text look the same in the output.
    bool needsQuotes = !field.isEmpty() && (isBlank(field.front()) || isBlank(field.back()));
    for (qsizetype i = 0; i < field.size() && !needsQuotes; ++i) {
        const QChar c = field.at(i);
        needsQuotes = c == u',' || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (!needsQuotes) {
        line += field;
        return;
    }
    line += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}
} // namespace

QString csvField(const Value &value)
{
    switch (value.kind) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        return QString::number(value.integer);
    case Value::Kind::Real:
        return plainNumberText(value.real);
    case Value::Kind::Date: {
        const CalendarTime t = splitDayCount(value.real);
        const int seconds = t.msecs / 1000;
        const int year = t.date.year();
        // put() below keeps four digits and no sign, so year 12024 would come out as 2024; such
        // years go through QDate instead.
        if (year < 1 || year > 9999) {
            return t.date.toString(QStringLiteral("yyyy-MM-dd"))
                    + QStringLiteral(" %1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        }
        // yyyy-MM-dd hh:mm:ss written digit by digit: a file of weighings has one on every row.
        char text[19];
        // Fills from the right and pads with zeros: put(5, 3, 2) writes 3 at index 6, then 0 at
        // index 5. The number must not be negative.
        const auto put = [&text](int at, int number, int digits) {
            for (int i = digits - 1; i >= 0; --i, number /= 10)
                text[at + i] = char('0' + number % 10);
        };
        put(0, year, 4);
        text[4] = '-';
        put(5, t.date.month(), 2);
        text[7] = '-';
        put(8, t.date.day(), 2);
        text[10] = ' ';
        put(11, seconds / 3600, 2);
        text[13] = ':';
        put(14, seconds / 60 % 60, 2);
        text[16] = ':';
        put(17, seconds % 60, 2);
        // The array has no terminating zero, so its length is passed along.
        return QString::fromLatin1(text, sizeof text);
    }
    case Value::Kind::Text:
        return value.text;
    }
    return {};
}

QString csvLine(const QStringList &fields)
{
    // One string, sized once: exports write a line per row of results of a million rows.
    qsizetype size = fields.size() + 2;
    for (const QString &field : fields)
        size += field.size();
    QString line;
    line.reserve(size);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        appendQuoted(line, fields.at(i));
    }
    return line;
}

} // namespace talqo::engine
