#pragma once

#include "DateTime.h"
#include "Variant.h"

#include <QString>

namespace talqo::data {

class Query;

// How a result column is held: numbers are floating point, as the server's NUMBER is.
enum class FieldType { Unknown, String, Integer, Float, DateTime };

// One result column of an open query, read at the query's current row. The object lives as long
// as its query and survives re-opening while the column keeps its name, so its display format
// persists; it is reachable through the query only while the query is open.
class Field
{
public:
    Field(Query *query, const QString &name) : m_query(query), m_name(name) { }

    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    int index() const { return m_index; }
    Query *query() const { return m_query; }

    // The current row's value; Null on an empty result. Throws DataError on a closed query.
    Variant value() const;
    // Changes the current row's value in the query's local cache only (never sent to the server).
    void setValue(const Variant &value);

    bool isNull() const { return value().isNull(); }
    // Null reads as '', 0 and day 0; other conversions follow Variant.
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    DateTime asDateTime() const;

    // A formatFloat mask for numbers, a date pattern for dates; empty for the plain form.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);

    // The current row's value as grids show it.
    QString displayText() const { return displayText(value()); }
    // Any value of this column as grids show it: numbers through formatFloat with the display
    // format, dates as the short date (the time follows when it is not midnight), text as is.
    QString displayText(const Variant &value) const;

private:
    friend class Query;

    Query *m_query;
    QString m_name;
    FieldType m_type = FieldType::Unknown;
    int m_index = -1;
    QString m_displayFormat;
};

} // namespace talqo::data
