#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace talqo::data {

// The module-wide formatting settings used wherever a number or a date becomes text or text
// becomes one: display formats, variant conversions, values bound as text.
// Patterns use the letters d, m, y for the date and h, n, s for the time; '/' and ':' in a pattern
// stand for the date and time separators.
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDatePattern = QStringLiteral("dd/mm/yyyy");
    QString longTimePattern = QStringLiteral("hh:nn:ss");

    // Brazilian Portuguese conventions: ',' decimal, '.' thousands, dd/mm/yyyy.
    static FormatSettings brazilian();
    // Separators taken from a locale; a C/POSIX locale gives the Brazilian conventions.
    // The short date pattern is always "dd/mm/yyyy", the module's own.
    static FormatSettings fromLocale(const QLocale &locale);

    // The settings in force; start as fromLocale(QLocale::system()). Tests pin them with
    // setCurrent.
    static const FormatSettings &current();
    static void setCurrent(const FormatSettings &settings);

    bool operator==(const FormatSettings &) const = default;
};

} // namespace talqo::data
