/*
 * Static conversions from control state to filter values; the null test comes before any numeric
 * reading of a key.
 */
#include "TFiltroDesossa.h"

namespace talqo::deboning {

QString TFiltroDesossa::formatoDe(int itemIndex)
{
    return itemIndex == 0 ? QStringLiteral("A") : QStringLiteral("S");
}

double TFiltroDesossa::keyAsFloat(const data::Variant &key)
{
    return key.isNull() ? 0 : key.toDouble();
}

int TFiltroDesossa::keyAsInteger(const data::Variant &key)
{
    return key.isNull() ? 0 : key.toInteger();
}

} // namespace talqo::deboning
