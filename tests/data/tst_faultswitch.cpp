// The data layer's fault switch on a small embedded database: the armed step fails at its turn
// with the chosen server error, a failed commit leaves nothing of its statement, a failed fetch
// leaves no half result, the switch fires once, and off it hands statements back untouched.

#include "Connection.h"
#include "EngineError.h"
#include "FaultSwitch.h"
#include "Query.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <QTest>
#include <sqlite3.h>
#include <typeinfo>

using namespace talqo;
using data::FaultSwitch;
using Step = FaultSwitch::Step;

// Qt Test keeps table cells by meta type, so addColumn<Step>() needs this declaration, which has
// to stand outside any namespace.
Q_DECLARE_METATYPE(FaultSwitch::Step)

namespace {

// Three inserts and a query of what they wrote, each run through the connection object as the
// module runs its statements. The index of the one that failed and its message, or -1.
struct Run
{
    // 0 to 2 are the inserts of the values 1 to 3, and 3 is the query.
    int failed = -1;
    QString message;
    bool queryActive = false;
};

// Each step has its own try, so the run goes on after a failure. The steps that follow show that
// the connection still works, and only the first failure is kept.
Run runFour(data::Query &insert, data::Query &select)
{
    Run run;
    for (int i = 0; i < 4; ++i) {
        try {
            if (i < 3) {
                insert.paramByName(QStringLiteral("n")).setAsInteger(i + 1);
                insert.execSQL();
            } else {
                select.open();
            }
        } catch (const engine::EngineError &error) {
            if (run.failed < 0) {
                run.failed = i;
                run.message = error.text();
            }
        }
    }
    run.queryActive = select.isActive();
    return run;
}

// Prepares on the connection below the handle, so this read takes no turn at the switch. In the
// table row that arms the fifth execution, a read through the handle would be that fifth one and
// would fail.
QStringList values(TestDatabase &db)
{
    const auto statement = db.handle().connection().prepare(QStringLiteral("SELECT N FROM T ORDER BY N"));
    statement->execute();
    QStringList rows;
    while (statement->next())
        rows << QString::number(statement->value(0).toDouble());
    return rows;
}

// The member order matters: db is built first and destroyed last, so both queries go while the
// database still stands.
struct Fixture
{
    Fixture()
    {
        // The tests build the fixture before they arm the switch or start counting, so creating
        // the table takes no turn.
        db.run({QStringLiteral("CREATE TABLE T (N NUMBER)")});
        for (data::Query *query : {&insert, &select})
            query->setDatabaseName(QStringLiteral("Data_Base"));
        insert.setSql({QStringLiteral("INSERT INTO T (N) VALUES (:n)")});
        select.setSql({QStringLiteral("SELECT N FROM T ORDER BY N")});
    }
    TestDatabase db;
    data::Query insert;
    data::Query select;
};

} // namespace

