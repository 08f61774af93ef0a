/*
 * Writes dates as text and reads them back from text by a format model such as DD-MON-RR. The
 * constructor splits the model into tokens, and format() and parse() both walk that list, so a new
 * keyword needs a row in the table and a case in each of the two. format() works from the calendar
 * fields of a day count. parse() first gathers fields through a DateReader, and checks their
 * ranges and combines them once the whole text is read. Models and texts that cannot be read end
 * in an EngineError.
 */
#include "DateFormat.h"

#include "DayCount.h"
#include "EngineError.h"

#include <QHash>
#include <array>

namespace talqo::engine {

namespace {

using Kind = DateFormat::Kind;
using LetterCase = DateFormat::LetterCase;

// The constructor takes the first row whose text begins the rest of the model, so the order of
// rows decides the split: with DD ahead of DDD, the model DDD would become DD and D. The texts
// must be upper-case, as they are compared with the upper-cased model.
struct Keyword
{
    const char *text;
    Kind kind;
};

// Longest first where one keyword begins another.
constexpr Keyword keywords[] = {
        {"SYYYY", Kind::SignedYear4}, {"YYYY", Kind::Year4},        {"YYY", Kind::Year3},
        {"YY", Kind::Year2},          {"Y", Kind::Year1},           {"RRRR", Kind::RoundYear4},
        {"RR", Kind::RoundYear2},     {"IYYY", Kind::IsoYear4},     {"IYY", Kind::IsoYear3},
        {"IY", Kind::IsoYear2},       {"SCC", Kind::SignedCentury}, {"CC", Kind::Century},
        {"MONTH", Kind::MonthName},   {"MON", Kind::MonthAbbrev},   {"MM", Kind::Month},
        {"MI", Kind::Minute},         {"RM", Kind::RomanMonth},     {"WW", Kind::WeekOfYear},
        {"IW", Kind::IsoWeek},        {"W", Kind::WeekOfMonth},     {"DDD", Kind::DayOfYear},
        {"DD", Kind::DayOfMonth},     {"DAY", Kind::DayName},       {"DY", Kind::DayAbbrev},
        {"D", Kind::DayOfWeek},       {"J", Kind::Julian},          {"HH24", Kind::Hour24},
        {"HH12", Kind::Hour12},       {"HH", Kind::Hour12},         {"SSSSS", Kind::SecondOfDay},
        {"SS", Kind::Second},         {"A.M.", Kind::MeridianDots}, {"P.M.", Kind::MeridianDots},
        {"AM", Kind::Meridian},       {"PM", Kind::Meridian},       {"FM", Kind::FillMode},
        {"FX", Kind::Exact},          {"Q", Kind::Quarter},
};

// Kept in month order: format() takes the entry at month - 1, and parse() adds 1 to the index it
// finds.
const QStringList romanMonths = {
        QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
        QStringLiteral("V"),  QStringLiteral("VI"), QStringLiteral("VII"), QStringLiteral("VIII"),
        QStringLiteral("IX"), QStringLiteral("X"),  QStringLiteral("XI"),  QStringLiteral("XII")};

// Besides keywords, these are the characters a model may hold outside double quotes. Another one,
// such as an underscore, makes the constructor refuse the model.
bool isPunctuation(QChar c)
{
    return c == u' ' || c == u'-' || c == u'/' || c == u',' || c == u'.' || c == u';' || c == u':'
            || c == u'\t';
}

// Does not return, so the code after a failed check may rely on the condition, as parse() does
// when it builds a QDate from a checked year and month.
[[noreturn]] void fail(int code, const char *message)
{
    throw EngineError(code, QString::fromLatin1(message));
}

[[noreturn]] void notRecognized()
{
    fail(ErrorCode::DateFormatNotRecognized, "date format not recognized");
}

[[noreturn]] void literalMismatch()
{
    fail(ErrorCode::LiteralDoesNotMatchFormat, "literal does not match format string");
}

// The first two characters of the keyword as written decide: MON gives MAR, Mon gives Mar, and mon
// or mON gives mar. A second character that is not a lower-case letter, such as the dot in A.M.,
// leaves the text upper-case.
LetterCase letterCaseOf(QStringView original)
{
    if (original.isEmpty() || original[0].isLower())
        return LetterCase::Lower;
    if (original.size() > 1 && original[1].isLower())
        return LetterCase::Capital;
    return LetterCase::Upper;
}

// The text must come in upper case, since the Upper case hands it back unchanged.
QString applyCase(const QString &upper, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper:
        return upper;
    case LetterCase::Lower:
        return upper.toLower();
    case LetterCase::Capital: {
        // Each word capitalized: Segunda-Feira.
        QString text = upper.toLower();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i == 0 || !text[i - 1].isLetter())
                text[i] = text[i].toUpper();
        }
        return text;
    }
    }
    return upper;
}

