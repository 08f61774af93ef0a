// The suite database installed on a PostgreSQL server (suitedb::installOnServer) against the
// embedded suite database, which is the reference: the same tables, views and columns, the same
// catalogue replayed from the server, the same rows and ORA codes for the same INSERT, UPDATE and
// DELETE statements, the same rows from the suite's views; and what the installer refuses.

#include "ServerInstall.h"
#include "SuiteDatabase.h"
#include "SuiteFixture.h"
#include "SuiteTestData.h"

#include "Catalog.h"
#include "Connection.h"
#include "DayCount.h"
#include "EngineError.h"
#include "PgCatalog.h"
#include "PgConnection.h"
#include "PgExecution.h"
#include "PgStatement.h"
#include "PgTestDatabase.h"
#include "PostgresCompiler.h"
#include "Statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <sqlite3.h>

using namespace talqo;
using engine::Catalog;
using engine::ColumnType;
using engine::EngineError;
using engine::Value;
using talqo::test::PgSession;
using talqo::test::PgTestDatabase;

namespace {

// The code is padded with zeros to five digits, the form the expected outcomes use: 1438 gives
// ORA-01438 and 20000 gives ORA-20000.
QString oraCode(int code)
{
    return QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
}

// Roles belong to the whole cluster, which other tests of the run share: each installation of
// this process has a suite role of its own, named after the process id.
suitedb::ServerInstallOptions installOptions()
{
    // The counter is raised before use, so the first role of the process ends in _1 and the next
    // in _2. Without it a second installation would meet the role name of the first, which exists
    // for the whole cluster.
    static int installations = 0;
    suitedb::ServerInstallOptions options;
    options.rolePassword = suitedb::SuiteFixture::rolePassword();
    options.roleName = QStringLiteral("TALQO_USER_%1_%2").arg(QCoreApplication::applicationPid()).arg(++installations);
    // There is no counter here, so the installations of this process name the same owner role. A
    // test that has to prove the owner role absent must change the name first.
    options.ownerRole = QStringLiteral("TALQO_OWNER_%1").arg(QCoreApplication::applicationPid());
    return options;
}

// A database with the suite installed, made once and copied for each test as a template.
class InstalledTemplate
{
public:
    // The first call of name() or roleName() runs the whole installation; later calls read the
    // finished object.
    static const QString &name() { return instance().m_db.name(); }
    // The suite role it was installed with.
    static const QString &roleName() { return instance().m_options.roleName; }

private:
    // A function-local static delays the installation until a test asks for it. If the constructor
    // throws, C++ leaves the object unmade and the next call tries again.
    static InstalledTemplate &instance()
    {
        static InstalledTemplate installed;
        return installed;
    }

    // Installs the suite into an empty database of its own and then lets go of it, so that other
    // test databases can be copied from it by name.
    InstalledTemplate() : m_options(installOptions())
    {
        {
            // The connection lives in an inner block so that it is closed before the database
            // serves as a template. PostgreSQL refuses to copy a database while other sessions are
            // connected to it.
            data::PgConnection server(m_db.connInfo());
            suitedb::installOnServer(server, m_options);
        }
        // The test database object may hold a connection of its own, which would block the copy
        // just as the installer's would.
        m_db.disconnect();
    }

