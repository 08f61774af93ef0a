// The same Oracle queries run by the embedded engine and, written by PostgresQueryWriter, by a
// PostgreSQL server holding the same rows: same column names, same rows, every value the same
// text as Oracle shows it (numbers through TO_CHAR / talqo_ora.number_text, dates to the
// second), the same ORA code where the query fails.

#include "EngineTestSupport.h"

#include "Catalog.h"
#include "DayCount.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgStatement.h"
#include "PgTestDatabase.h"
#include "PostgresCompiler.h"
#include "SuiteDatabase.h"
#include "TwoTargetTables.h"

#include <QDateTime>
#include <algorithm>

using namespace talqo;
using namespace talqo::engine;
using talqo::test::PgTestDatabase;
using talqo::test::loadTwoTargetTables;
using talqo::test::oraCode;

namespace {

// A value bound: "D:..." a date, else text (the engine and the server convert it where it stands).
Value boundValue(const QString &v)
{
    // The prefix is cut off and the rest must match the format exactly: "D:2025-03-03 12:00:00" is
    // read as noon of 3 March 2025 and bound as a day count.
    if (v.startsWith(QLatin1String("D:")))
        return Value::fromDate(toDayCount(QDateTime::fromString(v.mid(2), QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    // Numbers are bound as text too, so "3" reaches both sides as text and the comparison it
    // stands in has to convert it.
    return Value::fromText(v);
}

// What a query gave on one side: its column names, then each row's values joined by '|', or
// the ORA code it failed with.
struct Outcome
{
    // Left empty on failure, so two sides that fail compare equal here and differ only by the code
    // held in rows.
    QStringList names;
    // On failure this holds one entry, the ORA code or a message about mismatched columns, so one
    // comparison of rows covers results and errors alike.
    QStringList rows;
};

// The select list that shows each column as Oracle writes it: numbers in full, dates to the second.
QString shownColumns(const QStringList &names, const std::vector<ColumnType> &types, bool server)
{
    // names and types run in parallel: types must have an entry for each name, since it is indexed
    // without a check.
    QStringList shown;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Quoting keeps the letter case and lets names of expressions, such as that of P.ID + 1,
        // be used as columns. A quote inside a name is doubled: a"b becomes "a""b".
        const QString column = u'"' + QString(names[i]).replace(u'"', QLatin1String("\"\"")) + u'"';
        switch (types[size_t(i)]) {
        case ColumnType::Number:
            // PostgreSQL's built-in to_char needs a format, so the server side goes through
            // talqo_ora.number_text to get what Oracle's one-argument TO_CHAR gives.
            shown << (server ? QStringLiteral("talqo_ora.number_text(%1)") : QStringLiteral("TO_CHAR(%1)")).arg(column);
            break;
        case ColumnType::Date:
            shown << QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
            break;
        default:
            // Text, and a type neither Number nor Date, is selected as it is.
            shown << column;
        }
    }
    return shown.join(QLatin1String(", "));
}

// Reads the text of a value directly. That works because shownColumns has already made the query
// turn numbers and dates into text.
QString cell(const Value &v)
{
    return v.isNull() ? QStringLiteral("NULL") : v.text;
}

} // namespace

// Holds one fixture for all the cases: initTestCase fills both databases once, and the tests only
// read them. sameResults runs the queries on both sides, while groupedJoins, optionalFilters and
// refused look only at what the compiler writes or throws. A test that changed rows would have to
// change them on both sides, or later comparisons would differ.
class TestPostgresWriter : public QObject
{
    Q_OBJECT
    engine::test::Database m_engineDb;
    // Declared after m_engineDb, which opens it, so it is destroyed before it. The order of these
    // members matters for teardown.
    std::unique_ptr<Connection> m_engine;
    std::unique_ptr<PgTestDatabase> m_pgDb;
    // Declared after m_pgDb so that this connection is closed before the database object it
    // connects to goes away.
    std::unique_ptr<data::PgConnection> m_pg;
    // Built from the engine connection's handle, and declared last so that it is destroyed before
    // that connection.
    std::unique_ptr<Catalog> m_catalog;

    // Runs the query twice: once as written, to learn its column names and types, then as a
    // subquery of a select that turns each column into comparable text. Only the second run's rows
    // are read.
    Outcome runEngine(const QString &sql, const QList<QPair<QString, QString>> &bindings)
    {
        Outcome out;
        try {
            auto s = m_engine->prepare(sql);
            for (const auto &b : bindings)
                s->bind(b.first, boundValue(b.second));
            s->execute();
            std::vector<ColumnType> types;
            // The types steer shownColumns below. They come from the plain query, because in the
            // wrapped one numbers and dates are text already.
            for (int i = 0; i < s->columnCount(); ++i) {
                out.names << s->columnName(i);
                types.push_back(s->columnType(i));
            }
            // Both arguments go in with one call to arg, so a % inside the query, as in LIKE 'L%',
            // is not taken for a placeholder. The outer select has no ORDER BY, so the row order
            // compared is the one the inner query hands on.
            auto shown = m_engine->prepare(QStringLiteral("SELECT %1 FROM (%2)").arg(shownColumns(out.names, types, false), sql));
            // The wrapped query is a statement of its own and needs its values bound again.
            for (const auto &b : bindings)
                shown->bind(b.first, boundValue(b.second));
            shown->execute();
            while (shown->next()) {
                QStringList cells;
                for (int i = 0; i < shown->columnCount(); ++i)
                    cells << cell(shown->value(i));
                // A row of 3.5 and NULL becomes "3.5|NULL".
                out.rows << cells.join(u'|');
            }
        } catch (const EngineError &e) {
            // Names and rows gathered so far are dropped. An error found at preparation and one
            // met while fetching thus give the same Outcome, whichever moment each side notices
            // it.
            return {{}, {oraCode(e.code())}};
        }
        return out;
    }

    // Compiles the query for PostgreSQL, then does the same two runs as runEngine. The wrapping
    // select is put around the compiled text and is not compiled itself, so it must already be
    // PostgreSQL's own SQL.
    Outcome runServer(const QString &sql, const QList<QPair<QString, QString>> &bindings)
    {
        Outcome out;
        try {
            // The kinds of the values bound, as the engine compiles for them.
            QHash<QString, ColumnType> types;
            // The kind follows the same "D:" test as boundValue. The two must agree, or the
            // compiler would write the query for another type than the one bound.
            for (const auto &b : bindings)
                types.insert(b.first, b.second.startsWith(QLatin1String("D:")) ? ColumnType::Date : ColumnType::Text);
            PostgresCompiler compiler(*m_catalog);
            // Compilation stands inside the try, so an error the compiler finds gives an ORA code
            // just as one raised by the server does.
            const PostgresQuery q = compiler.compile(sql, types);
            QList<data::PgParameter> parameters;
            // The type sent is the one the compiler settled on for the parameter, which may differ
            // from the kind bound: a Number parameter can still receive its value as text.
            for (const auto &p : q.parameters)
                parameters.push_back({p.name, p.positions,
                                      p.type == ColumnType::Date       ? data::pg::TypeOid::Timestamp
                                              : p.type == ColumnType::Number ? data::pg::TypeOid::Numeric
                                              : p.type == ColumnType::Text   ? data::pg::TypeOid::Text
                                                                             : data::pg::TypeOid::Unknown});
            std::vector<ColumnType> columnTypes;
            auto s = m_pg->prepare(q.text, parameters);
            for (const auto &b : bindings)
                s->bind(b.first, boundValue(b.second));
            s->execute();
            // The server cuts names at 63 bytes: the plan's names are the columns' names, and the
            // server's must be them as far as it keeps them.
            QStringList serverNames;
            for (int i = 0; i < s->columnCount(); ++i)
                serverNames << s->columnName(i);
            // Names and types are taken from the compiled plan, not from the server, which would
            // give names already cut and types of its own.
            for (const auto &c : q.columns) {
                out.names << c.name;
                columnTypes.push_back(c.type.type);
            }
            // Checked before the loop below and shownColumns index one list by the positions of
            // the other. The message comes back as a row, so the comparison with the engine's rows
            // fails and shows it.
            if (serverNames.size() != out.names.size())
                return {{}, {QStringLiteral("the compiler's columns are not the server's")}};
            for (qsizetype i = 0; i < serverNames.size(); ++i) {
                // The cut counts UTF-8 bytes, not characters: of a name of 70 ASCII letters the
                // first 63 are compared, and each 'ç' uses up two of the 63.
                if (serverNames[i] != QString::fromUtf8(out.names[i].toUtf8().left(63)))
                    return {{}, {QStringLiteral("the server names a column %1").arg(serverNames[i])}};
            }
            // Uses the server's names, since those are the ones the subquery exposes. The alias is
            // for PostgreSQL, which has long demanded one on a subquery in FROM where Oracle does
            // not. The parameters go along again because q.text is inside.
            auto shown = m_pg->prepare(QStringLiteral("SELECT %1 FROM (%2) AS \"ORA_SHOWN\"")
                                               .arg(shownColumns(serverNames, columnTypes, true), q.text),
                                       parameters);
            for (const auto &b : bindings)
                shown->bind(b.first, boundValue(b.second));
            shown->execute();
            while (shown->next()) {
                QStringList cells;
                for (int i = 0; i < shown->columnCount(); ++i)
                    cells << cell(shown->value(i));
                out.rows << cells.join(u'|');
            }
        } catch (const EngineError &e) {
            // Only EngineError is turned into an Outcome; any other exception leaves the function
            // and is not compared.
            return {{}, {oraCode(e.code())}};
        }
        // out.names holds the full names, so a name the server cut still compares equal to the
        // engine's.
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TALQO_REQUIRE_PG_SERVER();
        m_pgDb = std::make_unique<PgTestDatabase>();
        // Runs before the connection under test is opened and before any compiled query reaches
        // this database.
        for (const QString &script : suitedb::postgresServerScripts())
            m_pgDb->exec(script);
        // The schemas must exist before the tables are loaded into them. The names are quoted
        // because PostgreSQL folds unquoted ones to lower case, and IF NOT EXISTS allows for a
        // script that has made them already.
        m_pgDb->exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"TALQO_PEC\"; CREATE SCHEMA IF NOT EXISTS \"TALQO_PCP\""));
        m_pg = std::make_unique<data::PgConnection>(m_pgDb->connInfo());
        // USER is the session's user on both sides.
        m_engine = m_engineDb.open(m_pgDb->value(QStringLiteral("SELECT session_user")));
        // One call fills both databases, which is what makes their rows comparable. It needs both
        // connections' databases ready and the schemas above in place.
        loadTwoTargetTables(*m_engine, *m_pgDb);
        // Made once the tables are there. The compiler learns about tables from the engine's side
        // through this catalog, not from PostgreSQL.
        m_catalog = std::make_unique<Catalog>(m_engine->handle());
    }

