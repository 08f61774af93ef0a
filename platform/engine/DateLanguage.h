#pragma once

#include <QString>
#include <QStringList>

namespace talqo::engine {

// The names a date language gives to months and weekdays, as the server writes them (TO_CHAR's
// MONTH, MON, DAY, DY) and reads them (TO_DATE, NEXT_DAY) under the session's
// NLS_DATE_LANGUAGE. Names are kept upper-case; an abbreviation is the first three letters of
// its name in both languages the engine knows.
class DateLanguage
{
public:
    // AMERICAN (also ENGLISH): the server's default.
    static const DateLanguage &american();
    static const DateLanguage &brazilianPortuguese();
    // The language NLS_DATE_LANGUAGE or NLS_LANGUAGE names (without regard to case), or nullptr.
    static const DateLanguage *byName(const QString &name);

    QString name() const { return m_name; }
    // month: 1..12; weekday: 1 Sunday .. 7 Saturday.
    QString monthName(int month) const { return m_months.at(month - 1); }
    QString monthAbbreviation(int month) const { return m_months.at(month - 1).left(3); }
    QString dayName(int weekday) const { return m_days.at(weekday - 1); }
    QString dayAbbreviation(int weekday) const { return m_days.at(weekday - 1).left(3); }
    // The width MONTH and DAY are padded to: the longest name of the language.
    int monthWidth() const { return m_monthWidth; }
    int dayWidth() const { return m_dayWidth; }

    const QStringList &monthNames() const { return m_months; }
    const QStringList &dayNames() const { return m_days; } // Sunday first

    // The weekday (1 Sunday .. 7 Saturday) that text names: its full name or at least its
    // abbreviation, anything after the abbreviation ignored, as NEXT_DAY reads it; 0 if none.
    int weekdayNamed(const QString &text) const;

private:
    DateLanguage(QString name, QStringList months, QStringList days);

    QString m_name;
    QStringList m_months;
    QStringList m_days;
    int m_monthWidth = 0;
    int m_dayWidth = 0;
};

} // namespace talqo::engine
