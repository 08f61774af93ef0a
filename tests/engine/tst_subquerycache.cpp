/*
 * Checks that answering a correlated scalar subquery from a cache changes nothing but the way it
 * is computed. One database is filled in initTestCase() and shared by the tests, so whatever a
 * test changes, in the rows or in the cache setting, it has to put back. The data-driven queries
 * go through bothWays(), which runs them with the cache on and then off and compares the two
 * results; they also state whether the translated SQL uses the cache at all, because equal answers
 * alone would not show that. Errors and repeated executions have tests of their own.
 */
#include "EngineTestSupport.h"

#include "EngineError.h"

#include <QScopeGuard>

using namespace talqo::engine;
using namespace talqo::engine::test;

// Correlated scalar subqueries that the engine answers from a cache give what SQLite gives running
// them on every row: every query here runs both ways on the same rows and must answer the same.
class TestSubqueryCache : public QObject
{
    Q_OBJECT
private:
    Database m_db;
    // Declared after m_db, so it is destroyed first; both last for the whole run of the class.
    std::unique_ptr<Connection> m_c;

    // Tells by the translated SQL whether the subquery was replaced with a call of ora_subquery.
    // It looks at the text only, so the statement need not be executed.
    static bool cached(Statement &s)
    {
        return s.translatedText().contains(QLatin1String("ora_subquery("));
    }

    // Gives the common result, or a one-line marker when the two runs differ. No expected list
    // contains the marker, so the caller's comparison then fails, and the warning shows both
    // results.
    QStringList bothWays(const QString &sql, bool *isCached = nullptr,
                         const QList<QPair<QString, Value>> &bindings = {})
    {
        // This run and the prepare below it come before the cache is switched off, so both see the
        // setting under test.
        const QStringList fromCache = rows(*m_c, sql, bindings);
        if (isCached)
            *isCached = cached(*m_c->prepare(sql));
        m_c->setCacheSubqueries(false);
        // The connection is shared, so the guard switches the cache on again on every way out,
        // including an exception from the second run.
        const auto restore = qScopeGuard([this] { m_c->setCacheSubqueries(true); });
        const QStringList everyRow = rows(*m_c, sql, bindings);
        if (fromCache != everyRow) {
            qWarning().noquote() << "cached:   " << fromCache << "\nevery row:" << everyRow;
            return {QStringLiteral("the two ways differ")};
        }
        return fromCache;
    }

    // The error code a query fails with, or 0.
    int failure(const QString &sql)
    {
        try {
            rows(*m_c, sql);
        } catch (const EngineError &e) {
            return e.code();
        }
        // 0 stands for no error, so a query that unexpectedly succeeds fails the comparison with
        // the expected code.
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_c = m_db.open();
        // The statements run in this order, each table before its rows. Product 4 has costs in C
        // but no row in P, and weighing 6 writes its key as 1.0, which has to find the same
        // product as 1.
        for (const char *sql : {
                     "CREATE TABLE P (SEQ NUMBER PRIMARY KEY, DESCRICAO VARCHAR2(40))",
                     "INSERT INTO P VALUES (1, 'Alcatra')",
                     "INSERT INTO P VALUES (2, 'Picanha')",
                     "INSERT INTO P VALUES (3, 'Músculo')",
                     // Costs by product and day; product 3 has none, product 4 two on one day.
                     "CREATE TABLE C (SEQ NUMBER, D DATE, V NUMBER(14,4))",
                     "INSERT INTO C VALUES (1, DATE '2026-03-02', 10.1)",
                     "INSERT INTO C VALUES (1, DATE '2026-03-03', 10.2)",
                     "INSERT INTO C VALUES (1, DATE '2026-04-01', 99)",
                     "INSERT INTO C VALUES (2, DATE '2026-03-02', 20)",
                     "INSERT INTO C VALUES (4, DATE '2026-03-02', 1)",
                     "INSERT INTO C VALUES (4, DATE '2026-03-02', 2)",
                     // Weighings: several per product, in no order, one without a product.
                     "CREATE TABLE W (ID NUMBER, K NUMBER, T VARCHAR2(10), X NUMBER(10,2), D DATE)",
                     "INSERT INTO W VALUES (1, 1, 'a', 10.05, DATE '2026-03-02')",
                     "INSERT INTO W VALUES (2, 2, 'b', 30, DATE '2026-03-02')",
                     "INSERT INTO W VALUES (3, 1, 'a', 9, DATE '2026-03-03')",
                     "INSERT INTO W VALUES (4, NULL, 'c', 5, DATE '2026-03-03')",
                     "INSERT INTO W VALUES (5, 3, 'a', 7.5, NULL)",
                     "INSERT INTO W VALUES (6, 1.0, 'b', 11, DATE '2026-03-02')",
                     "INSERT INTO W VALUES (7, 2, 'b', 12, DATE '2026-03-04')",
             })
            m_c->execute(QString::fromUtf8(sql));
    }

