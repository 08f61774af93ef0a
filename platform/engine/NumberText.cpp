#include "NumberText.h"

#include "DecimalNumber.h"

#include <cmath>

namespace talqo::engine {

namespace {
// The server's text-minimum form: positional up to 64 characters, scientific beyond.
constexpr int maxPositionalLength = 64;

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
    return decimalText(DecimalNumber::fromDouble(value), decimal, leadingZero);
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
    return numberText(value, QLatin1Char('.'), true);
}

} // namespace talqo::engine
