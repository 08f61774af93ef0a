#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace talqo::engine {

// An exact decimal number: a sign, significant digits and the place of the decimal point.
// Oracle's NUMBER is decimal, so rounding, truncation and number formats work on these digits
// rather than on the binary double, where 2.675 would round down.
class DecimalNumber
{
public:
    DecimalNumber() = default; // zero

    // The double read to `significantDigits` significant digits (15: 0.1 + 0.2 is 0.3).
    // The value must be finite.
    static DecimalNumber fromDouble(double value, int significantDigits = 15);
    // The shortest decimal that reads back as the same double: 0.1 is 0.1, a third is
    // 0.3333333333333333. The value must be finite.
    static DecimalNumber fromDoubleShortest(double value);
    static DecimalNumber fromInteger(qint64 value);
    // [blanks][+|-]digits[decimal digits][E[+|-]digits][blanks], or nothing if the text is not
    // such a number. At least one digit is required.
    static std::optional<DecimalNumber> parse(QStringView text, QChar decimal);

    bool isZero() const { return m_digits.isEmpty(); }
    bool isNegative() const { return m_negative; }
    DecimalNumber negated() const;

    // Half away from zero at `decimals` places after the point (negative: before it).
    DecimalNumber rounded(int decimals) const;
    // Toward zero at `decimals` places after the point (negative: before it).
    DecimalNumber truncated(int decimals) const;

    // Rounded to what the server's NUMBER holds: 20 base-100 digits, that is 40 significant
    // digits when the first pair of digits is full (.3333...) and 39 when it is not (3.333...).
    DecimalNumber toOraclePrecision() const;

    // Exact sum, difference and product; the quotient to a few digits past the server's
    // precision (enough to round it as the server does). The divisor must not be zero.
    DecimalNumber plus(const DecimalNumber &other) const;
    DecimalNumber minus(const DecimalNumber &other) const;
    DecimalNumber times(const DecimalNumber &other) const;
    DecimalNumber dividedBy(const DecimalNumber &divisor) const;

    // Digits before the point, without leading zeros: empty when the magnitude is below 1.
    QString integerDigits() const;
    // Digits after the point, without trailing zeros.
    QString fractionDigits() const;
    // Significant digits (no leading or trailing zeros) and the power of ten of the first:
    // 1234.5 is "12345" with exponent 3.
    const QByteArray &significantDigits() const { return m_digits; }
    int exponent() const { return m_point - 1; }

    double toDouble() const;
    // The value when it is a whole number that fits 64 bits.
    std::optional<qint64> toInteger() const;

    // Positional text: "-0.25" with a leading zero, "-.25" without; never an exponent.
    QString toPositional(QChar decimal, bool leadingZero) const;
    // Scientific text with the least digits: "1E+40", "-2.5E-07".
    QString toScientific(QChar decimal) const;

private:
    // to_chars' scientific text "d.ddde±xx"; zero when !valid.
    static DecimalNumber fromScientific(const char *buffer, const char *end, bool valid);
    // The value digits x 10^lastExponent (digits may begin with zeros).
    static DecimalNumber fromMagnitude(bool negative, const QByteArray &digits, int lastExponent);
    void normalize();

    bool m_negative = false;
    QByteArray m_digits; // '0'..'9', no leading or trailing zeros; empty for zero
    int m_point = 0; // value = 0.<digits> x 10^m_point
};

} // namespace talqo::engine
