/*
 * Checks that SUM and AVG over decimals give the decimal result in plain, grouped and window form.
 * Qt Test runs initTestCase first, which fills T once; the later slots only read it through the
 * one shared connection. aggregates() compares rows as text, so the kind of an integer sum needs
 * its own test.
 */
#include "EngineTestSupport.h"

using namespace talqo::engine;
using namespace talqo::engine::test;

// Weights are decimals; summing thousands of them must give the decimal total, as the server does.
class TestExactAggregates : public QObject
{
    Q_OBJECT
private:
    // Declared before m_c, so that the connection is destroyed before the database that opened it.
    Database m_db;
    std::unique_ptr<Connection> m_c;

private Q_SLOTS:
    void initTestCase()
    {
        m_c = m_db.open();
        m_c->execute(QStringLiteral("CREATE TABLE T (ID NUMBER, G NUMBER, X NUMBER(10,2), N NUMBER)"));
        // One prepared statement serves all 1000 rows. N is bound to NULL from row 4 on, replacing
        // the value left from the row before.
        auto insert = m_c->prepare(QStringLiteral("INSERT INTO T VALUES (:ID, :G, :X, :N)"));
        for (int i = 1; i <= 1000; ++i) {
            insert->bind(QStringLiteral("ID"), Value::fromInteger(i));
            insert->bind(QStringLiteral("G"), Value::fromInteger(i % 2));
            insert->bind(QStringLiteral("X"), Value::fromReal(0.1));
            insert->bind(QStringLiteral("N"), i <= 3 ? Value::fromInteger(i) : Value::null());
            insert->execute();
        }
    }

    void aggregates_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sum of a thousand tenths is 100") << "SELECT SUM(X) FROM T" << QStringList{"100"};
        QTest::newRow("avg of tenths is a tenth") << "SELECT AVG(X) FROM T" << QStringList{"0.1"};
        QTest::newRow("sum per group") << "SELECT G, SUM(X) FROM T GROUP BY G ORDER BY G"
                                       << QStringList{"0|50", "1|50"};
        QTest::newRow("sum of sums over the whole result")
                << "SELECT G, SUM(SUM(X)) OVER () FROM T GROUP BY G ORDER BY G" << QStringList{"0|100", "1|100"};
        // The ID filter stands outside the derived table, because a WHERE inside would remove rows
        // before the frame is built. Row 1 has no predecessors and gives 0.1; row 1000 adds rows
        // 998 to 1000 and gives 0.3.
        QTest::newRow("running sum with a sliding frame")
                << "SELECT S FROM (SELECT ID, SUM(X) OVER (ORDER BY ID ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) S "
                   "FROM T) WHERE ID IN (1, 1000) ORDER BY ID"
                << QStringList{"0.1", "0.3"};
        // AVG divides 6 by the 3 values present, not by the 1000 rows.
        QTest::newRow("integers stay integers and NULLs are skipped")
                << "SELECT SUM(N), COUNT(N), AVG(N) FROM T" << QStringList{"6|3|2"};
        QTest::newRow("no rows sum to NULL") << "SELECT SUM(X), AVG(X) FROM T WHERE ID < 0"
                                             << QStringList{"NULL|NULL"};
    }
    void aggregates()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(rows(*m_c, sql), expected);
    }

    void integerSumKeepsItsKind()
    {
        auto s = m_c->prepare(QStringLiteral("SELECT SUM(N) FROM T"));
        s->execute();
        QVERIFY(s->next());
        QCOMPARE(s->value(0).kind, Value::Kind::Integer);
    }
};

QTEST_GUILESS_MAIN(TestExactAggregates)
#include "tst_exactaggregates.moc"
