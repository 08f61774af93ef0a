// Connection strings from outside, checked before libpq connects with them: what is accepted is
// rewritten from the parsed values, what is refused is said without repeating a password.

#include "PgConnInfo.h"

#include <QTest>

using talqo::data::PgConnInfo;

class TestPgConnInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("keyword pairs, in a fixed order")
                << "user=ana dbname=plant host=db.plant port=5432"
                << "host=db.plant port=5432 dbname=plant user=ana";
        QTest::newRow("a later keyword wins, as in libpq")
                << "host=/tmp/s port=54320 user=postgres dbname=postgres dbname=talqo_demo user=ana"
                << "host=/tmp/s port=54320 dbname=talqo_demo user=ana";
        QTest::newRow("a quoted value with a blank stays quoted")
                << "host='/srv/my sockets' dbname=plant" << "host='/srv/my sockets' dbname=plant";
        QTest::newRow("a URI") << "postgresql://ana@db.plant:5433/plant?sslmode=require"
                               << "host=db.plant port=5433 dbname=plant user=ana sslmode=require";
        QTest::newRow("TLS files and a timeout")
                << "host=db sslmode=verify-full sslrootcert=/etc/ca.pem connect_timeout=5"
                << "host=db sslmode=verify-full sslrootcert=/etc/ca.pem connect_timeout=5";
        QTest::newRow("two hosts") << "host=a,b port=5432,5433" << "host=a,b port=5432,5433";
    }
    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QString, rewritten);
        QString problem;
        const std::optional<PgConnInfo> info = PgConnInfo::parse(text, problem);
        QVERIFY2(info, qPrintable(problem));
        QCOMPARE(info->connectionString(), rewritten);
        // The rewritten string reads back as itself.
        const std::optional<PgConnInfo> again = PgConnInfo::parse(rewritten, problem);
        QVERIFY2(again, qPrintable(problem));
        QCOMPARE(again->connectionString(), rewritten);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a password") << "host=db password=Segredo9" << "holds a password";
        QTest::newRow("a password in a URI") << "postgresql://ana:Segredo9@db/plant" << "holds a password";
        QTest::newRow("a line break between pairs")
                << "host=db\ndbname=plant" << "control character";
        QTest::newRow("a line break in a quoted value")
                << "host=db dbname='pl\nant'" << "control character";
        QTest::newRow("a service elsewhere") << "service=plant" << "names a service (service)";
        QTest::newRow("a service file, which libpq reads from the environment only")
                << "servicefile=/tmp/x host=db" << "keyword 'servicefile' is not accepted";
        QTest::newRow("server options for the session")
                << "host=db options='-c search_path=evil'" << "keyword 'options' is not accepted";
        QTest::newRow("a keyword libpq does not know")
                << "host=db Segredo9=x" << "cannot be read";
        QTest::newRow("an unknown lower-case keyword") << "host=db evil=x" << "keyword 'evil' is not accepted";
        QTest::newRow("a single quote inside a value")
                << "host=db dbname='x\\'; DROP TABLE t; --'" << "quote or a backslash";
        QTest::newRow("a double quote in a value") << "host=db user=a\"b" << "quote or a backslash";
        QTest::newRow("a port that is no number") << "host=db port=5432;x" << "port is not a number";
        QTest::newRow("an sslmode libpq lacks") << "host=db sslmode=sometimes" << "sslmode takes";
        QTest::newRow("an unterminated quote") << "host='db" << "cannot be read";
        QTest::newRow("blank") << "   " << "is empty";
    }
    void refused()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QString said;
        QVERIFY(!PgConnInfo::parse(text, said));
        QVERIFY2(said.contains(problem), qPrintable(said));
        QVERIFY2(!said.contains("Segredo9"), qPrintable(said));
    }

    // The password goes only into the string the connection is made with, escaped.
    void passwordOnlyWhereAskedFor()
    {
        QString problem;
        const std::optional<PgConnInfo> info = PgConnInfo::parse("host=db dbname=plant", problem);
        QVERIFY(info);
        QCOMPARE(info->connectionStringWith("it's a \\ secret"),
                 QString("host=db dbname=plant password='it\\'s a \\\\ secret'"));
        QCOMPARE(info->connectionStringWith(QString()), QString("host=db dbname=plant"));
        QCOMPARE(info->connectionString(), QString("host=db dbname=plant"));
        QCOMPARE(info->value("dbname"), QString("plant"));
        QVERIFY(info->value("user").isNull());
    }

    void entries()
    {
        QString problem;
        const std::optional<PgConnInfo> info = PgConnInfo::fromEntries(
                {{"dbname", "plant"}, {"host", "db"}, {"user", ""}, {"port", "6432"}}, problem);
        QVERIFY2(info, qPrintable(problem));
        QCOMPARE(info->connectionString(), QString("host=db port=6432 dbname=plant"));
        QVERIFY(!PgConnInfo::fromEntries({{"host", "db\r"}}, problem));
        QVERIFY2(problem.contains("control character"), qPrintable(problem));
        QVERIFY(!PgConnInfo::fromEntries({{"user", ""}}, problem));
        QVERIFY2(problem.contains("is empty"), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(TestPgConnInfo)
#include "tst_pgconninfo.moc"
