#pragma once

// What the Oracle functions that the engine registers with SQLite share: the typed view of one
// call's arguments and result, and the functions themselves, grouped in one source file each
// (OracleTextFunctions.cpp, OracleNumberFunctions.cpp, OracleDateFunctions.cpp). Internal to the
// engine: registerOracleFunctions (OracleFunctions.h) is the way in.

#include "Connection.h"
#include "DateFormat.h"
#include "DayCount.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "NumberText.h"
#include "OracleFunctions.h"
#include "ServerObjects.h"

#include <QString>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>

namespace talqo::engine::oraclefn {

// Handed to every function as its user data; owned by SQLite (freed with the function).
struct Context
{
    SessionState *session;
    Connection *connection;
};

[[noreturn]] inline void outOfRange(const QString &argument)
{
    throw EngineError(1428, QStringLiteral("argument '%1' is out of range").arg(argument));
}

// One call of a function: typed access to its arguments with Oracle's implicit conversions,
// and the ways to set its result.
class Call
{
public:
    Call(sqlite3_context *context, int argc, sqlite3_value **argv)
        : m_context(context),
          m_argc(argc),
          m_argv(argv),
          m_state(static_cast<Context *>(sqlite3_user_data(context)))
    {
    }

    int count() const { return m_argc; }
    sqlite3_context *context() const { return m_context; }
    sqlite3_value **arguments() const { return m_argv; }
    SessionState &session() const { return *m_state->session; }
    Connection *connection() const { return m_state->connection; }

    int type(int i) const { return sqlite3_value_type(m_argv[i]); }
    sqlite3_value *argument(int i) const { return m_argv[i]; }
    // NULL, and '' which is NULL on the server.
    bool isNull(int i) const
    {
        const int t = type(i);
        return t == SQLITE_NULL
                || ((t == SQLITE_TEXT || t == SQLITE_BLOB) && sqlite3_value_bytes(m_argv[i]) == 0);
    }
    bool anyNull() const
    {
        for (int i = 0; i < m_argc; ++i) {
            if (isNull(i))
                return true;
        }
        return false;
    }
    bool isText(int i) const { return type(i) == SQLITE_TEXT || type(i) == SQLITE_BLOB; }
    bool isNumber(int i) const { return type(i) == SQLITE_INTEGER || type(i) == SQLITE_FLOAT; }
    // A value straight from a date function (ora_sysdate, ora_to_date, ...).
    bool isDate(int i) const
    {
        return type(i) == SQLITE_FLOAT && sqlite3_value_subtype(m_argv[i]) == DateSubtype;
    }