    void sameAnswerEitherWay_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("isCached");
        // For product 1 the April cost of 99 is outside the range, leaving (10.1 + 10.2) / 2 =
        // 10.15. Weighing 4 has no key and weighing 5 is of product 3, which has no costs: both
        // averages are NULL, and NVL turns them into 0.
        QTest::newRow("the average cost of each weighing's product; none: NULL, then 0")
                << "SELECT W.ID, NVL((SELECT AVG(C.V) FROM C WHERE C.SEQ = W.K "
                   "AND C.D BETWEEN DATE '2026-03-01' AND DATE '2026-03-31'), 0) FROM W ORDER BY "
                   "W.ID"
                << QStringList {"1|10.15", "2|20", "3|10.15", "4|0", "5|0", "6|10.15", "7|20"}
                << true;
        QTest::newRow("a row's text by its key, NULL key gives NULL")
                << "SELECT W.ID, (SELECT P.DESCRICAO FROM P WHERE P.SEQ = W.K) FROM W ORDER BY W.ID"
                << QStringList {"1|Alcatra", "2|Picanha", "3|Alcatra", "4|NULL",
                                "5|Músculo", "6|Alcatra", "7|Picanha"}
                << true;
        // Weighings 1 and 3 agree in K and T, so each counts the other. Weighing 6 has the same K
        // but another T and counts none, so an answer found by K alone would be wrong.
        QTest::newRow("two columns from outside, one of them read twice")
                << "SELECT W.ID, (SELECT COUNT(*) FROM W W2 WHERE W2.K = W.K AND W2.T = W.T "
                   "AND W2.ID <> W.ID + 0 * W.K) FROM W ORDER BY W.ID"
                << QStringList {"1|1", "2|1", "3|1", "4|0", "5|0", "6|0", "7|1"} << true;
        // The answer has to come back as a date, or TO_CHAR could not format it. For weighing 7,
        // on 04/03, the latest cost day not after it is 03/03; weighing 5 has no date and gets
        // NULL.
        QTest::newRow("a date from outside, a date back")
                << "SELECT W.ID, TO_CHAR((SELECT MAX(C.D) FROM C WHERE C.D <= W.D), 'DD/MM/YYYY') "
                   "FROM W "
                   "ORDER BY W.ID"
                << QStringList {"1|02/03/2026", "2|02/03/2026", "3|03/03/2026", "4|03/03/2026",
                                "5|NULL",       "6|02/03/2026", "7|03/03/2026"}
                << true;
        // Only weighing 2 passes, 30 against an average of 20. For product 1 the average is 119.3
        // / 3, above all its weights, and a NULL average drops the row.
        QTest::newRow("in the WHERE clause") << "SELECT W.ID FROM W WHERE W.X > (SELECT AVG(C.V) "
                                                "FROM C WHERE C.SEQ = W.K) ORDER BY W.ID"
                                             << QStringList {"2"} << true;
        // Weighing 4 has no name and comes first; then Alcatra with 1, 3 and 6, Músculo with 5,
        // and Picanha with 2 and 7. The ID settles ties.
        QTest::newRow("in the ORDER BY") << "SELECT W.ID FROM W ORDER BY (SELECT P.DESCRICAO FROM "
                                            "P WHERE P.SEQ = W.K) NULLS FIRST, W.ID"
                                         << QStringList {"4", "1", "3", "6", "5", "2", "7"} << true;
        // W.X is read two levels down, yet the answer depends on it as much as on W.K. Weighings 2
        // and 7 are both of product 2: at 30 the cost of 20 is below the weight and gives 2, at 12
        // only product 1 qualifies and gives 1.
        QTest::newRow("a subquery inside it reads the outermost query")
                << "SELECT W.ID, (SELECT MAX(P.SEQ) FROM P WHERE P.SEQ <= W.K AND EXISTS "
                   "(SELECT 1 FROM C WHERE C.SEQ = P.SEQ AND C.V < W.X)) FROM W ORDER BY W.ID"
                << QStringList {"1|NULL", "2|2", "3|NULL", "4|NULL", "5|NULL", "6|1", "7|1"}
                << true;
        // 1 and 1.0 fall into one group of three, and the NULL key forms a group of its own, whose
        // name is NULL.
        QTest::newRow("in a block grouped in memory, reading its key")
                << "SELECT W.K, (SELECT P.DESCRICAO FROM P WHERE P.SEQ = W.K), COUNT(*) FROM W "
                   "GROUP BY W.K ORDER BY W.K"
                << QStringList {"1|Alcatra|3", "2|Picanha|2", "3|Músculo|1", "NULL|NULL|1"} << true;
        QTest::newRow("in a derived table's list")
                << "SELECT V.ID, V.CUSTO FROM (SELECT W.ID, (SELECT SUM(C.V) FROM C WHERE C.SEQ = "
                   "W.K) CUSTO "
                   "FROM W) V WHERE V.ID < 4 ORDER BY V.ID"
                << QStringList {"1|119.3", "2|20", "3|119.3"} << true;
        // Left to SQLite.
        QTest::newRow("reads nothing from outside: SQLite runs it once")
                << "SELECT W.ID, (SELECT COUNT(*) FROM P) FROM W WHERE W.ID < 3 ORDER BY W.ID"
                << QStringList {"1|3", "2|3"} << false;
        QTest::newRow("reads the clock") << "SELECT W.ID, (SELECT COUNT(*) FROM C WHERE C.SEQ = "
                                            "W.K AND C.D < SYSDATE) FROM W "
                                            "WHERE W.ID < 3 ORDER BY W.ID"
                                         << QStringList {"1|3", "2|1"} << false;
        // The table T exists only within the surrounding statement, so the subquery cannot stand
        // on its own and is not cached. Compare the last row, where the subquery brings its own
        // WITH.
        QTest::newRow("reads a WITH table of the statement around it")
                << "WITH T AS (SELECT C.SEQ, C.V FROM C) SELECT W.ID, (SELECT SUM(T.V) FROM T "
                   "WHERE T.SEQ = W.K) "
                   "FROM W WHERE W.ID < 3 ORDER BY W.ID"
                << QStringList {"1|119.3", "2|20"} << false;
        // K is a bare NULL without a type. The comparison with it is never true, so both counts
        // are 0.
        QTest::newRow("reads a column of unknown type")
                << "SELECT V.ID, (SELECT COUNT(*) FROM P WHERE P.SEQ = V.K) FROM "
                   "(SELECT W.ID, NULL K FROM W WHERE W.ID < 3) V ORDER BY V.ID"
                << QStringList{"1|0", "2|0"} << false;
        QTest::newRow("its own WITH table") << "SELECT W.ID, (WITH T AS (SELECT C.SEQ, C.V FROM C) "
                                               "SELECT SUM(T.V) FROM T WHERE T.SEQ = W.K) "
                                               "FROM W WHERE W.ID < 3 ORDER BY W.ID"
                                            << QStringList {"1|119.3", "2|20"} << true;
    }
    void sameAnswerEitherWay()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(bool, isCached);
        bool c = false;
        QCOMPARE(bothWays(sql, &c), expected);
        // Guards the choice as well as the answer: a subquery that silently stopped being cached
        // would still give the right rows.
        QCOMPARE(c, isCached);
    }

    // More than one row fails on the row that meets them, with the server's code, both ways; so
    // does a value the subquery cannot read.
    void errorsInsideTheSubquery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        // K = 1 makes W.K + 3 = 4, the product with two costs on one day, so the subquery finds
        // two rows where one is allowed.
        QTest::newRow("more than one row")
                << "SELECT W.ID, (SELECT C.V FROM C WHERE C.SEQ = W.K + 3) FROM W" << 1427;
        // W.T holds letters such as 'a', which TO_NUMBER cannot read.
        QTest::newRow("no number")
                << "SELECT W.ID, (SELECT COUNT(*) FROM C WHERE C.V > TO_NUMBER(W.T)) FROM W"
                << 1722;
    }
    void errorsInsideTheSubquery()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        // Makes sure that the first failure really comes from the cached way; otherwise both runs
        // could take the same path.
        QVERIFY(cached(*m_c->prepare(sql)));
        QCOMPARE(failure(sql), code);
        m_c->setCacheSubqueries(false);
        const auto restore = qScopeGuard([this] { m_c->setCacheSubqueries(true); });
        QCOMPARE(failure(sql), code);
    }

    // Each execution asks afresh: other values bound, rows written in between, two statements of
    // one text open at once.
    void executionsDoNotShareAnswers()
    {
        const QString sql = QStringLiteral(
                "SELECT W.ID, (SELECT AVG(C.V) FROM C WHERE C.SEQ = W.K AND C.D <= :ATE) "
                "FROM W WHERE W.ID IN (1, 2) ORDER BY W.ID");
        auto a = m_c->prepare(sql);
        // A second statement of the same text on the same connection: answers kept by SQL text
        // alone would be mixed up between the two.
        auto b = m_c->prepare(sql);
        QVERIFY(cached(*a));
        // Reads from the current position to the end, so it has to follow a fresh execute().
        const auto all = [](Statement &s) {
            QStringList out;
            while (s.next())
                out << render(s.value(0)) + u'|' + render(s.value(1));
            return out;
        };
        a->bind(QStringLiteral("ATE"), Value::fromDate(46083)); // 02/03/2026
        // 117 days after the other value, so all three costs of product 1 count: (10.1 + 10.2 +
        // 99) / 3 = 39.7666666666667, against 10.1 for the first statement.
        b->bind(QStringLiteral("ATE"), Value::fromDate(46200));
        a->execute();
        b->execute();
        // Both are executed before either is read, so their answers are needed side by side.
        QVERIFY(a->next() && b->next());
        QCOMPARE(render(a->value(1)), QStringLiteral("10.1"));
        QCOMPARE(render(b->value(1)), QStringLiteral("39.7666666666667"));
        // One day later, which lets in the cost of 10.2. The statement is bound and executed again
        // although its second row was never read.
        a->bind(QStringLiteral("ATE"), Value::fromDate(46084));
        a->execute();
        QCOMPARE(all(*a), (QStringList {"1|10.15", "2|20"}));
        // Nothing is bound anew after this, so only the changed table can move product 2 from 20
        // to (20 + 40) / 2 = 30.
        m_c->execute(QStringLiteral("INSERT INTO C VALUES (2, DATE '2026-03-03', 40)"));
        // The other tests read the same table. No other cost is 40, so the DELETE removes just
        // this row, even when a comparison below fails.
        const auto undo = qScopeGuard(
                [this] { m_c->execute(QStringLiteral("DELETE FROM C WHERE V = 40")); });
        a->execute();
        QCOMPARE(all(*a), (QStringList {"1|10.15", "2|30"}));
    }
};

// The class has no init() or cleanup(), so the slots run one after another on the same data.
QTEST_GUILESS_MAIN(TestSubqueryCache)
#include "tst_subquerycache.moc"
