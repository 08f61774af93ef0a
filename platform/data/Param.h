#pragma once

#include "DateTime.h"
#include "Variant.h"

#include "Value.h"

#include <QDate>
#include <QString>

namespace talqo::data {

// One named parameter of a query: every occurrence of its name in the statement, compared
// without regard to case, receives its value. A parameter that was never assigned stops the
// statement with "No value for parameter".
class Param
{
public:
    explicit Param(const QString &name) : m_name(name) { }

    const QString &name() const { return m_name; }
    const Variant &value() const { return m_value; }
    bool isBound() const { return m_bound; }
    bool isNull() const { return m_value.isNull(); }

    void setValue(const Variant &value);
    void setAsFloat(double value) { setValue(Variant::fromDouble(value)); }
    void setAsInteger(int value) { setValue(Variant::fromInteger(value)); }
    // A date without its time of day.
    void setAsDate(const DateTime &value) { setValue(Variant::fromDateTime(value.datePart())); }
    void setAsDate(const QDate &value) { setAsDate(DateTime::fromDate(value)); }
    void setAsDateTime(const DateTime &value) { setValue(Variant::fromDateTime(value)); }
    // Text '' binds NULL, as on the server.
    void setAsString(const QString &value) { setValue(Variant::fromString(value)); }
    void clear() { setValue(Variant()); } // binds NULL

    // The value as the engine binds it; a Boolean has no server type and throws DataError.
    engine::Value toEngineValue() const;

private:
    QString m_name;
    Variant m_value;
    bool m_bound = false;
};

} // namespace talqo::data
