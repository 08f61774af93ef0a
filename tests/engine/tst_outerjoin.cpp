/*
 * Checks the (+) outer-join notation by running queries on a small fixture and by looking at the
 * SQL they become. One connection, filled before the first test, serves all test functions, and
 * the tests change none of its rows. Accepted joins are executed and their rows compared as text;
 * refused ones are just prepared, and must throw an error with the right code and a position. A
 * last test pins the translated text, where the marked table stands on the right of a LEFT JOIN.
 */
#include "EngineTestSupport.h"

#include "EngineError.h"

using namespace talqo::engine;
using namespace talqo::engine::test;

namespace {

// Weighings V at locations LP; a location may be inactive. Orders T with an optional family F.
const char *const fixture[] = {
        "CREATE TABLE TALQO_PEC.V (ID NUMBER, ID_LOCAL NUMBER)",
        "INSERT INTO TALQO_PEC.V VALUES (1, 10)",
        "INSERT INTO TALQO_PEC.V VALUES (2, NULL)",
        "INSERT INTO TALQO_PEC.V VALUES (3, 99)",
        "INSERT INTO TALQO_PEC.V VALUES (4, 20)",
        "CREATE TABLE TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO NUMBER, DESCRICAO VARCHAR2(30), ATIVO NUMBER, ID_AREA NUMBER)",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (10, 'Sala 1', 1, 100)",
        "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO VALUES (20, 'Sala 2', 0, 200)",
        "CREATE TABLE TALQO_PCP.AREA (ID_AREA NUMBER, NOME VARCHAR2(30))",
        "INSERT INTO TALQO_PCP.AREA VALUES (100, 'Desossa')",
        "CREATE TABLE TALQO_PCP.TABELA_PCP (ID_TABELA_PCP NUMBER, ID_FAMILIA NUMBER, ID_LOCAL NUMBER)",
        "INSERT INTO TALQO_PCP.TABELA_PCP VALUES (1, 1, 10)",
        "INSERT INTO TALQO_PCP.TABELA_PCP VALUES (2, NULL, 20)",
        "INSERT INTO TALQO_PCP.TABELA_PCP VALUES (3, 5, NULL)",
        "CREATE TABLE TALQO_PCP.FAMILIA (ID_FAMILIA NUMBER, CODIGO_FAMILIA NUMBER, DESCRICAO VARCHAR2(30))",
        "INSERT INTO TALQO_PCP.FAMILIA VALUES (1, 11, 'Bovino')",
};

} // namespace

class TestOuterJoin : public QObject
{
    Q_OBJECT
    Database m_db;
    // Declared after m_db so that it is destroyed first, while the database it came from still
    // exists.
    std::unique_ptr<Connection> m_c;

private Q_SLOTS:
    void initTestCase()
    {
        m_c = m_db.open();
        // The strings run in the order listed, since a table must exist before its INSERTs.
        for (const char *s : fixture)
            m_c->execute(QString::fromUtf8(s));
    }

