#include "Connection.h"
#include "DayCount.h"
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "OracleFunctions.h"
#include "ServerObjects.h"
#include "Statement.h"

#include <QTest>
#include <sqlite3.h>

using namespace talqo::engine;

namespace {

// A date expression for the tables: 5 March 2026 (a Thursday), 14:07:09.
QString date(const QString &iso = QStringLiteral("2026-03-05 14:07:09"))
{
    return QStringLiteral("ora_to_date('%1','YYYY-MM-DD HH24:MI:SS')").arg(iso);
}

// A date result written so that the table can read it.
QString iso(const QString &expression)
{
    return QStringLiteral("ora_to_char(%1,'D','YYYY-MM-DD HH24:MI:SS')").arg(expression);
}

} // namespace

// The functions run on a raw SQLite connection: each row is one SELECT of one expression, and the
// result is written with its SQLite type ("int:2", "real:3.5", "text: 05", "null",
// "error:ORA-01476: ...").
class TestOracleFunctions : public QObject
{
    Q_OBJECT

private:
    sqlite3 *m_db = nullptr;
    SessionState m_session;

    void resetSession()
    {
        m_session = SessionState();
        m_session.user = QStringLiteral("TALQO");
        m_session.nlsDateFormat = QStringLiteral("DD/MM/YYYY");
        m_session.clock = [] { return toDayCount(QDateTime(QDate(2026, 12, 15), QTime(10, 30))); };
    }

    QString eval(const QString &expression) { return evalOn(m_db, expression); }

    static QString evalOn(sqlite3 *db, const QString &expression)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = "SELECT " + expression.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return QStringLiteral("prepare:") + QString::fromUtf8(sqlite3_errmsg(db));
        QString result;
        if (sqlite3_step(statement) != SQLITE_ROW) {
            result = QStringLiteral("error:") + QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL:
                result = QStringLiteral("null");
                break;
            case SQLITE_INTEGER:
                result = QStringLiteral("int:%1").arg(sqlite3_column_int64(statement, 0));
                break;
            case SQLITE_FLOAT:
                result = QStringLiteral("real:%1").arg(sqlite3_column_double(statement, 0), 0, 'g',
                                                       15);
                break;
            default:
                result = QStringLiteral("text:")
                        + QString::fromUtf8(
                                 reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        return result;
    }

    void addColumns()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
    }

    void check()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(eval(expression), expected);
    }

    // NLS settings: "C" ('.' decimal, ',' group) or "pt-BR" (',' decimal, '.' group).
    void addLocaleColumns()
    {
        QTest::addColumn<QString>("locale");
        addColumns();
    }

    void checkWithLocale()
    {
        QFETCH(QString, locale);
        if (locale == QLatin1String("pt-BR")) {
            m_session.nlsDecimal = u',';
            m_session.nlsGroup = u'.';
        }
        check();
    }

