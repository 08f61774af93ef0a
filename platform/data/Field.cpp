/*
 * Reads and changes one column of a query at its current row, and turns values into display text.
 * The field keeps no value of its own: each access goes through the query, using the field's
 * column index. The typed readers build on value(), so they share its check that the query is
 * open.
 */
#include "Field.h"

#include "FormatFloat.h"
#include "Query.h"

namespace talqo::data {

Variant Field::value() const
{
    m_query->checkActive();
    // An empty result has no current row to read, so Null is returned without asking for one.
    return m_query->isEmpty() ? Variant() : m_query->value(m_query->currentRow(), m_index);
}

void Field::setValue(const Variant &value)
{
    m_query->checkActive();
    m_query->setCachedValue(m_query->currentRow(), m_index, value);
}

QString Field::asString() const
{
    return value().toString();
}

double Field::asFloat() const
{
    const Variant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

int Field::asInteger() const
{
    const Variant v = value();
    return v.isNull() ? 0 : v.toInteger();
}

DateTime Field::asDateTime() const
{
    const Variant v = value();
    return v.isNull() ? DateTime() : v.toDateTime();
}

void Field::setDisplayFormat(const QString &format)
{
    if (format == m_displayFormat)
        return;
    // Store the format before telling the query, so that the query finds the new one if it reads
    // it back.
    m_displayFormat = format;
    m_query->displayFormatChanged(this);
}

QString Field::displayText(const Variant &value) const
{
    if (value.isNull())
        return QString();
    switch (value.type()) {
    case VariantType::String:
        return value.toString();
    case VariantType::DateTime:
        return m_displayFormat.isEmpty() ? value.toDateTime().toString()
                                         : value.toDateTime().toString(m_displayFormat);
    default:
        // With "#,0" and Brazilian separators, 1234567 shows as 1.234.567; without a format the
        // Variant's plain text is used.
        if (value.isNumeric())
            return m_displayFormat.isEmpty() ? value.toString()
                                             : formatFloat(m_displayFormat, value.toDouble());
        return value.toString();
    }
}

} // namespace talqo::data
