#include "DecimalNumber.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace talqo::engine {

namespace {

// Magnitudes are decimal digit strings, most significant first; "" is zero.

QByteArray withoutLeadingZeros(QByteArray digits)
{
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    return digits.mid(lead);
}

int compareMagnitudes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = std::memcmp(a.constData(), b.constData(), size_t(a.size()));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QByteArray addMagnitudes(const QByteArray &a, const QByteArray &b)
{
    QByteArray sum(std::max(a.size(), b.size()) + 1, '0');
    int carry = 0;
    for (qsizetype i = 0; i < sum.size(); ++i) {
        const int da = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int d = da + db + carry;
        sum[sum.size() - 1 - i] = char('0' + d % 10);
        carry = d / 10;
    }
    return withoutLeadingZeros(sum);
}

// a - b, where a >= b.
QByteArray subtractMagnitudes(const QByteArray &a, const QByteArray &b)
{
    QByteArray difference(a.size(), '0');
    int borrow = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const int db = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        int d = a[a.size() - 1 - i] - '0' - db - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[a.size() - 1 - i] = char('0' + d + 10 * borrow);
    }
    return withoutLeadingZeros(difference);
}

QByteArray digitsOf(unsigned __int128 value)
{
    char buffer[40];
    int n = 0;
    do {
        buffer[n++] = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    QByteArray digits(n, '0');
    for (int i = 0; i < n; ++i)
        digits[i] = buffer[n - 1 - i];
    return digits;
}

constexpr qsizetype machineDigits = 18; // a magnitude of at most 18 digits fits 64 bits

quint64 machineValue(const QByteArray &digits)
{
    quint64 v = 0;
    for (const char c : digits)
        v = v * 10 + quint64(c - '0');
    return v;
}

QByteArray multiplyMagnitudes(const QByteArray &a, const QByteArray &b)
{
    if (a.isEmpty() || b.isEmpty())
        return {};
    if (a.size() <= machineDigits && b.size() <= machineDigits)
        return digitsOf((unsigned __int128)machineValue(a) * machineValue(b));
    std::vector<int> product(size_t(a.size() + b.size()), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            product[size_t(i + j + 1)] += (a[i] - '0') * (b[j] - '0');
    }
    for (size_t i = product.size() - 1; i > 0; --i) {
        product[i - 1] += product[i] / 10;
        product[i] %= 10;
    }
    QByteArray digits(qsizetype(product.size()), '0');
    for (size_t i = 0; i < product.size(); ++i)
        digits[qsizetype(i)] = char('0' + product[i]);
    return withoutLeadingZeros(digits);
}

// The quotient of two magnitudes, and whether a remainder was left.
QByteArray divideMagnitudes(const QByteArray &a, const QByteArray &b, bool *remainder)
{
    QByteArray quotient(a.size(), '0');
    if (b.size() <= machineDigits) {
        // Up to 18 digits at a time in 128 bits: the running remainder stays below the divisor,
        // so each chunk's quotient has at most as many digits as the chunk.
        const quint64 divisor = machineValue(b);
        unsigned __int128 r = 0;
        for (qsizetype i = 0; i < a.size(); i += machineDigits) {
            const qsizetype n = std::min(machineDigits, a.size() - i);
            quint64 chunk = 0;
            quint64 scale = 1;
            for (qsizetype k = 0; k < n; ++k) {
                chunk = chunk * 10 + quint64(a[i + k] - '0');
                scale *= 10;
            }
            r = r * scale + chunk;
            quint64 q = quint64(r / divisor);
            r %= divisor;
            for (qsizetype k = n - 1; k >= 0; --k) {
                quotient[i + k] = char('0' + int(q % 10));
                q /= 10;
            }
        }
        *remainder = r != 0;
        return withoutLeadingZeros(quotient);
    }
    QByteArray r;
    for (qsizetype i = 0; i < a.size(); ++i) {
        r = withoutLeadingZeros(r + a[i]);
        int digit = 0;
        while (compareMagnitudes(r, b) >= 0) {
            r = subtractMagnitudes(r, b);
            ++digit;
        }
        quotient[i] = char('0' + digit);
    }
    *remainder = !r.isEmpty();
    return withoutLeadingZeros(quotient);
}

} // namespace

