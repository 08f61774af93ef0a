#pragma once

#include "DateLanguage.h"

#include <QString>
#include <QVector>

namespace talqo::engine {

// An Oracle date format model ('DD/MM/YYYY HH24:MI:SS', 'DD-MON-RR', 'FMDay, DD "de" Month')
// read once, then used to write day counts (TO_CHAR) and to read text (TO_DATE).
// Names are those of a date language (DateLanguage: the session's NLS_DATE_LANGUAGE), American
// unless told; MON, Mon and mon give JAN, Jan and jan. Reading is lenient as on the
// server: any punctuation matches any punctuation, numbers may have fewer digits, and fields
// left out at the end take their defaults (this year and month, day 1, midnight).
class DateFormat
{
public:
    // Throws EngineError ORA-01821 when the model holds something that is not a date element.
    explicit DateFormat(const QString &model);
    // The same, read once per thread and kept for the next call with the same model.
    static DateFormat cached(const QString &model);

    QString format(double dayCount, const DateLanguage &language = DateLanguage::american()) const;
    // now: the day count whose year and month fill in what the text leaves out.
    // Throws EngineError (ORA-01861, ORA-01858, ORA-01843, ORA-01847, ORA-01839, ...) when the text does not fit.
    double parse(const QString &text, double now,
                 const DateLanguage &language = DateLanguage::american()) const;

    enum class Kind {
        Literal,
        FillMode,
        Exact,
        Year4,
        SignedYear4,
        Year3,
        Year2,
        Year1,
        RoundYear4,
        RoundYear2,
        IsoYear4,
        IsoYear3,
        IsoYear2,
        Century,
        SignedCentury,
        Quarter,
        Month,
        MonthAbbrev,
        MonthName,
        RomanMonth,
        WeekOfYear,
        IsoWeek,
        WeekOfMonth,
        DayOfYear,
        DayOfMonth,
        DayOfWeek,
        DayName,
        DayAbbrev,
        Julian,
        Hour12,
        Hour24,
        Minute,
        Second,
        SecondOfDay,
        Meridian,
        MeridianDots
    };
    enum class LetterCase { Upper, Capital, Lower };
    struct Token
    {
        Kind kind = Kind::Literal;
        QString text; // Literal: the text; punctuation and quoted text alike
        bool quoted = false; // Literal from "..." (read exactly), else punctuation (any matches)
        LetterCase letterCase = LetterCase::Upper;
    };

private:
    QVector<Token> m_tokens;
};

} // namespace talqo::engine
