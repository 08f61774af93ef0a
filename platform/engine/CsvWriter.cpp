#include "CsvWriter.h"

#include "DayCount.h"
#include "NumberText.h"

#include <charconv>

namespace talqo::engine {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool needsQuotes(const QString &field)
{
    bool quoted = !field.isEmpty() && (isBlank(field.front()) || isBlank(field.back()));
    for (qsizetype i = 0; i < field.size() && !quoted; ++i) {
        const QChar c = field.at(i);
        quoted = c == u',' || c == u'"' || c == u'\n' || c == u'\r';
    }
    return quoted;
}

// Appends the field to a line, quoted with inner quotes doubled when it must be.
void appendQuoted(QString &line, const QString &field)
{
    if (!needsQuotes(field)) {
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
constexpr int dateLength = 19;

// yyyy-MM-dd hh:mm:ss written digit by digit (a file of weighings has one on every row); false
// for a year outside 1..9999, which QDate writes its own way.
bool dateText(double dayCount, char *text)
{
    const CalendarTime t = splitDayCount(dayCount);
    const int year = t.date.year();
    if (year < 1 || year > 9999)
        return false;
    const int seconds = t.msecs / 1000;
    const auto put = [text](int at, int number, int digits) {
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
    return true;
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
        char text[dateLength];
        if (dateText(value.real, text))
            return QString::fromLatin1(text, dateLength);
        const CalendarTime t = splitDayCount(value.real);
        const int seconds = t.msecs / 1000;
        return t.date.toString(QStringLiteral("yyyy-MM-dd"))
                + QStringLiteral(" %1:%2:%3")
                          .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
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

void appendCsvField(QByteArray &line, const Value &value)
{
    switch (value.kind) {
    case Value::Kind::Null:
        return;
    case Value::Kind::Integer: {
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.integer);
        line.append(digits, qsizetype(end - digits));
        return;
    }
    case Value::Kind::Date: {
        char text[dateLength];
        if (dateText(value.real, text)) {
            line.append(text, dateLength);
            return;
        }
        break;
    }
    case Value::Kind::Real: {
        // Digits, a sign, a point: never a character to quote.
        const QString text = plainNumberText(value.real);
        for (const QChar c : text)
            line.append(char(c.unicode()));
        return;
    }
    case Value::Kind::Text:
        if (!needsQuotes(value.text)) {
            line.append(value.text.toUtf8());
            return;
        }
        break;
    }
    QString quoted;
    appendQuoted(quoted, csvField(value));
    line.append(quoted.toUtf8());
}

} // namespace talqo::engine
