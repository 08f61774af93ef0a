/*
 * Runs grouped queries and window totals twice on one connection, with grouping in memory switched
 * on and then off, and requires equal rows. initTestCase fills P and W once; the data-driven tests
 * send their queries through bothWays(), which also tells from the translated text whether
 * ora_grouped( was used. The remaining tests look at value kinds, error codes, bindings and a
 * large number of groups. The switch is state on the shared connection, so a test that turns it
 * off has to turn it on again for the next one.
 */
#include "EngineTestSupport.h"

#include "EngineError.h"

#include <QScopeGuard>

using namespace talqo::engine;
using namespace talqo::engine::test;

// Grouped query blocks that the engine groups in memory give what SQLite's own grouping gives:
// every query here runs both ways on the same rows and must answer the same.
class TestGroupInMemory : public QObject
{
    Q_OBJECT
private:
    // Outlives m_c, since members are destroyed in reverse order of declaration.
    Database m_db;
    std::unique_ptr<Connection> m_c;

    // Returns the rows if both runs agree. They are compared as ordered lists, so a query yielding
    // several rows needs an ORDER BY that settles their order. On a difference both lists are
    // printed and a one-line text is returned that matches no expected result, which makes the
    // caller's QCOMPARE fail.
    QStringList bothWays(const QString &sql, bool *inMemory = nullptr,
                         const QList<QPair<QString, Value>> &bindings = {})
    {
        const QStringList grouped = rows(*m_c, sql, bindings);
        // Has to be read before the switch is turned off, since it describes the in-memory run.
        if (inMemory)
            *inMemory = m_c->prepare(sql)->translatedText().contains(QLatin1String("ora_grouped("));
        m_c->setGroupInMemory(false);
        // Turns the switch on again on every way out, including an exception from the second run.
        const auto restore = qScopeGuard([this] { m_c->setGroupInMemory(true); });
        const QStringList sorted = rows(*m_c, sql, bindings);
        if (grouped != sorted) {
            qWarning().noquote() << "in memory:" << grouped << "\nSQLite:   " << sorted;
            return {QStringLiteral("the two ways differ")};
        }
        return grouped;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The rows of W cover the edges: 1 and 1.0 as keys, two NULL keys, a key (3) with no X or
        // N at all, texts that differ only in case, numbers stored as text in S, and large values
        // in BIG. X sums to 0.3 for K 1, 51.03 for K 2, NULL for K 3 and 30.03 for the NULL key;
        // most expected results below build on these four sums.
        m_c = m_db.open();
        for (const char *sql : {
                     "CREATE TABLE P (SEQ NUMBER PRIMARY KEY, CODIGO VARCHAR2(10), DESCRICAO VARCHAR2(40))",
                     "INSERT INTO P VALUES (1, 'A1', 'Alcatra')",
                     "INSERT INTO P VALUES (2, 'B2', 'Picanha')",
                     "INSERT INTO P VALUES (3, 'C3', 'Músculo')",
                     "CREATE TABLE W (ID NUMBER, K NUMBER, T VARCHAR2(20), X NUMBER(10,2), N NUMBER, "
                     "S VARCHAR2(10), BIG NUMBER)",
                     "INSERT INTO W VALUES (1, 1, 'ação', 0.1, 1, '1.5', 9000000000000000000)",
                     "INSERT INTO W VALUES (2, 1.0, 'ação', 0.2, NULL, '2', 9000000000000000000)",
                     "INSERT INTO W VALUES (3, 2, 'Ação', 50.33, 3, NULL, 1)",
                     "INSERT INTO W VALUES (4, NULL, NULL, 10.01, NULL, '3', 2)",
                     "INSERT INTO W VALUES (5, NULL, 'x', 20.02, 5, '0.25', 3)",
                     "INSERT INTO W VALUES (6, 3, '1', NULL, NULL, NULL, NULL)",
                     "INSERT INTO W VALUES (7, 2, 'Ação', 0.7, 7, '1', 4)",
             })
            m_c->execute(QString::fromUtf8(sql));
    }

