#include "OracleFunctionCall.h"

#include "Connection.h"
#include "DateFormat.h"
#include "DateRounding.h"
#include "DayCount.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "NumberFormat.h"
#include "NumberText.h"
#include "ServerObjects.h"
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

// Oracle's date functions, the session's clock and user, and calls of server routines.

namespace talqo::engine::oraclefn {

// --- Dates --------------------------------------------------------------------------------

bool isLastDayOfMonth(const QDate &date)
{
    return date.day() == date.daysInMonth();
}

void addMonthsFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const CalendarTime t = splitDayCount(c.date(0));
    const qint64 months = std::clamp<qint64>(c.integer(1), -120000, 120000);
    // QDate::addMonths keeps the day where it can and takes the month's last day where not.
    QDate result = t.date.addMonths(int(months));
    if (isLastDayOfMonth(t.date))
        result = QDate(result.year(), result.month(), result.daysInMonth());
    if (!result.isValid() || result.year() < 1 || result.year() > 9999)
        throw EngineError(1841,
                          QStringLiteral("(full) year must be between -4713 and +9999, "
                                         "and not be 0"));
    c.resultDate(joinDayCount(result, t.msecs));
}

void lastDayFunction(Call &c)
{
    if (c.isNull(0))
        return c.resultNull();
    const CalendarTime t = splitDayCount(c.date(0));
    const QDate last(t.date.year(), t.date.month(), t.date.daysInMonth());
    c.resultDate(joinDayCount(last, t.msecs));
}

void monthsBetweenFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const CalendarTime a = splitDayCount(c.date(0));
    const CalendarTime b = splitDayCount(c.date(1));
    const int months = (a.date.year() - b.date.year()) * 12 + a.date.month() - b.date.month();
    // Same day of the month, or both last days: whole months. Otherwise the rest counts in
    // months of 31 days, the time of day included.
    if (a.date.day() == b.date.day() || (isLastDayOfMonth(a.date) && isLastDayOfMonth(b.date)))
        return c.resultInteger(months);
    const double days = (a.date.day() - b.date.day()) + double(a.msecs - b.msecs) / 86400000.0;
    c.resultDecimal(DecimalNumber::fromDouble(months + days / 31.0));
}

// NEXT_DAY(d, day): the first such weekday after d, at the same time of day. The day is named in
// the session's date language, in full or by its abbreviation ('MONDAY', 'MON'; 'SEGUNDA-FEIRA',
// 'SEG'); what follows the abbreviation is not read, as on the server.
void nextDayFunction(Call &c)
{
    if (c.anyNull())
        return c.resultNull();
    const int sundayFirst = c.session().dateLanguage->weekdayNamed(c.charValue(1));
    if (sundayFirst == 0)
        throw EngineError(ErrorCode::NotAValidDay, QStringLiteral("not a valid day of the week"));
    const int wanted
            = sundayFirst == 1 ? 7 : sundayFirst - 1; // Qt's day of week: Monday 1 .. Sunday 7
    const CalendarTime t = splitDayCount(c.date(0));
    int ahead = (wanted - t.date.dayOfWeek() + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    c.resultDate(joinDayCount(t.date.addDays(ahead), t.msecs));
}

// EXTRACT(YEAR | MONTH | DAY FROM d)
void extractFunction(Call &c)
{
    if (c.isNull(1))
        return c.resultNull();
    const QDate date = splitDayCount(c.date(1)).date;
    const QString field = c.text(0);
    c.resultInteger(field == u"YEAR" ? date.year() : field == u"MONTH" ? date.month() : date.day());
}

// ora_sysdate(start): the time the statement started, bound by the statement; ora_sysdate(): the
// clock now (a view or a DEFAULT, which SQLite evaluates on its own).
void sysdateFunction(Call &c)
{
    c.resultDate(c.count() == 1 && !c.isNull(0) ? c.number(0) : c.now());
}

void userFunction(Call &c)
{
    c.resultText(c.session().user);
}

// --- Server routines ----------------------------------------------------------------------

void serverFunction(Call &c)
{
    if (c.isNull(0))
        throw EngineError(ErrorCode::InvalidIdentifier, QStringLiteral("invalid identifier"));
    const QString name = c.text(0);
    const auto info = ServerObjects::function(name);
    if (!info) {
        throw EngineError(ErrorCode::InvalidIdentifier,
                          QStringLiteral("\"%1\": invalid identifier").arg(name.toUpper()));
    }
    const int argc = c.count() - 1;
    if (argc < info->minArgs || argc > info->maxArgs) {
        throw EngineError(6553,
                          QStringLiteral("PLS-306: wrong number or types of arguments in "
                                         "call to '%1'")
                                  .arg(name.toUpper()));
    }
    if (!c.connection())
        throw EngineError(ErrorCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    QVector<Value> args;
    args.reserve(argc);
    for (int i = 1; i < c.count(); ++i)
        args.append(c.value(i));
    c.resultValue(info->call(*c.connection(), args));
}

} // namespace talqo::engine::oraclefn
