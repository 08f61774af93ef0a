#include "DecimalNumber.h"

#include <charconv>

namespace talqo::engine {

DecimalNumber DecimalNumber::fromDouble(double value, int significantDigits)
{
    // Scientific form "d.ddddde±xx" with the requested digits; locale-independent.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, significantDigits - 1);
    DecimalNumber result;
    if (ec != std::errc())
        return result;
    const char *p = buffer;
    if (*p == '-') {
        result.m_negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.m_digits.append(*p);
    }
    int exponent = 0;
    if (p != end) {
        const char *digits = p + 1;
        if (digits != end && *digits == '+')
            ++digits; // from_chars reads no plus sign
        std::from_chars(digits, end, exponent);
    }
    result.m_point = exponent + 1;
    result.normalize();
    return result;
}

DecimalNumber DecimalNumber::fromInteger(qint64 value)
{
    DecimalNumber result;
    result.m_negative = value < 0;
    // Magnitude as unsigned so that the smallest qint64 has one.
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    result.m_digits = QByteArray::number(magnitude);
    result.m_point = int(result.m_digits.size());
    result.normalize();
    return result;
}

std::optional<DecimalNumber> DecimalNumber::parse(QStringView text, QChar decimal)
{
    text = text.trimmed();
    qsizetype i = 0;
    DecimalNumber result;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        result.m_negative = text[i] == u'-';
        ++i;
    }
    int digitCount = 0;
    int beforePoint = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            result.m_digits.append(char(c.unicode()));
            ++digitCount;
            if (!seenPoint)
                ++beforePoint;
        } else if (c == decimal && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - start < 6)
            exponent = exponent * 10 + (text[i++].unicode() - '0');
        if (i == start)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    result.m_point = beforePoint + exponent;
    result.normalize();
    return result;
}

void DecimalNumber::normalize()
{
    qsizetype lead = 0;
    while (lead < m_digits.size() && m_digits[lead] == '0')
        ++lead;
    m_digits.remove(0, lead);
    m_point -= int(lead);
    while (!m_digits.isEmpty() && m_digits.back() == '0')
        m_digits.chop(1);
    if (m_digits.isEmpty()) {
        m_negative = false;
        m_point = 0;
    }
}

DecimalNumber DecimalNumber::negated() const
{
    DecimalNumber result = *this;
    if (!isZero())
        result.m_negative = !m_negative;
    return result;
}

DecimalNumber DecimalNumber::rounded(int decimals) const
{
    const qsizetype keep = qsizetype(m_point) + decimals;
    if (keep >= m_digits.size())
        return *this;
    DecimalNumber result;
    if (keep < 0)
        return result;
    result.m_negative = m_negative;
    result.m_point = m_point;
    result.m_digits = m_digits.left(keep);
    if (m_digits[keep] >= '5') {
        // Add one unit in the last kept place, carrying leftwards.
        qsizetype i = keep - 1;
        while (i >= 0 && result.m_digits[i] == '9')
            result.m_digits[i--] = '0';
        if (i >= 0) {
            result.m_digits[i] = char(result.m_digits[i] + 1);
        } else {
            result.m_digits.prepend('1');
            ++result.m_point;
        }
    }
    result.normalize();
    return result;
}

DecimalNumber DecimalNumber::truncated(int decimals) const
{
    const qsizetype keep = qsizetype(m_point) + decimals;
    if (keep >= m_digits.size())
        return *this;
    DecimalNumber result;
    if (keep <= 0)
        return result;
    result.m_negative = m_negative;
    result.m_point = m_point;
    result.m_digits = m_digits.left(keep);
    result.normalize();
    return result;
}

QString DecimalNumber::integerDigits() const
{
    if (m_point <= 0)
        return {};
    QByteArray digits = m_digits.left(m_point);
    digits.append(QByteArray(qMax<qsizetype>(0, m_point - m_digits.size()), '0'));
    return QString::fromLatin1(digits);
}

QString DecimalNumber::fractionDigits() const
{
    if (m_point >= m_digits.size())
        return {};
    QByteArray digits(qMax(0, -m_point), '0');
    digits.append(m_digits.mid(qMax(0, m_point)));
    return QString::fromLatin1(digits);
}

double DecimalNumber::toDouble() const
{
    if (isZero())
        return 0.0;
    QByteArray text = m_negative ? "-0." : "0.";
    text += m_digits;
    text += 'e';
    text += QByteArray::number(m_point);
    return text.toDouble();
}

std::optional<qint64> DecimalNumber::toInteger() const
{
    if (isZero())
        return qint64(0);
    if (m_digits.size() > m_point || m_point > 18)
        return std::nullopt;
    qint64 magnitude = 0;
    for (int i = 0; i < m_point; ++i)
        magnitude = magnitude * 10 + (i < m_digits.size() ? m_digits[i] - '0' : 0);
    return m_negative ? -magnitude : magnitude;
}

QString DecimalNumber::toPositional(QChar decimal, bool leadingZero) const
{
    if (isZero())
        return QStringLiteral("0");
    QString text = m_negative ? QStringLiteral("-") : QString();
    QString whole = integerDigits();
    if (whole.isEmpty() && leadingZero)
        whole = QStringLiteral("0");
    text += whole;
    const QString fraction = fractionDigits();
    if (!fraction.isEmpty())
        text += decimal + fraction;
    return text;
}

QString DecimalNumber::toScientific(QChar decimal) const
{
    if (isZero())
        return QStringLiteral("0");
    QString text = m_negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(m_digits[0]);
    if (m_digits.size() > 1)
        text += decimal + QString::fromLatin1(m_digits.mid(1));
    const int power = exponent();
    text += power < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    text += QStringLiteral("%1").arg(qAbs(power), 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace talqo::engine
