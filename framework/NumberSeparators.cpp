/*
 * Supplies the separator pair used for numbers, taken either from a locale or from the data
 * layer's current format settings.
 */
#include "NumberSeparators.h"

#include "FormatSettings.h"

#include <QLocale>

namespace talqo::framework {

NumberSeparators NumberSeparators::forLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return NumberSeparators{};
    // Qt may give these as strings; the first character is used, with comma and point standing in
    // for an empty one.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return NumberSeparators{decimal.isEmpty() ? QChar(QLatin1Char(',')) : decimal.at(0),
                            group.isEmpty() ? QChar(QLatin1Char('.')) : group.at(0)};
}

NumberSeparators NumberSeparators::module()
{
    const data::FormatSettings &settings = data::FormatSettings::current();
    return NumberSeparators{settings.decimalSeparator, settings.thousandSeparator};
}

} // namespace talqo::framework