DecimalNumber DecimalNumber::fromDouble(double value, int significantDigits)
{
    // Scientific form "d.ddddde±xx" with the requested digits; locale-independent.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                         std::chars_format::scientific, significantDigits - 1);
    return fromScientific(buffer, end, ec == std::errc());
}

DecimalNumber DecimalNumber::fromDoubleShortest(double value)
{
    char buffer[64];
    const auto [end, ec]
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return fromScientific(buffer, end, ec == std::errc());
}

DecimalNumber DecimalNumber::fromScientific(const char *buffer, const char *end, bool valid)
{
    DecimalNumber result;
    if (!valid)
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

DecimalNumber DecimalNumber::toOraclePrecision() const
{
    if (isZero())
        return *this;
    // The first digit sits at 10^(m_point - 1); pairs begin at even powers of ten.
    const int significant = ((m_point - 1) & 1) != 0 ? 40 : 39;
    return rounded(significant - m_point);
}

DecimalNumber DecimalNumber::fromMagnitude(bool negative, const QByteArray &digits,
                                           int lastExponent)
{
    DecimalNumber result;
    result.m_negative = negative;
    result.m_digits = digits;
    result.m_point = lastExponent + int(digits.size());
    result.normalize();
    return result;
}

DecimalNumber DecimalNumber::plus(const DecimalNumber &other) const
{
    if (isZero())
        return other;
    if (other.isZero())
        return *this;
    const int ea = m_point - int(m_digits.size());
    const int eb = other.m_point - int(other.m_digits.size());
    // Digits far below the larger operand's first one cannot reach its rounded result.
    constexpr int keptPlaces = 60;
    const int last = std::max(std::min(ea, eb), std::max(m_point, other.m_point) - keptPlaces);
    const auto aligned = [last](const QByteArray &digits, int e) {
        if (e >= last)
            return digits + QByteArray(e - last, '0');
        return digits.left(std::max<qsizetype>(0, digits.size() - (last - e)));
    };
    const QByteArray a = aligned(m_digits, ea);
    const QByteArray b = aligned(other.m_digits, eb);
    if (m_negative == other.m_negative)
        return fromMagnitude(m_negative, addMagnitudes(a, b), last);
    const int c = compareMagnitudes(withoutLeadingZeros(a), withoutLeadingZeros(b));
    if (c == 0)
        return {};
    return c > 0 ? fromMagnitude(m_negative, subtractMagnitudes(a, b), last)
                 : fromMagnitude(other.m_negative, subtractMagnitudes(b, a), last);
}

DecimalNumber DecimalNumber::minus(const DecimalNumber &other) const
{
    return plus(other.negated());
}

DecimalNumber DecimalNumber::times(const DecimalNumber &other) const
{
    if (isZero() || other.isZero())
        return {};
    const int ea = m_point - int(m_digits.size());
    const int eb = other.m_point - int(other.m_digits.size());
    return fromMagnitude(m_negative != other.m_negative,
                         multiplyMagnitudes(m_digits, other.m_digits), ea + eb);
}

DecimalNumber DecimalNumber::dividedBy(const DecimalNumber &divisor) const
{
    if (isZero() || divisor.isZero())
        return {};
    // Enough quotient digits to round at the server's 40, and one more that marks a remainder
    // so that a tie is never read where there is none.
    constexpr int wanted = 44;
    const int ea = m_point - int(m_digits.size());
    const int eb = divisor.m_point - int(divisor.m_digits.size());
    const int shift = std::max(0, wanted + int(divisor.m_digits.size()) - int(m_digits.size()));
    bool remainder = false;
    QByteArray quotient
            = divideMagnitudes(m_digits + QByteArray(shift, '0'), divisor.m_digits, &remainder);
    int last = ea - eb - shift;
    if (remainder) {
        quotient += '1';
        --last;
    }
    return fromMagnitude(m_negative != divisor.m_negative, quotient, last);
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
    // "[-]0.<digits>e<point>", read with from_chars: correctly rounded, whatever the locale.
    QByteArray text = m_negative ? "-0." : "0.";
    text += m_digits;
    text += 'e';
    text += QByteArray::number(m_point);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        return text.toDouble(); // an overflow reads as infinity, an underflow as zero
    return value;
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