    // Kept after the installation because roleName() hands out the role name that a session has to
    // enable.
    suitedb::ServerInstallOptions m_options;
    // Part of a static object, so the template stays there until the process ends and each copy
    // can still be made from it.
    PgTestDatabase m_db;
};

// The suite's tables and views of an embedded database as the catalogue names them
// (SCHEMA.NAME), per-session tables included; sorted.
QStringList suiteObjects(engine::Connection &c)
{
    QStringList names;
    // SQLite lists temporary tables in a master table of their own, so both have to be read to
    // find the per-session tables as well.
    for (const char *master : {"sqlite_master", "sqlite_temp_master"}) {
        sqlite3_stmt *stmt = nullptr;
        // A suite object is stored in SQLite under one name with a dot in it, such as
        // TALQO.CLAUSULA_IN. The pattern therefore leaves out SQLite's own tables, whose names
        // have no dot.
        const QByteArray sql = QByteArray("SELECT name FROM ") + master + " WHERE type IN ('table', 'view') AND name LIKE '%.%'";
        // An unreadable master table gives an empty list. A caller that loops over the result
        // should first check that it holds a name it knows.
        if (sqlite3_prepare_v2(c.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    // A name found in both master tables counts once. Sorting then lets two lists be compared
    // without regard to the order of creation.
    names.removeDuplicates();
    names.sort();
    return names;
}

// The server's type of an embedded column as the installer declares it (format_type's words).
QString expectedServerType(const Catalog::Column &c)
{
    switch (c.type) {
    case ColumnType::Number:
        // A negative precision means that none was declared. INTEGER then becomes numeric(38,0),
        // which keeps whole numbers, and a plain NUMBER becomes numeric without limits.
        if (c.precision < 0)
            return c.declaredType == u"INTEGER" ? QStringLiteral("numeric(38,0)") : QStringLiteral("numeric");
        // A scale below zero is taken as 0, so four digits without a scale give numeric(4,0),
        // while NUMBER(14,3) gives numeric(14,3).
        return QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(qMax(c.scale, 0));
    case ColumnType::Date:
        // An Oracle DATE has a time of day down to the second and no fraction, which is what
        // timestamp(0) holds.
        return QStringLiteral("timestamp(0) without time zone");
    case ColumnType::Text:
        // The expected type has no length, for CHAR and VARCHAR2 alike. The limits show up instead
        // as ORA-12899 in the rows of sameChangesAsTheEngine.
        return QStringLiteral("character varying");
    case ColumnType::Unknown:
        break;
    }
    // A type the catalogue cannot classify is expected under its declared name, so a mismatch
    // shows that name in the test's output.
    return c.declaredType;
}

// Each column as one comparable text: name, type, nullability.
QStringList describedColumns(const std::vector<Catalog::Column> &columns)
{
    // A column ID NUMBER(6) that is a primary key reads "ID NUMBER(6) type=1 p=6 s=0 char=0
    // notnull=1". One text per column lets a failing comparison show at once which property
    // differs. laterDdlReachesTheCatalogue spells these texts out, so a change of the format must
    // be made there too.
    QStringList out;
    for (const Catalog::Column &c : columns)
        out << QStringLiteral("%1 %2 type=%3 p=%4 s=%5 char=%6 notnull=%7")
                        .arg(c.name, c.declaredType)
                        .arg(int(c.type))
                        .arg(c.precision)
                        .arg(c.scale)
                        .arg(c.charLength)
                        .arg(c.notNull);
    return out;
}

// A QSet has no fixed order, so the columns are sorted within a key and then the keys among
// themselves. The key of B and A reads "A,B" on both sides, whichever was declared first.
QStringList describedKeys(const std::vector<QSet<QString>> &keys)
{
    QStringList out;
    for (const QSet<QString> &key : keys) {
        QStringList columns(key.begin(), key.end());
        columns.sort();
        out << columns.join(u',');
    }
    out.sort();
    return out;
}

// A value bound: "N:1.5" a number, "D:yyyy-MM-dd hh:mm:ss" a date, anything else text.
Value boundValue(const QString &v)
{
    // The prefix is cut off and the rest is read with a decimal point, whatever number format the
    // session is under.
    if (v.startsWith(QLatin1String("N:")))
        return Value::fromReal(v.mid(2).toDouble());
    if (v.startsWith(QLatin1String("D:")))
        return Value::fromDate(engine::toDayCount(QDateTime::fromString(v.mid(2), QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    // A value without a prefix stays text even if it looks like a number. "C=7.4" therefore tests
    // the conversion of a text by the database, and "C=N:2" binds a real number.
    return Value::fromText(v);
}

// Has to know the same prefixes as boundValue: onServer compiles the statement with this type and
// then binds that value, and the two must agree.
ColumnType boundType(const QString &v)
{
    if (v.startsWith(QLatin1String("N:")))
        return ColumnType::Number;
    if (v.startsWith(QLatin1String("D:")))
        return ColumnType::Date;
    return ColumnType::Text;
}

using Bindings = QList<QPair<QString, QString>>;

// Turns the "NAME=value" texts of a data row into pairs, in the order given.
Bindings parsedBindings(const QStringList &list)
{
    Bindings out;
    for (const QString &b : list) {
        // The split is at the first '=', so a value may contain another one. "N=" gives the name N
        // with an empty text, and "D=D:2025-03-03 23:59:55" gives the name D with a marked date.
        const qsizetype eq = b.indexOf(u'=');
        out.append({b.left(eq), b.mid(eq + 1)});
    }
    return out;
}

// A NULL is spelled out so that it differs from an empty text. The text of the value is what gets
// compared, which is why the check queries put numbers and dates through TO_CHAR.
QString cell(const Value &v)
{
    return v.isNull() ? QStringLiteral("NULL") : v.text;
}

// One statement run the same way on the embedded database and on the server; each side gives
// "ok", the rows of a query joined by '|' and ';', or the ORA code of its failure.
class BothSides
{
public:
    // The initialisers depend on one another: the connection needs the copied database, the user
    // name needs the connection, the embedded fixture needs the user name, and the catalogue needs
    // the server. They run in the order the members are declared, not in the order written here.
    BothSides()
        : m_db(InstalledTemplate::name()),
          m_server(m_db.connInfo()),
          m_user(sessionUser()),
          m_engine({}, m_user),
          m_catalogDb(data::openServerCatalog(m_server)),
          m_catalog(m_catalogDb->handle())
    {
        // Temporary tables in PostgreSQL belong to one session, so a new connection has to make
        // its own before a statement can use a per-session table.
        m_server.execute(QStringLiteral("SELECT talqo_ora.create_session_tables()"));
    }

    const QString &user() const { return m_user; }
    const PgTestDatabase &database() const { return m_db; }

    // Both sessions under the suite's settings: DD/MM/YYYY, decimal comma, Portuguese names.
    void useSuiteSettings()
    {
        // The procedure runs as an anonymous block on the engine and as a function on the server.
        // The quotes on the server keep the capitals, because PostgreSQL folds unquoted names to
        // lower case.
        engine().execute(QStringLiteral("BEGIN TALQO.SET_NLS_PARAMETERS; END;"));
        m_server.execute(QStringLiteral("SELECT \"TALQO\".\"SET_NLS_PARAMETERS\"()"));
    }
    data::PgConnection &server() { return m_server; }
    engine::Connection &engine() { return m_engine.connection(); }

    // Prepares, binds and runs the statement as written. Reading the rows lies within the try
    // block as well, so an error raised by a late row also becomes an ORA code.
    QString onEngine(const QString &sql, const Bindings &bindings = {})
    {
        try {
            auto s = engine().prepare(sql);
            for (const auto &b : bindings)
                s->bind(b.first, boundValue(b.second));
            s->execute();
            return s->isQuery() ? rows(*s) : QStringLiteral("ok");
        } catch (const EngineError &e) {
            return oraCode(e.code());
        }
    }

    // The statement is first compiled from Oracle's SQL into PostgreSQL's, against the catalogue
    // read when this object was made. DDL run through here would not reach that catalogue, so
    // laterDdlReachesTheCatalogue reads a new one for each statement.
    QString onServer(const QString &sql, const Bindings &bindings = {})
    {
        try {
            QHash<QString, ColumnType> types;
            QHash<QString, Value> values;
            // The compiler needs the types of the bound values before it sees the values, so both
            // maps are filled ahead of the compilation.
            for (const auto &b : bindings) {
                types.insert(b.first, boundType(b.second));
                values.insert(b.first, boundValue(b.second));
            }
            engine::PostgresCompiler compiler(m_catalog);
            const engine::PostgresQuery q = compiler.compile(sql, types);
            // No result columns means a statement that changes data. It takes the library's own
            // path for compiled changes, and a query is prepared below.
            if (q.columns.empty()) {
                data::executeCompiled(m_server, q, values);
                return QStringLiteral("ok");
            }
            QList<data::PgParameter> parameters;
            // The type sent for each parameter is the one the compiled query gives it: a date goes
            // as a timestamp, a number as numeric, and the rest as text.
            for (const auto &p : q.parameters)
                parameters.push_back({p.name, p.positions,
                                      p.type == ColumnType::Date       ? data::pg::TypeOid::Timestamp
                                              : p.type == ColumnType::Number ? data::pg::TypeOid::Numeric
                                                                             : data::pg::TypeOid::Text});
            auto s = m_server.prepare(q.text, parameters);
            for (const auto &b : bindings)
                s->bind(b.first, boundValue(b.second));
            s->execute();
            // Fetched inside the try block for the same reason as in onEngine: an error that comes
            // with a later row must still be turned into its code.
            return rows(*s);
        } catch (const EngineError &e) {
            return oraCode(e.code());
        }
    }

private:
    // Two rows of two cells read "1|a;2|b", and a query without rows gives an empty text. An
    // expected value such as "ORA-01438;" therefore says that the statement failed and the table
    // is still empty.
    static QString rows(engine::Statement &s)
    {
        QStringList out;
        while (s.next()) {
            QStringList cells;
            for (int i = 0; i < s.columnCount(); ++i)
                cells << cell(s.value(i));
            out << cells.join(u'|');
        }
        return out.join(u';');
    }

    // The constructor calls this while members are still being made, so it may use nothing
    // declared after m_server.
    QString sessionUser()
    {
        // session_user keeps the login name even after a role is enabled, unlike current_user. The
        // capitals match the way Oracle writes user names.
        auto s = m_server.prepare(QStringLiteral("SELECT upper(session_user::text)"));
        s->execute();
        s->next();
        return s->value(0).text;
    }

    // The order of these members matters twice. Each is built from earlier ones, and destruction
    // runs backwards, so the catalogue goes before the connection whose handle it uses, and the
    // server connection closes before the database is given up.
    PgTestDatabase m_db;
    data::PgConnection m_server;
    QString m_user;
    // The fixture gets the server's user name, so that views which filter by the session's user
    // give the same rows on both sides.
    suitedb::SuiteFixture m_engine;
    std::unique_ptr<engine::Connection> m_catalogDb;
    Catalog m_catalog;
};

} // namespace

// Tests of the installer itself start from an empty database, and the others from a copy of
// InstalledTemplate. Each test has a database of its own, so they can run in any order, but roles
// are shared by the cluster.
class TestPgInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and before each of its data rows, so the
    // check for a server comes ahead of the first use of InstalledTemplate.
    void init() { TALQO_REQUIRE_PG_SERVER(); }

    // Every table and view of the embedded suite database is on the server, in the schema of
    // its name, with the same columns in the same order, of the types the installer declares.
    void everyTableAndViewOnTheServer()
    {
        // An empty database rather than the template, because the owner of the objects is checked
        // against the options passed here.
        PgTestDatabase db;
        data::PgConnection server(db.connInfo());
        const suitedb::ServerInstallOptions options = installOptions();
        suitedb::installOnServer(server, options);
        // The suite's schemas and what is in them belong to a role that cannot log in.
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(DISTINCT pg_get_userbyid(n.nspowner)::text, ',') || '/' "
                                         "|| string_agg(DISTINCT pg_get_userbyid(c.relowner)::text, ',') "
                                         "FROM pg_namespace n JOIN pg_class c ON c.relnamespace = n.oid "
                                         "WHERE n.nspname LIKE 'TALQO%' AND c.relkind IN ('r', 'v', 'S')")),
                 options.ownerRole + u'/' + options.ownerRole);
        // The aggregates above would list a second owner after a comma and so fail. This line
        // checks the other half, that the single owner is a role without login.
        QCOMPARE(db.value(QStringLiteral("SELECT rolcanlogin::text FROM pg_roles WHERE rolname = '%1'").arg(options.ownerRole)),
                 QStringLiteral("false"));

        suitedb::SuiteFixture embedded;
        Catalog catalog(embedded.connection().handle());
        const QStringList objects = suiteObjects(embedded.connection());
        // A view and a per-session table are looked for by name first. An empty or incomplete list
        // would otherwise let the loop below pass with little or nothing compared.
        QVERIFY(objects.contains(QStringLiteral("TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE")));
        QVERIFY(objects.contains(QStringLiteral("TALQO.CLAUSULA_IN")));
        for (const QString &object : objects) {
            QStringList expected;
            for (const Catalog::Column &c : catalog.columns(object))
                expected << c.name + u' ' + expectedServerType(c);
            // The part before the first dot is the schema on the server and the part after it the
            // table or view: TALQO.CLAUSULA_IN is looked up as schema TALQO, relation CLAUSULA_IN.
            const qsizetype dot = object.indexOf(u'.');
            // Positive attribute numbers leave out PostgreSQL's system columns, and ordering by
            // them gives the order of declaration. An object missing on the server gives no rows,
            // so the comparison fails with an empty list.
            const QList<QStringList> columns = db.query(
                    QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                   "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = '%1' AND c.relname = '%2' AND a.attnum > 0 AND NOT a.attisdropped "
                                   "ORDER BY a.attnum")
                            .arg(object.left(dot), object.mid(dot + 1)));
            QStringList actual;
            for (const QStringList &row : columns)
                actual << row[0] + u' ' + row[1];
            QCOMPARE(actual, expected);
        }
    }

    // The catalogue that a client rebuilds from the server is the embedded database's: the same
    // objects, columns with their declared types, views, per-session tables and keys.
    void replayedCatalogueIsTheEmbeddedOne()
    {
        PgTestDatabase db(InstalledTemplate::name());
        data::PgConnection server(db.connInfo());
        const auto replayed = data::openServerCatalog(server);
        suitedb::SuiteFixture embedded;
        Catalog fromServer(replayed->handle());
        Catalog reference(embedded.connection().handle());
        const QStringList objects = suiteObjects(embedded.connection());
        // The names are compared before the details, so an object that exists on one side alone
        // fails here and the loop may run over one list.
        QCOMPARE(suiteObjects(*replayed), objects);
        for (const QString &object : objects) {
            QCOMPARE(describedColumns(fromServer.columns(object)), describedColumns(reference.columns(object)));
            QCOMPARE(fromServer.isView(object), reference.isView(object));
            QCOMPARE(fromServer.isTemporary(object), reference.isTemporary(object));
            // The keys go through describedKeys because neither the order of the keys nor that of
            // their columns is part of the promise.
            QCOMPARE(describedKeys(fromServer.keys(object)), describedKeys(reference.keys(object)));
        }
    }

    // A database without the suite has no catalogue to give, and says so.
    void noCatalogueWithoutTheSuite()
    {
        PgTestDatabase db;
        data::PgConnection server(db.connInfo());
        try {
            // The call is expected to throw. If it returns, QFAIL ends the test.
            data::openServerCatalog(server);
            QFAIL("a catalogue from an empty database");
        } catch (const EngineError &e) {
            // The code is the one for a table that is not found, and the message has to name the
            // missing catalogue table, so that a user can tell this case from a mistyped table.
            QCOMPARE(e.code(), int(engine::ErrorCode::TableNotFound));
            QVERIFY2(e.message().contains(QStringLiteral("talqo_ora.catalog_ddl")), qPrintable(e.message()));
        }
    }

    // The same statement on both targets, after the same setup; then a query that reads what it
    // left. Both give `expected`: the statement's outcome, then the query's rows.
    void sameChangesAsTheEngine_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("bindings"); // NAME=value, see boundValue
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("suiteSettings");

        // The brackets around UF make blank padding visible, and a NULL there reads "[]" because
        // Oracle joins NULL as an empty text. The ordering is by the text of TO_CHAR, so 10 would
        // come before 2.
        const QString empresas = QStringLiteral("SELECT TO_CHAR(CODIGO_EMPRESA), NVL(NOME_FANTASIA, '<null>'), "
                                                "'[' || UF || ']', NVL(CNPJ, '<null>') FROM TALQO_FIS.EMPRESA ORDER BY 1");
        // A known company for the rows that need something to change or delete.
        const QString empresa1 = QStringLiteral("INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA, UF) "
                                                "VALUES (1, 'Boi', 'SP')");
        // Fills one data row. The expected text goes through fromUtf8 because some of them hold
        // accented letters, and the suite's settings are off unless the last argument asks for
        // them.
        const auto row = [](const char *name, QStringList setup, const QString &statement, QStringList bindings,
                            const QString &check, const char *expected, bool suiteSettings = false) {
            QTest::newRow(name) << setup << statement << bindings << check << QString::fromUtf8(expected) << suiteSettings;
        };

        // Numbers
        row("NUMBER(14,3) rounds half away from zero", {},
            "INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (QUANTIDADE, QUANTIDADE2) VALUES (1.2345, -2.0005)", {},
            "SELECT TO_CHAR(QUANTIDADE), TO_CHAR(QUANTIDADE2) FROM TALQO_MAT.MOVIMENTO_ESTOQUE", "ok;1.235|-2.001");
        // The expected text ends after the semicolon because the refused row is not there.
        row("NUMBER(4) refuses a fifth digit", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (12345)", {},
            empresas, "ORA-01438;");
        // Rounding comes before the check of the digits: 9999.5 becomes 10000, which has five.
        row("NUMBER(4) refuses what rounds to a fifth digit", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (9999.5)", {}, empresas, "ORA-01438;");
        // The counterpart just below the limit: 9998.5 rounds away from zero to 9999, which still
        // has four digits.
        row("NUMBER(4) keeps what rounds within it", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (9998.5)", {}, empresas,
            "ok;9999|<null>|[]|<null>");
        row("a number text is read as a number", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES ('42')", {},
            empresas, "ok;42|<null>|[]|<null>");
        // The text is read as 7.4 and then rounded to the column's scale of 0, which gives 7.
        row("a bound text is read as a number", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (:C)",
            {"C=7.4"}, empresas, "ok;7|<null>|[]|<null>");
        row("a bad number text fails", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES ('12x')", {},
            empresas, "ORA-01722;");
        // The session still uses the decimal point here, so the comma makes the text unreadable.
        // Under the suite's settings a comma is accepted.
        row("a bad bound number text fails", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (:C)",
            {"C=1,5"}, empresas, "ORA-01722;");
        // Oracle drops the zero before the point and those at the end, so 0.50 is stored as ".5".
        row("a number into a text column is written as Oracle writes it", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA) VALUES (1, 0.50)", {}, empresas,
            "ok;1|.5|[]|<null>");

        // Group characters are not read in an implicit conversion.
        row("a bound text with the suite's decimal comma", {},
            "INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (QUANTIDADE) VALUES (:Q)", {"Q=1.234,5678"},
            "SELECT TO_CHAR(QUANTIDADE) FROM TALQO_MAT.MOVIMENTO_ESTOQUE", "ORA-01722;", true);
        // The text is read as 1234.5678, rounded to three places as 1234.568, and written back by
        // TO_CHAR with the session's comma.
        row("a bound text with the suite's decimal comma, no groups", {},
            "INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (QUANTIDADE) VALUES (:Q)", {"Q=1234,5678"},
            "SELECT TO_CHAR(QUANTIDADE) FROM TALQO_MAT.MOVIMENTO_ESTOQUE", "ok;1234,568", true);
        // The same conversion as the earlier case of 0.50, but the decimal character now follows
        // the session.
        row("a number into text with the suite's decimal comma", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA) VALUES (1, 2.5)", {}, empresas,
            "ok;1|2,5|[]|<null>", true);
        // The text has no time of day, so midnight is stored.
        row("a date text in the suite's format", {},
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DATA) VALUES (9, :D)", {"D=31/12/2025"},
            "SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM TALQO_PCP.ORDEM_PRODUCAO", "ok;2025-12-31 00:00:00", true);
        // The text fits the format but February has no 31st, which gives the code for a day that
        // does not exist in its month.
        row("a date text that is no date", {},
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DATA) VALUES (9, :D)", {"D=31/02/2025"},
            "SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM TALQO_PCP.ORDEM_PRODUCAO", "ORA-01839;", true);

        // Texts
        row("CHAR(2) is blank-padded", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, UF) VALUES (1, 'S')", {},
            empresas, "ok;1|<null>|[S ]|<null>");
        // A text that is too long is refused, not cut to the column's length.
        row("CHAR(2) refuses a third character", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, UF) VALUES (1, 'SPX')", {}, empresas, "ORA-12899;");
        // In UTF-8 the letter ç takes two bytes, so nine of them fill the 18 bytes of the column
        // exactly.
        row("VARCHAR2 counts bytes: 9 two-byte letters fit 18", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, CNPJ) VALUES (1, 'ççççççççç')", {}, empresas,
            "ok;1|<null>|[]|ççççççççç");
        // Ten letters are 20 bytes and too many, although a count of characters would let them
        // pass.
        row("VARCHAR2 counts bytes: 10 two-byte letters do not", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, CNPJ) VALUES (1, 'çççççççççç')", {}, empresas,
            "ORA-12899;");
        // The text has 17 digits and 4 blanks, 21 bytes in all. PostgreSQL's own varchar(n) would
        // quietly drop surplus blanks at the end, so this shows that the limit is checked in
        // Oracle's way.
        row("trailing blanks count too", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, CNPJ) VALUES (1, '12345678901234567    ')", {}, empresas,
            "ORA-12899;");
        // The empty text becomes NULL before any padding, so UF shows as "[]" and not as two
        // blanks.
        row("'' is NULL", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA, UF) VALUES (1, '', '')",
            {}, empresas, "ok;1|<null>|[]|<null>");
        // The same rule has to hold for a value that arrives as a parameter and is not seen in the
        // statement's text.
        row("a bound '' is NULL", {}, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA) VALUES (1, :N)",
            {"N="}, empresas, "ok;1|<null>|[]|<null>");
        // Because the empty text is NULL, it breaks NOT NULL and the count stays 0.
        row("'' into NOT NULL", {}, "INSERT INTO TALQO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES (7, '')", {},
            "SELECT TO_CHAR(COUNT(*)) FROM TALQO.MENSAGEM_ERRO WHERE CODIGO_ERRO = 7", "ORA-01400;0");

        // Keys, NOT NULL, defaults
        row("a column left out of NOT NULL", {}, "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO) VALUES ('X')", {},
            "SELECT TO_CHAR(COUNT(*)) FROM TALQO.USUARIO_EMPRESA", "ORA-01400;0");
        // The key 1 belongs to a message that the suite installs. Reading that message back shows
        // that the refused INSERT did not replace it.
        row("a duplicate primary key", {}, "INSERT INTO TALQO.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) VALUES (1, 'x')", {},
            "SELECT MENSAGEM FROM TALQO.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1",
            "ORA-00001;Registro duplicado: já existe um registro com esta chave.");
        // The two rows differ in SEQUENCIAL_MATERIAL, so the error comes from the uniqueness of
        // CODIGO_MATERIAL. The unit KG was not given in the INSERT and is the column's default.
        row("a duplicate of a unique index",
            {"INSERT INTO TALQO_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL) VALUES (1, 'M1')"},
            "INSERT INTO TALQO_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL) VALUES (2, 'M1')", {},
            "SELECT TO_CHAR(SEQUENCIAL_MATERIAL), UNIDADE FROM TALQO_MAT.MATERIAL", "ORA-00001;1|KG");
        // Neither INSERT gives a key. The setup takes 1 and the statement 2, so both databases
        // have to start the sequence at the same value.
        row("keys from the table's sequence",
            {"INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (CODIGO_EMPRESA) VALUES (1)"},
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (CODIGO_EMPRESA, DATA) VALUES (2, TO_DATE('03/03/2025 08:15:00', 'DD/MM/YYYY HH24:MI:SS'))",
            {}, "SELECT TO_CHAR(ID_ORDEM_PRODUCAO), TO_CHAR(CODIGO_EMPRESA), TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') "
                "FROM TALQO_PCP.ORDEM_PRODUCAO ORDER BY 1",
            "ok;1|1|NULL;2|2|2025-03-03 08:15:00");
        row("column defaults", {}, "INSERT INTO TALQO_PCP.GRUPO (ID_GRUPO) VALUES (5)", {},
            "SELECT '[' || APURACAO_RENDIMENTO || ']' FROM TALQO_PCP.GRUPO", "ok;[P]");
        // Bound as a real date, without a text format in between. The time is close to midnight,
        // where an error in converting day fractions would show as another second or day.
        row("a bound date", {}, "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DATA) VALUES (9, :D)",
            {"D=D:2025-03-03 23:59:55"},
            "SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM TALQO_PCP.ORDEM_PRODUCAO", "ok;2025-03-03 23:59:55");
        // 23:59:59.91: the second it is in, not the next day.
        row("a date with a fraction of a second", {},
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DATA) VALUES (9, TO_DATE('03/03/2025', 'DD/MM/YYYY') + 0.999999)", {},
            "SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM TALQO_PCP.ORDEM_PRODUCAO", "ok;2025-03-03 23:59:59");
        // Without the suite's settings the session reads dates as day, English month and two-digit
        // year, so 25 becomes 2025.
        row("a date text in the session's format", {},
            "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, DATA) VALUES (9, '03-MAR-25')", {},
            "SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM TALQO_PCP.ORDEM_PRODUCAO", "ok;2025-03-03 00:00:00");

        // INSERT ... SELECT
        row("INSERT ... SELECT converts each value", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA, UF) "
            "SELECT CODIGO_ERRO, CODIGO_ERRO / 4, 'S' FROM TALQO.MENSAGEM_ERRO WHERE CODIGO_ERRO IN (1, 54)",
            {}, empresas, "ok;1|.25|[S ]|<null>;54|13.5|[S ]|<null>");
        // The text comes from a column, so its length is not known when the statement is compiled.
        // The refusal has to come while the rows are being written.
        row("INSERT ... SELECT checks lengths", {},
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, NOME_FANTASIA) "
            "SELECT CODIGO_ERRO, MENSAGEM FROM TALQO.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1422",
            {}, empresas, "ORA-12899;");

        // UPDATE and DELETE
        row("UPDATE rounds and pads", {empresa1, "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, RENDIMENTO_TOTAL) VALUES (1, 100)"},
            "UPDATE TALQO_PCP.FAMILIA F SET F.RENDIMENTO_TOTAL = F.RENDIMENTO_TOTAL / 3", {},
            "SELECT TO_CHAR(RENDIMENTO_TOTAL) FROM TALQO_PCP.FAMILIA", "ok;33.333");
        // The new value is one letter, so the padding to two has to happen on UPDATE as well as on
        // INSERT.
        row("UPDATE with a bound value", {empresa1},
            "UPDATE TALQO_FIS.EMPRESA SET UF = :U, NOME_FANTASIA = NOME_FANTASIA || ' Dourado' WHERE CODIGO_EMPRESA = 1",
            {"U=R"}, empresas, "ok;1|Boi Dourado|[R ]|<null>");
        // 1 times 10000 has five digits. The row read afterwards still holds the old key, so the
        // failed UPDATE left it as it was.
        row("UPDATE past a column's digits", {empresa1},
            "UPDATE TALQO_FIS.EMPRESA SET CODIGO_EMPRESA = CODIGO_EMPRESA * 10000", {}, empresas,
            "ORA-01438;1|Boi|[SP]|<null>");
        // The empty text counts as NULL in an UPDATE too, and the count of 0 shows that no message
        // was emptied.
        row("UPDATE to NULL of a NOT NULL column", {},
            "UPDATE TALQO.MENSAGEM_ERRO SET MENSAGEM = '' WHERE CODIGO_ERRO = 1", {},
            "SELECT TO_CHAR(COUNT(*)) FROM TALQO.MENSAGEM_ERRO WHERE MENSAGEM IS NULL", "ORA-01400;0");
        // Oracle allows DELETE without FROM and PostgreSQL does not, so the compiler has to supply
        // the word.
        row("DELETE t WHERE",
            {empresa1, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, UF) VALUES (2, 'RS')"},
            "DELETE TALQO_FIS.EMPRESA WHERE UF = 'SP'", {}, empresas, "ok;2|<null>|[RS]|<null>");
        // The key is bound as a number here, and the condition names the column through the alias.
        row("DELETE FROM with an alias",
            {empresa1, "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, UF) VALUES (2, 'RS')"},
            "DELETE FROM TALQO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :C", {"C=N:2"}, empresas, "ok;1|Boi|[SP]|<null>");

        // Per-session tables
        row("a per-session table", {"INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)"},
            "INSERT INTO TALQO.CLAUSULA_IN (CHAVE, CARACTER, DATA) VALUES (2, 5, TO_DATE('03/03/2025', 'DD/MM/YYYY'))", {},
            "SELECT TO_CHAR(CHAVE), NVL(CARACTER, '-'), NVL(TO_CHAR(DATA, 'DD/MM/YYYY'), '-') FROM TALQO.CLAUSULA_IN ORDER BY 1",
            "ok;1|-|-;2|5|03/03/2025");
    }

    void sameChangesAsTheEngine()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, statement);
        QFETCH(QStringList, bindings);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QFETCH(bool, suiteSettings);

        // A new pair of databases for each data row, so no row sees what another has written and
        // sequences start afresh.
        BothSides sides;
        // The settings come before the setup, so that the setup statements already run under them.
        if (suiteSettings)
            sides.useSuiteSettings();
        for (const QString &s : setup) {
            // The setup has to succeed on both sides. Otherwise a later difference would say
            // nothing about the statement under test.
            QCOMPARE(sides.onEngine(s), QStringLiteral("ok"));
            QCOMPARE(sides.onServer(s), QStringLiteral("ok"));
        }
        const Bindings b = parsedBindings(bindings);
        // The outcome and the rows are taken on both sides before anything is compared.
        const QString engineOutcome = sides.onEngine(statement, b);
        const QString engineRows = sides.onEngine(check);
        const QString serverOutcome = sides.onServer(statement, b);
        const QString serverRows = sides.onServer(check);
        // Both sides are held against the written expectation, not against each other, so a
        // mistake they share is found too. A typical text is "ok;1.235|-2.001": the outcome, a
        // semicolon, then the rows.
        QCOMPARE(engineOutcome + u';' + engineRows, expected);
        QCOMPARE(serverOutcome + u';' + serverRows, expected);
    }

    // The suite's views over the small plant of the other suite tests, written on both targets
    // by the same INSERTs, with a movement of a type that does not exist (the outer join).
    void viewsGiveTheSameRows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // The view filters by the session's user, so it gives the two companies granted to that
        // user in the test.
        QTest::newRow("companies granted to the session's user")
                << QStringLiteral("SELECT TO_CHAR(CODIGO_EMPRESA) FROM TALQO.EMPRESAS_PERMITIDAS ORDER BY 1")
                << QStringLiteral("2;3");
        // The second movement has type 999, which is not in the table of types. An inner join
        // would lose the row, and the outer join keeps it with a NULL that NVL shows as "-".
        QTest::newRow("stock ledger, movements of an unknown type included")
                << QStringLiteral("SELECT TO_CHAR(ID_MOVIMENTO_ESTOQUE), CODIGO_MATERIAL, NVL(ENTRADA_SAIDA, '-'), "
                                  "TO_CHAR(DATA_SALDO, 'DD/MM/YYYY'), TO_CHAR(QUANTIDADE) "
                                  "FROM TALQO_MAT.V_CONTA_CORRENTE_ESTOQUE ORDER BY 1")
                << QStringLiteral("1|M4001|E|03/03/2025|1520.5;2|M1001|-|04/03/2025|7.125");
    }

    void viewsGiveTheSameRows()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        BothSides sides;
        // A list of this test's own, so the statements added below do not reach other users of the
        // small plant.
        QStringList fixture = suitetest::smallPlant();
        fixture << QStringLiteral("INSERT INTO TALQO_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, ENTRADA_SAIDA) "
                                  "VALUES (110, 'Produção', 'E')")
                << QStringLiteral("INSERT INTO TALQO_MAT.MOVIMENTO_ESTOQUE (CODIGO_MATERIAL, CODIGO_TIPO_MOVIMENTACAO, "
                                  "DATA_SALDO, QUANTIDADE) VALUES ('M1001', 999, TO_DATE('04/03/2025', 'DD/MM/YYYY'), 7.125)");
        // The name is bound as text and is the one both sessions run under. Any other name would
        // leave the view of permitted companies empty.
        const Bindings user{{QStringLiteral("U"), sides.user()}};
        const QStringList granted{QStringLiteral("INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 2)"),
                                  QStringLiteral("INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 3)")};
        // These statements bind nothing. Those that grant companies follow in a loop of their own
        // because they need :U.
        for (const QString &s : fixture) {
            QCOMPARE(sides.onEngine(s), QStringLiteral("ok"));
            QCOMPARE(sides.onServer(s), QStringLiteral("ok"));
        }
        for (const QString &s : granted) {
            QCOMPARE(sides.onEngine(s, user), QStringLiteral("ok"));
            QCOMPARE(sides.onServer(s, user), QStringLiteral("ok"));
        }
        QCOMPARE(sides.onEngine(query), expected);
        QCOMPARE(sides.onServer(query), expected);
    }

    // Rows of a per-session table are the session's own: the shape the installer made stays
    // empty, and another session starts with none.
    void perSessionRowsStayInTheSession()
    {
        BothSides sides;
        QCOMPARE(sides.onServer(QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)")), QStringLiteral("ok"));
        QCOMPARE(sides.onServer(QStringLiteral("SELECT TO_CHAR(COUNT(*)) FROM TALQO.CLAUSULA_IN")), QStringLiteral("1"));
        // A second connection to the same database, where the row just inserted would show if it
        // were kept in a shared table.
        PgSession other(sides.database().connInfo());
        other.exec(QStringLiteral("SELECT talqo_ora.create_session_tables()"));
        // One row holding a zero, which is what count(*) returns for an empty table. A query that
        // failed would not give this row.
        const QList<QStringList> none{{QStringLiteral("0")}};
        // The session's own copy lies in pg_temp under the full name with the dot, and the next
        // line reads the table the installer made in the schema. Both must be empty, because the
        // row belongs to the first session.
        QCOMPARE(other.attempt(QStringLiteral("SELECT count(*) FROM pg_temp.\"TALQO.CLAUSULA_IN\"")).rows, none);
        QCOMPARE(other.attempt(QStringLiteral("SELECT count(*) FROM \"TALQO\".\"CLAUSULA_IN\"")).rows, none);
    }

    // The suite role is made with its password, which the server keeps only hashed: a plant
    // user reads the suite's tables after enabling the role with it, not before, not with
    // another password. Its per-session tables and the catalogue it needs before that.
    void suiteRoleOpensTheTables()
    {
        PgTestDatabase db(InstalledTemplate::name());
        const QString password = suitedb::SuiteFixture::rolePassword();
        // A user with a login and no rights from this test, in the place of somebody who works at
        // the plant.
        const QString user = db.createRole(QStringLiteral("PLANTA"), QStringLiteral("senha-do-usuario"));
        PgSession session(db.connInfo(user));
        const QString read = QStringLiteral("SELECT count(*) FROM \"TALQO\".\"MENSAGEM_ERRO\"");
        // The role name and the password travel as parameters and are not written into the
        // statement's text.
        const QString enable = QStringLiteral("SELECT talqo_ora.set_role($1, $2)");
        // 42501 is PostgreSQL's code for a missing privilege, so the table exists but the user may
        // not read it yet.
        QCOMPARE(session.attempt(read).sqlState, QStringLiteral("42501"));
        // What every session does first, before the role: its per-session tables, the catalogue.
        QCOMPARE(session.attempt(QStringLiteral("SELECT talqo_ora.create_session_tables()")).sqlState, QString());
        // An empty result and not an error shows that the user can read its per-session tables
        // without the suite role.
        QCOMPARE(session.attempt(QStringLiteral("SELECT count(*) FROM pg_temp.\"TALQO.TALQO_SESSION\"")).rows,
                 QList<QStringList>{{QStringLiteral("0")}});
        {
            // A second connection under the same user, which has not enabled the role either, so
            // this shows that the catalogue can be read without it.
            data::PgConnection plain(db.connInfo(user));
            const auto replayed = data::openServerCatalog(plain);
            QVERIFY(Catalog(replayed->handle()).exists(QStringLiteral("TALQO.MENSAGEM_ERRO")));
        }
        // Oracle's number for a wrong role password is 1979, here behind the letter O to fill the
        // five characters of an SQLSTATE. The right password follows in the same session, so a
        // failed try must not block it.
        QCOMPARE(session.attempt(enable, {InstalledTemplate::roleName(), QStringLiteral("outra")}).sqlState, QStringLiteral("O1979"));
        QCOMPARE(session.attempt(enable, {InstalledTemplate::roleName(), password}).sqlState, QString());
        // 33 is the number of messages that the suite installs. Adding or removing one means
        // changing it here.
        QCOMPARE(session.attempt(read).rows, QList<QStringList>{{QStringLiteral("33")}});
        // Views read through their owner; keys from sequences need the sequences' use.
        QCOMPARE(session.attempt(QStringLiteral("SELECT count(*) FROM \"TALQO\".\"EMPRESAS_PERMITIDAS\"")).rows,
                 QList<QStringList>{{QStringLiteral("0")}});
        // The template was installed without any production orders, so the first key taken from
        // the sequence in this copy is 1.
        QCOMPARE(session.attempt(QStringLiteral("INSERT INTO \"TALQO_PCP\".\"ORDEM_PRODUCAO\" (\"CODIGO_EMPRESA\") VALUES (1) "
                                                "RETURNING \"ID_ORDEM_PRODUCAO\"")).rows,
                 QList<QStringList>{{QStringLiteral("1")}});
        // The catalogue can be read before the role is enabled, so neither the password nor an
        // IDENTIFIED clause may be kept in its statements.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM talqo_ora.catalog_ddl WHERE strpos(oracle_text, '%1') > 0 "
                                         "OR oracle_text LIKE '%IDENTIFIED%'").arg(password)),
                 QStringLiteral("0"));
    }

    // DDL run on the server after the installation is kept in the catalogue as well: each
    // statement is compiled against the catalogue replayed from the server just before it.
    void laterDdlReachesTheCatalogue()
    {
        PgTestDatabase db(InstalledTemplate::name());
        data::PgConnection server(db.connInfo());
        // The catalogue is opened again for each statement, so a table made by one statement is
        // known when the next is compiled. That is how the test sees whether the DDL was recorded.
        const auto run = [&server](const QString &sql) -> QString {
            try {
                const auto replayed = data::openServerCatalog(server);
                Catalog catalog(replayed->handle());
                data::executeCompiled(server, engine::PostgresCompiler(catalog).compile(sql));
                return QStringLiteral("ok");
            } catch (const EngineError &e) {
                return oraCode(e.code());
            }
        };
        // The order matters: the sequence comes before the table whose default uses it, and the
        // view is dropped while its table still exists. The same INSERT stands there twice on
        // purpose, since the second can succeed only if the unique index on NOME is really gone.
        const QStringList ddl{
                QStringLiteral("CREATE SEQUENCE TALQO_PCP.SEQ_TESTE START WITH 10 INCREMENT BY 5"),
                QStringLiteral("CREATE TABLE TALQO_PCP.TESTE (ID NUMBER(6) DEFAULT TALQO_PCP.SEQ_TESTE.NEXTVAL PRIMARY KEY, "
                               "NOME CHAR(3), QUANDO DATE)"),
                QStringLiteral("CREATE UNIQUE INDEX TALQO_PCP.UK_TESTE_NOME ON TALQO_PCP.TESTE (NOME)"),
                QStringLiteral("CREATE VIEW TALQO_PCP.V_TESTE AS SELECT ID, NOME FROM TALQO_PCP.TESTE"),
                QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TALQO_PCP.TESTE_SESSAO (N NUMBER) ON COMMIT PRESERVE ROWS"),
                QStringLiteral("DROP VIEW TALQO_PCP.V_TESTE"),
                QStringLiteral("DROP INDEX TALQO_PCP.UK_TESTE_NOME"),
                QStringLiteral("DROP TABLE TALQO_PCP.TESTE_SESSAO"),
                QStringLiteral("INSERT INTO TALQO_PCP.TESTE (NOME) VALUES ('A')"),
                QStringLiteral("INSERT INTO TALQO_PCP.TESTE (NOME) VALUES ('A')"),
        };
        for (const QString &statement : ddl)
            QCOMPARE(run(statement), QStringLiteral("ok"));
        // A name in use is refused before the server sees anything.
        QCOMPARE(run(QStringLiteral("CREATE TABLE TALQO_PCP.TESTE (X NUMBER)")), QStringLiteral("ORA-00955"));

        // Read once more after the last statement, so that the checks below see the dropped
        // objects gone as well.
        const auto replayed = data::openServerCatalog(server);
        Catalog catalog(replayed->handle());
        const QString table = QStringLiteral("TALQO_PCP.TESTE");
        // A value of -1 means that no precision or scale was declared. ID counts as NOT NULL
        // although the statement does not say so, because it is the primary key.
        QCOMPARE(describedColumns(catalog.columns(table)),
                 (QStringList{QStringLiteral("ID NUMBER(6) type=1 p=6 s=0 char=0 notnull=1"),
                              QStringLiteral("NOME CHAR(3) type=2 p=-1 s=-1 char=3 notnull=0"),
                              QStringLiteral("QUANDO DATE type=3 p=-1 s=-1 char=0 notnull=0")}));
        // The dropped unique index must be gone from the catalogue too, which leaves the primary
        // key.
        QCOMPARE(describedKeys(catalog.keys(table)), QStringList{QStringLiteral("ID")});
        QVERIFY(!catalog.exists(QStringLiteral("TALQO_PCP.V_TESTE")));
        QVERIFY(!catalog.exists(QStringLiteral("TALQO_PCP.TESTE_SESSAO")));
        // The sequence starts at 10 and goes up by 5, so the two rows get 10 and 15. The letter A
        // is padded to the three characters of CHAR(3).
        QCOMPARE(db.value(QStringLiteral("SELECT string_agg(\"ID\" || '[' || \"NOME\" || ']', ',' ORDER BY 1) "
                                         "FROM \"TALQO_PCP\".\"TESTE\"")),
                 QStringLiteral("10[A  ],15[A  ]"));
        // The server also keeps a list of the per-session tables, and dropping one has to take it
        // off that list.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM talqo_ora.session_table WHERE table_name = 'TESTE_SESSAO'")),
                 QStringLiteral("0"));
    }

    // An installation that fails on its last steps leaves nothing behind: here the suite role's
    // name is taken in the cluster already.
    void failedInstallLeavesNothing()
    {
        PgTestDatabase db;
        suitedb::ServerInstallOptions options = installOptions();
        options.ownerRole += QLatin1String("_FALHA"); // one that no other installation made
        {
            PgSession admin(PgTestDatabase::clusterConnInfo());
            // Takes the suite role's name in advance, so the installer gets through its earlier
            // steps and then fails on this one.
            admin.exec(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(options.roleName));
        }
        data::PgConnection server(db.connInfo());
        try {
            suitedb::installOnServer(server, options);
            QFAIL("installed over a role of another database");
        } catch (const EngineError &e) {
            // 1921 is Oracle's number for a role name that is already in use.
            QCOMPARE(e.code(), 1921);
        }
        // Looks for the server-side helper schema as well as the suite's own, since both are made
        // during an installation.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'talqo_ora' OR nspname LIKE 'TALQO%'")),
                 QStringLiteral("0"));
        // Roles do not belong to the database, so an owner role left behind would outlive it and
        // has to be looked for separately.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(options.ownerRole)),
                 QStringLiteral("0"));
        // The role made above belongs to the cluster and would stay after the test database is
        // gone, so it is dropped by hand.
        PgSession admin(PgTestDatabase::clusterConnInfo());
        admin.exec(QStringLiteral("DROP ROLE \"%1\"").arg(options.roleName));
    }

    // A database that has the suite already is refused before anything changes.
    void secondInstallIsRefused()
    {
        PgTestDatabase db(InstalledTemplate::name());
        // Four counts joined by slashes: the relations in the database, the statements in the
        // catalogue, the suite's messages and the stored role passwords. A table, a row or a
        // password added by the refused attempt would change one of them.
        const QString fingerprint = QStringLiteral(
                "SELECT (SELECT count(*) FROM pg_class)::text || '/' || (SELECT count(*) FROM talqo_ora.catalog_ddl)::text "
                "|| '/' || (SELECT count(*) FROM \"TALQO\".\"MENSAGEM_ERRO\")::text || '/' "
                "|| (SELECT count(*) FROM talqo_ora.role_password)::text");
        const QString before = db.value(fingerprint);
        data::PgConnection server(db.connInfo());
        try {
            // The options carry a role name not used before, so the refusal has to come from the
            // suite found in the database and not from a role that exists.
            suitedb::installOnServer(server, installOptions());
            QFAIL("installed twice");
        } catch (const EngineError &e) {
            // 20000 is the first of the numbers Oracle leaves to applications, so the message is
            // what tells this refusal from others.
            QCOMPARE(e.code(), 20000);
            QVERIFY2(e.message().contains(QStringLiteral("já contém o esquema da suíte")), qPrintable(e.message()));
        }
        QCOMPARE(db.value(fingerprint), before);
    }

    // Only a superuser can make roles and give away what it made: anyone else is told so first.
    void installByNonSuperuserIsRefused()
    {
        PgTestDatabase db;
        const QString user = db.createRole(QStringLiteral("INSTALADOR"), QStringLiteral("senha-do-instalador"));
        // Connects as the role just made, which can log in but is not a superuser.
        data::PgConnection server(db.connInfo(user));
        try {
            suitedb::installOnServer(server, installOptions());
            QFAIL("installed by a user that is no superuser");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), 20000);
            QCOMPARE(e.message(), QStringLiteral("a instalação da suíte precisa de um superusuário do servidor"));
        }
        // Asked through the test database's own access, not through the refused user, and the
        // helper schema must not be there.
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'talqo_ora'")), QStringLiteral("0"));
    }

    // Ordering other than binary, or characters other than UTF-8, would make the server sort and
    // convert texts otherwise than the engine: refused, and nothing is made.
    void otherCollationIsRefused_data()
    {
        QTest::addColumn<QString>("locale");
        // The order here may well be by code point, but the collation's name is not the plain C
        // that the installer asks for.
        QTest::newRow("collation of a locale") << QStringLiteral("LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'");
        // The order is binary, as it should be, but under the C character type PostgreSQL knows
        // upper and lower case for ASCII letters alone, so accented letters would not be
        // converted.
        QTest::newRow("characters of no encoding") << QStringLiteral("LC_COLLATE 'C' LC_CTYPE 'C'");
    }

    void otherCollationIsRefused()
    {
        QFETCH(QString, locale);
        // The function runs once for each data row in the same process, so the process id alone
        // would not make the database name unique.
        static int made = 0;
        const QString name = QStringLiteral("talqo_pginstall_locale_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        PgSession admin(PgTestDatabase::clusterConnInfo());
        // PostgreSQL accepts a locale that differs from the template's only when the copy is made
        // from template0.
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' %2").arg(name, locale));
        QString info = PgTestDatabase::clusterConnInfo();
        // Relies on the cluster's connection text naming the postgres database in just this form.
        // The rest, such as host and user, stays as it is.
        info.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name);
        // The results are kept in variables and compared after the database is dropped. A failing
        // QCOMPARE returns from the function at once and would leave the database on the server.
        QString message;
        QString schemas;
        {
            // The connection is confined to this block because PostgreSQL does not drop a database
            // while a session is connected to it.
            data::PgConnection server(info);
            try {
                // No QFAIL is needed here: if the installer does not refuse, the message stays
                // empty and the check after the block fails.
                suitedb::installOnServer(server, installOptions());
            } catch (const EngineError &e) {
                message = e.message();
            }
            // Runs on the connection that was just refused, so it also shows that the connection
            // can still be used afterwards.
            auto s = server.prepare(QStringLiteral("SELECT count(*)::text FROM pg_namespace WHERE nspname IN ('talqo_ora', 'TALQO')"));
            s->execute();
            s->next();
            schemas = s->value(0).text;
        }
        admin.exec(QStringLiteral("DROP DATABASE %1").arg(name));
        QVERIFY2(message.contains(QStringLiteral("precisa de ordenação binária e caracteres UTF-8")), qPrintable(message));
        QCOMPARE(schemas, QStringLiteral("0"));
    }
};

// Makes a main function with a QCoreApplication and no GUI, so the tests run without a display.
// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestPgInstall)
#include "tst_pginstall.moc"