class TestFaultSwitch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, failed ones included. The switch is shared by the whole program, and
    // countOnly() has no scope object to end it.
    void cleanup() { FaultSwitch::disarm(); }

    void countsWhatRuns()
    {
        Fixture f;
        FaultSwitch::countOnly();
        const Run run = runFour(f.insert, f.select);
        QCOMPARE(run.failed, -1);
        const FaultSwitch::Counts counts = FaultSwitch::counts();
        QCOMPARE(counts.executions, 4);
        QCOMPARE(counts.commits, 3); // the query commits nothing
        QCOMPARE(counts.fetches, 4); // three rows and the end
        QVERIFY(!FaultSwitch::fired());
        QCOMPARE(values(f.db), QStringList({"1", "2", "3"}));
    }

    void stepFailsAtItsTurn_data()
    {
        QTest::addColumn<Step>("step");
        // Turns count from 1 within their own kind of step, while failed counts the steps of
        // runFour() from 0. The fourth execution is therefore step 3, the query.
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("queryActive");
        QTest::newRow("first execution: nothing inserted")
                << Step::Execute << 1 << 0 << QStringList {"2", "3"} << true;
        // The value 2 is already inserted when its commit fails. If it were left in an open
        // transaction, the commit of 3 would write it too and the table would hold all three rows.
        QTest::newRow("second commit: its row undone, the others kept")
                << Step::Commit << 2 << 1 << QStringList {"1", "3"} << true;
        QTest::newRow("third commit") << Step::Commit << 3 << 2 << QStringList {"1", "2"} << true;
        QTest::newRow("the query's execution: closed")
                << Step::Execute << 4 << 3 << QStringList {"1", "2", "3"} << false;
        QTest::newRow("first fetch: closed")
                << Step::Fetch << 1 << 3 << QStringList {"1", "2", "3"} << false;
        // Three fetches bring the rows and the fourth meets the end. The error comes out of open()
        // itself, so open() reads on to the end, and the rows already read must not leave the
        // query active.
        QTest::newRow("the fetch after the last row: closed, not a half result")
                << Step::Fetch << 4 << 3 << QStringList {"1", "2", "3"} << false;
        // Only four executions take place, so the armed fifth never comes and fired() stays false.
        QTest::newRow("beyond the last execution: nothing fails")
                << Step::Execute << 5 << -1 << QStringList {"1", "2", "3"} << true;
    }
    void stepFailsAtItsTurn()
    {
        QFETCH(Step, step);
        QFETCH(int, nth);
        QFETCH(int, failed);
        QFETCH(QStringList, rows);
        QFETCH(bool, queryActive);
        Fixture f;
        // The fields are the step, its turn, the error number and the server's text. The scope
        // comes after the fixture so that only the four steps of runFour() are counted.
        data::FaultScope scope({step, nth, 3113, QStringLiteral("end-of-file on communication channel")});
        const Run run = runFour(f.insert, f.select);
        QCOMPARE(run.failed, failed);
        // The number is padded to five digits in the message: 3113 becomes ORA-03113.
        QCOMPARE(run.message, failed < 0 ? QString()
                                         : QStringLiteral("ORA-03113: end-of-file on communication channel"));
        QCOMPARE(FaultSwitch::fired(), failed >= 0);
        QCOMPARE(run.queryActive, queryActive);
        QCOMPARE(values(f.db), rows);
    }

    void theChosenErrorIsRaised()
    {
        Fixture f;
        data::FaultScope scope({Step::Execute, 1, 1013, QStringLiteral("user requested cancel of current operation")});
        try {
            f.select.open();
            // Reached only if open() throws nothing; without it a switch that never fired would
            // pass the test.
            QFAIL("the query ran");
        } catch (const engine::EngineError &error) {
            QCOMPARE(error.code(), 1013);
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("ORA-01013: user requested cancel of current operation"));
        }
    }

    void firesOnce()
    {
        Fixture f;
        data::FaultScope scope({Step::Execute, 1, 3113, QStringLiteral("lost")});
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, f.select.open());
        f.select.open();
        QVERIFY(f.select.isActive());
        // The failed execution counts as well as the one that worked, hence 2.
        QCOMPARE(FaultSwitch::counts().executions, 2);
    }

    // A statement inside a transaction of the caller's commits nothing by itself.
    void noCommitInsideTheCallersTransaction()
    {
        Fixture f;
        sqlite3 *handle = f.db.handle().connection().handle();
        // BEGIN goes straight to SQLite, past the switch, so the single execution counted below is
        // the insert.
        QCOMPARE(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        FaultSwitch::countOnly();
        f.insert.paramByName(QStringLiteral("n")).setAsInteger(7);
        f.insert.execSQL();
        QCOMPARE(FaultSwitch::counts().commits, 0);
        QCOMPARE(FaultSwitch::counts().executions, 1);
        QCOMPARE(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(values(f.db), QStringList {"7"});
    }

    // The handle's own execute passes the switch too.
    void handleExecutePassesTheSwitch()
    {
        Fixture f;
        data::FaultScope scope({Step::Commit, 1, 1653, QStringLiteral("unable to extend table")});
        QVERIFY_THROWS_EXCEPTION(engine::EngineError,
                                 f.db.handle().execute(QStringLiteral("INSERT INTO T (N) VALUES (9)")));
        // The insert has run by the time its commit fails, so an empty table shows that the 9 was
        // undone.
        QCOMPARE(values(f.db), QStringList());
    }

    void offHandsTheStatementBack()
    {
        Fixture f;
        QVERIFY(!FaultSwitch::isArmed());
        const QString text = QStringLiteral("SELECT N FROM T");
        const auto passed = f.db.handle().prepare(text);
        const auto plain = f.db.handle().connection().prepare(text);
        // On a polymorphic object typeid gives the dynamic type, so equal names mean that the
        // handle put no wrapper round the statement.
        QCOMPARE(typeid(*passed).name(), typeid(*plain).name());
        QCOMPARE(FaultSwitch::counts().executions, 0);
    }
};

QTEST_MAIN(TestFaultSwitch)
#include "tst_faultswitch.moc"
