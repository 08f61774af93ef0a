#include "EngineTestSupport.h"

#include "EngineError.h"
#include "SqliteErrors.h"

#include <QFile>

using namespace talqo::engine;
using namespace talqo::engine::test;

class TestConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdDatabaseHasDual()
    {
        Database db;
        auto c = db.open();
        QCOMPARE(rows(*c, QStringLiteral("SELECT DUMMY FROM DUAL")), QStringList{QStringLiteral("X")});
    }

    void reopensAnExistingSuiteDatabase()
    {
        Database db;
        db.open()->execute(QStringLiteral("CREATE TABLE TALQO.T (ID NUMBER)"));
        auto c = db.open(QStringLiteral("tester"), false);
        c->execute(QStringLiteral("INSERT INTO TALQO.T VALUES (1)"));
        QCOMPARE(rows(*c, QStringLiteral("SELECT ID FROM TALQO.T")), QStringList{QStringLiteral("1")});
    }

    // Consecutive rows with the same text, another of the same length, accents, NULL between:
    // each row reads its own text.
    void textsOfConsecutiveRows()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.T (ID NUMBER, T VARCHAR2(20))"));
        const QStringList texts{"ab", "ab", "ba", "ação", "ação", "NULL", "ab", "abc"};
        for (int i = 0; i < texts.size(); ++i) {
            const QString value = texts[i] == u"NULL" ? QStringLiteral("NULL") : u'\'' + texts[i] + u'\'';
            c->execute(QStringLiteral("INSERT INTO TALQO.T VALUES (%1, %2)").arg(i).arg(value));
        }
        QCOMPARE(rows(*c, QStringLiteral("SELECT T FROM TALQO.T ORDER BY ID")), texts);
    }

    void refusesAMissingFileWithoutCreate()
    {
        Database db;
        QVERIFY_THROWS_EXCEPTION(EngineError, db.open(QStringLiteral("tester"), false));
    }

    void refusesAFileThatIsNotASuiteDatabase()
    {
        Database db;
        QFile f(db.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        try {
            db.open(QStringLiteral("tester"), false);
            QFAIL("opened a file that is not a suite database");
        } catch (const EngineError &e) {
            QVERIFY2(e.message().contains(QLatin1String("not a suite database")), qPrintable(e.text()));
        }
    }

    void userIsUpperCased()
    {
        Database db;
        auto c = db.open(QStringLiteral("maria"));
        QCOMPARE(c->session().user, QStringLiteral("MARIA"));
        QCOMPARE(rows(*c, QStringLiteral("select user \"USER\" from dual")), QStringList{QStringLiteral("MARIA")});
    }

    void insertsAndReadsBack()
    {
        Database db;
        auto c = db.open();
        c->execute(QStringLiteral("CREATE TABLE TALQO.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))"));
        c->execute(QStringLiteral("INSERT INTO TALQO.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Sul')"));
        auto s = c->prepare(QStringLiteral("select RAZAO_SOCIAL NOME from TALQO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")
                                    .replace(QLatin1String("TALQO_FIS"), QLatin1String("TALQO")));
        QCOMPARE(s->parameterNames(), QStringList{QStringLiteral("EMPRESA")});
        s->bind(QStringLiteral("Empresa"), Value::fromReal(1.0));
        s->execute();
        QCOMPARE(s->columnCount(), 1);
        QCOMPARE(s->columnName(0), QStringLiteral("NOME"));
        QCOMPARE(s->columnType(0), ColumnType::Text);
        QVERIFY(s->next());
        QCOMPARE(s->value(0), Value::fromText(QStringLiteral("Frigorífico Sul")));
        QVERIFY(!s->next());
    }

    // What the store reports and the engine cannot name further still reaches the user with the
    // store's own words, as the server's internal error; the engine's own functions keep their code.
    void storeMessagesBecomeServerErrors_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("a function's own error keeps its code")
                << "ORA-01722: invalid number" << "ORA-01722: invalid number";
        QTest::newRow("a missing table")
                << "no such table: TALQO.X" << "ORA-00942: table or view does not exist";
        QTest::newRow("anything else is internal, with the store's words")
                << "disk I/O error" << "ORA-00600: internal error code, arguments: [sqlite], [disk I/O error]";
        QTest::newRow("an ORA- prefix without a code is not taken for one")
                << "ORA-xx: no" << "ORA-00600: internal error code, arguments: [sqlite], [ORA-xx: no]";
    }

    void storeMessagesBecomeServerErrors()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(SqliteErrors::fromMessage(message).text(), text);
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
