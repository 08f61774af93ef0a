// Server errors reach the suite as the ORA codes its error window knows, with the server's own
// words: each error is provoked on the test cluster, not looked up.
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgTestDatabase.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace talqo::data;
using talqo::test::PgTestDatabase;

namespace {

// Runs a statement to the end; the error it raises, or nothing.
std::optional<PgError> errorOfRunning(PgConnection &connection, const QString &text)
{
    try {
        auto statement = connection.prepare(text);
        statement->execute();
        while (statement->next()) {
        }
    } catch (const PgError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

class tst_PgErrors : public QObject
{
    Q_OBJECT

private slots:
    void init() { TALQO_REQUIRE_PG_SERVER(); }

    void serverErrorsBecomeOraCodes_data()
    {
        QTest::addColumn<QString>("database");  // made by the test's own session first
        QTest::addColumn<QString>("session");   // run on the connection under test first
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("inMessage"); // a part of the server's own message

        const QString parentChild = "CREATE TABLE p (id int PRIMARY KEY); "
                                    "CREATE TABLE c (p int REFERENCES p); INSERT INTO p VALUES (7)";
        const QString selfReference = "CREATE TABLE s (id int PRIMARY KEY, up int REFERENCES s); "
                                      "INSERT INTO s VALUES (1, NULL), (2, 1)";
        QTest::newRow("unique key") << "CREATE TABLE t (id int PRIMARY KEY); INSERT INTO t VALUES (1)" << ""
                                    << "INSERT INTO t VALUES (1)" << 1 << "t_pkey";
        QTest::newRow("lock held by another session")
                << "CREATE TABLE t (id int); INSERT INTO t VALUES (1); COMMIT; BEGIN; SELECT * FROM t FOR UPDATE"
                << "" << "SELECT * FROM t FOR UPDATE NOWAIT" << 54 << "\"t\"";
        QTest::newRow("internal error") << "" << ""
                                        << "DO $$BEGIN RAISE EXCEPTION USING ERRCODE = 'XX000', "
                                           "MESSAGE = 'cache lookup failed'; END$$"
                                        << 600 << "cache lookup failed";
        QTest::newRow("unknown column") << "CREATE TABLE t (id int)" << "" << "SELECT nope FROM t" << 904
                                        << "nope";
        QTest::newRow("unknown function") << "" << "" << "SELECT no_such_function(1)" << 904
                                          << "no_such_function";
        QTest::newRow("unknown table") << "" << "" << "SELECT * FROM nowhere" << 942 << "nowhere";
        QTest::newRow("syntax") << "" << "" << "SELEC 1" << 900 << "SELEC";
        QTest::newRow("name already used") << "CREATE TABLE t (id int)" << "" << "CREATE TABLE t (id int)"
                                           << 955 << "\"t\"";
        QTest::newRow("ambiguous column") << "CREATE TABLE a (id int); CREATE TABLE b (id int)" << ""
                                          << "SELECT id FROM a, b" << 918 << "id";
        QTest::newRow("statement timeout") << "" << "SET statement_timeout = '50ms'"
                                           << "SELECT pg_sleep(5)" << 1013 << "timeout";
        QTest::newRow("no privilege") << "CREATE TABLE t (id int)" << "SET ROLE %ROLE%"
                                      << "SELECT * FROM t" << 1031 << "permission denied";
        QTest::newRow("NULL into NOT NULL") << "CREATE TABLE t (id int NOT NULL)" << ""
                                            << "INSERT INTO t VALUES (NULL)" << 1400 << "\"id\"";
        QTest::newRow("subquery of two rows") << "" << ""
                                              << "SELECT (SELECT n FROM generate_series(1, 2) n)" << 1427
                                              << "more than one row";
        QTest::newRow("number too large for its column") << "CREATE TABLE t (n numeric(3))" << ""
                                                         << "INSERT INTO t VALUES (1000)" << 1438
                                                         << "overflow";
        QTest::newRow("division by zero") << "" << "" << "SELECT 1 / 0" << 1476 << "division by zero";
        QTest::newRow("not a number") << "" << "" << "SELECT 'abc'::integer" << 1722 << "abc";
        QTest::newRow("child without parent") << parentChild << "" << "INSERT INTO c VALUES (8)" << 2291
                                              << "c_p_fkey";
        QTest::newRow("parent with children") << parentChild + "; INSERT INTO c VALUES (7)" << ""
                                              << "DELETE FROM p" << 2292 << "c_p_fkey";
        QTest::newRow("parent with children, key updated")
                << parentChild + "; INSERT INTO c VALUES (7)" << "" << "UPDATE p SET id = 9" << 2292
                << "c_p_fkey";
        QTest::newRow("own table: missing parent") << selfReference << "" << "INSERT INTO s VALUES (3, 9)"
                                                   << 2291 << "s_up_fkey";
        QTest::newRow("own table: parent with children") << selfReference << ""
                                                         << "DELETE FROM s WHERE id = 1" << 2292
                                                         << "s_up_fkey";
        QTest::newRow("text too long") << "CREATE TABLE t (s varchar(3))" << ""
                                       << "INSERT INTO t VALUES ('abcd')" << 12899 << "too long";
        QTest::newRow("more $n in the text than parameters") << "" << "" << "SELECT $1::int" << 1008
                                                             << "requires 1";
        QTest::newRow("no code of its own: SQLSTATE kept") << "" << "" << "SELECT ln(0)" << 600
                                                           << "[2201E], [cannot take logarithm of zero]";
    }
    void serverErrorsBecomeOraCodes()
    {
        QFETCH(QString, database);
        QFETCH(QString, session);
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, inMessage);

        PgTestDatabase db;
        if (!database.isEmpty())
            db.exec(database);
        if (session.contains("%ROLE%"))
            session.replace("%ROLE%", '"' + db.createRole("reader") + '"');
        PgConnection connection(db.connInfo());
        if (!session.isEmpty())
            connection.execute(session);

        const auto error = errorOfRunning(connection, statement);
        QVERIFY2(error, "no error");
        QVERIFY2(error->code() == code, qPrintable(error->text()));
        QVERIFY2(error->text().startsWith(QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0'))),
                 qPrintable(error->text()));
        QVERIFY2(error->message().contains(inMessage), qPrintable(error->text()));
        // The session goes on after any of them.
        QVERIFY(connection.isConnected());
        auto next = connection.prepare("SELECT 1");
        next->execute();
        QVERIFY(next->next());
        QCOMPARE(next->value(0), talqo::engine::Value::fromInteger(1));
    }

    void serverRoutinesRaiseTheirOwnCodes_data()
    {
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("20100") << "O2100" << "Empresa não permitida para o usuário"
                               << "ORA-20100: Empresa não permitida para o usuário";
        QTest::newRow("20000") << "O2000" << "Inconsistência contábil" << "ORA-20000: Inconsistência contábil";
        QTest::newRow("20999") << "O2999" << "x" << "ORA-20999: x";
        QTest::newRow("01861, Oracle's own rule rebuilt") << "O1861" << "literal does not match format string"
                                 << "ORA-01861: literal does not match format string";
        QTest::newRow("00932") << "O0932" << "inconsistent datatypes" << "ORA-00932: inconsistent datatypes";
    }
    void serverRoutinesRaiseTheirOwnCodes()
    {
        QFETCH(QString, sqlState);
        QFETCH(QString, message);
        QFETCH(QString, text);
        PgTestDatabase db;
        // The routine's message comes from a bound value, as any text the routines raise.
        db.exec("CREATE FUNCTION fail(state text, message text) RETURNS int LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION USING ERRCODE = state, MESSAGE = message; END$$");
        PgConnection connection(db.connInfo());
        auto statement = connection.prepare("SELECT fail($1, $2)", {{"STATE", {1}}, {"MESSAGE", {2}}});
        statement->bind("state", talqo::engine::Value::fromText(sqlState));
        statement->bind("message", talqo::engine::Value::fromText(message));
        try {
            statement->execute();
            QFAIL("no error");
        } catch (const PgError &e) {
            QCOMPARE(e.text(), text);
            QCOMPARE(QString::fromLatin1(e.fields().sqlState), sqlState);
        }
    }

    void serverFieldsAreKept()
    {
        PgTestDatabase db;
        db.exec("CREATE TABLE t (id int PRIMARY KEY)");
        PgConnection connection(db.connInfo());
        connection.execute("INSERT INTO t VALUES (5)");
        const auto error = errorOfRunning(connection, "INSERT INTO t VALUES (5)");
        QVERIFY(error);
        QCOMPARE(error->fields().sqlState, QByteArray("23505"));
        QCOMPARE(error->fields().table, "t");
        QCOMPARE(error->fields().constraint, "t_pkey");
        QVERIFY2(error->fields().detail.contains("(id)=(5)"), qPrintable(error->fields().detail));
    }

    // Two sessions each wait for a row the other holds: the server ends one with a deadlock.
    void deadlockIsOra00060()
    {
        PgTestDatabase db;
        db.exec("CREATE TABLE t (id int PRIMARY KEY, n int); INSERT INTO t VALUES (1, 0), (2, 0)");
        PgConnection a(db.connInfo());
        PgConnection b(db.connInfo());
        for (PgConnection *c : {&a, &b})
            c->execute("SET deadlock_timeout = '100ms'");
        a.execute("BEGIN");
        b.execute("BEGIN");
        a.execute("UPDATE t SET n = 1 WHERE id = 1");
        b.execute("UPDATE t SET n = 1 WHERE id = 2");
        std::optional<PgError> errorOfA;
        std::thread first([&] { errorOfA = errorOfRunning(a, "UPDATE t SET n = 2 WHERE id = 2"); });
        // a waits for b's row; b's wait for a's row closes the circle.
        QTRY_COMPARE(db.value("SELECT count(*) FROM pg_locks WHERE NOT granted"), "1");
        const auto errorOfB = errorOfRunning(b, "UPDATE t SET n = 2 WHERE id = 1");
        if (!errorOfB)
            b.execute("ROLLBACK"); // lets a go on if the server chose a
        first.join();
        const auto &error = errorOfA ? errorOfA : errorOfB;
        QVERIFY2(error.has_value() && bool(errorOfA) != bool(errorOfB), "one of the two must fail");
        QCOMPARE(error->code(), 60);
        QVERIFY2(error->message().contains("deadlock"), qPrintable(error->text()));
    }
};

QTEST_GUILESS_MAIN(tst_PgErrors)
#include "tst_pgerrors.moc"
