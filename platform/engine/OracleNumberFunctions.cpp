#include "OracleFunctionCall.h"

#include "Connection.h"
#include "DateFormat.h"
#include "DateRounding.h"
#include "DayCount.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "ServerObjects.h"
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

// Oracle's arithmetic, number functions and conversions over SQLite's values.

namespace talqo::engine::oraclefn {

// --- Numbers ------------------------------------------------------------------------------

// + - * / of numbers whose places the translator could not tell (and every division): whole
// numbers stay exact in 64 bits; others are exact decimals rounded to the server's precision
// (1/3 has 40 digits, 1/3*3 is .9999999999999999999999999999999999999999, 1/7*7 is 1). The
// optional third argument, when 1, asks for text where a double would lose digits. A date
// operand (a day count) keeps its type. Text is read as a number (ORA-01722).
void arithmetic(Call &c, char op)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const bool asText = c.count() > 2 && c.integer(2) == 1;
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const qint64 a = c.integer(0);
        const qint64 b = c.integer(1);
        qint64 r = 0;
        if (op == '/') {
            const bool overflows = b == -1 && a == std::numeric_limits<qint64>::min();
            if (b != 0 && !overflows && a % b == 0)
                return c.resultInteger(a / b);
            // Both exact in a double: the quotient rounded once is the nearest double, and no
            // quotient of such integers lies near enough a tie for the server's 40 digits to
            // round it otherwise.
            constexpr qint64 exact = qint64(1) << 53;
            if (b != 0 && !asText && a > -exact && a < exact && b > -exact && b < exact)
                return sqlite3_result_double(c.context(), double(a) / double(b));
        } else {
            const bool overflow = op == '+' ? __builtin_add_overflow(a, b, &r)
                    : op == '-'             ? __builtin_sub_overflow(a, b, &r)
                                            : __builtin_mul_overflow(a, b, &r);
            if (!overflow)
                return c.resultInteger(r);
        }
    }
    if (op == '/' && !asText && c.type(0) == SQLITE_FLOAT
        && ((c.type(1) == SQLITE_INTEGER && c.integer(1) == 1) || (c.type(1) == SQLITE_FLOAT && c.number(1) == 1.0))) {
        // A number over one (an average over a count of one, on every weighing of a month) is
        // the number itself: what the exact path below gives, without its decimal text. Its
        // shortest decimal reads back as the same double, and a whole one below 2^53 is its own
        // shortest decimal, an integer there; larger whole ones (whose shortest decimal is
        // another integer) and values near the limits of NUMBER take the exact path.
        const double x = c.number(0);
        const double magnitude = std::fabs(x);
        constexpr double exactWhole = 9007199254740992.0; // 2^53
        const bool whole = x == std::trunc(x);
        if (whole && magnitude < exactWhole)
            return c.resultInteger(qint64(x));
        if (!whole && magnitude > 1e-125 && magnitude < 1e125)
            return sqlite3_result_double(c.context(), x);
    }
    const bool leftDate = c.isDate(0);
    const bool rightDate = c.isDate(1);
    if ((op == '+' && (leftDate || rightDate)) || (op == '-' && leftDate)) {
        const double r = op == '+' ? c.number(0) + c.number(1) : c.number(0) - c.number(1);
        return rightDate && op == '-' ? c.resultNumber(r) : c.resultDate(r);
    }
    const DecimalNumber a = c.exactDecimal(0).toOraclePrecision();
    const DecimalNumber b = c.exactDecimal(1).toOraclePrecision();
    if (op == '/' && b.isZero())
        throw EngineError(ErrorCode::DivisorIsZero, QStringLiteral("divisor is equal to zero"));
    DecimalNumber r = op == '+' ? a.plus(b)
            : op == '-'         ? a.minus(b)
            : op == '*'         ? a.times(b)
                                : a.dividedBy(b);
    r = r.toOraclePrecision();
    constexpr int largestExponent = 125; // the server's NUMBER is below 1E+126
    constexpr int smallestExponent = -130;
    if (r.exponent() > largestExponent)
        throw EngineError(1426, QStringLiteral("numeric overflow"));
    if (r.exponent() < smallestExponent)
        r = DecimalNumber();
    c.resultExact(r, asText);
}

void addFunction(Call &c)
{
    arithmetic(c, '+');
}

void subtractFunction(Call &c)
{
    arithmetic(c, '-');
}

void multiplyFunction(Call &c)
{
    arithmetic(c, '*');
}

void divFunction(Call &c)
{
    arithmetic(c, '/');
}

// A comparison of exact results: 1/3*3 is not 1, as on the server.
void compareFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1))
        return c.resultNull();
    const DecimalNumber difference = c.exactDecimal(0).minus(c.exactDecimal(1));
    c.resultInteger(difference.isZero() ? 0 : difference.isNegative() ? -1 : 1);
}

// ora_fit_number(v, p, s): v as a NUMBER(p, s) keeps it: rounded to s places, at most p - s
// digits before the point (ORA-01438 otherwise).
void fitNumberFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const qint64 precision = c.integer(1);
    const qint64 scale = std::clamp<qint64>(c.integer(2), -84, 127);
    if (c.type(0) == SQLITE_INTEGER && scale >= 0) {
        const qint64 v = c.integer(0);
        const qsizetype digits = QString::number(v).remove(u'-').size();
        if (v == 0 || digits <= precision - scale)
            return c.resultInteger(v);
        throw EngineError(ErrorCode::PrecisionExceeded,
                          QStringLiteral("value larger than specified precision allowed for this column"));
    }
    const DecimalNumber value = c.decimal(0).rounded(int(scale));
    if (value.integerDigits().size() > precision - scale)
        throw EngineError(ErrorCode::PrecisionExceeded,
                          QStringLiteral("value larger than specified precision allowed for this column"));
    c.resultDecimal(value);
}

