// What PostgresStatementCompiler makes of the statements beyond queries: the server statements of
// blocks, procedure calls, ALTER SESSION, SET ROLE and COMMIT/ROLLBACK, character for character,
// with the values the statement holds bound rather than written; the embedded engine's codes for
// what it refuses. Needs no server.

#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "PostgresStatementCompiler.h"

#include <QTest>

using namespace talqo::engine;

// One catalogue is built before the first test and shared by all; the tests just compile against
// it, so their order does not matter.
class TestPostgresStatementCompiler : public QObject
{
    Q_OBJECT

    std::unique_ptr<Connection> m_catalogConnection;
    // Built on the handle of the connection above. Members are destroyed in reverse order, so the
    // catalogue goes first.
    std::unique_ptr<Catalog> m_catalog;

    std::shared_ptr<const PostgresStatementPlan> compile(const QString &sql, const QString &kinds = {})
    {
        PostgresStatementCompiler compiler(*m_catalog);
        return compiler.compile(sql, kinds);
    }

    // Each step as "text" followed by its parameters "name$n:type" and constants "=value".
    static QStringList described(const PostgresStatementPlan &plan)
    {
        QStringList steps;
        for (const PostgresStatementPlan::Step &step : plan.steps) {
            QStringList parts {step.query.text};
            for (const PostgresQuery::Parameter &p : step.query.parameters) {
                QStringList positions;
                for (int position : p.positions)
                    positions << QString::number(position);
                // EMPRESA at position 1 with type 0 gives EMPRESA$1:0; several positions would be
                // joined by commas. The type is the enum's number, so reordering ColumnType
                // changes the expected texts.
                parts << QStringLiteral("%1$%2:%3").arg(p.name, positions.join(u','), QString::number(int(p.type)));
            }
            // Constants come after all parameters. In the rows below they match @1 and @2 in
            // order: the first constant belongs to @1.
            for (const Value &v : step.constants)
                parts << u'=' + v.text;
            steps << parts.join(QLatin1String(" | "));
        }
        return steps;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_catalogConnection = Connection::open({QStringLiteral(":memory:"), QStringLiteral("tester"), true});
        // The one object in the catalogue. The routines called below are not in it, so a call is
        // written without being looked up there.
        m_catalogConnection->execute(QStringLiteral("CREATE TABLE TALQO.T (N NUMBER(4), D DATE)"));
        m_catalog = std::make_unique<Catalog>(m_catalogConnection->handle());
    }

