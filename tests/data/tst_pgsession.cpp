// The data layer on a PostgreSQL server: the same Oracle statements through Query (and through the
// handle's statements) on the server and on the embedded engine, over the same small fixture,
// give the same fields, types and cells; binds typed by the kind of value; blocks, procedure
// calls, ALTER SESSION, SET ROLE and transactions as the embedded engine runs them; errors with
// the same ORA codes; a block that fails leaves nothing of its own work.

#include "DataError.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateTime.h"
#include "EngineError.h"
#include "FaultSwitch.h"
#include "Field.h"
#include "PgConnection.h"
#include "PgServerSession.h"
#include "PgStatement.h"
#include "PgTestDatabase.h"
#include "Query.h"
#include "Session.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "TwoTargetTables.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

using namespace talqo;
using data::DatabaseHandle;
using data::Variant;
using talqo::test::PgTestDatabase;
using talqo::test::oraCode;

namespace {

// The per-session table the accounting routines write, as the suite's schema declares it.
const char sessionTableDdl[]
        = "CREATE GLOBAL TEMPORARY TABLE TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER(4), "
          "DATA DATE, CHAVE NUMBER(12), ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30), DESCRICAO_ERRO VARCHAR2(4000), "
          "SEQUENCIA NUMBER(6)) ON COMMIT PRESERVE ROWS";

// The catalog of the server's tables: the fixture's Oracle DDL in a database in memory.
std::unique_ptr<engine::Connection> fixtureCatalog(data::PgConnection &)
{
    // Builds a new database in memory at each call, so each server session opened with this
    // function gets a catalog of its own. It holds table definitions and no rows. The connection
    // passed in is not used, because the shapes come from the fixture's Oracle DDL and not from
    // the server.
    auto catalog = engine::Connection::open({QStringLiteral(":memory:"), QString(), true});
    catalog->execute(QLatin1String(sessionTableDdl));
    for (const test::TwoTargetTable &t : test::twoTargetTables())
        catalog->execute(QString::fromUtf8(t.oracle));
    return catalog;
}

// A value bound, written "kind:text": F float, I integer, D date (yyyy-MM-dd hh:mm:ss), S text,
// N: NULL.
Variant boundValue(const QString &written)
{
    // Skips the kind letter and the colon: "F:7.5" gives kind F and text "7.5", and "S:" gives an
    // empty text, which is how the '' case is written. The entry must not be empty, since at(0)
    // reads its first character.
    const QString text = written.mid(2);
    switch (written.at(0).unicode()) {
    case 'N': return Variant();
    case 'F': return Variant::fromDouble(text.toDouble());
    case 'I': return Variant::fromInteger(text.toInt());
    case 'D':
        // A text that does not match this pattern exactly gives an invalid QDateTime, so a date
        // without its time part cannot be used in the data rows.
        return Variant::fromDateTime(data::DateTime::fromDateTime(
                QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    // Takes S, and also a letter that is none of the kinds above, so a mistyped kind is bound as
    // text without a complaint.
    default: return Variant::fromString(text);
    }
}

// "NAME=kind:text" entries.
void bindAll(data::Query &query, const QStringList &bindings)
{
    // Has to run once the query's SQL is set and before it is opened, as sameFieldsAndCells does,
    // because each parameter is looked up by name.
    for (const QString &b : bindings) {
        // Splits at the first '=', so a value may hold further ones: "P=F:7.5" gives the name "P"
        // and the value "F:7.5".
        const qsizetype eq = b.indexOf(u'=');
        query.paramByName(b.left(eq)).setValue(boundValue(b.mid(eq + 1)));
    }
}

// What an open query holds: field names and types, then each cell with its type.
QStringList described(const data::Query &query)
{
    QStringList out;
    QStringList header;
    // The type goes in as its enum number, so a column that has the right name but another field
    // type makes the two sides differ even when there are no rows.
    for (int c = 0; c < query.fieldCount(); ++c)
        header << QStringLiteral("%1:%2").arg(query.field(c)->name()).arg(int(query.field(c)->type()));
    out << header.join(u'|');
    for (int r = 0; r < query.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < query.fieldCount(); ++c) {
            // Each cell carries its variant type as a number, so this comparison is strict: an
            // integer 25 and a double 25 do not match here, while engineCells lets them match.
            const Variant v = query.value(r, c);
            // Doubles and dates are written with 17 significant digits, enough to tell any two
            // different doubles apart. The default of six digits would hide small differences in
            // results such as PESO / 3.
            cells << QStringLiteral("%1:%2").arg(int(v.type())).arg(
                    v.type() == data::VariantType::Double ? QString::number(v.toDouble(), 'g', 17)
                    : v.type() == data::VariantType::DateTime ? QString::number(v.toDateTime().dayCount(), 'g', 17)
                                                               : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// A statement's cells as the engine's Statement yields them: kind and value.
QStringList engineCells(engine::Statement &s)
{
    // Reads the statement to its end, so the caller has to execute it again before rows can be
    // read a second time. A result without rows leaves the header alone, for example "ID:1".
    QStringList out;
    QStringList header;
    for (int c = 0; c < s.columnCount(); ++c)
        header << QStringLiteral("%1:%2").arg(s.columnName(c)).arg(int(s.columnType(c)));
    out << header.join(u'|');
    while (s.next()) {
        QStringList cells;
        for (int c = 0; c < s.columnCount(); ++c) {
            const engine::Value v = s.value(c);
            switch (v.kind) {
            // NULL has a mark without a colon, so it cannot be taken for a text: an empty text
            // would show as "T:" and the text NULL as "T:NULL".
            case engine::Value::Kind::Null: cells << QStringLiteral("NULL"); break;
            // Integer or real: SQLite keeps 25.0 as a real where the server's numeric says 25.
            case engine::Value::Kind::Integer:
            case engine::Value::Kind::Real: cells << QStringLiteral("N:") + QString::number(v.toDouble(), 'g', 17); break;
            case engine::Value::Kind::Text: cells << QStringLiteral("T:") + v.text; break;
            // A date's value is read from the real member. The "D:" mark keeps a date from
            // matching a plain number of the same value.
            case engine::Value::Kind::Date: cells << QStringLiteral("D:") + QString::number(v.real, 'g', 17); break;
            }
        }
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// Holds one embedded and one server session for the whole run, over the same fixture rows, and
// most tests run a statement on both and compare. Tests that change the company, the date format
// or the role open sessions of their own through openEmbedded and openServer, because such state
// would otherwise carry over into later tests on the shared handles.
class TestPgSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestDatabase> m_pg;
    QTemporaryDir m_dir;
    // The server's session_user, also given to the embedded connections as their login, so that
    // USER yields the same name on both sides.
    QString m_login;
    // The two sessions are declared ahead of the handles and databases built on them, so they are
    // destroyed after them.
    data::Session m_embeddedSession{QStringLiteral("embedded")};
    data::Session m_serverSession{QStringLiteral("server")};
    std::unique_ptr<DatabaseHandle> m_embedded;
    std::unique_ptr<DatabaseHandle> m_server;
    std::unique_ptr<data::Database> m_embeddedDb;
    std::unique_ptr<data::Database> m_serverDb;

    // Opens another connection to the file that initTestCase created and filled, so the embedded
    // sessions see the same fixture tables while each has its own session state. It must not be
    // called before that file and m_login exist.
    std::unique_ptr<DatabaseHandle> openEmbedded(data::Session &session)
    {
        return std::make_unique<DatabaseHandle>(
                engine::Connection::open({m_dir.filePath(QStringLiteral("suite.db")), m_login, false}), session);
    }

    // Passes fixtureCatalog as a function, to be called with the connection made for this session.
    // The server needs its table of per-session tables filled beforehand, since the copies are
    // made at connect.
    std::unique_ptr<DatabaseHandle> openServer(data::Session &session)
    {
        return DatabaseHandle::openServer(m_pg->connInfo(), session, fixtureCatalog);
    }

    // The ORA code a statement fails with on a handle, or "ok".
    static QString outcome(DatabaseHandle &handle, const QString &sql, const QStringList &bindings = {})
    {
        // Prepare, bind, execute and fetch are all inside the try, because the two sides may
        // notice the same mistake at different steps. Only EngineError becomes a code; another
        // exception leaves the function and fails the test.
        try {
            auto s = handle.prepare(sql);
            for (const QString &b : bindings) {
                const qsizetype eq = b.indexOf(u'=');
                // The value goes through a Param so that the statement receives the engine value a
                // Query's parameter would give it.
                data::Param p(b.left(eq));
                p.setValue(boundValue(b.mid(eq + 1)));
                s->bind(b.left(eq), p.toEngineValue());
            }
            s->execute();
            // The rows are read and dropped, so that an error raised only while a row is computed,
            // such as a division by zero, still counts.
            while (s->next()) {
            }
        } catch (const engine::EngineError &e) {
            return oraCode(e.code());
        }
        return QStringLiteral("ok");
    }

    // The rows of the session's own TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO (on the server, the
    // session's copy the routines write).
    static int inconsistencyRows(DatabaseHandle &handle)
    {
        // COUNT(*) yields one row even on an empty table, so the "no row" and "NULL" texts of
        // single(), which toInt would turn into 0, do not come up here.
        return single(handle, QStringLiteral("SELECT COUNT(*) FROM TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt();
    }

    // Gives the first cell of the first row as text and ignores the rest. The queries that show
    // dates wrap them in TO_CHAR, so that the session's own format is what gets compared.
    static QString single(DatabaseHandle &handle, const QString &sql)
    {
        auto s = handle.prepare(sql);
        s->execute();
        if (!s->next())
            return QStringLiteral("no row");
        const engine::Value v = s->value(0);
        // Printing through a double hides whether a side holds an integer or a real: 7 and 7.0
        // both show as "7". The default precision is six digits, so larger numbers would come out
        // rounded, as 1234567 does in "1.23457e+06".
        return v.isNull() ? QStringLiteral("NULL") : v.isNumber() ? QString::number(v.toDouble()) : v.text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        suitedb::registerServerObjects();
        QVERIFY(m_dir.isValid());
        m_pg = std::make_unique<PgTestDatabase>();
        // These scripts go first, because the statements below use the schema TALQO_FIS and the
        // table talqo_ora.session_table without creating them.
        for (const QString &script : suitedb::postgresServerScripts())
            m_pg->exec(script);
        // The names are quoted because PostgreSQL folds unquoted ones to lower case, while
        // Oracle's unquoted names are in upper case. Both schemas must be there before
        // loadTwoTargetTables fills the tables in them.
        m_pg->exec(QStringLiteral("CREATE SCHEMA \"TALQO_PEC\"; CREATE SCHEMA \"TALQO_PCP\""));
        // The per-session table the accounting routines write: its shape, of which every session
        // gets its own copy at connect.
        m_pg->exec(QStringLiteral(
                "CREATE TABLE \"TALQO_FIS\".\"INCONSISTENCIA_CONTABILIZACAO\" (\"CODIGO_EMPRESA\" numeric(4), "
                "\"DATA\" timestamp(0), \"CHAVE\" numeric(12), \"ESPECIE\" varchar(30), \"DOCUMENTO\" varchar(30), "
                "\"DESCRICAO_ERRO\" varchar(4000), \"SEQUENCIA\" numeric(6)); "
                "INSERT INTO talqo_ora.session_table VALUES ('TALQO_FIS', 'INCONSISTENCIA_CONTABILIZACAO')"));
        // Read before the first embedded connection is opened, as that connection is given this
        // login.
        m_login = m_pg->value(QStringLiteral("SELECT session_user"));

        // The last argument is true here, where the file is made, and false in openEmbedded, which
        // opens it again. This connection is closed once the fixture is loaded, before the shared
        // embedded handle opens the same file.
        auto engineDb = engine::Connection::open({m_dir.filePath(QStringLiteral("suite.db")), m_login, true});
        engineDb->execute(QLatin1String(sessionTableDdl));
        // One call loads both sides, so the rows being compared come from the same fixture
        // definition.
        test::loadTwoTargetTables(*engineDb, *m_pg);
        engineDb.reset();

        m_embedded = openEmbedded(m_embeddedSession);
        // Opened after INCONSISTENCIA_CONTABILIZACAO was entered in talqo_ora.session_table; a
        // session connected earlier would lack its copy of that table.
        m_server = openServer(m_serverSession);
        m_embeddedDb = std::make_unique<data::Database>(m_embeddedSession);
        // Both databases have the same name, each in its own session. A test query therefore
        // changes sides by its setSession call alone, with its database name and SQL left as they
        // are.
        m_embeddedDb->setDatabaseName(QStringLiteral("Data_Base"));
        m_embeddedDb->setHandle(m_embedded.get());
        m_serverDb = std::make_unique<data::Database>(m_serverSession);
        m_serverDb->setDatabaseName(QStringLiteral("Data_Base"));
        m_serverDb->setHandle(m_server.get());
    }

    void cleanupTestCase()
    {
        // QTest runs this function even when initTestCase stopped early, and then m_pg may be
        // null. The role needs dropping by name because PostgreSQL roles belong to the whole
        // cluster and outlive a single database; IF EXISTS covers runs in which
        // setRoleWithPassword made none.
        if (m_pg)
            m_pg->exec(QStringLiteral("DROP ROLE IF EXISTS \"TALQO_TST_%1\"").arg(QCoreApplication::applicationPid()));
        // The databases go before the handles they point to, since setHandle was given a bare
        // pointer, and the server handle goes before m_pg, whose database it is connected to.
        m_serverDb.reset();
        m_embeddedDb.reset();
        m_server.reset();
        m_embedded.reset();
        m_pg.reset();
    }

    // These rows also feed sameEngineValues. Results are compared by position, so a query that
    // yields more than one row needs an ORDER BY that fixes their order; without it the two sides
    // could return the same rows in different orders and fail.
    void sameFieldsAndCells_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("bindings"); // NAME=kind:value
        QTest::addColumn<int>("rows");
        // Reads the SQL as UTF-8 because some of it holds accented letters, as in the alias
        // "Usuário".
        const auto row = [](const char *name, const char *sql, QStringList bindings, int rows) {
            QTest::newRow(name) << QString::fromUtf8(sql) << bindings << rows;
        };
        row("every column type", "SELECT ID, ID_LOCAL, PESO, DATA, LOTE, OBS FROM TALQO_PEC.PESAGEM ORDER BY ID", {}, 5);
        row("computed numbers, dates and texts",
            "SELECT ID, PESO / 3, PESO * 2, DATA + 1, TRUNC(DATA), ID || '-' || LOTE, NVL(OBS, 'sem') "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID", {}, 5);
        row("aggregates", "SELECT LOTE, COUNT(*), SUM(PESO), AVG(PESO), MAX(DATA) FROM TALQO_PEC.PESAGEM GROUP BY LOTE ORDER BY LOTE", {}, 3);
        row("a float bound", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE PESO > :P ORDER BY ID", {"P=F:7.5"}, 2);
        row("an integer bound", "SELECT ID, PESO FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = :L ORDER BY ID", {"L=I:10"}, 2);
        row("a date bound", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DATA >= :D ORDER BY ID", {"D=D:2025-03-04 00:00:00"}, 2);
        // With noon of 3 March bound, the range starts at midnight; 0.99999 of a day is 86399.136
        // seconds, which reaches 23:59:59 of the same day. Both sides have to agree on adding a
        // fraction of a day to a date.
        row("a date bound, the day's end", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DATA BETWEEN TRUNC(:D) AND TRUNC(:D) + 0.99999 ORDER BY ID",
            {"D=D:2025-03-03 12:00:00"}, 2);
        row("a text bound", "SELECT ID, OBS FROM TALQO_PEC.PESAGEM WHERE LOTE = :T ORDER BY ID", {"T=S:L2"}, 2);
        // The bound text has to be compared as the number 3, which leaves IDs 4 and 5.
        row("a text bound into a number comparison", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID > :T ORDER BY ID", {"T=S:3"}, 2);
        // Oracle takes an empty text for NULL, so NVL gives 'vazio' and ":T IS NULL" is true for
        // all five weighings. One row comes back because there is an aggregate and no GROUP BY.
        row("'' bound is NULL", "SELECT NVL(:T, 'vazio'), COUNT(*) FROM TALQO_PEC.PESAGEM WHERE OBS = :T OR :T IS NULL", {"T=S:"}, 1);
        // With 10 bound, ID_LOCAL = 10 finds IDs 1 and 5, and ID = 10 - 7 finds ID 3, hence three
        // rows. A second place left without the value would lose ID 3.
        row("a name bound twice is one parameter", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = :L OR ID = :L - 7 ORDER BY ID", {"L=I:10"}, 3);
        // The (+) on L keeps the weighings whose place is not in LOCAL_PRODUCAO, with a NULL
        // description, so five rows come back whatever matches.
        row("outer join", "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L "
                          "WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL ORDER BY P.ID", {}, 5);
        // Checks the names given to the fields: the quoted alias keeps its case, while the
        // unquoted one follows Oracle's folding. USER matches because both sides have the same
        // login.
        row("quoted alias and USER", "SELECT USER \"Usuário\", 1 um FROM DUAL", {}, 1);
        // With no cells to look at, this compares the header alone: the field types have to come
        // from the statement and not from a first row.
        row("no rows", "SELECT ID, DATA FROM TALQO_PEC.PESAGEM WHERE ID < 0", {}, 0);
        // A comparison with NULL is not true for any row, so none comes back, unlike the IS NULL
        // case below, where COUNT(*) covers all the rows.
        row("NULL bound into a comparison", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = :N ORDER BY ID", {"N=N:"}, 0);
        row("NULL bound into NVL", "SELECT NVL(:N, 'x') FROM DUAL", {"N=N:"}, 1);
        row("NULL bound, IS NULL", "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM WHERE :N IS NULL", {"N=N:"}, 1);
        row("NULL bound as a column", "SELECT :N FROM DUAL", {"N=N:"}, 1);
        // In Oracle, joining NULL to a text leaves the text as it is, whereas PostgreSQL's own ||
        // would give NULL. The server side has to follow Oracle.
        row("NULL bound into ||", "SELECT LOTE || :N FROM TALQO_PEC.PESAGEM WHERE ID = 1", {"N=N:"}, 1);
    }

    // Query on both: the same fields (names and types) and cells (types and values).
    void sameFieldsAndCells()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QFETCH(int, rows);
        // Index 0 is the embedded engine, which serves as the expected side, and index 1 the
        // server.
        QStringList results[2];
        data::Session *sessions[2] = {&m_embeddedSession, &m_serverSession};
        for (int side = 0; side < 2; ++side) {
            data::Query query;
            query.setSession(*sessions[side]);
            query.setDatabaseName(QStringLiteral("Data_Base"));
            query.setSql({sql});
            bindAll(query, bindings);
            query.open();
            // Checked against a fixed number on each side, so two results that are equally wrong,
            // such as both empty, do not pass.
            QCOMPARE(query.recordCount(), rows);
            results[side] = described(query);
        }
        QCOMPARE(results[1], results[0]);
    }

    // The engine's Statement on both: column names and types, and cells of the same kind (numbers
    // compared by value) and value.
    void sameEngineValues_data() { sameFieldsAndCells_data(); }

    // Works below Query, on the handles' own statements. The data's row count is not fetched here,
    // since sameFieldsAndCells already checks it for the same statements.
    void sameEngineValues()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QStringList results[2];
        DatabaseHandle *handles[2] = {m_embedded.get(), m_server.get()};
        for (int side = 0; side < 2; ++side) {
            auto s = handles[side]->prepare(sql);
            for (const QString &b : bindings) {
                const qsizetype eq = b.indexOf(u'=');
                data::Param p(b.left(eq));
                p.setValue(boundValue(b.mid(eq + 1)));
                s->bind(b.left(eq), p.toEngineValue());
            }
            s->execute();
            results[side] = engineCells(*s);
        }
        QCOMPARE(results[1], results[0]);
    }

    // One statement executed again with values of other kinds: each run is compiled for what it
    // is given, as on the embedded engine.
    void reexecutedWithOtherKinds()
    {
        const QString sql = QStringLiteral("SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = :V ORDER BY ID");
        const QList<engine::Value> values = {
                engine::Value::fromInteger(20),
                engine::Value::fromText(QStringLiteral("10")),
                engine::Value::fromReal(99.0),
                engine::Value::null(),
                engine::Value::fromText(QStringLiteral("20")),
        };
        // Each entry is the header followed by the IDs found, joined by '|'. Place 20 has ID 4,
        // place 10 has IDs 1 and 5, and 99.0 finds ID 3 although it is bound as a real. NULL
        // matches nothing and leaves "ID:1", where the 1 is the column's type and not a row. The
        // last value repeats place 20 as text, after the NULL, to show that no earlier kind
        // sticks.
        const QStringList expected = {"ID:1|N:4", "ID:1|N:1|N:5", "ID:1|N:3", "ID:1", "ID:1|N:4"};
        DatabaseHandle *handles[2] = {m_embedded.get(), m_server.get()};
        for (DatabaseHandle *handle : handles) {
            // Prepared once, outside the loop, as the test is about binding and executing the same
            // statement again. engineCells reads each result to its end before the next bind.
            auto s = handle->prepare(sql);
            for (qsizetype i = 0; i < values.size(); ++i) {
                s->bind(QStringLiteral("V"), values[i]);
                s->execute();
                QCOMPARE(engineCells(*s).join(u'|'), expected[i]);
            }
        }
    }

    // The translation of a text is made once per kinds of values bound.
    void translationsAreCached()
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM TALQO_PCP.LOCAL_PRODUCAO");
        // The statement is dropped at once, so what the next line finds is held by the server
        // session and not by the statement.
        m_server->prepare(sql);
        // Asked before translation() is called, so that the hit comes from the prepare above and
        // not from that call. The next line compares addresses: two equal but separate
        // translations would fail.
        QVERIFY(m_server->server().isTranslationCached(sql));
        QCOMPARE(m_server->server().translation(sql).get(), m_server->server().translation(sql).get());
    }

    // The same ORA code on both for bad input, or both run ("ok").
    void sameOutcomes_data()
    {
        // The third column is the code that both sides must give, or "ok". These rows run on the
        // shared handles, so a statement that succeeds here must not change what later tests read.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown table") << "SELECT * FROM TALQO_PEC.NADA" << QStringList() << "ORA-00942";
        QTest::newRow("unknown column") << "SELECT NADA FROM TALQO_PEC.PESAGEM" << QStringList() << "ORA-00904";
        QTest::newRow("division by zero") << "SELECT PESO / 0 FROM TALQO_PEC.PESAGEM" << QStringList() << "ORA-01476";
        // The text 'x' is accepted when bound and fails when it has to become a number for the
        // comparison with ID.
        QTest::newRow("a text bound that is no number") << "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = :N"
                                                        << QStringList {"N=S:x"} << "ORA-01722";
        // The inner SELECT yields five rows where a single value is wanted.
        QTest::newRow("more than one row") << "SELECT (SELECT ID FROM TALQO_PEC.PESAGEM) FROM DUAL" << QStringList() << "ORA-01427";
        QTest::newRow("a parameter without a value") << "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = :N" << QStringList()
                                                     << "ORA-01008";
        QTest::newRow("an unknown procedure in a block") << "BEGIN TALQO.PKG_TALQO.NAO_EXISTE(1); END;" << QStringList()
                                                         << "ORA-06550";
        QTest::newRow("a routine's argument that is no number") << "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:E); END;"
                                                                << QStringList {"E=S:abc"} << "ORA-01722";
        QTest::newRow("ALTER SESSION of an unknown option") << "ALTER SESSION SET SQL_TRACE = TRUE" << QStringList()
                                                            << "ORA-02248";
        QTest::newRow("NLS_NUMERIC_CHARACTERS of one character") << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ','"
                                                                 << QStringList() << "ORA-02248";
        QTest::newRow("an unknown date language") << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'KLINGON'" << QStringList()
                                                  << "ORA-12705";
        QTest::newRow("an NLS parameter that changes nothing here is accepted")
                << "ALTER SESSION SET NLS_SORT = BINARY" << QStringList() << "ok";
        // outcome() also calls next() on the block, which has to report no row and no error.
        QTest::newRow("an empty block runs") << "BEGIN NULL; END;" << QStringList() << "ok";
    }

    void sameOutcomes()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QFETCH(QString, code);
        // Each side is compared with the written code and not with the other side, so a code that
        // is wrong in the same way on both still fails.
        QCOMPARE(outcome(*m_embedded, sql, bindings), code);
        QCOMPARE(outcome(*m_server, sql, bindings), code);
    }

    // BEGIN ... END; of procedure calls, with and without parentheses and arguments.
    void blocksAndCalls()
    {
        // Sessions of their own, because the company and the NLS settings made here would stay on
        // the shared handles.
        data::Session embeddedSession(QStringLiteral("embedded calls"));
        data::Session serverSession(QStringLiteral("server calls"));
        const std::unique_ptr<DatabaseHandle> handles[2] = {openEmbedded(embeddedSession), openServer(serverSession)};
        for (const auto &handle : handles) {
            auto set = handle->prepare(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:EMPRESA); END;"));
            QVERIFY(!set->isQuery());
            set->bind(QStringLiteral("EMPRESA"), engine::Value::fromInteger(7));
            set->execute();
            QCOMPARE(single(*handle, QStringLiteral("SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL")), QStringLiteral("7"));
            // Calls one procedure without parentheses and one with an argument in the same block.
            // The company moves from 7 to 8, so the next check cannot pass on the value left by
            // the first block.
            handle->execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; TALQO.PKG_TALQO.SET_EMPRESA(8); END;"));
            QCOMPARE(single(*handle, QStringLiteral("SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL")), QStringLiteral("8"));
            // Needs the SET_NLS_PARAMETERS call above: neither TO_CHAR has a format, so
            // day/month/year and the decimal comma come from the session. ID 1 is dated 08:15 on
            // that day, and the time is left out because the format has none.
            QCOMPARE(single(*handle, QStringLiteral("SELECT TO_CHAR(DATA) || ' ' || TO_CHAR(PESO) FROM TALQO_PEC.PESAGEM WHERE ID = 1")),
                     QStringLiteral("03/03/2025 12,5"));
        }
    }

    // The module's way: a Query runs a block with execSQL, another reads what it set.
    void queryRunsBlocks()
    {
        data::Session embeddedSession(QStringLiteral("embedded query"));
        data::Session serverSession(QStringLiteral("server query"));
        const std::unique_ptr<DatabaseHandle> handles[2] = {openEmbedded(embeddedSession), openServer(serverSession)};
        data::Session *sessions[2] = {&embeddedSession, &serverSession};
        for (int side = 0; side < 2; ++side) {
            // Made anew for each side and gone at the end of the turn, before the handle it points
            // to.
            data::Database db(*sessions[side]);
            db.setDatabaseName(QStringLiteral("Data_Base"));
            db.setHandle(handles[side].get());
            data::Query set;
            set.setSession(*sessions[side]);
            set.setDatabaseName(QStringLiteral("Data_Base"));
            set.setSql({QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(:empresa); END;")});
            set.paramByName(QStringLiteral("empresa")).setAsInteger(12);
            set.execSQL();
            // A block has no result set, so opening it has to be refused with DataError, although
            // execSQL has just run the same text.
            QVERIFY_THROWS_EXCEPTION(data::DataError, set.open());
            data::Query get;
            get.setSession(*sessions[side]);
            get.setDatabaseName(QStringLiteral("Data_Base"));
            get.setSql({QStringLiteral("SELECT TALQO.PKG_TALQO.GET_EMPRESA EMPRESA FROM DUAL")});
            get.open();
            // The company was bound as an integer and comes back as a Float field with a double in
            // it, on both sides.
            QCOMPARE(get.fieldByName(QStringLiteral("EMPRESA"))->type(), data::FieldType::Float);
            QCOMPARE(get.value(0, 0), Variant::fromDouble(12));
        }
    }

    // A block whose last call fails leaves nothing of what it wrote to tables; the session's
    // state its routines set (the company, the inconsistencies noted) stays, as a package's state
    // does on Oracle. Then the same on both.
    void failingBlockLeavesNothing()
    {
        data::Session embeddedSession(QStringLiteral("embedded block"));
        data::Session serverSession(QStringLiteral("server block"));
        const std::unique_ptr<DatabaseHandle> handles[2] = {openEmbedded(embeddedSession), openServer(serverSession)};
        for (const auto &handle : handles) {
            // Sets 7 first, so that reading 9 after the failure shows that the block's own call
            // took effect and stayed.
            handle->execute(QStringLiteral("BEGIN TALQO.PKG_TALQO.SET_EMPRESA(7); END;"));
            // The first call sets the company, the second notes an inconsistency in the session's
            // state, the third writes what is noted to the table, and the last fails because 'abc'
            // is no number. By then there is both table work to undo and session state to keep.
            auto block = handle->prepare(QStringLiteral(
                    "BEGIN TALQO.PKG_TALQO.SET_EMPRESA(9); "
                    "TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(9, SYSDATE, 1, 'E', 'D', 'falta conta'); "
                    "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; "
                    "TALQO.PKG_TALQO.SET_EMPRESA(:E); END;"));
            block->bind(QStringLiteral("E"), engine::Value::fromText(QStringLiteral("abc")));
            QVERIFY_THROWS_EXCEPTION(engine::EngineError, block->execute());
            // The row that GRAVA_INCONSISTENCIA wrote is gone, while the note behind it is still
            // held: the call further down writes it again and the count becomes 1.
            QCOMPARE(inconsistencyRows(*handle), 0);
            QCOMPARE(single(*handle, QStringLiteral("SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL")), QStringLiteral("9"));
            handle->execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
            QCOMPARE(inconsistencyRows(*handle), 1);
            QCOMPARE(single(*handle, QStringLiteral("SELECT DESCRICAO_ERRO || ' ' || CODIGO_EMPRESA || ' ' || SEQUENCIA "
                                                    "FROM TALQO_FIS.INCONSISTENCIA_CONTABILIZACAO")),
                     QStringLiteral("falta conta 9 1"));
        }
    }

    // Each session reads its own copy of a per-session table.
    void sessionTablesAreTheSessions()
    {
        data::Session oneSession(QStringLiteral("server one"));
        data::Session otherSession(QStringLiteral("server other"));
        const std::unique_ptr<DatabaseHandle> one = openServer(oneSession);
        // Both sessions are open before the first one writes, so the empty count at the end is
        // that of a copy that existed all along.
        const std::unique_ptr<DatabaseHandle> other = openServer(otherSession);
        one->execute(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, SYSDATE, 1, 'E', 'D', 'um'); "
                "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        QCOMPARE(inconsistencyRows(*one), 1);
        QCOMPARE(inconsistencyRows(*other), 0);
    }

    // Inside a transaction the session began, a failing block undoes its own work alone and the
    // transaction goes on; ROLLBACK then undoes the rest, and leaves the session's state.
    void failingBlockInATransaction()
    {
        data::Session serverSession(QStringLiteral("server transaction"));
        const std::unique_ptr<DatabaseHandle> handle = openServer(serverSession);
        data::PgConnection &server = handle->server().server();
        // Sent straight to the PostgreSQL connection, because for the handle, which takes Oracle
        // statements, BEGIN opens a block.
        server.execute(QStringLiteral("BEGIN"));
        handle->execute(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, SYSDATE, 1, 'E', 'D', 'um'); "
                "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        // Notes and writes a second inconsistency, then fails on 'x'. The count of 1 that follows
        // is the row of the first block.
        QCOMPARE(outcome(*handle, QStringLiteral(
                         "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, SYSDATE, 2, 'E', 'D', 'dois'); "
                         "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; TALQO.PKG_TALQO.SET_EMPRESA('x'); END;")),
                 QStringLiteral("ORA-01722"));
        QCOMPARE(inconsistencyRows(*handle), 1);
        // PostgreSQL marks a whole transaction as failed after an error unless the work is rolled
        // back to a savepoint. INTRANS, and not INERROR, shows that the session can go on without
        // a ROLLBACK.
        QCOMPARE(PQtransactionStatus(server.handle()), PQTRANS_INTRANS);
        handle->execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(inconsistencyRows(*handle), 0);
        handle->execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        // Two rows, because both notes outlived the undoing of their rows: the one from the block
        // that failed and the one from the block that was rolled back.
        QCOMPARE(inconsistencyRows(*handle), 2);
    }

    // COMMIT keeps the transaction's rows, ROLLBACK undoes them; neither touches the session's state.
    void commitAndRollback()
    {
        data::Session serverSession(QStringLiteral("server commit"));
        const std::unique_ptr<DatabaseHandle> handle = openServer(serverSession);
        data::PgConnection &server = handle->server().server();
        // The inconsistency is noted before the transaction begins and is not yet written, so the
        // commit below has exactly one row to keep.
        handle->execute(QStringLiteral(
                "BEGIN TALQO_FIS.PKG_CONTABILIZACAO_ONLINE.REGISTRA_INCONSISTENCIA(1, SYSDATE, 1, 'E', 'D', 'um'); END;"));
        server.execute(QStringLiteral("BEGIN"));
        handle->execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        // Sent through the handle, as a program's own COMMIT would be; the idle status that
        // follows shows that it ended the transaction begun on the connection.
        handle->execute(QStringLiteral("COMMIT"));
        QCOMPARE(PQtransactionStatus(server.handle()), PQTRANS_IDLE);
        server.execute(QStringLiteral("BEGIN"));
        // Clears the notes and writes again, which leaves the table empty inside the transaction.
        // The ROLLBACK then brings back the committed row, so the count goes 1, 0, 1, while
        // company 5 stays.
        handle->execute(QStringLiteral("BEGIN TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; "
                                       "TALQO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; "
                                       "TALQO.PKG_TALQO.SET_EMPRESA(5); END;"));
        QCOMPARE(inconsistencyRows(*handle), 0);
        handle->execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(PQtransactionStatus(server.handle()), PQTRANS_IDLE);
        QCOMPARE(inconsistencyRows(*handle), 1);
        QCOMPARE(single(*handle, QStringLiteral("SELECT TALQO.PKG_TALQO.GET_EMPRESA FROM DUAL")), QStringLiteral("5"));
    }

    void alterSession_data()
    {
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shown");
        QTest::newRow("NLS_DATE_FORMAT") << "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI'"
                                         << "SELECT TO_CHAR(DATA) FROM TALQO_PEC.PESAGEM WHERE ID = 1" << "2025-03-03 08:15";
        // The text is turned into a date by the session's format, with no TO_DATE in the
        // statement. Two weighings fall on that day.
        QTest::newRow("NLS_DATE_FORMAT reads texts") << "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"
                                                     << "SELECT COUNT(*) FROM TALQO_PEC.PESAGEM WHERE TRUNC(DATA) = '03/03/2025'" << "2";
        // The first character is the decimal mark and the second the group separator, so 7.25
        // shows as "7,25".
        QTest::newRow("NLS_NUMERIC_CHARACTERS") << "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"
                                                << "SELECT TO_CHAR(PESO) FROM TALQO_PEC.PESAGEM WHERE ID = 2" << "7,25";
        // The "fm" takes away the blanks with which Oracle pads day and month names to a common
        // width; without it the expected text would need them. 3 March 2025 is a Monday.
        QTest::newRow("NLS_DATE_LANGUAGE") << "ALTER SESSION SET NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'"
                                           << "SELECT TO_CHAR(DATA, 'fmDAY MONTH') FROM TALQO_PEC.PESAGEM WHERE ID = 1"
                                           << "SEGUNDA-FEIRA MARÇO";
        QTest::newRow("NLS_DATE_LANGUAGE in English") << "ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH"
                                                      << "SELECT TO_CHAR(DATA, 'fmDAY MONTH') FROM TALQO_PEC.PESAGEM WHERE ID = 1"
                                                      << "MONDAY MARCH";
    }

    // Each side in a session of its own, so that the setting stays this row's.
    void alterSession()
    {
        QFETCH(QString, alter);
        QFETCH(QString, sql);
        QFETCH(QString, shown);
        data::Session embeddedSession(QStringLiteral("embedded nls"));
        data::Session serverSession(QStringLiteral("server nls"));
        const std::unique_ptr<DatabaseHandle> handles[2] = {openEmbedded(embeddedSession), openServer(serverSession)};
        for (const auto &handle : handles) {
            handle->execute(alter);
            QCOMPARE(single(*handle, sql), shown);
        }
    }

    // SET ROLE r IDENTIFIED BY "pw": the server checks the password; it is bound, never in the text.
    void setRoleWithPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::newRow("the role's password") << "Senha.Certa 1" << "ok";
        // Differs from the right password in letter case alone, so a check that ignores case would
        // let it through and fail this row.
        QTest::newRow("another password") << "senha.certa 1" << "ORA-01979";
    }

    void setRoleWithPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, code);
        // The process number keeps the name apart from that of another run on the same cluster,
        // where roles are shared. cleanupTestCase builds the same name to drop it.
        const QString role = QStringLiteral("TALQO_TST_%1").arg(QCoreApplication::applicationPid());
        // The function runs once per data row and the role outlives each run, so it is created the
        // first time only. It is made with one fixed password, whatever password the row then
        // tries.
        if (m_pg->value(QStringLiteral("SELECT count(*) FROM talqo_ora.role_password WHERE role_name = '%1'").arg(role)) == u"0") {
            const test::PgOutcome made = m_pg->attempt(
                    QStringLiteral("SELECT talqo_ora.create_role($1, $2), talqo_ora.grant_role($1, 'PUBLIC')"),
                    {role, QStringLiteral("Senha.Certa 1")});
            QVERIFY2(!made.failed(), qPrintable(made.message));
        }
        data::Session serverSession(QStringLiteral("server role"));
        const std::unique_ptr<DatabaseHandle> handle = openServer(serverSession);
        const QString sql = QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
        // Checked on the translated text before anything is executed: the password has to travel
        // as a bound value, not inside the SQL.
        QVERIFY(!handle->prepare(sql)->translatedText().contains(password));
        QCOMPARE(outcome(*handle, sql), code);
        // Asks PostgreSQL itself, past the Oracle translation, which role is in force. After the
        // refused password it must still be the login.
        auto current = handle->server().server().prepare(QStringLiteral("SELECT CAST(current_user AS text)"));
        current->execute();
        QVERIFY(current->next());
        QCOMPARE(current->value(0).text, code == u"ok" ? role : m_login);
        current.reset();
    }

    // USER is the login in upper case, whatever role is set; USER of the catalog's engine too.
    void userIsTheLogin()
    {
        // The same name is checked in three places that could drift apart: the server session's
        // own record, USER inside a translated statement, and the engine that holds the catalog.
        QCOMPARE(m_server->server().user(), m_login.toUpper());
        QCOMPARE(single(*m_server, QStringLiteral("SELECT USER FROM DUAL")), m_login.toUpper());
        QCOMPARE(m_server->server().catalogConnection().session().user, m_login.toUpper());
    }

    // The searches' sorts and hashes get the memory that keeps a month's grouping off the disk
    // (the test cluster's own is less).
    void searchesGetTheirWorkMem()
    {
        auto show = m_server->server().server().prepare(QStringLiteral("SHOW work_mem"));
        show->execute();
        QVERIFY(show->next());
        // Compared as text, so searchWorkMem must be written the way PostgreSQL prints a setting:
        // it shows the largest unit that fits, and a value set as 1024kB comes back as 1MB.
        QCOMPARE(show->value(0).text, QString::fromLatin1(data::PgServerSession::searchWorkMem));
    }

    // The fault switch on both targets: the planted error at its turn, and a failed commit that
    // leaves nothing of its statement (a transaction of the switch's own on the server, a
    // savepoint on the file).
    void faultSwitch_data()
    {
        QTest::addColumn<data::FaultSwitch::Step>("step");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("rowsLeft");
        // The row left depends on how far the insert got. A fault at its execution or at its
        // commit leaves none; a fault at the read's first fetch comes after the insert was
        // committed and leaves one.
        QTest::newRow("the insert's execution") << data::FaultSwitch::Step::Execute << 1 << "0";
        QTest::newRow("the insert's commit") << data::FaultSwitch::Step::Commit << 1 << "0";
        QTest::newRow("the read's first fetch") << data::FaultSwitch::Step::Fetch << 1 << "1";
    }
    void faultSwitch()
    {
        QFETCH(data::FaultSwitch::Step, step);
        QFETCH(int, nth);
        QFETCH(QString, rowsLeft);
        for (DatabaseHandle *handle : {m_embedded.get(), m_server.get()}) {
            // A failed QCOMPARE returns from the function, so the clean-up is tied to the scope.
            // It disarms first, so that its own DELETE cannot meet the planted error, and removes
            // row 30, which would otherwise upset the count on the next run.
            const auto cleanUp = qScopeGuard([handle] {
                data::FaultSwitch::disarm();
                handle->execute(QStringLiteral("DELETE FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = 30"));
            });
            data::FaultSwitch::arm({step, nth, 3113, QStringLiteral("end-of-file on communication channel")});
            QString failed;
            try {
                handle->prepare(QStringLiteral("INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (30, 'Sala 3')"))->execute();
                auto read = handle->prepare(
                        QStringLiteral("SELECT DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ID_LOCAL_PRODUCAO = 30"));
                read->execute();
                // The Fetch fault fires in the first next(), so the read has to be stepped through
                // and not just executed.
                while (read->next()) {
                }
            } catch (const engine::EngineError &error) {
                failed = error.text();
            }
            // If nothing was thrown, the text is empty and this fails, so a fault that did not
            // fire is noticed on either side.
            QCOMPARE(failed, QStringLiteral("ORA-03113: end-of-file on communication channel"));
            // Disarmed before the count, which executes and fetches as well and must not take part
            // in the switch's counting.
            data::FaultSwitch::disarm();
            QCOMPARE(single(*handle, QStringLiteral("SELECT COUNT(*) FROM TALQO_PCP.LOCAL_PRODUCAO "
                                                    "WHERE ID_LOCAL_PRODUCAO = 30")),
                     rowsLeft);
            // The session goes on: no transaction of the switch's left open.
            QCOMPARE(outcome(*handle, QStringLiteral("SELECT 1 FROM DUAL")), QStringLiteral("ok"));
        }
    }

    // The embedded connection is not there on a server handle, and the server not on a file's.
    void handleKinds()
    {
        QVERIFY(m_server->isServer());
        QVERIFY(!m_embedded->isServer());
        // Asking a handle for the side it does not have throws instead of giving back something
        // unusable, so callers can test isServer() first.
        QVERIFY_THROWS_EXCEPTION(data::DataError, m_server->connection());
        QVERIFY_THROWS_EXCEPTION(data::DataError, m_embedded->server());
    }
};

// Runs the slots in the order they are declared, with a QCoreApplication and no GUI, so the test
// needs no display.
QTEST_GUILESS_MAIN(TestPgSession)
#include "tst_pgsession.moc"
