// Long statements on the embedded database: the handle's progress calls while a statement runs
// and its rows are read, and cancel() stopping it with ORA-01013 (from the progress call, from
// another thread, or before the statement starts) with the connection usable afterwards.

#include "DatabaseHandle.h"
#include "EngineError.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QTest>
#include <set>
#include <thread>

using namespace talqo;
using namespace talqo::data;

namespace {

// 20 numbers: joined three times over they give 8,000 rows.
QStringList numbers()
{
    QStringList statements {"create table numero (n number)"};
    for (int n = 1; n <= 20; ++n)
        statements << QStringLiteral("insert into numero values (%1)").arg(n);
    return statements;
}

const QStringList cube {"select a.n a, b.n b, c.n c from numero a, numero b, numero c"};

std::unique_ptr<Query> query(const QStringList &sql)
{
    auto q = std::make_unique<Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->setSql(sql);
    return q;
}

// The ORA code the query's open failed with; 0 when it opened.
int openFailure(Query &q)
{
    try {
        q.open();
    } catch (const engine::EngineError &error) {
        return error.code();
    }
    return 0;
}

} // namespace

class TestStatementCancel : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->run(numbers());
    }
    void cleanup() { m_db.reset(); }

    void progressCountsTheRowsRead()
    {
        std::set<qint64> reported;
        m_db->handle().setProgressHandler([&](qint64 rows) { reported.insert(rows); });
        auto q = query(cube);
        q->open();
        QCOMPARE(q->recordCount(), 8000);
        // Every 256 rows, up to the last full block; 0 while the engine works before the first.
        std::set<qint64> expected {0};
        for (qint64 rows = 256; rows < 8000; rows += 256)
            expected.insert(rows);
        QCOMPARE(reported, expected);
    }

    void cancelStopsTheStatement_data()
    {
        QTest::addColumn<int>("cancelAtCall");
        QTest::addColumn<qint64>("cancelAtRows");
        // The first call comes as the query starts; the engine's own come every step here.
        QTest::newRow("while the engine works, before 256 rows are read") << 2 << qint64(0);
        QTest::newRow("while rows are read") << 1000000 << qint64(512);
    }
    void cancelStopsTheStatement()
    {
        QFETCH(int, cancelAtCall);
        QFETCH(qint64, cancelAtRows);
        DatabaseHandle &handle = m_db->handle();
        handle.setEngineProgressSteps(1);
        qint64 lastReported = -1;
        int calls = 0;
        handle.setProgressHandler([&](qint64 rows) {
            lastReported = rows;
            if (++calls == cancelAtCall || (cancelAtRows > 0 && rows >= cancelAtRows))
                handle.cancel();
        });
        auto q = query(cube);
        QCOMPARE(openFailure(*q), engine::ErrorCode::UserRequestedCancel);
        QVERIFY(!q->isActive());
        QCOMPARE(lastReported, cancelAtRows);

        // The same connection serves the next statement once the request is cleared.
        handle.setProgressHandler({});
        handle.clearCancel();
        auto count = query({"select count(*) n from numero"});
        count->open();
        QCOMPARE(count->field(0)->asFloat(), 20.0);
    }

    void cancelHoldsUntilCleared()
    {
        DatabaseHandle &handle = m_db->handle();
        handle.cancel(); // nothing runs: the next statement is the one stopped
        QVERIFY(handle.isCancelRequested());
        auto q = query({"select n from numero"});
        QCOMPARE(openFailure(*q), engine::ErrorCode::UserRequestedCancel);
        handle.clearCancel();
        QCOMPARE(openFailure(*q), 0);
        QCOMPARE(q->recordCount(), 20);
    }

    void cancelFromAnotherThread()
    {
        DatabaseHandle &handle = m_db->handle();
        bool asked = false;
        handle.setProgressHandler([&](qint64) {
            if (asked)
                return;
            asked = true;
            // The statement is running on this thread while another one cancels it.
            std::thread other([&handle] { handle.cancel(); });
            other.join();
        });
        auto q = query(cube);
        QCOMPARE(openFailure(*q), engine::ErrorCode::UserRequestedCancel);
        QVERIFY(asked);
    }

    void progressMayNotReenter()
    {
        // A progress call that itself leads to progress (events processed inside it) is not
        // called again inside: the calls never nest.
        DatabaseHandle &handle = m_db->handle();
        int depth = 0;
        int deepest = 0;
        std::function<void(qint64)> report = [&](qint64) {
            ++depth;
            deepest = qMax(deepest, depth);
            handle.rowsRead(0); // as a reader would, from inside
            --depth;
        };
        handle.setProgressHandler(report);
        auto q = query(cube);
        q->open();
        QCOMPARE(deepest, 1);
    }
};

QTEST_GUILESS_MAIN(TestStatementCancel)
#include "tst_statementcancel.moc"
