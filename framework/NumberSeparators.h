#pragma once

#include <QChar>

class QLocale;

namespace talqo::framework {

// The decimal and thousands separators the module formats numbers with.
struct NumberSeparators
{
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');

    // The locale's separators; Brazilian Portuguese where the locale is C/POSIX.
    static NumberSeparators forLocale(const QLocale &locale);
    // The separators of the data layer's format settings in force (FormatSettings::current()), so
    // that edit boxes and grids write numbers alike.
    static NumberSeparators module();
};

} // namespace talqo::framework