    void joins_data()
    {
        QTest::addColumn<QString>("sql");
        // One string per result row, its columns joined by | and a null written as NULL.
        QTest::addColumn<QStringList>("expected");
        // Weighing 2 has a NULL location and weighing 3 points to 99, which no location has; both
        // stay, with a NULL description.
        QTest::newRow("marked on the left keeps unmatched rows")
                << "SELECT V.ID, LP.DESCRICAO FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP "
                   "WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL ORDER BY V.ID"
                << QStringList{"1|Sala 1", "2|NULL", "3|NULL", "4|Sala 2"};
        QTest::newRow("marked on the right with a blank before (+)")
                << "SELECT t.ID_TABELA_PCP, f.DESCRICAO FROM talqo_pcp.tabela_pcp t, talqo_pcp.familia f "
                   "WHERE t.id_Familia = f.id_familia (+) ORDER BY 1"
                << QStringList{"1|Bovino", "2|NULL", "3|NULL"};
        QTest::newRow("optional table written first in FROM")
                << "SELECT V.ID, LP.DESCRICAO FROM TALQO_PCP.LOCAL_PRODUCAO LP, TALQO_PEC.V V "
                   "WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL ORDER BY V.ID"
                << QStringList{"1|Sala 1", "2|NULL", "3|NULL", "4|Sala 2"};
        // Weighing 4 finds location 20, whose ATIVO is 0. The marked test belongs to the join, so
        // the location counts as unmatched and the row stays with NULL instead of Sala 2.
        QTest::newRow("constant condition joins, it does not filter")
                << "SELECT V.ID, LP.DESCRICAO FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP "
                   "WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL AND LP.ATIVO(+) = 1 ORDER BY V.ID"
                << QStringList{"1|Sala 1", "2|NULL", "3|NULL", "4|NULL"};
        // Without the mark the test runs on the joined rows: weighing 4 has ATIVO 0, and weighings
        // 2 and 3 have NULL, which does not equal 1, so weighing 1 alone is left.
        QTest::newRow("unmarked condition on the optional table filters")
                << "SELECT V.ID, LP.DESCRICAO FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP "
                   "WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL AND LP.ATIVO = 1 ORDER BY V.ID"
                << QStringList{"1|Sala 1"};
        QTest::newRow("two optional tables on one required")
                << "SELECT T.ID_TABELA_PCP, F.DESCRICAO, LP.DESCRICAO FROM TALQO_PCP.TABELA_PCP T, "
                   "TALQO_PCP.FAMILIA F, TALQO_PCP.LOCAL_PRODUCAO LP WHERE T.ID_FAMILIA = F.ID_FAMILIA(+) "
                   "AND T.ID_LOCAL = LP.ID_LOCAL_PRODUCAO(+) ORDER BY 1"
                << QStringList{"1|Bovino|Sala 1", "2|NULL|Sala 2", "3|NULL|NULL"};
        // FROM lists the tables in the reverse of the order they can be joined in: V leads to LP,
        // and LP to A. Weighing 4 reaches location 20, but its area 200 does not exist.
        QTest::newRow("chain: an optional table joined through another")
                << "SELECT V.ID, A.NOME FROM TALQO_PCP.AREA A, TALQO_PCP.LOCAL_PRODUCAO LP, TALQO_PEC.V V "
                   "WHERE A.ID_AREA(+) = LP.ID_AREA AND LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL ORDER BY V.ID"
                << QStringList{"1|Desossa", "2|NULL", "3|NULL", "4|NULL"};
        // Both conditions must hold for the same location: order 2 needs location 20 and area 2 *
        // 100 = 200, which Sala 2 has. Order 3 has no location and matches nothing.
        QTest::newRow("several conditions on one optional table")
                << "SELECT T.ID_TABELA_PCP, LP.DESCRICAO FROM TALQO_PCP.TABELA_PCP T, TALQO_PCP.LOCAL_PRODUCAO LP "
                   "WHERE LP.ID_LOCAL_PRODUCAO(+) = T.ID_LOCAL AND LP.ID_AREA(+) = T.ID_TABELA_PCP * 100 ORDER BY 1"
                << QStringList{"1|Sala 1", "2|Sala 2", "3|NULL"};
        // With no qualifier, the optional table has to be found from the column itself; V has no
        // ID_LOCAL_PRODUCAO.
        QTest::newRow("unqualified marked column")
                << "SELECT V.ID, DESCRICAO FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO "
                   "WHERE ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL ORDER BY V.ID"
                << QStringList{"1|Sala 1", "2|NULL", "3|NULL", "4|Sala 2"};
        QTest::newRow("subquery on the required side")
                << "SELECT V.ID, NVL(LP.DESCRICAO, 'NENHUM') FROM (SELECT ID, ID_LOCAL ID_LOCAL_PRODUCAO FROM "
                   "TALQO_PEC.V) V, TALQO_PCP.LOCAL_PRODUCAO LP WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL_PRODUCAO "
                   "ORDER BY V.ID"
                << QStringList{"1|Sala 1", "2|NENHUM", "3|NENHUM", "4|Sala 2"};
        // Counts 4 because each weighing is kept; an inner join would count 2, weighings 1 and 4.
        QTest::newRow("outer join inside a scalar subquery")
                << "SELECT (SELECT COUNT(*) FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP WHERE "
                   "LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL) FROM DUAL"
                << QStringList{"4"};
        // The unmarked condition stays an inner join, so order 3, with its NULL location, drops
        // out. Order 2 meets weighing 4 at location 20 and keeps a NULL family.
        QTest::newRow("inner and outer tables mixed")
                << "SELECT T.ID_TABELA_PCP, V.ID, F.DESCRICAO FROM TALQO_PCP.TABELA_PCP T, TALQO_PEC.V V, "
                   "TALQO_PCP.FAMILIA F WHERE V.ID_LOCAL = T.ID_LOCAL AND F.ID_FAMILIA(+) = T.ID_FAMILIA ORDER BY 1"
                << QStringList{"1|1|Bovino", "2|4|NULL"};
    }