// Day of the week with Sunday as 1, as the suite's territory counts.
int sundayFirst(const QDate &date)
{
    // Qt counts Monday as 1 to Sunday as 7, so Sunday becomes 7 % 7 + 1 = 1, Monday 2 and Saturday
    // 7.
    return date.dayOfWeek() % 7 + 1;
}

// The year that the ISO week belongs to, which can differ from the calendar year around New Year:
// 30 December 2024 lies in week 1 of 2025. The IYYY family must use it together with IW.
int isoYear(const QDate &date)
{
    int year = 0;
    date.weekNumber(&year);
    return year;
}

} // namespace

DateFormat::DateFormat(const QString &model)
{
    // Keywords are matched in the upper-cased copy, while the letter case comes from the model as
    // written at the same position.
    const QString upper = model.toUpper();
    qsizetype i = 0;
    while (i < model.size()) {
        const QChar c = model[i];
        Token token;
        // Quoted text is taken before keywords are tried, so that letters inside it, such as the D
        // in "Day", are not read as fields. The quotes themselves are dropped, and a quote that is
        // never closed makes the whole model invalid.
        if (c == u'"') {
            const qsizetype end = model.indexOf(u'"', i + 1);
            if (end < 0)
                notRecognized();
            token.text = model.mid(i + 1, end - i - 1);
            token.quoted = true;
            i = end + 1;
            m_tokens.append(token);
            continue;
        }
        bool matched = false;
        for (const Keyword &keyword : keywords) {
            const QLatin1StringView word(keyword.text);
            if (QStringView(upper).mid(i).startsWith(word)) {
                token.kind = keyword.kind;
                token.text = word.toString();
                token.letterCase = letterCaseOf(QStringView(model).mid(i, word.size()));
                i += word.size();
                matched = true;
                break;
            }
        }
        // Keywords need no separator between them: YYYYMMDD splits into YYYY, MM and DD. Each
        // punctuation character becomes a token of its own, not marked as quoted, which parse()
        // treats more loosely than quoted text.
        if (!matched) {
            if (!isPunctuation(c))
                notRecognized();
            token.text = c;
            ++i;
        }
        m_tokens.append(token);
    }
}

DateFormat DateFormat::cached(const QString &model)
{
    // One cache per thread needs no lock. The key is the model exactly as written, because its
    // letter case changes the output. The result is returned by value, so emptying the cache at 64
    // entries cannot invalidate a format a caller holds.
    thread_local QHash<QString, DateFormat> cache;
    auto it = cache.constFind(model);
    if (it != cache.constEnd())
        return it.value();
    DateFormat format(model);
    if (cache.size() >= 64)
        cache.clear();
    cache.insert(model, format);
    return format;
}

