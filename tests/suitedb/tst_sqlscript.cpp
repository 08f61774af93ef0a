// Splitting the schema scripts into statements, and the deterministic random source of the demo
// data.

#include "DemoRandom.h"
#include "RolePassword.h"
#include "SqlScript.h"

#include <QTest>

using namespace talqo::suitedb;

class TestSqlScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two statements")
                << "CREATE TABLE A (X NUMBER);\nCREATE INDEX I ON A (X);"
                << QStringList {"CREATE TABLE A (X NUMBER)", "CREATE INDEX I ON A (X)"};
        QTest::newRow("semicolon inside a text")
                << "INSERT INTO T VALUES ('a;b');" << QStringList {"INSERT INTO T VALUES ('a;b')"};
        QTest::newRow("doubled quote inside a text")
                << "INSERT INTO T VALUES ('it''s; ok');"
                << QStringList {"INSERT INTO T VALUES ('it''s; ok')"};
        QTest::newRow("semicolon inside a quoted name")
                << "SELECT 1 \"A;B\" FROM DUAL;" << QStringList {"SELECT 1 \"A;B\" FROM DUAL"};
        QTest::newRow("line comments dropped")
                << "-- a table; with a semicolon\nCREATE TABLE A (X NUMBER); -- trailing\n"
                << QStringList {"CREATE TABLE A (X NUMBER)"};
        QTest::newRow("block comments dropped")
                << "/* one; two */ DELETE A;" << QStringList {"DELETE A"};
        QTest::newRow("comment marker inside a text is text")
                << "INSERT INTO T VALUES ('-- not a comment');"
                << QStringList {"INSERT INTO T VALUES ('-- not a comment')"};
        QTest::newRow("empty statements dropped")
                << ";;\n ; SELECT 1 FROM DUAL;" << QStringList {"SELECT 1 FROM DUAL"};
        QTest::newRow("last statement without semicolon")
                << "SELECT 1 FROM DUAL" << QStringList {"SELECT 1 FROM DUAL"};
        QTest::newRow("block ended by a slash line")
                << "BEGIN X; Y; END;\n/\nSELECT 1 FROM DUAL;"
                << QStringList {"BEGIN X; Y; END;", "SELECT 1 FROM DUAL"};
        QTest::newRow("accented text kept")
                << QString::fromUtf8("INSERT INTO T VALUES ('Não');")
                << QStringList {QString::fromUtf8("INSERT INTO T VALUES ('Não')")};
    }
    void split()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(SqlScript::split(script), statements);
    }

    void randomIsDeterministic()
    {
        DemoRandom a(42), b(42), c(43);
        bool differs = false;
        for (int i = 0; i < 1000; ++i) {
            const quint64 x = a.next();
            QCOMPARE(x, b.next());
            differs |= x != c.next();
        }
        QVERIFY(differs);
    }

    void randomStaysInRange()
    {
        DemoRandom r(7);
        for (int i = 0; i < 10000; ++i) {
            const double u = r.uniform();
            QVERIFY(u >= 0 && u < 1);
            const int n = r.between(3, 5);
            QVERIFY(n >= 3 && n <= 5);
            const double w = r.normalWithin(62, 7, 41, 83);
            QVERIFY(w >= 41 && w <= 83);
        }
    }

    void generatedRolePasswordsAreUsable()
    {
        const QString one = RolePassword::generate();
        QCOMPARE(one.size(), 24);
        QVERIFY(RolePassword::problem(one).isEmpty());
        QVERIFY(one != RolePassword::generate());
    }
};

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