    void sameAnswerEitherWay_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("inMemory"); // whether the engine groups this one itself
        QTest::newRow("NULL keys group together, 1 and 1.0 are one key")
                << "SELECT W.K, COUNT(*), SUM(W.X) FROM W GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|2|0.3", "2|2|51.03", "3|1|NULL", "NULL|2|30.03"} << true;
        // COUNT(W.N) skips NULLs while COUNT(1) counts rows: 'ação' has N values 1 and NULL, hence
        // 1 and 2. The order is by bytes, so the digit precedes the capital and the capital the
        // small letter, with NULL last.
        QTest::newRow("text keys byte by byte, accents and case apart, '1' no number")
                << "SELECT W.T, COUNT(W.N), COUNT(1) FROM W GROUP BY W.T ORDER BY W.T"
                << QStringList{"1|0|1", "Ação|2|2", "ação|1|2", "x|1|1", "NULL|0|1"} << true;
        QTest::newRow("a key's table columns beside it")
                << "SELECT P.SEQ, P.CODIGO, P.DESCRICAO, SUM(W.X), AVG(W.X) FROM P, W WHERE W.K = P.SEQ "
                   "GROUP BY P.CODIGO, P.SEQ, P.DESCRICAO ORDER BY P.SEQ"
                << QStringList{"1|A1|Alcatra|0.3|0.15", "2|B2|Picanha|51.03|25.515", "3|C3|Músculo|NULL|NULL"}
                << true;
        // Twice 9000000000000000000 is 1.8e+19, above the signed 64-bit limit of about 9.22e+18,
        // so an integer total would overflow. K 2 stays in range with 1 + 4 = 5. The texts '1.5'
        // and '2' add up to 3.5.
        QTest::newRow("sums of integers, of numeric text, past the integer range")
                << "SELECT W.K, SUM(W.N), SUM(W.S), SUM(W.BIG) FROM W GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|1|3.5|1.8e+19", "2|10|1|5", "3|NULL|NULL|NULL", "NULL|5|3.25|5"} << true;
        // K 1 has two rows but sums to only 0.3, and K 3 has a single row, so each fails one of
        // the conditions.
        QTest::newRow("HAVING on an aggregate the list does not show")
                << "SELECT W.K, SUM(W.X) FROM W GROUP BY W.K HAVING COUNT(*) > 1 AND SUM(W.X) > 1 ORDER BY W.K"
                << QStringList{"2|51.03", "NULL|30.03"} << true;
        // The window runs after grouping: 0.3 + 51.03 + 30.03 = 81.36, with the NULL sum of K 3
        // skipped. NULLS LAST puts that group at rank 4.
        QTest::newRow("window functions over the groups")
                << "SELECT W.K, SUM(SUM(W.X)) OVER (), RANK() OVER (ORDER BY SUM(W.X) DESC NULLS LAST) "
                   "FROM W GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|81.36|3", "2|81.36|1", "3|81.36|4", "NULL|81.36|2"} << true;
        // 0.1, 0.2 and 0.7 all truncate to 0, so three rows share the key 0, shown as 1 after the
        // addition.
        QTest::newRow("an expression grouped by, used in another")
                << "SELECT TRUNC(W.X) + 1, COUNT(*) FROM W GROUP BY TRUNC(W.X) ORDER BY TRUNC(W.X)"
                << QStringList{"1|3", "11|1", "21|1", "51|1", "NULL|1"} << true;
        QTest::newRow("ordered by an aggregate the list does not show")
                << "SELECT W.K FROM W GROUP BY W.K ORDER BY SUM(W.X) DESC NULLS LAST, W.K"
                << QStringList{"2", "NULL", "1", "3"} << true;
        QTest::newRow("a scalar subquery reads the key")
                << "SELECT W.K, (SELECT P.DESCRICAO FROM P WHERE P.SEQ = W.K), COUNT(*) FROM W "
                   "GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|Alcatra|2", "2|Picanha|2", "3|Músculo|1", "NULL|NULL|2"} << true;
        // The inner groups have counts 2, 2, 1 and 2. The three with count 2 add up to 81.36; the
        // one with count 1 is K 3, whose sum is NULL.
        QTest::newRow("grouped rows grouped again")
                << "SELECT V.C, SUM(V.S) FROM (SELECT W.K, COUNT(*) C, SUM(W.X) S FROM W GROUP BY W.K) V "
                   "GROUP BY V.C ORDER BY V.C"
                << QStringList{"1|NULL", "2|81.36"} << true;
        QTest::newRow("DISTINCT over the groups")
                << "SELECT DISTINCT COUNT(*) FROM W GROUP BY W.K ORDER BY 1" << QStringList{"1", "2"} << true;
        QTest::newRow("members of a UNION ALL")
                << "SELECT W.K, COUNT(*) FROM W GROUP BY W.K UNION ALL SELECT P.SEQ, COUNT(*) FROM P "
                   "GROUP BY P.SEQ ORDER BY 1, 2"
                << QStringList{"1|1", "1|2", "2|1", "2|2", "3|1", "3|1", "NULL|2"} << true;
        QTest::newRow("outer joins, ANSI and (+)")
                << "SELECT P.DESCRICAO, COUNT(*), SUM(W.X) FROM W LEFT JOIN P ON P.SEQ = W.K "
                   "GROUP BY P.DESCRICAO ORDER BY P.DESCRICAO"
                << QStringList{"Alcatra|2|0.3", "Músculo|1|NULL", "Picanha|2|51.03", "NULL|2|30.03"} << true;
        // The (+) on W.X > 1 makes it part of the join, so products without a match keep a row
        // filled with NULLs. COUNT(W.ID) gives 0 for that row, where COUNT(*) would give 1.
        QTest::newRow("an old-style outer join")
                << "SELECT P.SEQ, COUNT(W.ID) FROM P, W WHERE P.SEQ = W.K (+) AND W.X (+) > 1 "
                   "GROUP BY P.SEQ ORDER BY P.SEQ"
                << QStringList{"1|0", "2|1", "3|0"} << true;
        // Row 6 has a NULL X, so its comparison is not true and it falls to ELSE, making four
        // 'leve' rows.
        QTest::newRow("a CASE grouped by, written again in the list")
                << "SELECT CASE WHEN W.X > 1 THEN 'pesado' ELSE 'leve' END, COUNT(*) FROM W "
                   "GROUP BY CASE WHEN W.X > 1 THEN 'pesado' ELSE 'leve' END "
                   "ORDER BY CASE WHEN W.X > 1 THEN 'pesado' ELSE 'leve' END"
                << QStringList{"leve|4", "pesado|3"} << true;
        QTest::newRow("no rows, no groups")
                << "SELECT W.K, SUM(W.X) FROM W WHERE W.ID < 0 GROUP BY W.K" << QStringList{} << true;
        // What the engine leaves to SQLite.
        QTest::newRow("MIN and MAX")
                << "SELECT W.K, MIN(W.T), MAX(W.X) FROM W GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|ação|0.2", "2|Ação|50.33", "3|1|NULL", "NULL|x|20.02"} << false;
        QTest::newRow("an aggregate over DISTINCT values")
                << "SELECT W.K, COUNT(DISTINCT W.T) FROM W GROUP BY W.K ORDER BY W.K"
                << QStringList{"1|1", "2|1", "3|1", "NULL|1"} << false;
        // K names both the alias of W.T and a column of W. The expected order is that of the
        // texts, so the alias wins; ordering by W.K would put 'ação' first.
        QTest::newRow("ordered by a name that may be an alias")
                << "SELECT W.T K, COUNT(*) FROM W GROUP BY W.T, W.K ORDER BY K"
                << QStringList{"1|1", "Ação|2", "ação|2", "x|1", "NULL|1"} << false;
        // The inner block depends on P.SEQ of the outer row. The counts are 2, 2 and 1, so product
        // 3 fails 1 < 1.
        QTest::newRow("a block that reads the query around it")
                << "SELECT P.SEQ FROM P WHERE 1 < (SELECT COUNT(*) FROM W WHERE W.K = P.SEQ GROUP BY W.K) "
                   "ORDER BY P.SEQ"
                << QStringList{"1", "2"} << false;
        // Unlike the rows around it, this one is expected to be grouped in memory; the next row
        // shows that a WITH query reading another one is not.
        QTest::newRow("the first query of a WITH")
                << "WITH G AS (SELECT W.K, COUNT(*) C FROM W GROUP BY W.K) SELECT G.C FROM G ORDER BY G.C"
                << QStringList{"1", "2", "2", "2"} << true;
        QTest::newRow("a WITH query that reads another")
                << "WITH A AS (SELECT W.K FROM W), G AS (SELECT A.K, COUNT(*) C FROM A GROUP BY A.K) "
                   "SELECT G.C FROM G ORDER BY G.C"
                << QStringList{"1", "2", "2", "2"} << false;
    }
    // Totals over all the rows of a block that does not group (OVER ()): computed in a pass of
    // their own, read by the block from one row.
    void windowTotals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("inMemory");
        // N is 1, NULL and 3 in these rows, so its count is 2 and its average 4 / 2 = 2.
        QTest::newRow("count of rows and of values, sum and average")
                << "SELECT W.ID, COUNT(1) OVER (), COUNT(W.N) OVER (), SUM(W.X) OVER (), AVG(W.N) OVER () "
                   "FROM W WHERE W.ID <= 3 ORDER BY W.ID"
                << QStringList{"1|3|2|50.63|2", "2|3|2|50.63|2", "3|3|2|50.63|2"} << true;
        // Rows 4 and 5 have a NULL key and drop out in the join, so the totals cover five rows:
        // 0.1 + 0.2 + 50.33 + 0.7 = 51.33.
        QTest::newRow("in a derived table over a join")
                << "SELECT V.ID, V.TOTAL, V.N FROM (SELECT W.ID, P.DESCRICAO, SUM(W.X) OVER () TOTAL, "
                   "COUNT(*) OVER () N FROM W, P WHERE P.SEQ = W.K) V ORDER BY V.ID"
                << QStringList{"1|51.33|5", "2|51.33|5", "3|51.33|5", "6|51.33|5", "7|51.33|5"} << true;
        // The count is 7, the rows of W, and not 4, the distinct keys left afterwards.
        QTest::newRow("over the rows before DISTINCT")
                << "SELECT DISTINCT W.K, COUNT(*) OVER () FROM W ORDER BY 1"
                << QStringList{"1|7", "2|7", "3|7", "NULL|7"} << true;
        QTest::newRow("a sum past the integer range")
                << "SELECT W.ID, SUM(W.BIG) OVER () FROM W WHERE W.ID IN (1, 2, 3) ORDER BY W.ID"
                << QStringList{"1|1.8e+19", "2|1.8e+19", "3|1.8e+19"} << true;
        QTest::newRow("no rows") << "SELECT W.ID, COUNT(*) OVER () FROM W WHERE W.ID < 0" << QStringList{} << true;
        // What the engine leaves to SQLite.
        QTest::newRow("a window with a partition")
                << "SELECT W.ID, SUM(W.X) OVER (PARTITION BY W.K) FROM W WHERE W.ID <= 2 ORDER BY W.ID"
                << QStringList{"1|0.3", "2|0.3"} << false;
        QTest::newRow("over the one row of an aggregate block")
                << "SELECT SUM(W.X), SUM(SUM(W.X)) OVER () FROM W" << QStringList{"81.36|81.36"} << false;
    }
    void windowTotals()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(bool, inMemory);
        bool grouped = false;
        QCOMPARE(bothWays(sql, &grouped), expected);
        // Fails in both directions, also when a query expected to go to SQLite is grouped in
        // memory. A change in what the engine takes over therefore needs the flag in the data rows
        // changed too.
        QCOMPARE(grouped, inMemory);
    }

    void sameAnswerEitherWay()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(bool, inMemory);
        bool grouped = false;
        QCOMPARE(bothWays(sql, &grouped), expected);
        QCOMPARE(grouped, inMemory);
    }

    // COUNT is a whole number, SUM of whole numbers too, AVG a real.
    void kindsOfTheAggregates()
    {
        // HAVING on the key leaves one group, rows 3 and 7, with N values 3 and 7: count 2, sum
        // 10, average 5. Kinds are checked on the values themselves, because the text comparison
        // elsewhere does not show them.
        auto s = m_c->prepare(QStringLiteral("SELECT COUNT(*), SUM(W.N), AVG(W.N), SUM(W.X) FROM W GROUP BY W.K "
                                             "HAVING W.K = 2"));
        QVERIFY(s->translatedText().contains(QLatin1String("ora_grouped(")));
        s->execute();
        QVERIFY(s->next());
        QCOMPARE(s->value(0), Value::fromInteger(2));
        QCOMPARE(s->value(1), Value::fromInteger(10));
        QCOMPARE(s->value(2).kind, Value::Kind::Real);
        QCOMPARE(s->value(2).real, 5.0);
        QCOMPARE(s->value(3).kind, Value::Kind::Real);
        QVERIFY(!s->next());
    }

    // A value an aggregate cannot read fails as it does where SQLite groups.
    void errorsInsideAnAggregate()
    {
        const QString sql = QStringLiteral("SELECT W.K, SUM(TO_NUMBER(W.T)) FROM W GROUP BY W.K");
        // Index 0 is the in-memory run, index 1 SQLite's. A run that throws nothing leaves its 0
        // behind and so fails the comparison below.
        int codes[2] = {0, 0};
        for (const bool inMemory : {true, false}) {
            m_c->setGroupInMemory(inMemory);
            try {
                rows(*m_c, sql);
            } catch (const EngineError &e) {
                codes[inMemory ? 0 : 1] = e.code();
            }
        }
        // Restored before the checks, because a failing QCOMPARE returns from the method at once.
        m_c->setGroupInMemory(true);
        QCOMPARE(codes[0], 1722);
        QCOMPARE(codes[1], 1722);
    }

    // The bound values reach the grouping, their names and order stay those of the text, and
    // two statements of one text, open at once, keep their own groups.
    void boundValuesAndStatementsOfOneText()
    {
        const QString sql = QStringLiteral("SELECT W.K, SUM(CASE WHEN W.X > :LIMITE THEN W.X END), :ROTULO "
                                           "FROM W WHERE W.ID <= :ULTIMO GROUP BY W.K ORDER BY W.K");
        auto a = m_c->prepare(sql);
        auto b = m_c->prepare(sql);
        QVERIFY(a->translatedText().contains(QLatin1String("ora_grouped(")));
        QCOMPARE(a->parameterNames(), (QStringList{"LIMITE", "ROTULO", "ULTIMO"}));
        a->bind(QStringLiteral("LIMITE"), Value::fromInteger(0));
        a->bind(QStringLiteral("ROTULO"), Value::fromText(QStringLiteral("a")));
        a->bind(QStringLiteral("ULTIMO"), Value::fromInteger(2));
        b->bind(QStringLiteral("LIMITE"), Value::fromInteger(20));
        b->bind(QStringLiteral("ROTULO"), Value::fromText(QStringLiteral("b")));
        b->bind(QStringLiteral("ULTIMO"), Value::fromInteger(7));
        a->execute();
        b->execute();
        // Reads the current row without advancing, so the two statements can be stepped in turn.
        const auto row = [](Statement &s) {
            QStringList cells;
            for (int i = 0; i < s.columnCount(); ++i)
                cells << render(s.value(i));
            return cells.join(u'|');
        };
        // Both statements are executed before either is read, so groups shared between them would
        // show up here as wrong sums.
        QVERIFY(a->next() && b->next());
        QCOMPARE(row(*a), QStringLiteral("1|0.3|a"));
        // Neither 0.1 nor 0.2 exceeds the limit of 20. The CASE has no ELSE and yields NULL for
        // both, and a sum of NULLs is NULL.
        QCOMPARE(row(*b), QStringLiteral("1|NULL|b"));
        QVERIFY(!a->next());
        QStringList rest;
        while (b->next())
            rest << row(*b);
        // In K 2 only 50.33 passes the limit and 0.7 does not; under the NULL key 20.02 passes and
        // 10.01 does not.
        QCOMPARE(rest, (QStringList{"2|50.33|b", "3|NULL|b", "NULL|20.02|b"}));
        // Run again with another value: new groups.
        a->bind(QStringLiteral("ULTIMO"), Value::fromInteger(3));
        // Only ULTIMO is bound anew; LIMITE and ROTULO keep their values from the first run. Row 3
        // now comes in and brings the group of K 2.
        a->execute();
        QStringList again;
        while (a->next())
            again << row(*a);
        QCOMPARE(again, (QStringList{"1|0.3|a", "2|50.33|a"}));
    }

    // Thousands of groups, as a month of weighings has: the table that finds them grows.
    void manyGroups()
    {
        m_c->execute(QStringLiteral("CREATE TABLE D (V NUMBER)"));
        for (int d = 0; d < 10; ++d)
            m_c->execute(QStringLiteral("INSERT INTO D VALUES (%1)").arg(d));
        m_c->execute(QStringLiteral("CREATE TABLE M (ID NUMBER, K NUMBER, T VARCHAR2(10), X NUMBER(10,2))"));
        // Four copies of D supply the digits of I, giving 10000 rows from 0 to 9999. Since 2500 is
        // a multiple of both 4 and 100, the rows sharing a K also share T and X, so there are 2500
        // groups of four rows, not more.
        m_c->execute(QStringLiteral("INSERT INTO M SELECT I, MOD(I, 2500), TO_CHAR(MOD(I, 4)), MOD(I, 100) / 100 + 1 "
                                    "FROM (SELECT A.V * 1000 + B.V * 100 + C.V * 10 + E.V I FROM D A, D B, D C, D E)"));
        bool grouped = false;
        const QStringList result = bothWays(QStringLiteral("SELECT M.K, M.T, COUNT(*), SUM(M.X) FROM M "
                                                           "GROUP BY M.K, M.T ORDER BY M.K, M.T"),
                                            &grouped);
        QVERIFY(grouped);
        QCOMPARE(result.size(), 2500);
        QCOMPARE(result.first(), QStringLiteral("0|0|4|4"));
        // K 2499 holds I = 2499, 4999, 7499 and 9999. Each has MOD(I, 4) = 3 and X = 0.99 + 1 =
        // 1.99, and 4 * 1.99 = 7.96.
        QCOMPARE(result.last(), QStringLiteral("2499|3|4|7.96"));
    }
};

QTEST_GUILESS_MAIN(TestGroupInMemory)
#include "tst_groupinmemory.moc"