QString DateFormat::format(double dayCount, const DateLanguage &language) const
{
    const CalendarTime t = splitDayCount(dayCount);
    const QDate &date = t.date;
    const int seconds = t.msecs / 1000;
    const int hour = seconds / 3600;
    // FM switches padding off from its place onward, and a second FM switches it on again. With 5
    // March, DD-MM gives 05-03, FMDD-MM gives 5-3 and FMDD-FMMM gives 5-03.
    bool fill = false;
    QString out;
    auto number = [&](int value, int width) {
        out += fill ? QString::number(value)
                    : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    // Names are padded with blanks to a fixed width, so columns of dates line up; parse() skips
    // those blanks when it reads the next field.
    auto name = [&](const QString &upperName, const Token &token, int width) {
        QString text = applyCase(upperName, token.letterCase);
        out += fill ? text : text.leftJustified(width, QLatin1Char(' '));
    };
    for (const Token &token : m_tokens) {
        switch (token.kind) {
        case Kind::Literal:
            out += token.text;
            break;
        case Kind::FillMode:
            fill = !fill;
            break;
        case Kind::Exact:
            break;
        case Kind::Year4:
        case Kind::SignedYear4:
        case Kind::RoundYear4:
            number(date.year(), 4);
            break;
        case Kind::Year3:
            number(date.year() % 1000, 3);
            break;
        case Kind::Year2:
        case Kind::RoundYear2:
            number(date.year() % 100, 2);
            break;
        case Kind::Year1:
            number(date.year() % 10, 1);
            break;
        case Kind::IsoYear4:
            number(isoYear(date), 4);
            break;
        case Kind::IsoYear3:
            number(isoYear(date) % 1000, 3);
            break;
        case Kind::IsoYear2:
            number(isoYear(date) % 100, 2);
            break;
        case Kind::Century:
        case Kind::SignedCentury:
            // A century ends with its hundredth year: 2000 gives 2099 / 100 = 20, and 2001 gives
            // 2100 / 100 = 21.
            number((date.year() + 99) / 100, 2);
            break;
        case Kind::Quarter:
            number((date.month() - 1) / 3 + 1, 1);
            break;
        case Kind::Month:
            number(date.month(), 2);
            break;
        case Kind::MonthAbbrev:
            name(language.monthAbbreviation(date.month()), token, 3);
            break;
        case Kind::MonthName:
            name(language.monthName(date.month()), token, language.monthWidth());
            break;
        case Kind::RomanMonth:
            name(romanMonths[date.month() - 1], token, 4);
            break;
        case Kind::WeekOfYear:
            // Weeks here run from 1 January whatever its weekday: day 7 gives 6 / 7 + 1 = 1 and
            // day 8 gives 7 / 7 + 1 = 2. The week of the month counts the same way from its first
            // day.
            number((date.dayOfYear() - 1) / 7 + 1, 2);
            break;
        case Kind::IsoWeek:
            number(date.weekNumber(), 2);
            break;
        case Kind::WeekOfMonth:
            number((date.day() - 1) / 7 + 1, 1);
            break;
        case Kind::DayOfYear:
            number(date.dayOfYear(), 3);
            break;
        case Kind::DayOfMonth:
            number(date.day(), 2);
            break;
        case Kind::DayOfWeek:
            number(sundayFirst(date), 1);
            break;
        case Kind::DayName:
            name(language.dayName(sundayFirst(date)), token, language.dayWidth());
            break;
        case Kind::DayAbbrev:
            name(language.dayAbbreviation(sundayFirst(date)), token, 3);
            break;
        case Kind::Julian:
            number(int(date.toJulianDay()), 7);
            break;
        case Kind::Hour12:
            // Midnight and noon both show as 12, and 13 shows as 01; the meridian field tells the
            // halves of the day apart.
            number(hour % 12 == 0 ? 12 : hour % 12, 2);
            break;
        case Kind::Hour24:
            number(hour, 2);
            break;
        case Kind::Minute:
            number(seconds / 60 % 60, 2);
            break;
        case Kind::Second:
            number(seconds % 60, 2);
            break;
        case Kind::SecondOfDay:
            number(seconds, 5);
            break;
        case Kind::Meridian:
            out += applyCase(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"),
                             token.letterCase);
            break;
        case Kind::MeridianDots:
            out += applyCase(hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."),
                             token.letterCase);
            break;
        }
    }
    return out;
}

namespace {

// Reads text against the tokens of a model, field by field.
class DateReader
{
public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit DateReader(const QString &text) : m_text(text) { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Punctuation in the model matches any run of characters that are neither letters nor digits.
    void skipPunctuation()
    {
        // The run may be empty, so a separator in the model is optional in the text: 15MAR2024 can
        // be read with DD-MON-RR.
        while (!atEnd() && !m_text[m_pos].isLetterOrNumber())
            ++m_pos;
    }
    void expectLiteral(const QString &literal)
    {
        if (QStringView(m_text).mid(m_pos).startsWith(literal, Qt::CaseInsensitive))
            m_pos += literal.size();
        else
            literalMismatch();
    }
    // Up to maxDigits digits; returns the count read in *count.
    int number(int maxDigits, int *count = nullptr)
    {
        int value = 0;
        int read = 0;
        // Stopping at maxDigits is what divides text without separators: 20240315 read as YYYYMMDD
        // gives 2024, 03 and 15. Fewer digits are accepted, but at least one is needed. Only the
        // characters 0 to 9 count, since the value comes from subtracting the code of 0.
        while (read < maxDigits && !atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            value = value * 10 + (m_text[m_pos].unicode() - '0');
            ++m_pos;
            ++read;
        }
        if (read == 0) {
            // A letter where digits belong is the server's own refusal, not a format mismatch.
            if (!atEnd() && m_text[m_pos].isLetter())
                fail(1858, "a non-numeric character was found where a numeric was expected");
            literalMismatch();
        }
        if (count)
            *count = read;
        return value;
    }
    bool startsWithDigit() const
    {
        return !atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9';
    }
    // Index of the longest name at the reading position, matched without regard to case.
    int name(const QStringList &names, int abbreviation)
    {
        // Without a match the result is -1 and the position stays where it was. Callers add 1 to
        // get a month, so 0 means no such month there.
        int best = -1;
        qsizetype bestLength = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            QStringView full(names[i]);
            // Each name is tried in full and cut to the abbreviation's length. The longest match
            // wins, so MARCH is consumed whole rather than leaving CH behind, and VIII is not
            // taken for V. On equal length the earlier name stays. An abbreviation of 0 turns the
            // short form off, and one longer than the name is passed over.
            for (qsizetype length : {full.size(), qsizetype(abbreviation)}) {
                if (length <= bestLength || length > full.size())
                    continue;
                if (QStringView(m_text).mid(m_pos).startsWith(full.left(length),
                                                              Qt::CaseInsensitive)) {
                    best = int(i);
                    bestLength = length;
                }
            }
        }
        m_pos += bestLength;
        return best;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

int yearFromTwoDigits(int twoDigits, int currentYear)
{
    // RR: the year nearest to now within a window of a century.
    const int century = currentYear / 100 * 100;
    // In 2024, 49 becomes 2049 and 50 becomes 1950. In 2060, 49 becomes 2149 and 50 becomes 2050.
    const int current = currentYear % 100;
    if (current < 50)
        return twoDigits < 50 ? century + twoDigits : century - 100 + twoDigits;
    return twoDigits < 50 ? century + 100 + twoDigits : century + twoDigits;
}

} // namespace

double DateFormat::parse(const QString &text, double now, const DateLanguage &language) const
{
    // The current date only fills in what the text leaves open: the missing leading digits of a
    // short year, and an absent year or month.
    const QDate today = splitDayCount(now).date;
    DateReader in(text);
    // A value of -1 means the field was not given, which keeps it apart from a 0 in the text:
    // month 00 fails the range check below instead of becoming the current month. Minute and
    // second start at 0, which is also their default.
    int year = -1, month = -1, day = -1, dayOfYear = -1, julian = -1;
    int hour = -1, minute = 0, second = 0, secondOfDay = -1;
    bool twelveHour = false;
    int pm = -1; // -1 not given, 0 AM, 1 PM

    for (const Token &token : m_tokens) {
        if (token.kind == Kind::Literal) {
            // Quoted text must be present in the input, in either letter case, while plain
            // punctuation may differ or be absent.
            if (token.quoted) {
                in.skipBlanks();
                in.expectLiteral(token.text);
            } else {
                in.skipPunctuation();
            }
            continue;
        }
        if (token.kind == Kind::FillMode || token.kind == Kind::Exact)
            continue;
        in.skipBlanks();
        if (in.atEnd())
            break; // fields left out at the end keep their defaults
        int digits = 0;
        switch (token.kind) {
        case Kind::Year4:
        case Kind::SignedYear4:
        case Kind::IsoYear4:
            year = in.number(4);
            break;
        case Kind::RoundYear4:
        case Kind::RoundYear2:
            // Up to four digits are read even for RR, so a full year is accepted too. The count of
            // digits decides, not the value: 98 goes through the century window, but 0098 is the
            // year 98.
            year = in.number(4, &digits);
            if (digits <= 2)
                year = yearFromTwoDigits(year, today.year());
            break;
        case Kind::Year3:
        case Kind::IsoYear3:
            year = today.year() / 1000 * 1000 + in.number(3);
            break;
        case Kind::Year2:
        case Kind::IsoYear2:
            // YY stays in the current century: in 2024, 98 gives 2098, where RR gives 1998.
            year = today.year() / 100 * 100 + in.number(2);
            break;
        case Kind::Year1:
            year = today.year() / 10 * 10 + in.number(1);
            break;
        case Kind::Century:
        case Kind::SignedCentury:
        case Kind::Quarter:
        case Kind::WeekOfYear:
        case Kind::IsoWeek:
        case Kind::WeekOfMonth:
        case Kind::DayOfWeek:
            // Read and checked for form only: they do not fix a date on their own.
            in.number(token.kind == Kind::Century || token.kind == Kind::WeekOfYear
                                      || token.kind == Kind::IsoWeek
                              ? 2
                              : 1);
            break;
        case Kind::Month:
        case Kind::MonthAbbrev:
        case Kind::MonthName:
            // Names and numbers are accepted for each other, as on the server.
            if (in.startsWithDigit()) {
                month = in.number(2);
            } else {
                month = in.name(language.monthNames(), 3) + 1;
                if (month == 0)
                    fail(1843, "not a valid month");
            }
            break;
        case Kind::RomanMonth:
            // The 0 turns abbreviations off, as a shortened numeral would be a different month.
            month = in.name(romanMonths, 0) + 1;
            if (month == 0)
                fail(1843, "not a valid month");
            break;
        case Kind::DayOfYear:
            dayOfYear = in.number(3);
            break;
        case Kind::DayOfMonth:
            day = in.number(2);
            break;
        case Kind::DayName:
        case Kind::DayAbbrev:
            if (in.name(language.dayNames(), 3) < 0)
                fail(1846, "not a valid day of the week");
            break;
        case Kind::Julian:
            julian = in.number(7);
            break;
        case Kind::Hour12:
            twelveHour = true;
            hour = in.number(2);
            break;
        case Kind::Hour24:
            hour = in.number(2);
            break;
        case Kind::Minute:
            minute = in.number(2);
            break;
        case Kind::Second:
            second = in.number(2);
            break;
        case Kind::SecondOfDay:
            secondOfDay = in.number(5);
            break;
        case Kind::Meridian:
        case Kind::MeridianDots: {
            // A.M. and AM stand at even indexes and P.M. and PM at odd ones, so the remainder by 2
            // below gives the half of the day. Keep that order when changing the list.
            static const QStringList meridians = {QStringLiteral("A.M."), QStringLiteral("P.M."),
                                                  QStringLiteral("AM"), QStringLiteral("PM")};
            const int found = in.name(meridians, 4);
            if (found < 0)
                fail(1855, "AM/A.M. or PM/P.M. required");
            pm = found % 2;
            twelveHour = true;
            break;
        }
        case Kind::Literal:
        case Kind::FillMode:
        case Kind::Exact:
            break;
        }
    }
    // Trailing blanks are harmless, but other text left after the last token is refused rather
    // than dropped.
    in.skipBlanks();
    if (!in.atEnd())
        fail(1830, "date format picture ends before converting entire input string");

    QDate date;
    // The first of these that was given fixes the date: the Julian day, then the day of the year
    // with the year, then year, month and day. What the others read is not compared with it.
    if (julian >= 0) {
        date = QDate::fromJulianDay(julian);
        if (!date.isValid() || date.year() < 1 || date.year() > 9999)
            fail(1854, "julian date must be between 1 and 5373484");
    } else {
        if (year < 0)
            year = today.year();
        if (year < 1 || year > 9999)
            fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
        if (dayOfYear >= 0) {
            const QDate first(year, 1, 1);
            if (dayOfYear < 1 || dayOfYear > first.daysInYear())
                fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
            // Day 1 is 1 January itself, hence the - 1: day 60 is 29 February in 2024 and 1 March
            // in 2023.
            date = first.addDays(dayOfYear - 1);
        } else {
            // An absent month becomes the current one, but an absent day becomes the first, not
            // today: 2023 read with YYYY in May gives 1 May 2023.
            if (month < 0)
                month = today.month();
            if (month < 1 || month > 12)
                fail(1843, "not a valid month");
            if (day < 0)
                day = 1;
            // The month is checked before this line because daysInMonth() needs a valid date to
            // work from.
            const QDate first(year, month, 1);
            if (day < 1 || day > 31)
                fail(1847, "day of month must be between 1 and last day of month");
            // A day that exists, but not in this month (31 April, 29 February of a common year).
            if (day > first.daysInMonth())
                fail(1839, "date not valid for month specified");
            date = QDate(year, month, day);
        }
    }
    int seconds = 0;
    // Seconds of the day take precedence over hour, minute and second, which are then neither used
    // nor checked. The upper limit is 23:59:59.
    if (secondOfDay >= 0) {
        if (secondOfDay > 86399)
            fail(1853, "seconds in day must be between 0 and 86399");
        seconds = secondOfDay;
    } else {
        // On the 12-hour clock the default is 12, which passes the range check and becomes 0
        // below, or noon if PM was given.
        if (hour < 0)
            hour = twelveHour ? 12 : 0;
        if (twelveHour) {
            if (hour < 1 || hour > 12)
                fail(1849, "hour must be between 1 and 12");
            // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12
            // and 1 PM is 13. Without a meridian field the hour counts as AM.
            hour = hour % 12 + (pm == 1 ? 12 : 0);
        } else if (hour > 23) {
            fail(1850, "hour must be between 0 and 23");
        }
        if (minute > 59)
            fail(1851, "minutes must be between 0 and 59");
        if (second > 59)
            fail(1852, "seconds must be between 0 and 59");
        seconds = hour * 3600 + minute * 60 + second;
    }
    // joinDayCount takes milliseconds; the largest value, 86399000, fits an int.
    return joinDayCount(date, seconds * 1000);
}

} // namespace talqo::engine
