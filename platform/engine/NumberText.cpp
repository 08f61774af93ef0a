#include "NumberText.h"

#include "DecimalNumber.h"

#include <cmath>

namespace talqo::engine {

namespace {
constexpr int maxPositionalLength = 40;

QString numberText(double value, QChar decimal, bool leadingZero)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    const DecimalNumber number = DecimalNumber::fromDouble(value);
    const QString positional = number.toPositional(decimal, leadingZero);
    return positional.size() <= maxPositionalLength ? positional : number.toScientific(decimal);
}
} // namespace

QString oracleNumberText(double value, QChar decimal)
{
    return numberText(value, decimal, false);
}

QString plainNumberText(double value)
{
    return numberText(value, QLatin1Char('.'), true);
}

} // namespace talqo::engine