    void sameResults_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("bindings"); // NAME=value
        // False for cases whose query fixes no row order: their rows are sorted on both sides
        // before they are compared.
        QTest::addColumn<bool>("ordered");

        // The text goes through fromUtf8 because a case below holds 'ç'. To reach the last
        // argument a case must pass {} for the bindings.
        const auto row = [](const char *name, const char *sql, QStringList bindings = {}, bool ordered = true) {
            QTest::newRow(name) << QString::fromUtf8(sql) << bindings << ordered;
        };
        // Names and aliases
        row("columns named as written, aliases upper-cased or kept quoted",
            "SELECT P.ID, p.lote, P.PESO peso, P.OBS \"Obs x\", P.ID + 1 FROM TALQO_PEC.PESAGEM P ORDER BY P.ID");
        row("a table without an alias qualifies its columns",
            "SELECT TALQO_PEC.PESAGEM.ID, PESAGEM.LOTE FROM TALQO_PEC.PESAGEM ORDER BY 1");
        // Parameters
        row("a name bound twice is one parameter",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = :LOC OR ID = :LOC - 7 ORDER BY ID", {"LOC=10"});
        // "3" is bound as text, yet must compare as a number: as text, '10' would sort before '3'.
        row("a text bound into a number comparison", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID > :N ORDER BY ID", {"N=3"});
        // 0.9999 of a day is 86391.36 seconds, so the range bound by noon of 3 March runs from
        // 00:00:00 to about 23:59:51 of that day.
        row("a date bound, TRUNC(:d) + 0.9999 as the day's end",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DATA BETWEEN TRUNC(:DIA) AND TRUNC(:DIA) + 0.9999 ORDER BY ID",
            {"DIA=D:2025-03-03 12:00:00"});
        // Outer joins
        row("(+) join keeps unmatched rows",
            "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L "
            "WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL ORDER BY P.ID");
        // Where the location found has an ATIVO other than 1, the row of P stays and DESCRICAO is
        // NULL.
        row("(+) constant condition joins, it does not filter",
            "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L "
            "WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL AND L.ATIVO(+) = 1 ORDER BY P.ID");
        // A row with no match has a NULL ATIVO, and NULL = 1 is not true, so such rows are dropped
        // and the outer join acts as an inner one.
        row("unmarked condition on the optional table filters",
            "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L "
            "WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL AND L.ATIVO = 1 ORDER BY P.ID");
        // NULL and ''
        row("NVL of text and of numbers", "SELECT ID, NVL(LOTE, 'sem'), NVL(PESO, 0), NVL(OBS, LOTE) FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // OBS = '' is never true in Oracle, so only OBS IS NOT NULL picks rows. NVL gives 'vazio'
        // and the last count is 0. PostgreSQL by itself treats '' as a value.
        row("'' is NULL", "SELECT COUNT(*), NVL('', 'vazio'), COUNT(NULLIF('', 'a')) FROM TALQO_PEC.PESAGEM WHERE OBS = '' OR OBS IS NOT NULL");
        row("DECODE matches NULL with NULL",
            "SELECT ID, DECODE(ID_LOCAL, NULL, 'nenhum', 10, 'dez', 'outro'), DECODE(LOTE, 'L1', 1, 'L2', 2) "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // Oracle's GREATEST and LEAST give NULL if any argument is NULL, while PostgreSQL's skip
        // the NULLs, so the plain functions would not do.
        row("NVL2, COALESCE, GREATEST with NULL",
            "SELECT ID, NVL2(OBS, 'tem', 'falta'), COALESCE(OBS, LOTE, '-'), GREATEST(ID, ID_LOCAL), LEAST(ID, 3) "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // ||
        row("|| skips NULL, and all NULL is NULL",
            "SELECT ID, LOTE || ' - ' || OBS, OBS || NULL, ID || '/' || PESO, 'd:' || DATA FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // The value bound ends in a space, which must survive into the result.
        row("|| of a bound text", "SELECT :A || LOTE FROM TALQO_PEC.PESAGEM WHERE ID = 1", {"A=lote "});
        row("a text bound into a date comparison, the session's format",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE TRUNC(DATA) = :D ORDER BY ID", {"D=04-MAR-25"});
        // :D - 1 is 4 March at 00:00:00, so the query keeps rows of 5 March and those before 4
        // March, but none of 4 March itself.
        row("a date bound, in days arithmetic",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE TRUNC(DATA) = :D OR DATA < :D - 1 ORDER BY ID",
            {"D=D:2025-03-05 00:00:00"});
        row("a text bound that is no number", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = :N", {"N=x"});
        // Numbers
        // (The engine hands a number on as a double: TO_CHAR shows each of its digits.)
        row("division keeps Oracle's digits",
            "SELECT ID, TO_CHAR(PESO / 3), 7 / 2, PESO * 1.1, PESO - 0.333, -PESO, TO_CHAR(PESO / 7 * 3) FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // Halves go away from zero: ROUND(2.5) is 3 and ROUND(-2.5) is -3. Rounding to even, as
        // PostgreSQL does for doubles, would give 2 and -2.
        row("ROUND and TRUNC of numbers", "SELECT ID, ROUND(PESO / 7, 2), TRUNC(PESO / 7, 1), ROUND(2.5), ROUND(-2.5), TRUNC(PESO) FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // LPAD is given a number and must convert it first: ID 1 becomes '001'.
        row("text functions",
            "SELECT ID, SUBSTR(OBS, 1, 1), INSTR(LOTE, '2'), LENGTH(LOTE), LPAD(ID, 3, '0'), UPPER(OBS), TRIM('  a  '), "
            "REPLACE(LOTE, 'L', ''), EXTRACT(MONTH FROM DATA), TRIM(LEADING 'L' FROM LOTE), CONCAT(LOTE, OBS), "
            "REGEXP_REPLACE(LOTE, '[0-9]', '#'), MOD(ID, 3), ADD_MONTHS(DATA, 1), LAST_DAY(DATA) FROM TALQO_PEC.PESAGEM ORDER BY ID");
        row("AVG and SUM of decimals", "SELECT LOTE, AVG(PESO), SUM(PESO), COUNT(PESO), MIN(DATA), MAX(OBS) FROM TALQO_PEC.PESAGEM GROUP BY LOTE", {}, false);
        // Dates
        // (The engine's date - date is a double of 15 digits, the server's Oracle's 40: rounded.)
        row("date plus and minus days, date minus date",
            "SELECT ID, DATA + 1, DATA - 0.5, TRUNC(DATA) + 0.9999, ROUND(DATA - TO_DATE('01/03/2025', 'DD/MM/YYYY'), 9) "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // The '00' format leaves a place for the sign, so 1 is shown as ' 01' with a leading
        // space.
        row("TO_CHAR of dates and numbers",
            "SELECT ID, TO_CHAR(DATA, 'DD/MM/YYYY'), TO_CHAR(ID, '00'), TO_CHAR(PESO), TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID");
        row("TO_DATE in a comparison",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DATA >= TO_DATE('04/03/2025', 'DD/MM/YYYY') ORDER BY ID");
        // The two sides run at different moments, so only a count is compared and never the time
        // itself.
        row("SYSDATE is today", "SELECT COUNT(*) FROM DUAL WHERE SYSDATE > DATE '2025-01-01' AND TRUNC(SYSDATE) <= SYSDATE");
        // Implicit conversions
        row("text compared with a number column", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = '3'");
        row("a text column compared with a number column",
            "SELECT P.ID FROM TALQO_PEC.PESAGEM P, TALQO_PCP.PARAMETRO X WHERE X.CHAVE = 'N' AND P.ID < X.VALOR ORDER BY 1");
        row("text in a date comparison, the session's format",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE TRUNC(DATA) = '04-MAR-25'");
        // USER, DUAL
        row("USER", "SELECT USER FROM DUAL");
        row("DUAL has one row", "SELECT 1, 'a', DUMMY FROM DUAL");
        // Ordering
        row("NULLs last ascending", "SELECT ID, PESO FROM TALQO_PEC.PESAGEM ORDER BY PESO");
        row("NULLs first descending", "SELECT ID, PESO FROM TALQO_PEC.PESAGEM ORDER BY PESO DESC");
        // ID DESC settles the order among equal lots; without it the two sides could differ and
        // both be right.
        row("NULLS FIRST asked", "SELECT ID, LOTE FROM TALQO_PEC.PESAGEM ORDER BY LOTE NULLS FIRST, ID DESC");
        // Windows, compounds, subqueries
        row("SUM(SUM(x)) OVER ()",
            "SELECT LOTE, SUM(PESO), SUM(SUM(PESO)) OVER () FROM TALQO_PEC.PESAGEM GROUP BY LOTE ORDER BY LOTE");
        row("ROW_NUMBER by partition",
            "SELECT ID, ROW_NUMBER() OVER (PARTITION BY LOTE ORDER BY ID DESC) FROM TALQO_PEC.PESAGEM ORDER BY ID");
        row("UNION ALL",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID < 3 UNION ALL SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO", {}, false);
        row("a subquery in FROM without an alias",
            "SELECT LOTE, TOTAL FROM (SELECT LOTE, SUM(PESO) TOTAL FROM TALQO_PEC.PESAGEM GROUP BY LOTE) ORDER BY LOTE");
        row("a correlated scalar subquery",
            "SELECT L.DESCRICAO, (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM P WHERE P.ID_LOCAL = L.ID_LOCAL_PRODUCAO) N "
            "FROM TALQO_PCP.LOCAL_PRODUCAO L ORDER BY 1");
        row("CASE, IN, LIKE, EXISTS",
            "SELECT ID, CASE WHEN PESO > 10 THEN 'grande' WHEN PESO IS NULL THEN NULL ELSE 'pequeno' END FROM TALQO_PEC.PESAGEM P "
            "WHERE ID IN (1, 2, 3, 5) AND (LOTE LIKE 'L%' OR EXISTS (SELECT 1 FROM DUAL WHERE P.ID = 5)) ORDER BY ID");
        // One NULL among the weights of L1 is enough to keep > ALL from being true, which leaves
        // only the ANY condition to pick rows.
        row("ANY and ALL of a subquery, NULL among the values",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE PESO > ALL (SELECT PESO FROM TALQO_PEC.PESAGEM WHERE LOTE = 'L1') "
            "OR ID_LOCAL = ANY (SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO WHERE ATIVO = 0) ORDER BY ID");
        // A row whose ID_LOCAL is NULL is left out as well: NULL NOT IN a list that is not empty
        // gives NULL, not true.
        row("NOT IN a subquery", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL NOT IN (SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO) ORDER BY ID");
        // The two lists of one group are ordered differently, ID descending and ascending, so each
        // aggregate needs its own order.
        row("LISTAGG in order, NULLs skipped",
            "SELECT LOTE, LISTAGG(ID, ',') WITHIN GROUP (ORDER BY ID DESC), LISTAGG(OBS, '-') WITHIN GROUP (ORDER BY ID) "
            "FROM TALQO_PEC.PESAGEM GROUP BY LOTE", {}, false);
        row("CAST to numbers and dates",
            "SELECT ID, CAST(PESO AS NUMBER(6,1)), CAST(PESO AS INTEGER), CAST('12.5' AS NUMBER), CAST(DATA AS DATE) "
            "FROM TALQO_PEC.PESAGEM ORDER BY ID");
        // A letter after a hyphen starts a word too: the first column gives 'Desossa De
        // Bovinos-Sala 1'.
        row("INITCAP", "SELECT INITCAP('desossa DE bovinos-sala 1'), INITCAP(OBS) FROM TALQO_PEC.PESAGEM WHERE ID = 1");
        row("WITH", "WITH T AS (SELECT LOTE, COUNT(*) N FROM TALQO_PEC.PESAGEM GROUP BY LOTE) SELECT LOTE, N FROM T WHERE N > 1", {}, false);
        // MINUS drops duplicates and takes two NULLs as equal, which a plain comparison of the
        // columns would not do.
        row("MINUS", "SELECT ID_LOCAL FROM TALQO_PEC.PESAGEM MINUS SELECT ID_LOCAL_PRODUCAO FROM TALQO_PCP.LOCAL_PRODUCAO", {}, false);
        // Correlated scalar aggregates, written as joins of grouped tables where the meaning stays
        row("a correlated average: a NULL key and a key of no rows give NULL",
            "SELECT P.ID, (SELECT AVG(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL) MEDIA, "
            "(SELECT SUM(L.ATIVO) FROM TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL) ATIVOS "
            "FROM TALQO_PEC.PESAGEM P ORDER BY P.ID");
        // A join that finds no group gives NULL, but COUNT over no rows is 0, so a count written
        // as a join has to turn the one into the other.
        row("a correlated COUNT of no rows is 0, of a NULL key too",
            "SELECT P.ID, (SELECT COUNT(*) FROM TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL AND L.ATIVO = 1), "
            "(SELECT COUNT(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE P.ID_LOCAL = Q.ID_LOCAL) "
            "FROM TALQO_PEC.PESAGEM P ORDER BY P.ID");
        row("a correlated aggregate on two keys, filtered by bound dates",
            "SELECT P.ID, NVL((SELECT SUM(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL AND Q.LOTE = P.LOTE "
            "AND Q.DATA BETWEEN :DE AND :ATE), 0) TOTAL FROM TALQO_PEC.PESAGEM P ORDER BY P.ID",
            {"DE=D:2025-03-03 00:00:00", "ATE=D:2025-03-05 23:59:59"});
        row("correlated MIN, MAX and a DISTINCT count",
            "SELECT L.ID_LOCAL_PRODUCAO, (SELECT MAX(P.DATA) FROM TALQO_PEC.PESAGEM P WHERE P.ID_LOCAL = L.ID_LOCAL_PRODUCAO), "
            "(SELECT MIN(P.LOTE) FROM TALQO_PEC.PESAGEM P WHERE P.ID_LOCAL = L.ID_LOCAL_PRODUCAO), "
            "(SELECT COUNT(DISTINCT P.LOTE) FROM TALQO_PEC.PESAGEM P WHERE P.ID_LOCAL = L.ID_LOCAL_PRODUCAO) "
            "FROM TALQO_PCP.LOCAL_PRODUCAO L ORDER BY 1");
        row("a correlated aggregate in a grouped block, by a grouped column",
            "SELECT P.ID_LOCAL, COUNT(*), (SELECT MAX(L.DESCRICAO) FROM TALQO_PCP.LOCAL_PRODUCAO L "
            "WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL) DESCRICAO FROM TALQO_PEC.PESAGEM P GROUP BY P.ID_LOCAL", {}, false);
        // The window total T would grow if the join multiplied the block's rows, so the grouped
        // table may give one row at most for each key.
        row("a correlated aggregate over a FROM subquery's rows, the block totalled",
            "SELECT V.LOTE, V.N, SUM(V.N) OVER () T, (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM Q WHERE Q.LOTE = V.LOTE AND Q.PESO > 1) "
            "FROM (SELECT LOTE, COUNT(*) N FROM TALQO_PEC.PESAGEM GROUP BY LOTE) V", {}, false);
        row("a correlated aggregate by an inequality stays a subquery",
            "SELECT P.ID, (SELECT SUM(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID < P.ID) FROM TALQO_PEC.PESAGEM P ORDER BY P.ID");
        row("a correlated aggregate whose filter converts a column stays a subquery",
            "SELECT L.ID_LOCAL_PRODUCAO, (SELECT COUNT(*) FROM TALQO_PCP.PARAMETRO X WHERE X.CHAVE = L.DESCRICAO OR X.VALOR > 1) "
            "FROM TALQO_PCP.LOCAL_PRODUCAO L ORDER BY 1");
        // Filters a bound value switches off, x = DECODE(:p, k, x, y)
        row("a filter switched off keeps every row whose value is not NULL",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L) ORDER BY ID", {"L=0"});
        // DECODE(10, 0, ID_LOCAL, 10) is 10, so the condition becomes ID_LOCAL = 10. With 0 bound,
        // as in the case above, it becomes ID_LOCAL = ID_LOCAL, which fails only for NULL.
        row("a filter switched on keeps the rows of the value bound",
            "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L) ORDER BY ID", {"L=10"});
        // With A=0, NVL(L.ATIVO, 0) is compared with itself. It is 0 and not NULL on unmatched
        // rows, so these stay. LOTE has no NVL, so rows with a NULL LOTE go.
        row("a filter on an outer-joined table, switched off",
            "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL "
            "AND NVL(L.ATIVO, 0) = DECODE(:A, 0, NVL(L.ATIVO, 0), :A) AND DECODE(:T, 'todos', LOTE, :T) = LOTE ORDER BY P.ID",
            {"A=0", "T=todos"});
        // On an unmatched row NVL gives 0, and 0 = 1 drops it; of the others only those with ATIVO
        // 1 and LOTE 'L1' remain.
        row("a filter on an outer-joined table, switched on",
            "SELECT P.ID, L.DESCRICAO FROM TALQO_PEC.PESAGEM P, TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO(+) = P.ID_LOCAL "
            "AND NVL(L.ATIVO, 0) = DECODE(:A, 0, NVL(L.ATIVO, 0), :A) AND DECODE(:T, 'todos', LOTE, :T) = LOTE ORDER BY P.ID",
            {"A=1", "T=L1"});
        // Bad input: the same ORA code
        row("text that is no number", "SELECT TO_NUMBER('abc') FROM DUAL");
        // No expected code is written for these cases. They ask only that both sides fail with the
        // same one.
        row("a number column compared with text that is no number", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = 'x'");
        row("division by zero", "SELECT ID / 0 FROM TALQO_PEC.PESAGEM");
        row("a scalar subquery of more than one row", "SELECT (SELECT ID FROM TALQO_PEC.PESAGEM) FROM DUAL");
        row("a date that does not exist", "SELECT TO_DATE('31/02/2025', 'DD/MM/YYYY') FROM DUAL");
        row("an unknown column", "SELECT NADA FROM DUAL");
        // 12345 has five digits before the point and NUMBER(3) holds at most 999.
        row("CAST beyond the precision", "SELECT CAST(12345 AS NUMBER(3)) FROM DUAL");
        row("text that is no number in arithmetic", "SELECT 'abc' + 1 FROM DUAL");
        row("a column neither grouped nor aggregated", "SELECT ID, COUNT(*) FROM TALQO_PEC.PESAGEM GROUP BY LOTE");
        // LPAD gives 4000 bytes and 'y' makes it 4001, one past the limit.
        row("concatenation past 4000 bytes", "SELECT LPAD('x', 4000) || 'y' FROM DUAL");
        // 'ç' takes two bytes in UTF-8, so 2000 of them fill 4000 bytes and 'a' is one too many,
        // though the text has just 2001 characters.
        row("concatenation past 4000 bytes, not characters", "SELECT RPAD('ç', 2000, 'ç') || 'a' FROM DUAL");
        // Two rows already come to 6000 bytes.
        row("LISTAGG past 4000 bytes", "SELECT LISTAGG(LPAD('x', 3000)) WITHIN GROUP (ORDER BY ID) FROM TALQO_PEC.PESAGEM");
        row("CASE branches of two types", "SELECT CASE WHEN ID = 1 THEN 1 ELSE 'a' END FROM TALQO_PEC.PESAGEM");
        row("a number compared with a date", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DATA = 1");
        row("a trim set of two characters", "SELECT TRIM('ab' FROM 'abc') FROM DUAL");
        row("EXTRACT of an hour of a date", "SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL");
        row("NEXT_DAY of no weekday", "SELECT NEXT_DAY(SYSDATE, 'FOO') FROM DUAL");
    }

    // Runs one case on both sides and compares the two outcomes with each other, not with a result
    // written down in the case.
    void sameResults()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, bindings);
        QFETCH(bool, ordered);
        QList<QPair<QString, QString>> values;
        for (const QString &b : bindings) {
            // Only the first '=' divides. "D=D:2025-03-05 00:00:00" gives the name D and a date,
            // while "D=04-MAR-25" gives the same name and a text.
            const qsizetype eq = b.indexOf(u'=');
            values.append({b.left(eq), b.mid(eq + 1)});
        }
        Outcome engine = runEngine(sql, values);
        Outcome server = runServer(sql, values);
        if (!ordered) {
            std::sort(engine.rows.begin(), engine.rows.end());
            std::sort(server.rows.begin(), server.rows.end());
        }
        // Rows come before names because the ORA code or the message of a failed side is in the
        // rows, and would otherwise stay hidden behind a difference in names.
        QCOMPARE(server.rows, engine.rows);
        QCOMPARE(server.names, engine.names);
        // A case that gives nothing checks nothing.
        QVERIFY(!engine.rows.isEmpty());
    }

    // What the writer does not write yet fails at compilation (ORA-00900), never reaching the
    // server as text that would run otherwise than on Oracle.
    // Which correlated scalar aggregates become joins of grouped tables (ORA_GROUPED_n), and
    // which stay subqueries because the join could mean otherwise.
    void groupedJoins_data()
    {
        QTest::addColumn<QString>("sql");
        // The number of grouped joins expected in the compiled text; 0 means the subqueries stay
        // as they are.
        QTest::addColumn<int>("joins");
        const auto row = [](const char *name, const char *sql, int joins) {
            QTest::newRow(name) << QString::fromUtf8(sql) << joins;
        };
        row("an average by one key",
            "SELECT P.ID, (SELECT AVG(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 1);
        row("the key written the other way round, a filter on the table",
            "SELECT P.ID, (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM Q WHERE P.ID_LOCAL = Q.ID_LOCAL AND Q.PESO > 1) FROM TALQO_PEC.PESAGEM P", 1);
        // Two keys still make one join, so the 2 counts the subqueries and not the conditions.
        row("two keys, and a second subquery",
            "SELECT P.ID, (SELECT SUM(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL AND Q.LOTE = P.LOTE), "
            "(SELECT MAX(L.DESCRICAO) FROM TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 2);
        row("inside NVL and CASE",
            "SELECT NVL((SELECT AVG(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL), 0), "
            "CASE WHEN P.ID > 2 THEN (SELECT MIN(Q.DATA) FROM TALQO_PEC.PESAGEM Q WHERE Q.LOTE = P.LOTE) END FROM TALQO_PEC.PESAGEM P", 2);
        row("in a grouped block, by a grouped column",
            "SELECT P.ID_LOCAL, COUNT(*), (SELECT MAX(L.DESCRICAO) FROM TALQO_PCP.LOCAL_PRODUCAO L "
            "WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P GROUP BY P.ID_LOCAL", 1);
        row("not by an inequality",
            "SELECT (SELECT SUM(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID < P.ID) FROM TALQO_PEC.PESAGEM P", 0);
        // A row of Q can match by either side of the OR, so no single key would put it in the
        // right group.
        row("not by a key under OR",
            "SELECT (SELECT SUM(Q.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID = P.ID OR Q.ID_LOCAL = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 0);
        row("not by a key of another type",
            "SELECT (SELECT COUNT(*) FROM TALQO_PCP.PARAMETRO X WHERE X.VALOR = L.ID_LOCAL_PRODUCAO) FROM TALQO_PCP.LOCAL_PRODUCAO L", 0);
        // The subquery converts VALOR only for rows it considers, but a grouped table would read
        // the whole of PARAMETRO and could fail on a text that no row outside asks for.
        row("not with a filter that converts a column on each row",
            "SELECT (SELECT COUNT(*) FROM TALQO_PCP.PARAMETRO X WHERE X.CHAVE = L.DESCRICAO AND X.VALOR > 1) FROM TALQO_PCP.LOCAL_PRODUCAO L", 0);
        // The sum depends on P.PESO, so it cannot be worked out once per key before the join.
        row("not when the aggregate reads the row outside",
            "SELECT (SELECT SUM(Q.PESO + P.PESO) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 0);
        // A Q.ID of 0 under a key that no outer row has would fail in a grouped table, though the
        // subquery would not divide by it for any outer row.
        row("not when the aggregate's argument could fail on a row",
            "SELECT (SELECT SUM(Q.PESO / Q.ID) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 0);
        // Over no rows this gives 0, but a missing group in a join would give NULL.
        row("not an expression of aggregates",
            "SELECT (SELECT NVL(SUM(Q.PESO), 0) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 0);
        row("not a subquery that joins two tables",
            "SELECT (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM Q, TALQO_PCP.LOCAL_PRODUCAO L WHERE Q.ID_LOCAL = P.ID_LOCAL "
            "AND L.ID_LOCAL_PRODUCAO = Q.ID_LOCAL) FROM TALQO_PEC.PESAGEM P", 0);
        row("not a subquery that groups",
            "SELECT (SELECT MAX(COUNT(*)) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = P.ID_LOCAL GROUP BY Q.LOTE) FROM TALQO_PEC.PESAGEM P", 0);
        // The key L.ID_LOCAL_PRODUCAO belongs to the outermost query, while the block directly
        // around the subquery reads only DUAL.
        row("not one tied to a block further out",
            "SELECT (SELECT (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM Q WHERE Q.ID_LOCAL = L.ID_LOCAL_PRODUCAO) FROM DUAL) "
            "FROM TALQO_PCP.LOCAL_PRODUCAO L", 0);
        row("not one in a WHERE",
            "SELECT P.ID FROM TALQO_PEC.PESAGEM P WHERE (SELECT COUNT(*) FROM TALQO_PEC.PESAGEM Q WHERE Q.LOTE = P.LOTE) > 1", 0);
        row("not one inside an aggregate",
            "SELECT SUM((SELECT COUNT(*) FROM TALQO_PCP.LOCAL_PRODUCAO L WHERE L.ID_LOCAL_PRODUCAO = P.ID_LOCAL)) "
            "FROM TALQO_PEC.PESAGEM P", 0);
        row("not without a key", "SELECT P.ID, (SELECT MAX(Q.PESO) FROM TALQO_PEC.PESAGEM Q) FROM TALQO_PEC.PESAGEM P", 0);
    }

    void groupedJoins()
    {
        QFETCH(QString, sql);
        QFETCH(int, joins);
        PostgresCompiler compiler(*m_catalog);
        // Only the text is checked here: nothing is run on either database, and no types are
        // passed for parameters.
        const PostgresQuery q = compiler.compile(sql);
        // Both patterns are counted, so that each join is known to be a left join of a subquery
        // and to bear the alias the compiler gives. The cases write no outer join of their own,
        // which would upset the count.
        QCOMPARE(int(q.text.count(QLatin1String("LEFT JOIN (SELECT"))), joins);
        QCOMPARE(int(q.text.count(QLatin1String(" AS \"ORA_GROUPED_"))), joins);
    }

    // Which WHERE conditions x = DECODE(:p, k, x, y) are written as a CASE the server's planner
    // folds on the bound value (x IS NOT NULL where :p is k).
    void optionalFilters_data()
    {
        QTest::addColumn<QString>("sql");
        // How many conditions of the query should come out as a CASE.
        QTest::addColumn<int>("rewritten");
        const auto row = [](const char *name, const char *sql, int rewritten) {
            QTest::newRow(name) << QString::fromUtf8(sql) << rewritten;
        };
        row("a column", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L)", 1);
        row("DECODE first, an NVL", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE DECODE(:L, 0, NVL(ID_LOCAL, 0), :L) = NVL(ID_LOCAL, 0)", 1);
        row("two of them", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L) AND LOTE = DECODE(:T, 'x', LOTE, :T)", 2);
        // With 0 bound this compares ID with ID_LOCAL, two different columns, so it cannot be
        // replaced by a test for NULL.
        row("not another value", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = DECODE(:L, 0, ID_LOCAL, :L)", 0);
        // Comparing the two expressions must respect case inside literals: 'a' = 'A' is false, but
        // 'a' IS NOT NULL is true.
        row("not literals of another letter case", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE 'a' = DECODE(:L, 0, 'A', :L)", 0);
        row("not under OR", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID = 1 OR ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L)", 0);
        // For a NULL ID_LOCAL and 0 bound, the equality is NULL and so is its NOT, which drops the
        // row. IS NOT NULL would be false and its NOT true, which would keep it.
        row("not under NOT", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE NOT (ID_LOCAL = DECODE(:L, 0, ID_LOCAL, :L))", 0);
        // The extra search adds a third outcome, ID where 1 is bound, which a CASE of two branches
        // does not cover.
        row("not a DECODE of more searches", "SELECT ID FROM TALQO_PEC.PESAGEM WHERE ID_LOCAL = DECODE(:L, 0, ID_LOCAL, 1, ID, :L)", 0);
    }

    void optionalFilters()
    {
        QFETCH(QString, sql);
        QFETCH(int, rewritten);
        PostgresCompiler compiler(*m_catalog);
        const PostgresQuery q = compiler.compile(sql);
        // Searches for a piece of the CASE that the rewriting leaves. The cases contain no IS NOT
        // NULL of their own, so each hit is one rewritten condition.
        QCOMPARE(int(q.text.count(QLatin1String(" IS NOT NULL ELSE "))), rewritten);
    }

    // Statements for which compile must throw. A kind of SQL that the compiler learns to write has
    // to leave this list.
    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("ROWID") << QStringLiteral("SELECT ROWID FROM TALQO_PEC.PESAGEM");
        QTest::newRow("CHR") << QStringLiteral("SELECT CHR(65) FROM DUAL");
        QTest::newRow("CAST to text of a length (the server would cut it)")
                << QStringLiteral("SELECT CAST(LOTE AS VARCHAR2(1)) FROM TALQO_PEC.PESAGEM");
        QTest::newRow("FOR UPDATE") << QStringLiteral("SELECT ID FROM TALQO_PEC.PESAGEM FOR UPDATE");
        QTest::newRow("TO_NUMBER with a format") << QStringLiteral("SELECT TO_NUMBER('1', '9') FROM DUAL");
        QTest::newRow("a transaction's end, the session's business") << QStringLiteral("COMMIT");
    }

    void refused()
    {
        QFETCH(QString, sql);
        PostgresCompiler compiler(*m_catalog);
        try {
            const PostgresQuery q = compiler.compile(sql);
            // Reached only if compile returned without throwing; the text it wrote is put in the
            // message to show what came out.
            QFAIL(qPrintable(QStringLiteral("written as: ") + q.text));
        } catch (const EngineError &e) {
            // The code must be InvalidSql. Any other EngineError fails the case, so a refusal is
            // not mistaken for, say, an unknown column.
            QCOMPARE(e.code(), int(ErrorCode::InvalidSql));
        }
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPostgresWriter)
#include "tst_postgreswriter.moc"
