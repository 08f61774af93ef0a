#include "NumberText.h"

#include "DecimalNumber.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace talqo::engine {

namespace {
// The server's text-minimum form: positional up to 64 characters, scientific beyond.
constexpr int maxPositionalLength = 64;
constexpr int significantDigits = 15;

// The positional text of a finite value to 15 significant digits (what DecimalNumber::fromDouble
// followed by toPositional writes), built in place without a decimal object: files and grids
// write millions of numbers. Returns the length written into `out` (room for 64 characters), or -1
// when the text would pass maxPositionalLength and the scientific form is due instead.
int positionalText(double value, char decimal, bool leadingZero, char *out)
{
    char scientific[40];
    // The shortest digits that read back as the value are its 15 significant digits whenever
    // they are no more than 15: the value lies within half a unit of its last binary place of
    // them, far less than half a unit of the 15th decimal place. Writing them is the cheaper
    // conversion; longer ones are rounded to 15 digits by the one that rounds.
    auto [end, ec] = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    if (ec != std::errc())
        return -1;
    const auto shortest = std::count_if(scientific, std::find(scientific, end, 'e'),
                                      [](char ch) { return ch >= '0' && ch <= '9'; });
    if (shortest > significantDigits) {
        const auto rounded = std::to_chars(scientific, scientific + sizeof scientific, value,
                                           std::chars_format::scientific, significantDigits - 1);
        if (rounded.ec != std::errc())
            return -1;
        end = rounded.ptr;
    }
    const char *p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[significantDigits + 1];
    int count = 0;
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    }
    int exponent = 0;
    if (p != end) {
        const char *e = p + 1;
        if (e != end && *e == '+')
            ++e; // from_chars reads no plus sign
        std::from_chars(e, end, exponent);
    }
    // The scientific form starts with a non-zero digit unless the value is zero (either sign).
    if (count == 0 || digits[0] == '0') {
        out[0] = '0';
        return 1;
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const int point
            = exponent + 1; // digits before the decimal mark; below 1: leading zeros after it
    const int length = int(negative)
            + (point <= 0 ? int(leadingZero) + 1 - point + count
                          : std::max(point, count) + (count > point ? 1 : 0));
    if (length > maxPositionalLength)
        return -1;
    char *o = out;
    if (negative)
        *o++ = '-';
    if (point <= 0) {
        if (leadingZero)
            *o++ = '0';
        *o++ = decimal;
        for (int i = 0; i < -point; ++i)
            *o++ = '0';
        for (int i = 0; i < count; ++i)
            *o++ = digits[i];
    } else {
        for (int i = 0; i < point; ++i)
            *o++ = i < count ? digits[i] : '0';
        if (count > point) {
            *o++ = decimal;
            for (int i = point; i < count; ++i)
                *o++ = digits[i];
        }
    }
    return int(o - out);
}

QString decimalText(const DecimalNumber &number, QChar decimal, bool leadingZero)
{
    const QString positional = number.toPositional(decimal, leadingZero);
    return positional.size() <= maxPositionalLength ? positional : number.toScientific(decimal);
}

QString numberText(double value, QChar decimal, bool leadingZero)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (decimal.unicode() < 0x80) {
        char text[64];
        const int length = positionalText(value, char(decimal.unicode()), leadingZero, text);
        if (length >= 0)
            return QString::fromLatin1(text, length);
    }
    return decimalText(DecimalNumber::fromDouble(value, significantDigits), decimal, leadingZero);
}
} // namespace

QString oracleNumberText(const DecimalNumber &value, QChar decimal)
{
    return decimalText(value, decimal, false);
}

QString oracleNumberText(double value, QChar decimal)
{
    return numberText(value, decimal, false);
}

QString plainNumberText(double value)
{
    // A file of weighings writes the same values again and again (a total on every row, a
    // product's cost, the tares): the texts of the last values met, by their bits.
    struct Entry
    {
        std::uint64_t bits = 0;
        QString text; // null: empty entry
    };
    thread_local std::array<Entry, 512> recent;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Entry &entry = recent[size_t(((bits ^ (bits >> 31)) * 0x9e3779b97f4a7c15ULL) >> 55)];
    if (entry.bits != bits || entry.text.isNull()) {
        entry.bits = bits;
        entry.text = numberText(value, QLatin1Char('.'), true);
    }
    return entry.text;
}

} // namespace talqo::engine
