#include "CsvWriter.h"

#include "DayCount.h"
#include "NumberText.h"

namespace talqo::engine {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString quoted(const QString &field)
{
    const bool needsQuotes = field.contains(u',') || field.contains(u'"') || field.contains(u'\n')
            || field.contains(u'\r')
            || (!field.isEmpty() && (isBlank(field.front()) || isBlank(field.back())));
    if (!needsQuotes)
        return field;
    QString text = field;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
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
    QStringList out;
    out.reserve(fields.size());
    for (const QString &field : fields)
        out.append(quoted(field));
    return out.join(u',');
}

} // namespace talqo::engine