    QString text(int i) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(m_argv[i]));
        return QString::fromUtf8(data, sqlite3_value_bytes(m_argv[i]));
    }
    // The value as text, as Oracle converts it: numbers as it writes them, dates in the session's
    // date format.
    QString charValue(int i) const
    {
        switch (type(i)) {
        case SQLITE_INTEGER:
            return QString::number(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            if (isDate(i))
                return DateFormat::cached(session().nlsDateFormat)
                        .format(real(i), *session().dateLanguage);
            return oracleNumberText(real(i), session().nlsDecimal);
        case SQLITE_NULL:
            return {};
        default:
            return text(i);
        }
    }
    // The value as an exact decimal; text is read with the session's decimal character.
    DecimalNumber decimal(int i) const
    {
        switch (type(i)) {
        case SQLITE_INTEGER:
            return DecimalNumber::fromInteger(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            if (!std::isfinite(real(i)))
                outOfRange(oracleNumberText(real(i), session().nlsDecimal));
            return DecimalNumber::fromDouble(real(i));
        default:
            return parseNumber(text(i), session());
        }
    }
    // The value as an operand of exact arithmetic: text as written (an exact quotient handed on
    // as text, a number in text), a double as the shortest decimal that gives it back.
    DecimalNumber exactDecimal(int i) const
    {
        if (type(i) == SQLITE_FLOAT) {
            if (!std::isfinite(real(i)))
                outOfRange(oracleNumberText(real(i), session().nlsDecimal));
            return DecimalNumber::fromDoubleShortest(real(i));
        }
        return decimal(i);
    }
    double number(int i) const
    {
        if (type(i) == SQLITE_INTEGER)
            return double(sqlite3_value_int64(m_argv[i]));
        if (type(i) == SQLITE_FLOAT)
            return real(i);
        return parseNumber(text(i), session()).toDouble();
    }
    // A count or position: the number truncated toward zero.
    qint64 integer(int i) const
    {
        if (type(i) == SQLITE_INTEGER)
            return sqlite3_value_int64(m_argv[i]);
        const double value = std::trunc(decimal(i).toDouble());
        constexpr double limit = 9.0e18;
        return qint64(qBound(-limit, value, limit));
    }
    // A date: numbers are day counts, text is read with the session's date format.
    double date(int i) const
    {
        if (isNumber(i))
            return number(i);
        return DateFormat::cached(session().nlsDateFormat)
                .parse(text(i), now(), *session().dateLanguage);
    }
    std::u32string characters(int i) const { return charValue(i).toStdU32String(); }

    double now() const { return session().now(); }

    void resultNull() { sqlite3_result_null(m_context); }
    // '' is NULL.
    void resultText(const QString &value)
    {
        if (value.isEmpty()) {
            resultNull();
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        sqlite3_result_text(m_context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void resultText(const std::u32string &value) { resultText(QString::fromStdU32String(value)); }
    void resultInteger(qint64 value) { sqlite3_result_int64(m_context, value); }
    // Whole numbers come back as integers, so that they read and print as such.
    void resultNumber(double value)
    {
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= exactLimit)
            sqlite3_result_int64(m_context, qint64(value));
        else
            sqlite3_result_double(m_context, value);
    }
    void resultDecimal(const DecimalNumber &value)
    {
        // The server's NUMBER stops below 1E+126 (TO_NUMBER('1E400') overflows, it is no 0).
        if (!value.isZero() && value.exponent() > 125)
            throw EngineError(1426, QStringLiteral("numeric overflow"));
        if (auto whole = value.toInteger())
            resultInteger(*whole);
        else
            sqlite3_result_double(m_context, value.toDouble());
    }
    // asText: the value goes to a function that reads text exactly (arithmetic, TO_CHAR, ROUND,
    // ||), so digits a double cannot hold go as the number's text.
    void resultExact(const DecimalNumber &value, bool asText)
    {
        constexpr qsizetype doubleDigits = 15;
        if (asText && value.significantDigits().size() > doubleDigits)
            return resultText(oracleNumberText(value, session().nlsDecimal));
        resultDecimal(value);
    }
    void resultDate(double dayCount)
    {
        sqlite3_result_double(m_context, dayCount);
        sqlite3_result_subtype(m_context, DateSubtype);
    }
    void resultValue(const Value &value)
    {
        switch (value.kind) {
        case Value::Kind::Null:
            return resultNull();
        case Value::Kind::Integer:
            return resultInteger(value.integer);
        case Value::Kind::Real:
            return sqlite3_result_double(m_context, value.real);
        case Value::Kind::Text:
            return resultText(value.text);
        case Value::Kind::Date:
            return resultDate(value.real);
        }
    }
    Value value(int i) const
    {
        if (isNull(i))
            return Value::null();
        switch (type(i)) {
        case SQLITE_INTEGER:
            return Value::fromInteger(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            return isDate(i) ? Value::fromDate(real(i)) : Value::fromReal(real(i));
        default:
            return Value::fromText(text(i));
        }
    }
    void resultError(const QString &message)
    {
        const QByteArray utf8 = message.toUtf8();
        sqlite3_result_error(m_context, utf8.constData(), int(utf8.size()));
    }

    static DecimalNumber parseNumber(const QString &text, const SessionState &session)
    {
        if (auto number = DecimalNumber::parse(text, session.nlsDecimal))
            return *number;
        throw EngineError(ErrorCode::InvalidNumber, QStringLiteral("invalid number"));
    }

private:
    double real(int i) const { return sqlite3_value_double(m_argv[i]); }

    sqlite3_context *m_context;
    int m_argc;
    sqlite3_value **m_argv;
    Context *m_state;
};

using Function = void (*)(Call &);


// Text and regular expressions
void concatFunction(Call &c);
void upperFunction(Call &c);
void lowerFunction(Call &c);
void substrFunction(Call &c);
void instrFunction(Call &c);
void lengthFunction(Call &c);
void lpadFunction(Call &c);
void rpadFunction(Call &c);
void trimFunction(Call &c);
void ltrimFunction(Call &c);
void rtrimFunction(Call &c);
void replaceFunction(Call &c);
void initcapFunction(Call &c);
void translateFunction(Call &c);
void trimSetFunction(Call &c);
void fitTextFunction(Call &c);
void regexpLikeFunction(Call &c);
void regexpReplaceFunction(Call &c);
void regexpSubstrFunction(Call &c);

// Numbers and conversions
void addFunction(Call &c);
void subtractFunction(Call &c);
void multiplyFunction(Call &c);
void divFunction(Call &c);
void compareFunction(Call &c);
void fitNumberFunction(Call &c);
void raiseFunction(Call &c);
void modFunction(Call &c);
void truncFunction(Call &c);
void roundFunction(Call &c);
void ceilFunction(Call &c);
void floorFunction(Call &c);
void signFunction(Call &c);
void powerFunction(Call &c);
void sqrtFunction(Call &c);
void toCharFunction(Call &c);
void toDateFunction(Call &c);
void toNumberFunction(Call &c);
void implicitNumberFunction(Call &c);
void implicitDateFunction(Call &c);

// Dates, the session and server routines
void addMonthsFunction(Call &c);
void lastDayFunction(Call &c);
void monthsBetweenFunction(Call &c);
void nextDayFunction(Call &c);
void extractFunction(Call &c);
void sysdateFunction(Call &c);
void userFunction(Call &c);
void serverFunction(Call &c);

} // namespace talqo::engine::oraclefn
