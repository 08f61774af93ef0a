/*
 * Holds the one set of number and date separators in force and derives it from a locale. The
 * shared object is created on first use from the system locale, and setCurrent writes over it in
 * place, so a reference obtained from current() shows later changes.
 */
#include "FormatSettings.h"

namespace talqo::data {

namespace {

FormatSettings &currentSettings()
{
    static FormatSettings settings = FormatSettings::fromLocale(QLocale::system());
    return settings;
}

// The first character of the locale's short date format that is not a field letter.
QChar dateSeparatorOf(const QLocale &locale)
{
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        // Spaces and quote marks are passed over along with letters: "d. M. yyyy" gives '.',
        // "dd/MM/yyyy" gives '/'.
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

FormatSettings FormatSettings::brazilian()
{
    return FormatSettings();
}

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return brazilian();
    // The time separator and both patterns keep the struct's defaults.
    FormatSettings s;
    s.decimalSeparator = locale.decimalPoint().at(0);
    // A locale without grouping gives a null character, which makes formatFloat leave the
    // separators out.
    s.thousandSeparator
            = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    s.dateSeparator = dateSeparatorOf(locale);
    return s;
}

const FormatSettings &FormatSettings::current()
{
    return currentSettings();
}

void FormatSettings::setCurrent(const FormatSettings &settings)
{
    currentSettings() = settings;
}

} // namespace talqo::data