private Q_SLOTS:
    void init()
    {
        resetSession();
        QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        registerOracleFunctions(m_db, &m_session, nullptr);
    }

    void cleanup()
    {
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    void concat_data()
    {
        addLocaleColumns();
        QTest::newRow("NULL counts as empty") << "C"
                                              << "ora_concat(NULL,'a',NULL)"
                                              << "text:a";
        QTest::newRow("all NULL is NULL") << "C"
                                          << "ora_concat(NULL,NULL)"
                                          << "null";
        QTest::newRow("empty texts give NULL") << "C"
                                               << "ora_concat('','')"
                                               << "null";
        QTest::newRow("integer as written") << "C"
                                            << "ora_concat('n=',2)"
                                            << "text:n=2";
        QTest::newRow("whole real without decimals") << "C"
                                                     << "ora_concat(2.0,'x')"
                                                     << "text:2x";
        QTest::newRow("fractions without leading zero") << "C"
                                                        << "ora_concat(0.5,'|',-0.25)"
                                                        << "text:.5|-.25";
        QTest::newRow("tenths add up exactly") << "C"
                                               << "ora_concat(0.1+0.2,'')"
                                               << "text:.3";
        QTest::newRow("NLS decimal comma") << "pt-BR"
                                           << "ora_concat(3.5,'')"
                                           << "text:3,5";
        QTest::newRow("date result in NLS date format")
                << "C" << QString("ora_concat('d=', %1)").arg(date()) << "text:d=05/03/2026";
        QTest::newRow("accented text kept") << "C"
                                            << "ora_concat('ação',' ','ok')"
                                            << "text:ação ok";
    }
    void concat() { checkWithLocale(); }

    void arithmetic_data()
    {
        addColumns();
        QTest::newRow("division is exact") << "ora_div(7,2)"
                                           << "real:3.5";
        QTest::newRow("whole quotient is an integer") << "ora_div(6,3)"
                                                      << "int:2";
        QTest::newRow("real operands") << "ora_div(1.5,0.5)"
                                       << "int:3";
        QTest::newRow("division by zero") << "ora_div(1,0)"
                                          << "error:ORA-01476: divisor is equal to zero";
        QTest::newRow("division by real zero") << "ora_div(1.5,0.0)"
                                               << "error:ORA-01476: divisor is equal to zero";
        QTest::newRow("NULL divided by zero is NULL") << "ora_div(NULL,0)"
                                                      << "null";
        QTest::newRow("text operand read as a number") << "ora_div('10',4)"
                                                       << "real:2.5";
        QTest::newRow("text that is no number") << "ora_div('x',4)"
                                                << "error:ORA-01722: invalid number";
        QTest::newRow("wrong argument count") << "ora_div(1)"
                                              << "error:ORA-00909: invalid number of arguments";
        QTest::newRow("mod") << "ora_mod(11,4)"
                             << "int:3";
        QTest::newRow("mod keeps the dividend's sign") << "ora_mod(-11,4)"
                                                       << "int:-3";
        QTest::newRow("mod of a negative divisor") << "ora_mod(11,-4)"
                                                   << "int:3";
        QTest::newRow("mod by zero is the dividend") << "ora_mod(5,0)"
                                                     << "int:5";
        QTest::newRow("mod of reals") << "ora_mod(5.5,2)"
                                      << "real:1.5";
        QTest::newRow("mod in decimal terms") << "ora_mod(0.3,0.1)"
                                              << "int:0";
        QTest::newRow("mod of NULL") << "ora_mod(NULL,2)"
                                     << "null";
    }
    void arithmetic() { check(); }

    void numbers_data()
    {
        addColumns();
        QTest::newRow("round half away from zero") << "ora_round(2.5)"
                                                   << "int:3";
        QTest::newRow("round negative half") << "ora_round(-2.5)"
                                             << "int:-3";
        QTest::newRow("round in decimal, not binary") << "ora_round(2.675,2)"
                                                      << "real:2.68";
        QTest::newRow("round to hundreds") << "ora_round(1250,-2)"
                                           << "int:1300";
        QTest::newRow("round real to hundreds") << "ora_round(1234.5678,-2)"
                                                << "int:1200";
        QTest::newRow("round with NULL places") << "ora_round(2.5,NULL)"
                                                << "null";
        QTest::newRow("trunc toward zero") << "ora_trunc(-2.7)"
                                           << "int:-2";
        QTest::newRow("trunc at two decimals") << "ora_trunc(1234.5678,2)"
                                               << "real:1234.56";
        QTest::newRow("trunc to hundreds") << "ora_trunc(1299,-2)"
                                           << "int:1200";
        QTest::newRow("trunc of text") << "ora_trunc('12.9')"
                                       << "int:12";
        QTest::newRow("ceil") << "ora_ceil(2.1)"
                              << "int:3";
        QTest::newRow("ceil of a negative") << "ora_ceil(-2.1)"
                                            << "int:-2";
        QTest::newRow("ceil of a whole real") << "ora_ceil(2.0)"
                                              << "int:2";
        QTest::newRow("floor of a negative") << "ora_floor(-2.1)"
                                             << "int:-3";
        QTest::newRow("floor of NULL") << "ora_floor(NULL)"
                                       << "null";
        QTest::newRow("sign negative") << "ora_sign(-3.2)"
                                       << "int:-1";
        QTest::newRow("sign zero") << "ora_sign(0)"
                                   << "int:0";
        QTest::newRow("power") << "ora_power(2,10)"
                               << "int:1024";
        QTest::newRow("power negative exponent") << "ora_power(2,-1)"
                                                 << "real:0.5";
        QTest::newRow("fractional power of a negative")
                << "ora_power(-8,0.5)"
                << "error:ORA-01428: argument '-8' is out of range";
        QTest::newRow("sqrt") << "ora_sqrt(16)"
                              << "int:4";
        QTest::newRow("sqrt of a negative") << "ora_sqrt(-1)"
                                            << "error:ORA-01428: argument '-1' is out of range";
    }
    void numbers() { check(); }

    void numberToChar_data()
    {
        addLocaleColumns();
        QTest::newRow("00 keeps a sign position") << "C"
                                                  << "ora_to_char(5,'N','00')"
                                                  << "text: 05";
        QTest::newRow("00 negative") << "C"
                                     << "ora_to_char(-5,'N','00')"
                                     << "text:-05";
        QTest::newRow("09") << "C"
                            << "ora_to_char(5,'N','09')"
                            << "text: 05";
        QTest::newRow("09 two digits") << "C"
                                       << "ora_to_char(12,'N','09')"
                                       << "text: 12";
        QTest::newRow("too wide for the model") << "C"
                                                << "ora_to_char(123,'N','00')"
                                                << "text:###";
        QTest::newRow("99 blanks leading zeros") << "C"
                                                 << "ora_to_char(5,'N','99')"
                                                 << "text:  5";
        QTest::newRow("sign floats to the digits") << "C"
                                                   << "ora_to_char(-5,'N','999')"
                                                   << "text:  -5";
        QTest::newRow("zero shows its integer zero") << "C"
                                                     << "ora_to_char(0,'N','99')"
                                                     << "text:  0";
        QTest::newRow("zero with decimals") << "C"
                                            << "ora_to_char(0,'N','99.99')"
                                            << "text:   .00";
        QTest::newRow("fraction without leading zero") << "C"
                                                       << "ora_to_char(0.5,'N','9.99')"
                                                       << "text:  .50";
        QTest::newRow("group and decimal of the session") << "C"
                                                          << "ora_to_char(1234.5,'N','999G990D00')"
                                                          << "text:   1,234.50";
        QTest::newRow("group and decimal pt-BR") << "pt-BR"
                                                 << "ora_to_char(1234.5,'N','999G990D00')"
                                                 << "text:   1.234,50";
        QTest::newRow("group blank before the digits") << "C"
                                                       << "ora_to_char(5,'N','999G990D00')"
                                                       << "text:       5.00";
        QTest::newRow("0 forces the integer zero") << "pt-BR"
                                                   << "ora_to_char(-0.5,'N','999G990D00')"
                                                   << "text:      -0,50";
        QTest::newRow("literal comma and point") << "pt-BR"
                                                 << "ora_to_char(1234.5,'N','9,999.9')"
                                                 << "text: 1,234.5";
        QTest::newRow("FM drops blanks") << "C"
                                         << "ora_to_char(1234.5,'N','FM999G990D00')"
                                         << "text:1,234.50";
        QTest::newRow("FM drops zeros on 9") << "C"
                                             << "ora_to_char(1.5,'N','FM9.99')"
                                             << "text:1.5";
        QTest::newRow("FM whole number keeps the point") << "C"
                                                         << "ora_to_char(1,'N','FM9.99')"
                                                         << "text:1.";
        QTest::newRow("FM 00") << "C"
                               << "ora_to_char(5,'N','FM00')"
                               << "text:05";
        QTest::newRow("rounds half up in decimal") << "C"
                                                   << "ora_to_char(2.675,'N','0.00')"
                                                   << "text: 2.68";
        QTest::newRow("rounding adds a digit") << "C"
                                               << "ora_to_char(9.996,'N','90.00')"
                                               << "text: 10.00";
        QTest::newRow("rounding overflows the model") << "C"
                                                      << "ora_to_char(9.996,'N','0.00')"
                                                      << "text:#####";
        QTest::newRow("leading S") << "C"
                                   << "ora_to_char(5,'N','S99')"
                                   << "text: +5";
        QTest::newRow("trailing MI") << "C"
                                     << "ora_to_char(-5,'N','99MI')"
                                     << "text: 5-";
        QTest::newRow("trailing MI positive") << "C"
                                              << "ora_to_char(5,'N','99MI')"
                                              << "text: 5 ";
        QTest::newRow("PR brackets") << "C"
                                     << "ora_to_char(-5,'N','99PR')"
                                     << "text: <5>";
        QTest::newRow("dollar") << "C"
                                << "ora_to_char(5,'N','$999')"
                                << "text:   $5";
        QTest::newRow("B blanks zero") << "C"
                                       << "ora_to_char(0,'N','B99')"
                                       << "text:   ";
        QTest::newRow("scientific") << "C"
                                    << "ora_to_char(12345,'N','9.99EEEE')"
                                    << "text:  1.23E+04";
        QTest::newRow("text read as a number") << "C"
                                               << "ora_to_char('5','N','00')"
                                               << "text: 05";
        QTest::newRow("unknown kind decided by the model") << "C"
                                                           << "ora_to_char(5,'?','09')"
                                                           << "text: 05";
        QTest::newRow("not a number model") << "C"
                                            << "ora_to_char(5,'N','abc')"
                                            << "error:ORA-01481: invalid number format model";
        QTest::newRow("no model: integer") << "C"
                                           << "ora_to_char(2,'N')"
                                           << "text:2";
        QTest::newRow("no model: whole real") << "C"
                                              << "ora_to_char(2.0,'N')"
                                              << "text:2";
        QTest::newRow("no model: fraction") << "C"
                                            << "ora_to_char(0.5,'N')"
                                            << "text:.5";
        QTest::newRow("no model: negative fraction") << "C"
                                                     << "ora_to_char(-0.25,'N')"
                                                     << "text:-.25";
        QTest::newRow("no model: NLS decimal") << "pt-BR"
                                               << "ora_to_char(3.5,'N')"
                                               << "text:3,5";
        QTest::newRow("no model: text stays text") << "C"
                                                   << "ora_to_char('007','N')"
                                                   << "text:007";
        QTest::newRow("no model: huge") << "C"
                                        << "ora_to_char(1e20,'N')"
                                        << "text:100000000000000000000";
        QTest::newRow("NULL") << "C"
                              << "ora_to_char(NULL,'N','00')"
                              << "null";
        QTest::newRow("NULL model") << "C"
                                    << "ora_to_char(5,'N',NULL)"
                                    << "null";
    }
    void numberToChar() { checkWithLocale(); }

    void dateToChar_data()
    {
        addColumns();
        auto row = [](const char *name, const QString &format, const QString &expected) {
            QTest::newRow(name) << QString("ora_to_char(%1,'D','%2')").arg(date(), format)
                                << "text:" + expected;
        };
        row("full date and time", "DD/MM/YYYY HH24:MI:SS", "05/03/2026 14:07:09");
        row("two-digit year", "YY", "26");
        row("12-hour clock", "HH:MI AM", "02:07 PM");
        row("meridian in lower case", "HH12 am", "02 pm");
        row("meridian with dots", "HH A.M.", "02 P.M.");
        row("month abbreviation", "MON", "MAR");
        row("month abbreviation capitalised", "Mon", "Mar");
        row("month abbreviation lower", "mon", "mar");
        row("month name padded", "MONTH\"|\"", "MARCH    |");
        row("FM month name", "FMMonth", "March");
        row("day abbreviation", "DY", "THU");
        row("day name padded", "Day\"|\"", "Thursday |");
        row("day of week from Sunday", "D", "5");
        row("day of year", "DDD", "064");
        row("quarter", "Q", "1");
        row("ISO week", "IW", "10");
        row("julian day", "J", "2461105");
        row("roman month", "RM", "III ");
        row("quoted literal", "\"Dia\" DD", "Dia 05");
        row("FM drops leading zeros", "FMDD/MM", "5/3");
        row("FM toggles back", "FMDD/FMMM", "5/03");
        QTest::newRow("session date format by default")
                << QString("ora_to_char(%1,'D')").arg(date()) << "text:05/03/2026";
        QTest::newRow("unknown kind with a date model")
                << QString("ora_to_char(%1,'?','YYYY')").arg(date()) << "text:2026";
        QTest::newRow("unknown kind of a date result")
                << QString("ora_to_char(%1,'?')").arg(date()) << "text:05/03/2026";
        QTest::newRow("day count as a date") << "ora_to_char(46086.5,'D','DD/MM/YYYY HH24:MI')"
                                             << "text:05/03/2026 12:00";
        QTest::newRow("midnight skipped by daylight saving")
                << "ora_to_char(43408,'D','DD/MM/YYYY HH24:MI')"
                << "text:04/11/2018 00:00";
        QTest::newRow("text read with the session format") << "ora_to_char('05/03/2026','D','YYYY')"
                                                           << "text:2026";
        QTest::newRow("unknown element") << QString("ora_to_char(%1,'D','DD/XX')").arg(date())
                                         << "error:ORA-01821: date format not recognized";
        QTest::newRow("NULL date") << "ora_to_char(NULL,'D','DD')"
                                   << "null";
    }
    void dateToChar() { check(); }

    void toDate_data()
    {
        addColumns();
        auto row = [](const char *name, const QString &text, const QString &format,
                      const QString &expected) {
            QTest::newRow(name) << iso(QString("ora_to_date('%1','%2')").arg(text, format))
                                << (expected.startsWith("error:") ? expected : "text:" + expected);
        };
        row("day month year", "05/03/2026", "DD/MM/YYYY", "2026-03-05 00:00:00");
        row("fewer digits", "5/3/2026", "DD/MM/YYYY", "2026-03-05 00:00:00");
        row("any punctuation matches", "05-03-2026", "DD/MM/YYYY", "2026-03-05 00:00:00");
        row("no punctuation", "05032026", "DDMMYYYY", "2026-03-05 00:00:00");
        row("time left out at the end", "05/03/2026 14:07", "DD/MM/YYYY HH24:MI:SS",
            "2026-03-05 14:07:00");
        row("month abbreviation, RR", "05-MAR-26", "DD-MON-RR", "2026-03-05 00:00:00");
        row("RR of the previous century", "05-mar-99", "DD-MON-RR", "1999-03-05 00:00:00");
        row("YY stays in this century", "05-MAR-99", "DD-MON-YY", "2099-03-05 00:00:00");
        row("RR with four digits", "05-MAR-1999", "DD-MON-RR", "1999-03-05 00:00:00");
        row("month name", "05 March 2026", "DD MONTH YYYY", "2026-03-05 00:00:00");
        row("12-hour clock", "05/03/2026 02:07 PM", "DD/MM/YYYY HH:MI AM", "2026-03-05 14:07:00");
        row("12 AM is midnight", "05/03/2026 12:30 AM", "DD/MM/YYYY HH:MI AM",
            "2026-03-05 00:30:00");
        row("missing date takes this month", "14:07", "HH24:MI", "2026-12-01 14:07:00");
        row("quoted literal", "dia 05/03/2026", "\"DIA\" DD/MM/YYYY", "2026-03-05 00:00:00");
        row("day 32", "32/01/2026", "DD/MM/YYYY",
            "error:ORA-01847: day of month must be between 1 and last day of month");
        row("29 February of a common year", "29/02/2025", "DD/MM/YYYY",
            "error:ORA-01839: date not valid for month specified");
        row("31 April", "31/04/2025", "DD/MM/YYYY",
            "error:ORA-01839: date not valid for month specified");
        row("month 13", "05/13/2026", "DD/MM/YYYY", "error:ORA-01843: not a valid month");
        row("letters for digits", "abc", "DD/MM/YYYY",
            "error:ORA-01858: a non-numeric character was found where a numeric was expected");
        row("text beyond the format", "05/03/2026 x", "DD/MM/YYYY",
            "error:ORA-01830: date format picture ends before converting entire input string");
        row("hour 25", "25:00", "HH24:MI", "error:ORA-01850: hour must be between 0 and 23");
        row("minute 60", "10:60", "HH24:MI", "error:ORA-01851: minutes must be between 0 and 59");
        row("bad format", "05/03/2026", "DD/XX/YYYY",
            "error:ORA-01821: date format not recognized");
        QTest::newRow("session format by default")
                << iso("ora_to_date('05/03/2026')") << "text:2026-03-05 00:00:00";
        QTest::newRow("a day count passes")
                << iso("ora_to_date(46086.25)") << "text:2026-03-05 06:00:00";
        QTest::newRow("NULL") << "ora_to_date(NULL,'DD/MM/YYYY')"
                              << "null";
        QTest::newRow("empty text is NULL") << "ora_to_date('','DD/MM/YYYY')"
                                            << "null";
    }
    void toDate() { check(); }

    void toNumber_data()
    {
        addLocaleColumns();
        QTest::newRow("decimal point") << "C"
                                       << "ora_to_number('3.5')"
                                       << "real:3.5";
        QTest::newRow("decimal comma") << "pt-BR"
                                       << "ora_to_number('3,5')"
                                       << "real:3.5";
        QTest::newRow("point under a comma session") << "pt-BR"
                                                     << "ora_to_number('3.5')"
                                                     << "error:ORA-01722: invalid number";
        QTest::newRow("blanks around") << "C"
                                       << "ora_to_number(' 42 ')"
                                       << "int:42";
        QTest::newRow("no leading zero") << "C"
                                         << "ora_to_number('-.5')"
                                         << "real:-0.5";
        QTest::newRow("exponent") << "C"
                                  << "ora_to_number('1E3')"
                                  << "int:1000";
        QTest::newRow("not a number") << "C"
                                      << "ora_to_number('abc')"
                                      << "error:ORA-01722: invalid number";
        QTest::newRow("empty is NULL") << "C"
                                       << "ora_to_number('')"
                                       << "null";
        QTest::newRow("a number passes") << "C"
                                         << "ora_to_number(2.5)"
                                         << "real:2.5";
        QTest::newRow("model with group and decimal") << "C"
                                                      << "ora_to_number('1,234.50','9G999D99')"
                                                      << "real:1234.5";
        QTest::newRow("model pt-BR") << "pt-BR"
                                     << "ora_to_number('1.234,50','9G999D99')"
                                     << "real:1234.5";
        QTest::newRow("more digits than the model") << "C"
                                                    << "ora_to_number('123','99')"
                                                    << "error:ORA-01722: invalid number";
        QTest::newRow("PR brackets") << "C"
                                     << "ora_to_number('<5>','99PR')"
                                     << "int:-5";
        QTest::newRow("trailing MI") << "C"
                                     << "ora_to_number('5-','9MI')"
                                     << "int:-5";
        QTest::newRow("implicit: integer passes") << "C"
                                                  << "ora_implicit_number(5)"
                                                  << "int:5";
        QTest::newRow("implicit: real passes") << "C"
                                               << "ora_implicit_number(2.5)"
                                               << "real:2.5";
        QTest::newRow("implicit: text with NLS decimal") << "pt-BR"
                                                         << "ora_implicit_number('2,5')"
                                                         << "real:2.5";
        QTest::newRow("implicit: bad text") << "C"
                                            << "ora_implicit_number('12a')"
                                            << "error:ORA-01722: invalid number";
        QTest::newRow("implicit: empty text is NULL") << "C"
                                                      << "ora_implicit_number('')"
                                                      << "null";
    }
    void toNumber() { checkWithLocale(); }

    void implicitDate_data()
    {
        addColumns();
        QTest::newRow("text in the session format")
                << iso("ora_implicit_date('05/03/2026')") << "text:2026-03-05 00:00:00";
        QTest::newRow("a day count passes")
                << iso("ora_implicit_date(46086.5)") << "text:2026-03-05 12:00:00";
        QTest::newRow("bad text") << "ora_implicit_date('amanhã')"
                                  << "error:ORA-01858: a non-numeric character was found where a numeric was expected";
        QTest::newRow("empty text is NULL") << "ora_implicit_date('')"
                                            << "null";
    }
    void implicitDate() { check(); }

    void implicitDateWithSessionFormat()
    {
        m_session.nlsDateFormat = QStringLiteral("DD-MON-RR");
        QCOMPARE(eval(iso("ora_implicit_date('05-MAR-26')")), QString("text:2026-03-05 00:00:00"));
        QCOMPARE(eval(QString("ora_concat(%1,'')").arg(date())), QString("text:05-MAR-26"));
    }

    void text_data()
    {
        addColumns();
        QTest::newRow("upper accented") << "ora_upper('ação')"
                                        << "text:AÇÃO";
        QTest::newRow("lower accented") << "ora_lower('ÁRVORE É')"
                                        << "text:árvore é";
        QTest::newRow("upper NULL") << "ora_upper(NULL)"
                                    << "null";
        QTest::newRow("upper of a number") << "ora_upper(2.5)"
                                           << "text:2.5";
        QTest::newRow("substr rest") << "ora_substr('abcdef',3)"
                                     << "text:cdef";
        QTest::newRow("substr position 0 is 1") << "ora_substr('abcdef',0,2)"
                                                << "text:ab";
        QTest::newRow("substr from the end") << "ora_substr('abcdef',-2)"
                                             << "text:ef";
        QTest::newRow("substr before the start") << "ora_substr('abcdef',-10)"
                                                 << "null";
        QTest::newRow("substr past the end") << "ora_substr('abcdef',7)"
                                             << "null";
        QTest::newRow("substr length 0") << "ora_substr('abcdef',2,0)"
                                         << "null";
        QTest::newRow("substr counts characters") << "ora_substr('ação',2,2)"
                                                  << "text:çã";
        QTest::newRow("substr of a number") << "ora_substr(12345,2,2)"
                                            << "text:23";
        QTest::newRow("substr truncates position and length") << "ora_substr('abc',1.9,1.9)"
                                                              << "text:a";
        QTest::newRow("substr NULL position") << "ora_substr('abc',NULL)"
                                              << "null";
        QTest::newRow("instr second occurrence") << "ora_instr('CORPORATE FLOOR','OR',3,2)"
                                                 << "int:14";
        QTest::newRow("instr backwards") << "ora_instr('CORPORATE FLOOR','OR',-3,2)"
                                         << "int:2";
        QTest::newRow("instr not found") << "ora_instr('abc','d')"
                                         << "int:0";
        QTest::newRow("instr position 0") << "ora_instr('abc','b',0)"
                                          << "int:0";
        QTest::newRow("instr overlapping") << "ora_instr('aaa','aa',1,2)"
                                           << "int:2";
        QTest::newRow("instr occurrence 0") << "ora_instr('abc','b',1,0)"
                                            << "error:ORA-01428: argument '0' is out of range";
        QTest::newRow("instr of empty is NULL") << "ora_instr('abc','')"
                                                << "null";
        QTest::newRow("length in characters") << "ora_length('ação')"
                                              << "int:4";
        QTest::newRow("length of empty is NULL") << "ora_length('')"
                                                 << "null";
        QTest::newRow("length of a number") << "ora_length(123.5)"
                                            << "int:5";
        QTest::newRow("lpad zeros") << "ora_lpad('5',3,'0')"
                                    << "text:005";
        QTest::newRow("lpad cuts") << "ora_lpad('abc',2)"
                                   << "text:ab";
        QTest::newRow("lpad repeats the pad") << "ora_lpad('x',5,'ab')"
                                              << "text:ababx";
        QTest::newRow("lpad blanks") << "ora_lpad('x',3)"
                                     << "text:  x";
        QTest::newRow("lpad to 0 is NULL") << "ora_lpad('x',0)"
                                           << "null";
        QTest::newRow("rpad") << "ora_rpad('x',3,'.')"
                              << "text:x..";
        QTest::newRow("rpad NULL pad") << "ora_rpad('x',3,NULL)"
                                       << "null";
        QTest::newRow("trim blanks") << "ora_trim('  a b  ')"
                                     << "text:a b";
        QTest::newRow("trim to nothing is NULL") << "ora_trim('   ')"
                                                 << "null";
        QTest::newRow("ltrim a set") << "ora_ltrim('xyaxy','xy')"
                                     << "text:axy";
        QTest::newRow("rtrim a set") << "ora_rtrim('xyaxy','xy')"
                                     << "text:xya";
        QTest::newRow("ltrim blanks") << "ora_ltrim('  a ')"
                                      << "text:a ";
        QTest::newRow("replace") << "ora_replace('banana','an','AN')"
                                 << "text:bANANa";
        QTest::newRow("replace removes") << "ora_replace('banana','a')"
                                         << "text:bnn";
        QTest::newRow("replace NULL search") << "ora_replace('banana',NULL)"
                                             << "text:banana";
        QTest::newRow("replace to nothing is NULL") << "ora_replace('aa','a','')"
                                                    << "null";
    }
    void text() { check(); }

    void dates_data()
    {
        addColumns();
        auto row = [](const char *name, const QString &expression, const QString &expected) {
            QTest::newRow(name) << iso(expression) << "text:" + expected;
        };
        const QString d = date();
        row("trunc to the day", QString("ora_trunc(%1)").arg(d), "2026-03-05 00:00:00");
        row("trunc DD", QString("ora_trunc(%1,'DD')").arg(d), "2026-03-05 00:00:00");
        row("trunc MM", QString("ora_trunc(%1,'MM')").arg(d), "2026-03-01 00:00:00");
        row("trunc YYYY", QString("ora_trunc(%1,'yyyy')").arg(d), "2026-01-01 00:00:00");
        row("trunc Q", QString("ora_trunc(%1,'Q')").arg(d), "2026-01-01 00:00:00");
        row("trunc HH24", QString("ora_trunc(%1,'HH24')").arg(d), "2026-03-05 14:00:00");
        row("trunc MI", QString("ora_trunc(%1,'MI')").arg(d), "2026-03-05 14:07:00");
        row("trunc DAY to Sunday", QString("ora_trunc(%1,'DAY')").arg(d), "2026-03-01 00:00:00");
        row("trunc IW to Monday", QString("ora_trunc(%1,'IW')").arg(d), "2026-03-02 00:00:00");
        row("trunc CC", QString("ora_trunc(%1,'CC')").arg(d), "2001-01-01 00:00:00");
        row("trunc of text in the session format", "ora_trunc('05/03/2026','MM')",
            "2026-03-01 00:00:00");
        row("round to the day before noon",
            QString("ora_round(%1)").arg(date("2026-03-05 11:59:59")), "2026-03-05 00:00:00");
        row("round to the day at noon",
            QString("ora_round(%1,'DD')").arg(date("2026-03-05 12:00:00")), "2026-03-06 00:00:00");
        row("round MM on the 15th", QString("ora_round(%1,'MM')").arg(date("2026-03-15 23:59:59")),
            "2026-03-01 00:00:00");
        row("round MM on the 16th", QString("ora_round(%1,'MM')").arg(date("2026-03-16 00:00:00")),
            "2026-04-01 00:00:00");
        row("round YYYY on 1 July",
            QString("ora_round(%1,'YYYY')").arg(date("2026-07-01 00:00:00")),
            "2027-01-01 00:00:00");
        row("round HH24 at half past",
            QString("ora_round(%1,'HH24')").arg(date("2026-03-05 14:30:00")),
            "2026-03-05 15:00:00");
        row("add_months to a shorter month",
            QString("ora_add_months(%1,1)").arg(date("2026-01-31 08:00:00")),
            "2026-02-28 08:00:00");
        row("add_months from a last day",
            QString("ora_add_months(%1,1)").arg(date("2026-02-28 00:00:00")),
            "2026-03-31 00:00:00");
        row("add_months back keeps the time", QString("ora_add_months(%1,-3)").arg(d),
            "2025-12-05 14:07:09");
        row("add_months from 29 February",
            QString("ora_add_months(%1,12)").arg(date("2024-02-29 00:00:00")),
            "2025-02-28 00:00:00");
        row("last_day", QString("ora_last_day(%1)").arg(date("2024-02-10 08:00:00")),
            "2024-02-29 08:00:00");
        row("sysdate is the session clock", "ora_sysdate()", "2026-12-15 10:30:00");
        row("a day count plus days", "ora_trunc(46086.75) + 1", "2026-03-06 00:00:00");
        QTest::newRow("unknown unit") << QString("ora_trunc(%1,'XX')").arg(d)
                                      << "error:ORA-01821: date format not recognized";
        QTest::newRow("months_between last days")
                << QString("ora_months_between(%1,%2)")
                           .arg(date("2026-03-31 00:00:00"), date("2026-02-28 00:00:00"))
                << "int:1";
        QTest::newRow("months_between same day")
                << QString("ora_months_between(%1,%2)")
                           .arg(date("2026-03-15 00:00:00"), date("2026-01-15 00:00:00"))
                << "int:2";
        QTest::newRow("months_between in 31-day months")
                << QString("ora_months_between(%1,%2)")
                           .arg(date("2026-01-16 00:00:00"), date("2026-01-01 00:00:00"))
                << "real:0.483870967741935";
        QTest::newRow("months_between backwards")
                << QString("ora_months_between(%1,%2)")
                           .arg(date("2026-01-01 00:00:00"), date("2026-03-01 00:00:00"))
                << "int:-2";
        QTest::newRow("add_months of NULL") << "ora_add_months(NULL,1)"
                                            << "null";
    }
    void dates() { check(); }

    void sessionValues()
    {
        QCOMPARE(eval("ora_user()"), QString("text:TALQO"));
        m_session.user.clear();
        QCOMPARE(eval("ora_user()"), QString("null"));
    }

    // Read once per run of a statement for each place it appears, not once per row.
    void sysdateIsOneValueThroughAStatement()
    {
        int reads = 0;
        m_session.clock = [&reads] { return 46086.0 + ++reads / 86400.0; };
        const QString rows = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                             "WHERE x < 50) ";
        QCOMPARE(eval("(" + rows + "SELECT COUNT(DISTINCT ora_sysdate()) FROM c)"),
                 QString("int:1"));
        QCOMPARE(eval("(" + rows + "SELECT COUNT(*) FROM c WHERE x < ora_sysdate())"),
                 QString("int:50"));
    }

    void sysdateFollowsTheSystemClockWithoutASessionClock()
    {
        m_session.clock = nullptr;
        const double before = toDayCount(QDateTime::currentDateTime()) - 1.0 / 86400;
        const QString result = eval("ora_sysdate()");
        const double after = toDayCount(QDateTime::currentDateTime());
        QVERIFY2(result.startsWith("real:"), qPrintable(result));
        const double now = result.mid(5).toDouble();
        QVERIFY(now >= before && now <= after);
    }

    void serverRoutineErrors_data()
    {
        addColumns();
        QTest::newRow("unknown routine") << "ora_server('TEST.NO_SUCH')"
                                         << "error:ORA-00904: \"TEST.NO_SUCH\": invalid identifier";
        QTest::newRow("wrong argument count") << "ora_server('test.pkg.twice')"
                                              << "error:ORA-06553: PLS-306: wrong number or types "
                                                 "of arguments in call to 'TEST.PKG.TWICE'";
        QTest::newRow("no connection to call it on") << "ora_server('TEST.PKG.TWICE', 2)"
                                                     << "error:ORA-03114: not connected to ORACLE";
    }
    void serverRoutineErrors()
    {
        ServerObjects::addFunction(QStringLiteral("TEST.PKG.TWICE"),
                                   {[](Connection &, const QVector<Value> &args) {
                                        return Value::fromReal(args[0].toDouble() * 2);
                                    },
                                    1, 1, ColumnType::Number});
        check();
    }

    // Routines run with the session's connection, may run statements on it, and fail with the
    // server's error text.
    void serverRoutinesRunOnTheConnection_data()
    {
        addColumns();
        QTest::newRow("arguments in, value out") << "ora_server('test.pkg.twice', 2.5)"
                                                 << "real:5";
        QTest::newRow("text argument") << "ora_server('TEST.PKG.ECHO', 'ação')"
                                       << "text:ação";
        QTest::newRow("empty text argument is NULL") << "ora_server('TEST.PKG.ECHO', '')"
                                                     << "null";
        QTest::newRow("the routine's error text") << "ora_server('TEST.PKG.FAIL')"
                                                  << "error:ORA-20001: falhou";
        QTest::newRow("a date result is a date") << "ora_concat('d=', ora_server('TEST.PKG.DAY'))"
                                                 << "text:d=05/03/2026";
        QTest::newRow("a statement run inside the routine") << "ora_server('TEST.PKG.COUNT_ROWS')"
                                                            << "int:3";
        QTest::newRow("the session's user") << "ora_server('TEST.PKG.WHO')"
                                            << "text:TESTER";
    }
    void serverRoutinesRunOnTheConnection()
    {
        ServerObjects::addFunction(QStringLiteral("TEST.PKG.TWICE"),
                                   {[](Connection &, const QVector<Value> &args) {
                                        return Value::fromReal(args[0].toDouble() * 2);
                                    },
                                    1, 1, ColumnType::Number});
        ServerObjects::addFunction(
                QStringLiteral("TEST.PKG.ECHO"),
                {[](Connection &, const QVector<Value> &args) { return args[0]; }, 1, 1,
                 ColumnType::Text});
        ServerObjects::addFunction(QStringLiteral("TEST.PKG.FAIL"),
                                   {[](Connection &, const QVector<Value> &) -> Value {
                                        throw EngineError(20001, QStringLiteral("falhou"));
                                    },
                                    0, 0, ColumnType::Number});
        ServerObjects::addFunction(
                QStringLiteral("TEST.PKG.DAY"),
                {[](Connection &, const QVector<Value> &) { return Value::fromDate(46086.5); }, 0,
                 0, ColumnType::Date});
        ServerObjects::addFunction(
                QStringLiteral("TEST.PKG.COUNT_ROWS"),
                {[](Connection &c, const QVector<Value> &) {
                     auto s = c.prepare(
                             QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM DUAL UNION ALL "
                                            "SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL)"));
                     s->execute();
                     s->next();
                     return s->value(0);
                 },
                 0, 0, ColumnType::Number});
        ServerObjects::addFunction(QStringLiteral("TEST.PKG.WHO"),
                                   {[](Connection &c, const QVector<Value> &) {
                                        return Value::fromText(c.session().user);
                                    },
                                    0, 0, ColumnType::Text});
        test::Database database;
        auto connection = database.open();
        connection->session().nlsDateFormat = QStringLiteral("DD/MM/YYYY");
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(evalOn(connection->handle(), expression), expected);
    }
};

QTEST_GUILESS_MAIN(TestOracleFunctions)
#include "tst_oraclefunctions.moc"
