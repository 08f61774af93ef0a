#pragma once

#include "Value.h"

#include <QByteArray>
#include <optional>

namespace talqo::data::pg {

// Type identifiers of the PostgreSQL built-in types the client layer reads and binds (pg_type.oid;
// fixed for built-in types).
using Oid = unsigned int;
namespace TypeOid {
constexpr Oid Unknown = 0; // a parameter whose type the server infers from where it stands
constexpr Oid Bool = 16;
constexpr Oid Name = 19;
constexpr Oid Int8 = 20;
constexpr Oid Int2 = 21;
constexpr Oid Int4 = 23;
constexpr Oid Text = 25;
constexpr Oid Oid_ = 26;
constexpr Oid Float4 = 700;
constexpr Oid Float8 = 701;
constexpr Oid Bpchar = 1042;
constexpr Oid Varchar = 1043;
constexpr Oid Date = 1082;
constexpr Oid Timestamp = 1114;
constexpr Oid TimestampTz = 1184;
constexpr Oid Numeric = 1700;
} // namespace TypeOid

// A value ready to go to the server as a text-format parameter of the given type. The text is
// always in the server's own input syntax (C conventions), never the user's locale.
struct Parameter
{
    Oid type = TypeOid::Unknown;
    bool isNull = true;
    QByteArray text;
};

// How an engine value is sent. `declared` is the parameter's type when the statement's writer
// knows it (0 when not): then only the text is this function's business. Without a declared type:
// integers go as bigint, other numbers as numeric (exact decimal, as Oracle's NUMBER), dates as
// timestamp without time zone, text as a literal of unknown type that takes the type of its place
// (a text bound into a number or date column converts there, as on Oracle). Text '' is NULL.
Parameter toParameter(const engine::Value &value, Oid declared = TypeOid::Unknown);

// The shortest text that reads back as the same double; "NaN", "Infinity", "-Infinity".
QByteArray doubleText(double value);
// A day count (see engine/DayCount.h) as timestamp input, rounded to the second:
// "2026-12-17 08:15:00", years below 1000 zero-filled, years before year 1 written "... BC".
QByteArray timestampText(double dayCount);

// A non-null result cell of the given type as an engine value: integers (and bool as 1/0) as
// Integer; numeric as Integer when it is a whole number that fits, else Real; float as Real;
// timestamp, timestamptz (its wall-clock time in the session's zone) and date as Date; text of
// every other type as Text, where '' is NULL as on Oracle. A server value that cannot be read
// (a timestamp of "infinity") is NULL.
engine::Value fromText(Oid type, const char *text, int length);
engine::ColumnType columnTypeOf(Oid type);

// Timestamp or date output ("2026-12-17 08:15:00.25-03", "0044-03-15 BC") as a day count.
std::optional<double> parseTimestamp(const char *text, int length);

} // namespace talqo::data::pg