    void joins()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        // Catching the exception makes it an ordinary failure of this data row, reported with the
        // engine's own text.
        try {
            QCOMPARE(rows(*m_c, sql), expected);
        } catch (const EngineError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void refusedJoins_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("two tables marked in one condition")
                << "SELECT 1 FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL(+)"
                << ErrorCode::OuterJoinTwoTables;
        // Each of LP and T is optional to the other, so neither can be joined first. The condition
        // on V has no part in the cycle.
        QTest::newRow("tables outer-joined to each other")
                << "SELECT 1 FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP, TALQO_PCP.TABELA_PCP T WHERE "
                   "LP.ID_LOCAL_PRODUCAO(+) = T.ID_LOCAL AND T.ID_LOCAL(+) = LP.ID_LOCAL_PRODUCAO AND V.ID = 1"
                << ErrorCode::OuterJoinCycle;
        QTest::newRow("(+) under OR")
                << "SELECT 1 FROM TALQO_PEC.V V, TALQO_PCP.LOCAL_PRODUCAO LP WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL "
                   "OR V.ID = 1"
                << ErrorCode::OuterJoinInOr;
        QTest::newRow("(+) mixed with an ANSI join")
                << "SELECT 1 FROM TALQO_PEC.V V JOIN TALQO_PCP.TABELA_PCP T ON T.ID_LOCAL = V.ID_LOCAL, "
                   "TALQO_PCP.LOCAL_PRODUCAO LP WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL"
                << ErrorCode::InvalidSql;
    }

    void refusedJoins()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        try {
            // The refusal must come from prepare; the statement is not executed. If prepare
            // succeeds, QFAIL ends the test.
            m_c->prepare(sql);
            QFAIL("translated");
        } catch (const EngineError &e) {
            QCOMPARE(e.code(), code);
            // The SQL of these rows holds no line break, so the line is 1; the column is left
            // open.
            QVERIFY2(e.message().contains(QLatin1String("line 1, column")), qPrintable(e.text()));
        }
    }

    void joinBecomesLeftJoin()
    {
        auto s = m_c->prepare(QStringLiteral("SELECT V.ID FROM TALQO_PCP.LOCAL_PRODUCAO LP, TALQO_PEC.V V "
                                             "WHERE LP.ID_LOCAL_PRODUCAO(+) = V.ID_LOCAL AND V.ID > 1"));
        const QString sql = s->translatedText();
        // LP comes first in the query's FROM, but V must come first here, because a LEFT JOIN
        // keeps the rows of its left side. Schema and table form one quoted name.
        QVERIFY2(sql.contains(QLatin1String("FROM \"TALQO_PEC.V\" AS \"V\" LEFT JOIN \"TALQO_PCP.LOCAL_PRODUCAO\" AS \"LP\" ON")),
                 qPrintable(sql));
        // A condition on the required table must stay in WHERE; inside ON it would no longer
        // remove weighings.
        QVERIFY2(sql.contains(QLatin1String("WHERE (\"V\".\"ID\" > 1)")), qPrintable(sql));
    }
};

QTEST_GUILESS_MAIN(TestOuterJoin)
#include "tst_outerjoin.moc"
