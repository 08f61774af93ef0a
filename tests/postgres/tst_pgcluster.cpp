// The test cluster and its databases are what the server tests rely on: binary ordering and
// case conversion of accented letters as the embedded engine has them, a database of one's own per
// test that is gone afterwards, and templates copied with what they hold.
#include "PgTestDatabase.h"

#include <QTest>

using talqo::test::PgTestDatabase;

class tst_PgCluster : public QObject
{
    Q_OBJECT

private slots:
    void init() { TALQO_REQUIRE_PG_SERVER(); }

    void textRulesMatchTheEmbeddedEngine_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper-case before lower-case") << "string_agg(x, '' ORDER BY x) FROM "
                                                         "(VALUES ('b'), ('B'), ('a'), ('Á')) v(x)"
                                                      << "BabÁ";
        QTest::newRow("accented letters upper-cased") << "upper('ação, pé')" << "AÇÃO, PÉ";
        QTest::newRow("accented letters lower-cased") << "lower('AÇÃO')" << "ação";
        QTest::newRow("UTF-8 encoding") << "current_setting('server_encoding')" << "UTF8";
    }
    void textRulesMatchTheEmbeddedEngine()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        PgTestDatabase db;
        QCOMPARE(db.value("SELECT " + expression), expected);
    }

    void eachTestHasItsOwnDatabaseDroppedAfterwards()
    {
        QString first;
        {
            PgTestDatabase a;
            PgTestDatabase b;
            QVERIFY(a.name() != b.name());
            a.exec("CREATE TABLE only_in_a (n int)");
            QCOMPARE(b.value("SELECT count(*) FROM pg_tables WHERE tablename = 'only_in_a'"), "0");
            first = a.name();
        }
        PgTestDatabase c;
        QCOMPARE(c.value("SELECT count(*) FROM pg_database WHERE datname = '" + first + "'"), "0");
    }

    void templateIsCopiedWithWhatItHolds()
    {
        PgTestDatabase source;
        source.exec("CREATE TABLE t (n int); INSERT INTO t VALUES (42)");
        // A database can be copied only while nobody is connected to it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PgTestDatabase{source.name()});
        source.disconnect();
        PgTestDatabase copy(source.name());
        QCOMPARE(copy.value("SELECT n FROM t"), "42");
    }

    void failedStatementCarriesTheServerMessage()
    {
        PgTestDatabase db;
        try {
            db.exec("SELECT * FROM no_such_table");
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("no_such_table"), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(tst_PgCluster)
#include "tst_pgcluster.moc"