// RAISE of the translator's own checks that only the data can decide (a subquery's rows).
void raiseFunction(Call &c)
{
    throw EngineError(int(c.integer(0)), c.charValue(1));
}

void modFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER && c.type(1) == SQLITE_INTEGER) {
        const qint64 a = c.integer(0);
        const qint64 b = c.integer(1);
        return c.resultInteger(b == 0 ? a : (b == -1 ? 0 : a % b));
    }
    const double a = c.number(0);
    const double b = c.number(1);
    if (b == 0)
        return c.resultNumber(a);
    // a - b * TRUNC(a / b) in decimal terms: 0.3 MOD 0.1 is 0, not a binary remainder.
    const double quotient = DecimalNumber::fromDouble(a / b).truncated(0).toDouble();
    const double remainder = a - b * quotient;
    const int magnitude = int(std::floor(std::log10(std::max(std::fabs(a), std::fabs(b)))));
    c.resultDecimal(DecimalNumber::fromDouble(remainder, 17).rounded(14 - magnitude));
}

// TRUNC and ROUND: a text second argument names a date unit, else it is a count of decimals.
void truncOrRound(Call &c, bool round)
{
    if (c.anyNull())
        return c.resultNull();
    // TRUNC(d) of a date on or after the epoch, the translator's 'DD': the day count's whole part.
    if (!round && c.count() > 1 && c.isNumber(0) && c.isText(1) && sqlite3_value_bytes(c.argument(1)) == 2
        && c.text(1) == u"DD" && c.number(0) >= 0)
        return c.resultDate(std::floor(c.number(0)));
    if (c.count() > 1 && c.isText(1) && !DecimalNumber::parse(c.text(1), QLatin1Char('.'))) {
        const double date = c.date(0);
        return c.resultDate(round ? DateRounding::round(date, c.text(1))
                                  : DateRounding::truncate(date, c.text(1)));
    }
    const qint64 places = c.count() > 1 ? std::clamp<qint64>(c.integer(1), -400, 400) : 0;
    if (c.type(0) == SQLITE_INTEGER && places >= 0)
        return c.resultInteger(c.integer(0));
    const DecimalNumber number = c.decimal(0);
    const DecimalNumber result
            = round ? number.rounded(int(places)) : number.truncated(int(places));
    if (c.isDate(0))
        return c.resultDate(result.toDouble());
    c.resultDecimal(result);
}

void truncFunction(Call &c)
{
    truncOrRound(c, false);
}

void roundFunction(Call &c)
{
    truncOrRound(c, true);
}

void ceilFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    c.resultNumber(std::ceil(c.decimal(0).toDouble()));
}

void floorFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    c.resultNumber(std::floor(c.decimal(0).toDouble()));
}

void signFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    c.resultInteger(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void powerFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const double base = c.number(0);
    const double exponent = c.number(1);
    if (base < 0 && exponent != std::trunc(exponent))
        outOfRange(oracleNumberText(base, c.session().nlsDecimal));
    if (base == 0 && exponent < 0)
        outOfRange(oracleNumberText(exponent, c.session().nlsDecimal));
    c.resultNumber(std::pow(base, exponent));
}

void sqrtFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const double x = c.number(0);
    if (x < 0)
        outOfRange(oracleNumberText(x, c.session().nlsDecimal));
    c.resultNumber(std::sqrt(x));
}

// --- Conversions --------------------------------------------------------------------------

void toCharFunction(Call &c)
{
    if (c.isNull(0) || c.isNull(1) || (c.count() > 2 && c.isNull(2)))
        return c.resultNull();
    const QChar kind = c.text(1).at(0).toUpper();
    const bool hasFormat = c.count() > 2;
    const QString format = hasFormat ? c.text(2) : QString();
    bool asDate = kind == u'D';
    if (kind == u'?')
        asDate = hasFormat ? !NumberFormat::isNumberModel(format) : c.isDate(0);

    if (asDate) {
        const QString model = hasFormat ? format : c.session().nlsDateFormat;
        return c.resultText(DateFormat::cached(model).format(c.date(0), *c.session().dateLanguage));
    }
    if (!hasFormat) {
        // TO_CHAR of text is the text; of a number, the number as the server writes it.
        return c.resultText(c.charValue(0));
    }
    const SessionState &s = c.session();
    c.resultText(NumberFormat(format).format(c.decimal(0), s.nlsDecimal, s.nlsGroup));
}

void toDateFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.isNumber(0))
        return c.resultDate(c.number(0));
    const QString model = c.count() > 1 ? c.text(1) : c.session().nlsDateFormat;
    c.resultDate(DateFormat::cached(model).parse(c.text(0), c.now(), *c.session().dateLanguage));
}

void toNumberFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    if (c.isNumber(0) || c.count() == 1)
        return c.resultDecimal(c.decimal(0));
    const SessionState &s = c.session();
    c.resultDecimal(NumberFormat(c.text(1)).parse(c.text(0), s.nlsDecimal, s.nlsGroup));
}

void implicitNumberFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    if (c.type(0) == SQLITE_INTEGER)
        return c.resultInteger(c.integer(0));
    if (c.type(0) == SQLITE_FLOAT)
        return c.resultNumber(c.number(0));
    c.resultDecimal(c.decimal(0));
}

void implicitDateFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    c.resultDate(c.date(0));
}

} // namespace talqo::engine::oraclefn