    void steps_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("atomic");
        // PostgreSQL has no packages, so package and procedure form one quoted name inside the
        // schema. Among these rows atomic is true just for blocks that make calls.
        QTest::newRow("a call with a bound argument, untyped for the routine")
                << "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:EMPRESA); END;" << "I"
                << QStringList {"SELECT \"TALQO\".\"PKG_TALQO.SET_EMPRESA\"($1) | EMPRESA$1:0"} << true;
        QTest::newRow("a call without parentheses")
                << "BEGIN TALQO.SET_NLS_PARAMETERS; END;" << ""
                << QStringList {"SELECT \"TALQO\".\"SET_NLS_PARAMETERS\"()"} << true;
        // Each call becomes a step of its own, in the block's order. The literal 7 is written into
        // the text, unlike a bind variable.
        QTest::newRow("a block's calls in order, names upper-cased")
                << "BEGIN talqo_fis.pkg_inconsistencia_contabil.grava_inconsistencia; TALQO.PKG_TALQO.SET_EMPRESA(7); END;" << ""
                << QStringList {"SELECT \"TALQO_FIS\".\"PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()",
                                "SELECT \"TALQO\".\"PKG_TALQO.SET_EMPRESA\"(7)"}
                << true;
        // A NULL statement gives the server nothing to do, so the plan has no steps and is not
        // atomic.
        QTest::newRow("an empty block") << "BEGIN NULL; END;" << "" << QStringList() << false;
        QTest::newRow("COMMIT") << "COMMIT" << "" << QStringList {"COMMIT"} << false;
        QTest::newRow("ROLLBACK WORK") << "ROLLBACK WORK" << "" << QStringList {"ROLLBACK"} << false;
        // The last argument of set_config is false, so the setting lasts for the session and not
        // just for the transaction.
        QTest::newRow("NLS_DATE_FORMAT, the value bound")
                << "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'" << ""
                << QStringList {"SELECT pg_catalog.set_config($1, $2, false) | @1$1:2 | @2$2:2 | =talqo.nls_date_format | =DD/MM/YYYY"}
                << false;
        QTest::newRow("NLS_NUMERIC_CHARACTERS")
                << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'" << ""
                << QStringList {"SELECT pg_catalog.set_config($1, $2, false) | @1$1:2 | @2$2:2 | =talqo.nls_numeric_characters | =,."}
                << false;
        // The unquoted word english is accepted in any case here and sent as AMERICAN, the name
        // expected on the server.
        QTest::newRow("NLS_DATE_LANGUAGE by the name the server knows")
                << "ALTER SESSION SET NLS_DATE_LANGUAGE = english" << ""
                << QStringList {"SELECT pg_catalog.set_config($1, $2, false) | @1$1:2 | @2$2:2 | =talqo.nls_date_language | =AMERICAN"}
                << false;
        QTest::newRow("NLS_LANGUAGE sets the date language")
                << "ALTER SESSION SET NLS_LANGUAGE = 'BRAZILIAN PORTUGUESE'" << ""
                << QStringList {"SELECT pg_catalog.set_config($1, $2, false) | @1$1:2 | @2$2:2 | =talqo.nls_date_language | =BRAZILIAN PORTUGUESE"}
                << false;
        // Accepted without a step, whereas a parameter outside the NLS group, such as SQL_TRACE,
        // is refused below.
        QTest::newRow("an NLS parameter nothing reads sends nothing")
                << "ALTER SESSION SET NLS_SORT = BINARY" << "" << QStringList() << false;
        // The unquoted role name is folded to upper case. The quoted password keeps its case, and
        // its quote and dashes travel as data.
        QTest::newRow("SET ROLE with a password: both bound")
                << "SET ROLE talqo_user IDENTIFIED BY \"S3nha'; --\"" << ""
                << QStringList {"SELECT talqo_ora.set_role($1, $2) | @1$1:2 | @2$2:2 | =TALQO_USER | =S3nha'; --"} << false;
        // SET ROLE itself takes no bound values in PostgreSQL, while set_config does. The quoted
        // name keeps its case.
        QTest::newRow("SET ROLE without a password")
                << "SET ROLE \"Outro\"" << ""
                << QStringList {"SELECT pg_catalog.set_config('role', $1, false) | @1$1:2 | =Outro"} << false;
        QTest::newRow("SET ROLE NONE") << "SET ROLE NONE" << ""
                                       << QStringList {"SELECT pg_catalog.set_config('role', 'none', false)"} << false;
    }

    void steps()
    {
        QFETCH(QString, sql);
        QFETCH(QString, kinds);
        QFETCH(QStringList, steps);
        QFETCH(bool, atomic);
        const auto plan = compile(sql, kinds);
        QCOMPARE(described(*plan), steps);
        QCOMPARE(plan->atomic, atomic);
        QVERIFY(!plan->isQuery);
        // The plan keeps the statement exactly as given, even where the steps have their names
        // upper-cased.
        QCOMPARE(plan->source, sql);
        QCOMPARE(plan->parameterTypes, kinds);
    }

    // A query is one step, typed by the kinds bound; its columns are the plan's.
    void queryIsOneStep()
    {
        // Column N is a number, but the variable is bound as text, and the parameter's type must
        // follow the binding and not the column.
        const auto plan = compile(QStringLiteral("SELECT N, D FROM TALQO.T WHERE N = :N"), QStringLiteral("T"));
        QVERIFY(plan->isQuery);
        QVERIFY(!plan->atomic);
        QCOMPARE(plan->parameters, QStringList {"N"});
        // Must hold before front() is used, since front() on an empty list is undefined.
        QCOMPARE(plan->steps.size(), size_t(1));
        const PostgresQuery &q = plan->steps.front().query;
        QCOMPARE(q.parameters.size(), size_t(1));
        QCOMPARE(q.parameters.front().type, ColumnType::Text);
        QCOMPARE(q.columns.size(), size_t(2));
        QCOMPARE(q.columns[0].name, QStringLiteral("N"));
        QCOMPARE(q.columns[0].type.type, ColumnType::Number);
        QCOMPARE(q.columns[1].type.type, ColumnType::Date);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        // The codes are plain numbers here, so a changed value behind an ErrorCode name would show
        // up as a failure.
        QTest::newRow("ALTER SESSION of no NLS parameter") << "ALTER SESSION SET SQL_TRACE = TRUE" << 2248;
        // The accepted row above gives two characters, ',.'; a single one is refused while
        // compiling and does not reach a server.
        QTest::newRow("NLS_NUMERIC_CHARACTERS of one character") << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ','" << 2248;
        QTest::newRow("an unknown date language") << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'KLINGON'" << 12705;
        QTest::newRow("a table the catalog lacks") << "SELECT * FROM TALQO.NADA" << 942;
    }

    void refused()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        try {
            compile(sql);
            // Reached if compile returns a plan; without it a statement wrongly accepted would
            // pass unnoticed.
            QFAIL("compiled");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), code);
        }
    }
};

QTEST_GUILESS_MAIN(TestPostgresStatementCompiler)
#include "tst_postgresstatementcompiler.moc"
