#pragma once

#include <QString>
#include <QtGlobal>

namespace talqo::engine {

// How the engine types a result column. Dates are day counts since 30/12/1899 (time as fraction).
enum class ColumnType { Unknown, Number, Text, Date };

// A value crossing the engine's boundary: bound parameters, result cells, server-routine arguments.
struct Value
{
    enum class Kind { Null, Integer, Real, Text, Date };

    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0; // Real, and Date as a day count
    QString text;

    static Value null() { return {}; }
    static Value fromInteger(qint64 v) { Value r; r.kind = Kind::Integer; r.integer = v; return r; }
    static Value fromReal(double v) { Value r; r.kind = Kind::Real; r.real = v; return r; }
    static Value fromText(const QString &v) { Value r; r.kind = Kind::Text; r.text = v; return r; }
    static Value fromDate(double dayCount) { Value r; r.kind = Kind::Date; r.real = dayCount; return r; }

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    double toDouble() const { return kind == Kind::Integer ? double(integer) : real; }
    bool operator==(const Value &o) const = default;
};

} // namespace talqo::engine
