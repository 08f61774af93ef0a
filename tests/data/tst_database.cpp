#include "DataError.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "Query.h"
#include "Session.h"
#include "TestDatabase.h"

#include "EngineError.h"

#include <QSignalSpy>
#include <QTest>

using namespace talqo::data;

namespace {

// Runs a one-row, one-column statement on "Data_Base" of the default session.
QString scalar(const QString &sql)
{
    Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.setSql({sql});
    q.open();
    return q.field(0)->asString();
}

} // namespace

class TestDatabaseObject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { FormatSettings::setCurrent(FormatSettings::brazilian()); }

    void foundByNameWithoutCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("as written") << "Data_Base" << true;
        QTest::newRow("upper case") << "DATA_BASE" << true;
        QTest::newRow("lower case") << "data_base" << true;
        QTest::newRow("another name") << "DataBase" << false;
    }
    void foundByNameWithoutCase()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        Session session(QStringLiteral("names"));
        Database db(session);
        db.setDatabaseName(QStringLiteral("Data_Base"));
        QCOMPARE(session.findDatabase(name) == &db, found);
        QCOMPARE(Session::defaultSession().findDatabase(name), nullptr);
    }

    void destroyedDatabaseLeavesItsSession()
    {
        Session session(QStringLiteral("gone"));
        {
            Database db(session);
            db.setDatabaseName(QStringLiteral("Data_Base"));
            QVERIFY(session.findDatabase(QStringLiteral("Data_Base")));
        }
        QCOMPARE(session.findDatabase(QStringLiteral("Data_Base")), nullptr);
    }

    void paramValue_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("entry found") << QStringList {"USER NAME=abc", "LANGUAGE=3"} << "LANGUAGE"
                                     << "3" << true;
        QTest::newRow("name without regard to case") << QStringList {"Language=2"} << "LANGUAGE"
                                                     << "2" << true;
        QTest::newRow("first of two entries counts")
                << QStringList {"LANGUAGE=2", "LANGUAGE=3"} << "LANGUAGE"
                << "2" << true;
        QTest::newRow("value keeps later equals signs") << QStringList {"X=a=b"} << "X"
                                                        << "a=b" << true;
        QTest::newRow("empty value") << QStringList {"PASSWORD="} << "PASSWORD"
                                     << "" << true;
        QTest::newRow("name must match whole") << QStringList {"LANGUAGES=3"} << "LANGUAGE"
                                               << "" << false;
        QTest::newRow("line without equals is no entry") << QStringList {"LANGUAGE"} << "LANGUAGE"
                                                         << "" << false;
        QTest::newRow("missing entry") << QStringList {} << "LANGUAGE"
                                       << "" << false;
    }
    void paramValue()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        Session session(QStringLiteral("params"));
        Database db(session);
        db.setParams(params);
        QCOMPARE(db.paramValue(name), expected);
        QCOMPARE(db.paramValue(name).isNull(), !present);
    }

    void connectionParametersMapToTheEngine()
    {
        const auto options = DatabaseHandle::connectionOptions(
                {"SERVER NAME=/data/suite.db", "user name=abc", "PASSWORD=secret"});
        QCOMPARE(options.file, QStringLiteral("/data/suite.db"));
        QCOMPARE(options.user, QStringLiteral("abc"));
        QVERIFY(!options.create);
    }

    void adoptedHandleServesQueries()
    {
        TestDatabase fixture;
        QVERIFY(fixture.database().isConnected());
        QVERIFY(!fixture.database().ownsConnection());
        QCOMPARE(scalar(QStringLiteral("select user from dual")), QStringLiteral("TESTER"));
    }

    void releaseNeverClosesTheHandle()
    {
        TestDatabase fixture;
        fixture.run({"create table t (n number)"});
        fixture.database().setHandle(nullptr);
        QVERIFY(!fixture.database().isConnected());
        fixture.run({"insert into t values (1)"}); // the handle is still open
        {
            Database other;
            other.setDatabaseName(QStringLiteral("Other"));
            other.setHandle(&fixture.handle());
        } // destroying a holder releases the handle too
        fixture.run({"insert into t values (2)"});
        fixture.database().setHandle(&fixture.handle());
        QCOMPARE(scalar(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
    }

    void handleOfAnotherSessionIsRefused()
    {
        Session other(QStringLiteral("Other"));
        TestDatabase fixture; // default session, handle adopted
        TestDatabase foreign(other);
        try {
            fixture.database().setHandle(&foreign.handle());
            QFAIL("no exception");
        } catch (const DataError &e) {
            QCOMPARE(e.message(), QStringLiteral("Database handle owned by a different session"));
        }
        QCOMPARE(fixture.database().handle(), &fixture.handle()); // unchanged
    }

    void paramsChangeOnlyWithoutHandle()
    {
        TestDatabase fixture;
        QVERIFY_THROWS_EXCEPTION(DataError, fixture.database().setParams({"LANGUAGE=3"}));
        fixture.database().setHandle(nullptr);
        fixture.database().setParams({"LANGUAGE=3"});
        QCOMPARE(fixture.database().params(), QStringList {"LANGUAGE=3"});
        fixture.database().setHandle(&fixture.handle());
        QCOMPARE(fixture.database().paramValue("language"), QStringLiteral("3"));
    }

    void connectsByItselfWithItsParameters()
    {
        TestDatabase fixture;
        fixture.run({"create table log (msg varchar2(40))"});
        Database &db = fixture.database();
        db.setHandle(nullptr);
        db.setParams(fixture.params(QStringLiteral("abc")));
        int connects = 0;
        db.setAfterConnect([&](Database &connected) {
            ++connects;
            QCOMPARE(&connected, &db);
            Query q;
            q.setDatabaseName(QStringLiteral("DATA_BASE"));
            q.setSql({"insert into log values (:msg)"});
            q.paramByName("MSG").setAsString(connected.paramValue("DEFAULT COMPANY"));
            q.execSQL();
        });
        QCOMPARE(scalar(QStringLiteral("select user from dual")), QStringLiteral("ABC"));
        QVERIFY(db.ownsConnection());
        QCOMPARE(connects, 1);
        QCOMPARE(scalar(QStringLiteral("select msg from log")), QStringLiteral("1"));
        scalar(QStringLiteral("select 1 from dual"));
        QCOMPARE(connects, 1); // connected once, not per statement

        // Releasing closes a connection of its own for real; the next statement connects again.
        db.setHandle(nullptr);
        QVERIFY(!db.isConnected());
        QCOMPARE(scalar(QStringLiteral("select count(*) from log")), QStringLiteral("2"));
        QCOMPARE(connects, 2);
    }

    void adoptingRunsNoAfterConnect()
    {
        TestDatabase fixture;
        int connects = 0;
        fixture.database().setHandle(nullptr);
        fixture.database().setAfterConnect([&](Database &) { ++connects; });
        fixture.database().setHandle(&fixture.handle());
        scalar(QStringLiteral("select 1 from dual"));
        QCOMPARE(connects, 0);
    }

    void failingAfterConnectLeavesNoConnection()
    {
        TestDatabase fixture;
        Database &db = fixture.database();
        db.setHandle(nullptr);
        db.setParams(fixture.params());
        int connects = 0;
        db.setAfterConnect([&](Database &) {
            ++connects;
            Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.setSql({"BEGIN NO_SUCH_PACKAGE.NO_SUCH_PROCEDURE; END;"});
            q.execSQL();
        });
        QVERIFY_THROWS_EXCEPTION(talqo::engine::EngineError,
                                 scalar(QStringLiteral("select 1 from dual")));
        QVERIFY(!db.isConnected());
        QVERIFY_THROWS_EXCEPTION(talqo::engine::EngineError,
                                 scalar(QStringLiteral("select 1 from dual")));
        QCOMPARE(connects, 2);
    }

    void connectWithoutServerNameFails()
    {
        Session session(QStringLiteral("empty"));
        Database db(session);
        db.setDatabaseName(QStringLiteral("Data_Base"));
        QVERIFY_THROWS_EXCEPTION(DataError, db.open());
        QVERIFY(!db.isConnected());
    }

    void closeDataSetsClosesEveryOpenQuery()
    {
        TestDatabase fixture;
        Query a, b, c;
        for (Query *q : {&a, &b, &c}) {
            q->setDatabaseName(QStringLiteral("Data_Base"));
            q->setSql({"select 1 x from dual"});
        }
        a.open();
        b.open();
        QSignalSpy closedA(&a, &Query::closed);
        QCOMPARE(fixture.database().dataSets().size(), 2);
        fixture.database().closeDataSets();
        QVERIFY(!a.isActive());
        QVERIFY(!b.isActive());
        QCOMPARE(closedA.count(), 1);
        QVERIFY(fixture.database().isConnected()); // the connection stays
        QVERIFY(fixture.database().dataSets().isEmpty());
    }

    void adoptingAgainClosesTheDataSets()
    {
        TestDatabase fixture;
        Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.setSql({"select 1 x from dual"});
        q.open();
        fixture.database().setHandle(&fixture.handle());
        QVERIFY(!q.isActive());
    }

    void queryOnUnknownDatabaseFails()
    {
        Query q;
        q.setDatabaseName(QStringLiteral("Nowhere"));
        q.setSql({"select 1 from dual"});
        QVERIFY_THROWS_EXCEPTION(DataError, q.open());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseObject)
#include "tst_database.moc"
