/*
 * Drives a connection through session statements and PL/SQL blocks, then checks what they leave
 * behind in the session, in the tables and in the values that queries return. Native routines
 * registered once stand in for server procedures; they append to the shared list calls, which the
 * block tests compare. A new database and connection come before each test function and each data
 * row, so roles, settings and rows never carry over, while calls is global and has to be cleared
 * by hand. Tests that depend on SYSDATE replace the session's clock with a lambda and take it away
 * again before they end.
 */
#include "EngineTestSupport.h"

#include "EngineError.h"
#include "EngineSchema.h"
#include "ServerObjects.h"

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

// What the test procedures saw, in call order.
QStringList calls;

// Renders the arguments and joins them with commas, so that one string shows count, order and
// value: a NULL appears as NULL, and a call without arguments gives an empty string, recorded as
// REGISTRA().
QString describe(const QVector<Value> &args)
{
    QStringList parts;
    for (const Value &v : args)
        parts << render(v);
    return parts.join(u',');
}

// Registration takes no connection or database, so one call from initTestCase() serves the
// databases that init() makes later. The lambdas run when a block or query calls them, and get the
// calling connection as their first parameter.
void registerRoutines()
{
    ServerObjects::addProcedure(QStringLiteral("TALQO.SET_NLS_PARAMETERS"), [](Connection &c, const QVector<Value> &) {
        // Runs a nested statement on the connection that is still executing the block, so the new
        // date format lands in that same session.
        c.execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"));
        calls << QStringLiteral("SET_NLS_PARAMETERS");
    });
    ServerObjects::addProcedure(QStringLiteral("TALQO.PKG_TALQO.SET_EMPRESA"), [](Connection &c, const QVector<Value> &a) {
        // QVector::value() gives a default Value when the argument is missing, where at() would
        // assert. The key has to stay equal to the one GET_EMPRESA reads below.
        c.session().values.insert(QStringLiteral("EMPRESA"), a.value(0));
        calls << QStringLiteral("SET_EMPRESA(") + describe(a) + u')';
    });
    ServerObjects::addProcedure(QStringLiteral("TALQO.REGISTRA"), [](Connection &, const QVector<Value> &a) {
        calls << QStringLiteral("REGISTRA(") + describe(a) + u')';
    });
    ServerObjects::addProcedure(QStringLiteral("TALQO.FALHA"), [](Connection &, const QVector<Value> &) {
        // Adds nothing to calls; the thrown error is the whole effect, and
        // failingStepUndoesTheBlock() looks for this code.
        throw EngineError(20001, QStringLiteral("falha proposital"));
    });
    ServerObjects::addFunction(QStringLiteral("TALQO.PKG_TALQO.GET_EMPRESA"),
                               {[](Connection &c, const QVector<Value> &) {
                                    return c.session().values.value(QStringLiteral("EMPRESA"));
                                },
                                0, 0, ColumnType::Number});
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
    std::unique_ptr<Database> m_db;
    // Declared after m_db, so it is also destroyed before it when the test object goes away;
    // cleanup() keeps the same order.
    std::unique_ptr<Connection> m_c;

    // Two roles: TALQO_USER behind a password, granted to the session's user, and TALQO_LEITOR
    // without one, granted to everybody.
    void createRoles()
    {
        // The quoted password keeps its mixed case, which the "password case matters" row of
        // setRoleRefusals_data() relies on.
        m_c->execute(QStringLiteral("CREATE ROLE TALQO_USER IDENTIFIED BY \"Segredo#1\""));
        m_c->execute(QStringLiteral("CREATE ROLE TALQO_LEITOR"));
        // The name must match the user that init() opens the connection with, or SET ROLE would be
        // refused for want of a grant and not for the password under test.
        m_c->execute(QStringLiteral("GRANT TALQO_USER TO operador"));
        m_c->execute(QStringLiteral("GRANT TALQO_LEITOR TO PUBLIC"));
    }

private Q_SLOTS:
    void initTestCase() { registerRoutines(); }

    // Every function on a database of its own.
    void init()
    {
        // The list outlives the database, so without this a test would also see the calls recorded
        // by the ones before it.
        calls.clear();
        m_db = std::make_unique<Database>();
        m_c = m_db->open(QStringLiteral("operador"));
        m_c->execute(QStringLiteral("CREATE TABLE TALQO.LOG (ID NUMBER PRIMARY KEY, TEXTO VARCHAR2(20))"));
        m_c->execute(QStringLiteral("CREATE TABLE TALQO.TIQUE (N NUMBER)"));
        // Three rows, N from 1 to 3, so that the SYSDATE tests can tell one reading per statement
        // from one reading per row.
        m_c->execute(QStringLiteral("INSERT INTO TALQO.TIQUE SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL"));
    }
    void cleanup()
    {
        // The connection goes first because it was opened from the database.
        m_c.reset();
        m_db.reset();
    }

    // Covers a call without parentheses, a call with a bound parameter, and the state both leave
    // in the session. The order of calls proves that the steps ran as written.
    void blockCallsProceduresInTurn()
    {
        auto s = m_c->prepare(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; TALQO.PKG_TALQO.SET_EMPRESA(:empresa); END;"));
        QVERIFY(!s->isQuery());
        // The parameter is written in lower case in the block but listed in upper case; the bind
        // below uses lower case again, so its name has to match without regard to case.
        QCOMPARE(s->parameterNames(), QStringList{"EMPRESA"});
        s->bind(QStringLiteral("empresa"), Value::fromReal(3));
        s->execute();
        QCOMPARE(calls, (QStringList{"SET_NLS_PARAMETERS", "SET_EMPRESA(3)"}));
        // Nothing in this test sets the format directly: it got here through the ALTER SESSION
        // that the first procedure ran.
        QCOMPARE(m_c->session().nlsDateFormat, QStringLiteral("DD/MM/YYYY"));
        // The function is called without parentheses and in mixed case, and gives back the 3 that
        // the block stored on this session.
        QCOMPARE(rows(*m_c, QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual")), QStringList{"3"});
    }

    void argumentsAreExpressions()
    {
        // Day 46371 is 15/12/2026 and .5 is noon. A fixed clock makes SYSDATE render as exactly
        // D:46371.5.
        m_c->session().clock = [] { return 46371.5; };
        m_c->execute(QStringLiteral("BEGIN TALQO.REGISTRA(1 + 2, 'a' || 'b', SYSDATE, NULL, 7 / 2); END;"));
        m_c->session().clock = nullptr;
        // The arguments arrive already evaluated and typed: 7 / 2 gives 3.5, not a whole number,
        // and SYSDATE stays a date, shown by its D: prefix.
        QCOMPARE(calls, QStringList{"REGISTRA(3,ab,D:46371.5,NULL,3.5)"});
    }

    void blockRunsDmlAndSkipsNull()
    {
        // Lines joined with nothing between them, as the error window sends them.
        m_c->execute(QStringLiteral("BEGIN") + QStringLiteral("  TALQO.REGISTRA;") + QStringLiteral("  NULL;")
                     + QStringLiteral("  INSERT INTO TALQO.LOG VALUES (1, 'um');") + QStringLiteral("  DELETE TALQO.LOG WHERE ID = 0;")
                     + QStringLiteral("END;"));
        // NULL; leaves no trace here, and the call without parentheses shows as an empty argument
        // list.
        QCOMPARE(calls, QStringList{"REGISTRA()"});
        // The DELETE, written without FROM, matches no row because its ID is 0, so the row
        // inserted just before it is still there.
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT TEXTO FROM TALQO.LOG")), QStringList{"um"});
    }

    // The INSERT succeeds before TALQO.FALHA throws. A count of 0 afterwards means that the block
    // is undone as a whole, not just its failing step.
    void failingStepUndoesTheBlock()
    {
        try {
            m_c->execute(QStringLiteral("BEGIN INSERT INTO TALQO.LOG VALUES (2, 'dois'); TALQO.FALHA; END;"));
            // QFAIL records the failure and leaves the function, so a block that wrongly succeeds
            // never reaches the checks below.
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), 20001);
        }
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT COUNT(*) FROM TALQO.LOG WHERE ID = 2")), QStringList{"0"});
    }

    // The error has to come from prepare(), before anything runs, so a block with a bad name
    // cannot do half its work.
    void unknownProcedureIsNamed()
    {
        try {
            m_c->prepare(QStringLiteral("BEGIN\n  TALQO.NAO_EXISTE(1);\nEND;"));
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), ErrorCode::MustDeclare);
            QVERIFY2(e.message().contains(QLatin1String("TALQO.NAO_EXISTE")), qPrintable(e.text()));
            QVERIFY2(e.message().contains(QLatin1String("line 2, column 3")), qPrintable(e.text()));
        }
    }

    void roles()
    {
        m_c->execute(QStringLiteral("CREATE ROLE TALQO_USER IDENTIFIED BY \"Segredo#1\""));
        m_c->execute(QStringLiteral("CREATE ROLE TALQO_LEITOR"));
        // The password is right, but the role has not been granted yet, so knowing the password is
        // not enough.
        QVERIFY_THROWS_EXCEPTION(EngineError, m_c->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"Segredo#1\"")));
        m_c->execute(QStringLiteral("GRANT TALQO_USER TO operador"));
        m_c->execute(QStringLiteral("GRANT TALQO_LEITOR TO PUBLIC"));
        m_c->execute(QStringLiteral("SET ROLE TALQO_USER IDENTIFIED BY \"Segredo#1\""));
        QCOMPARE(m_c->session().enabledRoles, QStringList{"TALQO_USER"});
        m_c->execute(QStringLiteral("SET ROLE TALQO_LEITOR"));
        // SET ROLE replaces the enabled roles and does not add to them: TALQO_USER is gone. The
        // grant to PUBLIC is enough for operador to enable this one.
        QCOMPARE(m_c->session().enabledRoles, QStringList{"TALQO_LEITOR"});
        m_c->execute(QStringLiteral("SET ROLE NONE"));
        QVERIFY(m_c->session().enabledRoles.isEmpty());
    }

    void setRoleRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        // The password may also be a bare word without quotes; it is still compared and refused.
        QTest::newRow("wrong password") << "SET ROLE TALQO_USER IDENTIFIED BY errada" << ErrorCode::InvalidRolePassword;
        QTest::newRow("password case matters") << "SET ROLE TALQO_USER IDENTIFIED BY \"segredo#1\""
                                               << ErrorCode::InvalidRolePassword;
        // A missing password gives the same code as a wrong one.
        QTest::newRow("missing password") << "SET ROLE TALQO_USER" << ErrorCode::InvalidRolePassword;
        // A role that does not exist is reported as not granted.
        QTest::newRow("unknown role") << "SET ROLE NAO_EXISTE" << ErrorCode::RoleNotGranted;
    }

    void setRoleRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        createRoles();
        // Written straight into the session as a marker. No such role exists, so finding it again
        // after the refusal shows that the failed SET ROLE neither cleared nor replaced the list.
        m_c->session().enabledRoles = QStringList{"ANTES"};
        try {
            m_c->execute(sql);
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), code);
        }
        QCOMPARE(m_c->session().enabledRoles, QStringList{"ANTES"});
    }

    void passwordIsNotStored()
    {
        createRoles();
        // Reads the engine's own role table with all its columns, so the check also covers a
        // column added later.
        const QStringList stored = rows(*m_c, QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(EngineSchema::roles)));
        // Without a stored role the loop below would check nothing and the test would pass for no
        // reason.
        QVERIFY(!stored.isEmpty());
        for (const QString &row : stored)
            QVERIFY2(!row.contains(QLatin1String("Segredo")), qPrintable(row));
    }

    void nlsSettings_data()
    {
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // TO_CHAR has no format argument here, so the session's format decides; a DATE literal has
        // no time of day and shows 00:00.
        QTest::newRow("date format of to_char") << "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI'"
                                                << "SELECT TO_CHAR(DATE '2026-12-15') FROM DUAL" << "15/12/2026 00:00";
        // The concatenation turns the date into text by itself, with the same session format.
        QTest::newRow("date format of concat") << "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"
                                               << "SELECT 'Dia ' || DATE '2026-12-15' FROM DUAL" << "Dia 15/12/2026";
        // The two bounds are text and have to be read as DD/MM/YYYY dates. Then 15/12 lies between
        // 01/12 and 31/12 and the one row of DUAL counts.
        QTest::newRow("text compared with a date") << "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"
                                                   << "SELECT COUNT(*) FROM DUAL WHERE DATE '2026-12-15' BETWEEN '01/12/2026' AND '31/12/2026'"
                                                   << "1";
        // The first character is the decimal separator and the second the group separator: '2,5'
        // is read as two and a half, and doubled gives 5.
        QTest::newRow("decimal comma of to_number") << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"
                                                    << "SELECT TO_NUMBER('2,5') * 2 FROM DUAL" << "5";
        QTest::newRow("decimal point again") << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"
                                             << "SELECT TO_NUMBER('2.5') * 2 FROM DUAL" << "5";
    }

    void nlsSettings()
    {
        QFETCH(QString, alter);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        m_c->execute(alter);
        QCOMPARE(rows(*m_c, query), QStringList{expected});
    }

    // Month and day names follow NLS_DATE_LANGUAGE: TO_CHAR writes them, TO_DATE and NEXT_DAY
    // read them, in full or abbreviated. 15/12/2026 is a Tuesday.
    void dateLanguage_data()
    {
        // Holds SQL text that goes into the ALTER SESSION as it is, so a name with a blank in it
        // brings its own quotes.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        const QString american = QStringLiteral("AMERICAN");
        const QString brazilian = QStringLiteral("'BRAZILIAN PORTUGUESE'");
        // Takes plain literals and decodes them as UTF-8, because queries and results contain
        // accented letters.
        const auto row = [](const char *name, const QString &language, const char *query,
                            const char *expected) {
            QTest::newRow(name) << language << QString::fromUtf8(query)
                                << QString::fromUtf8(expected);
        };
        // Full names are padded to the longest of their kind: TUESDAY to the 9 letters of
        // WEDNESDAY, DECEMBER to the 9 of SEPTEMBER. The blank from the format follows the
        // padding, hence three blanks and then two.
        row("american names padded", american,
            "SELECT '[' || TO_CHAR(DATE '2026-12-15', 'DAY MONTH DY MON') || ']' FROM DUAL",
            "[TUESDAY   DECEMBER  TUE DEC]");
        // The first Monday after Tuesday the 15th is the 21st; the name is matched without regard
        // to case.
        row("american next day by abbreviation", american,
            "SELECT TO_CHAR(NEXT_DAY(DATE '2026-12-15', 'mon'), 'YYYY-MM-DD') FROM DUAL",
            "2026-12-21");
        row("english is american", QStringLiteral("ENGLISH"),
            "SELECT TO_CHAR(DATE '2026-12-15', 'fmDay') FROM DUAL", "Tuesday");
        // The widths belong to the language: days are padded to the 13 characters of SEGUNDA-FEIRA
        // and months to the 9 of fevereiro. Ç counts as one character, although it takes two bytes
        // in UTF-8.
        row("portuguese names padded to the longest", brazilian,
            "SELECT '[' || TO_CHAR(DATE '2026-12-15', 'DAY') || '|' || TO_CHAR(DATE '2026-03-02', "
            "'Month') "
            "|| ']' FROM DUAL",
            "[TERÇA-FEIRA  |Março    ]");
        // fm drops the padding, the text in double quotes is copied as it is, and Day capitalizes
        // on both sides of the hyphen while month stays in lower case.
        row("portuguese names capitalized per word", brazilian,
            "SELECT TO_CHAR(DATE '2026-12-15', 'fmDay, DD \"de\" month') FROM DUAL",
            "Terça-Feira, 15 de dezembro");
        row("portuguese abbreviations", brazilian,
            "SELECT TO_CHAR(DATE '2026-12-19', 'DY MON') FROM DUAL", "SÁB DEZ");
        row("portuguese month read by name", brazilian,
            "SELECT TO_CHAR(TO_DATE('15 de dezembro de 2026', 'DD \"de\" MONTH \"de\" YYYY'), "
            "'YYYY-MM-DD') FROM DUAL",
            "2026-12-15");
        row("portuguese month read by abbreviation", brazilian,
            "SELECT TO_CHAR(TO_DATE('15-FEV-2026', 'DD-MON-YYYY'), 'YYYY-MM-DD') FROM DUAL",
            "2026-02-15");
        row("portuguese next day in full", brazilian,
            "SELECT TO_CHAR(NEXT_DAY(DATE '2026-12-15', 'SEGUNDA-FEIRA'), 'YYYY-MM-DD') FROM DUAL",
            "2026-12-21");
        // The lower-case accented á has to match too, which a comparison that folds ASCII letters
        // alone would miss.
        row("portuguese next day abbreviated", brazilian,
            "SELECT TO_CHAR(NEXT_DAY(DATE '2026-12-15', 'sáb'), 'YYYY-MM-DD') FROM DUAL",
            "2026-12-19");
        // NEXT_DAY gives a date strictly after its argument: the 15th is itself a Tuesday, so the
        // answer is the 22nd. The name is given without its -feira.
        row("portuguese next day of the same weekday is a week on", brazilian,
            "SELECT TO_CHAR(NEXT_DAY(DATE '2026-12-15', 'Terça'), 'YYYY-MM-DD') FROM DUAL",
            "2026-12-22");
        // The prefix is no SQL: dateLanguage() cuts it off and sets NLS_LANGUAGE in place of
        // NLS_DATE_LANGUAGE.
        row("nls_language sets the date language",
            QStringLiteral("NLS_LANGUAGE:'BRAZILIAN PORTUGUESE'"),
            "SELECT TO_CHAR(DATE '2026-12-15', 'DY') FROM DUAL", "TER");
    }

    void dateLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // 13 is the length of "NLS_LANGUAGE:", so mid(13) leaves the quoted language name. A
        // change to the prefix has to change this number as well.
        const QString parameter = language.startsWith(QLatin1String("NLS_LANGUAGE:"))
                ? QStringLiteral("NLS_LANGUAGE = ") + language.mid(13)
                : QStringLiteral("NLS_DATE_LANGUAGE = ") + language;
        m_c->execute(QStringLiteral("ALTER SESSION SET ") + parameter);
        QCOMPARE(rows(*m_c, query), QStringList {expected});
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = AMERICAN"));
    }

    void dateLanguageRefusals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        // Sets a valid language first, so the error can come only from the second statement.
        QTest::newRow("unknown language")
                << "AMERICAN"
                << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'KLINGON'" << 12705;
        // The name is valid in the other language, which shows that the lookup does not fall back
        // to English.
        QTest::newRow("english day in portuguese")
                << "'BRAZILIAN PORTUGUESE'"
                << "SELECT NEXT_DAY(DATE '2026-12-15', 'MONDAY') FROM DUAL" << 1846;
        QTest::newRow("portuguese day in english")
                << "AMERICAN"
                << "SELECT NEXT_DAY(DATE '2026-12-15', 'SEG') FROM DUAL" << 1846;
        QTest::newRow("english month in portuguese")
                << "'BRAZILIAN PORTUGUESE'"
                << "SELECT TO_DATE('15-DEC-2026', 'DD-MON-YYYY') FROM DUAL" << 1843;
    }

    void dateLanguageRefusals()
    {
        QFETCH(QString, language);
        QFETCH(QString, statement);
        QFETCH(int, code);
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = ") + language);
        try {
            // The statement may be a query or an ALTER SESSION; rows() runs both.
            rows(*m_c, statement);
            QFAIL("no error");
        } catch (const EngineError &e) {
            // QVERIFY2 is used here to print the engine's own message when another code arrives.
            QVERIFY2(e.code() == code, qPrintable(e.text()));
        }
        m_c->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = AMERICAN"));
    }

    // SYSDATE is the time the statement started: the same in every place and on every row of one
    // execution, read again by the next. The clock here moves a second at every reading.
    void sysdateIsTheStatementsStartTime_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("expected");
        // With a reading for each mention, the two would lie a second apart and the difference
        // would not be 0.
        QTest::newRow("two places in one expression") << "SELECT SYSDATE - SYSDATE FROM DUAL" << QStringList{"0"};
        // Adding 0 * N makes the expression depend on the row without changing its value, so it
        // cannot be computed once as a constant. A reading per row would give 3 distinct times.
        QTest::newRow("every row") << "SELECT COUNT(DISTINCT TO_CHAR(SYSDATE + 0 * N, 'HH24:MI:SS')) FROM TALQO.TIQUE"
                                   << QStringList{"1"};
        QTest::newRow("select list and WHERE") << "SELECT COUNT(*) FROM TALQO.TIQUE WHERE SYSDATE - SYSDATE = 0 AND SYSDATE > DATE '2026-12-14' - N"
                                               << QStringList{"3"};
        // MAX and MIN within a group differ as soon as two readings enter it.
        QTest::newRow("grouped rows") << "SELECT N, MAX(SYSDATE) - MIN(SYSDATE) FROM TALQO.TIQUE GROUP BY N ORDER BY N"
                                      << QStringList{"1|0", "2|0", "3|0"};
        // T.N > 0 ties the subquery to the outer row, so it cannot be run once beforehand; its
        // SYSDATE still has to equal the one outside on all three rows.
        QTest::newRow("a subquery beside its query")
                << "SELECT COUNT(*) FROM TALQO.TIQUE T WHERE (SELECT SYSDATE FROM DUAL WHERE T.N > 0) = SYSDATE"
                << QStringList{"3"};
    }
    void sysdateIsTheStatementsStartTime()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, expected);
        int reads = 0;
        // Starts at noon on 15/12/2026; 1 / 86400 of a day is one second, so the first reading is
        // 12:00:01. The lambda holds a reference to the local counter.
        m_c->session().clock = [&reads] { return 46371.5 + ++reads / 86400.0; };
        QStringList got;
        // An error is kept as the result and not passed on, so that the clock is still removed and
        // the comparison shows the message.
        try {
            got = rows(*m_c, statement);
        } catch (const EngineError &e) {
            got << e.text();
        }
        // The clock has to go before reads leaves scope, since the lambda would otherwise refer to
        // a dead variable.
        m_c->session().clock = nullptr;
        QCOMPARE(got, expected);
        // The values alone could agree by luck of evaluation; the counter proves a single reading
        // for the statement.
        QCOMPARE(reads, 1);
    }

    void sysdateOfWritesViewsAndDefaults()
    {
        int reads = 0;
        // The same ticking clock as above, but kept for the whole function, so each expected time
        // tells how many readings came before it.
        m_c->session().clock = [&reads] { return 46371.5 + ++reads / 86400.0; };
        m_c->execute(QStringLiteral("CREATE TABLE TALQO.MARCA (A DATE, B DATE, C DATE DEFAULT SYSDATE)"));
        // A and B share the first reading, 12:00:01. C is left out and takes its DEFAULT, which
        // makes the second.
        m_c->execute(QStringLiteral("INSERT INTO TALQO.MARCA (A, B) VALUES (SYSDATE, SYSDATE)"));
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT TO_CHAR(A, 'HH24:MI:SS'), TO_CHAR(B, 'HH24:MI:SS') FROM TALQO.MARCA")),
                 QStringList{"12:00:01|12:00:01"});
        // A DEFAULT and a view are evaluated by SQLite on its own: the clock of their moment.
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT TO_CHAR(C, 'HH24:MI:SS') FROM TALQO.MARCA")), QStringList{"12:00:02"});
        m_c->execute(QStringLiteral("CREATE VIEW TALQO.AGORA AS SELECT SYSDATE D FROM DUAL"));
        // Creating the view read no clock; selecting from it makes the third reading.
        QCOMPARE(rows(*m_c, QStringLiteral("SELECT TO_CHAR(D, 'HH24:MI:SS') FROM TALQO.AGORA")), QStringList{"12:00:03"});
        // The next execution of the same statement reads the clock again.
        auto s = m_c->prepare(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'HH24:MI:SS') FROM DUAL"));
        QStringList seen;
        // Preparing reads nothing, so the two executions take the fourth and fifth readings.
        for (int run = 0; run < 2; ++run) {
            s->execute();
            QVERIFY(s->next());
            seen << render(s->value(0));
        }
        // The statement has not been read to its end, and SQLite can refuse to drop a table while
        // one is open on the connection.
        s.reset();
        m_c->session().clock = nullptr;
        m_c->execute(QStringLiteral("DROP VIEW TALQO.AGORA"));
        m_c->execute(QStringLiteral("DROP TABLE TALQO.MARCA"));
        QCOMPARE(seen, (QStringList{"12:00:04", "12:00:05"}));
    }

    void alterSessionRefusesOtherOptions()
    {
        QVERIFY_THROWS_EXCEPTION(EngineError, m_c->execute(QStringLiteral("ALTER SESSION SET SQL_TRACE = TRUE")));
        // The setting needs both characters, decimal and group; a single one is refused.
        QVERIFY_THROWS_EXCEPTION(EngineError, m_c->execute(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ','")));
    }
};

// Builds a main() on QCoreApplication, without a display. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
