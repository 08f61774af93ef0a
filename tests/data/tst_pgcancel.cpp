// Long statements on a PostgreSQL server through the data layer: progress while the server works,
// cancel() through the server's cancel request, a statement timeout or an administrator's cancel
// reported with the server's message, and a session the server terminated: ORA-03113, then the
// next statement reconnects once and runs the session set-up again (or says why it could not).
// A statement is made to wait by a lock another session holds on its table.

#include "Database.h"
#include "DatabaseHandle.h"
#include "EngineError.h"
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgServerSession.h"
#include "PgStatement.h"
#include "NumberTable.h"
#include "PgTestDatabase.h"
#include "Query.h"
#include "Session.h"

#include <QTest>

using namespace talqo;
using namespace talqo::data;
using talqo::test::PgSession;
using talqo::test::PgTestDatabase;
using talqo::test::Ending;
using talqo::test::openNumbers;

namespace {

// A value of the handle's session, read through libpq's statement directly.
QString serverValue(DatabaseHandle &handle, const QString &sql)
{
    auto statement = handle.server().server().prepare(sql);
    statement->execute();
    statement->next();
    return statement->value(0).text;
}

} // namespace

class TestPgCancel : public QObject
{
    Q_OBJECT
    std::unique_ptr<PgTestDatabase> m_pg;
    Session m_session{QStringLiteral("cancel")};
    std::unique_ptr<DatabaseHandle> m_handle;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<PgSession> m_locker;

    // Another session takes the table for itself until unlock(): statements on it wait.
    void lock()
    {
        m_locker = std::make_unique<PgSession>(m_pg->connInfo());
        m_locker->exec(QStringLiteral("BEGIN; LOCK TABLE \"TALQO_PEC\".\"NUMERO\" IN ACCESS EXCLUSIVE MODE"));
    }
    void unlock() { m_locker.reset(); }

private Q_SLOTS:
    void initTestCase() { TALQO_REQUIRE_PG_SERVER(); }

    void init()
    {
        m_pg = std::make_unique<PgTestDatabase>();
        m_pg->exec(QStringLiteral("CREATE SCHEMA \"TALQO_PEC\"; CREATE TABLE \"TALQO_PEC\".\"NUMERO\" (\"N\" numeric(4)); "
                                  "INSERT INTO \"TALQO_PEC\".\"NUMERO\" SELECT generate_series(1, 5)"));
        m_handle = DatabaseHandle::openServer(m_pg->connInfo(), m_session, talqo::test::numberTableCatalog);
        m_database = std::make_unique<Database>(m_session);
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->setHandle(m_handle.get());
    }
    void cleanup()
    {
        unlock();
        m_database.reset();
        m_handle.reset();
        m_pg.reset();
    }

    void cancelWhileTheServerWorks()
    {
        lock();
        int calls = 0;
        m_handle->setProgressHandler([&](qint64) {
            if (++calls == 2) // the first call is the query's start; then the server keeps silent
                m_handle->cancel();
        });
        const Ending ending = openNumbers(m_session);
        QCOMPARE(ending.code, PgErrorCode::UserRequestedCancel);
        QVERIFY(m_handle->isCancelRequested());
        unlock();

        // The session stays: the next statement runs once the request is cleared.
        m_handle->setProgressHandler({});
        m_handle->clearCancel();
        QCOMPARE(openNumbers(m_session).rows, 5);
    }

    void serverCancelsWithItsMessage_data()
    {
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<QString>("message");
        QTest::newRow("statement timeout") << true << "ORA-01013: canceling statement due to statement timeout";
        QTest::newRow("administrator") << false << "ORA-01013: canceling statement due to user request";
    }
    void serverCancelsWithItsMessage()
    {
        QFETCH(bool, timeout);
        QFETCH(QString, message);
        lock();
        if (timeout)
            m_handle->server().server().setStatementTimeout(200);
        const int pid = m_handle->server().server().serverProcessId();
        int calls = 0;
        m_handle->setProgressHandler([&](qint64) {
            // The first call is the query's start: the request must find the statement waiting.
            if (!timeout && ++calls == 2)
                m_pg->exec(QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
        });
        const Ending ending = openNumbers(m_session);
        QCOMPARE(ending.code, PgErrorCode::UserRequestedCancel);
        QCOMPARE(ending.text, message);
        QVERIFY(!m_handle->isCancelRequested()); // the server's doing, not this client's
    }

    void terminatedSessionReconnectsOnce()
    {
        int setUps = 0;
        m_handle->setSessionSetUp([&](DatabaseHandle &handle) {
            ++setUps;
            handle.server().server().execute(
                    QStringLiteral("SELECT set_config('application_name', 'talqo-again', false)"));
        });
        lock();
        const int pid = m_handle->server().server().serverProcessId();
        int calls = 0;
        m_handle->setProgressHandler([&](qint64) {
            if (++calls == 2) // the statement waits on the lock
                m_pg->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        });
        const Ending lost = openNumbers(m_session);
        QCOMPARE(lost.code, PgErrorCode::EndOfFileOnChannel);
        QVERIFY(!m_handle->server().server().isConnected());
        QCOMPARE(setUps, 0);
        unlock();
        m_handle->setProgressHandler({});

        QCOMPARE(openNumbers(m_session).rows, 5);
        QCOMPARE(setUps, 1);
        QVERIFY(m_handle->server().server().serverProcessId() != pid);
        QCOMPARE(serverValue(*m_handle, QStringLiteral("SELECT current_setting('application_name')")),
                 QStringLiteral("talqo-again"));
        QCOMPARE(openNumbers(m_session).rows, 5);
        QCOMPARE(setUps, 1); // connected: nothing is made again
    }

    void failedSetUpGivesUpClearlyAndTriesAgain()
    {
        bool refuse = true;
        m_handle->setSessionSetUp([&](DatabaseHandle &) {
            if (refuse)
                throw engine::EngineError(1924, QStringLiteral("role 'TALQO_ROLE' not granted or does not exist"));
        });
        const int pid = m_handle->server().server().serverProcessId();
        m_pg->exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));

        // The loss shows at the next statement; the one after reconnects, but the set-up fails.
        QCOMPARE(openNumbers(m_session).code, PgErrorCode::EndOfFileOnChannel);
        const Ending refused = openNumbers(m_session);
        QCOMPARE(refused.code, PgErrorCode::NotConnected);
        QCOMPARE(refused.text,
                 QStringLiteral("ORA-03114: not connected to ORACLE: the connection to the server was lost "
                                "and could not be made again (ORA-01924: role 'TALQO_ROLE' not granted or "
                                "does not exist)"));
        refuse = false;
        QCOMPARE(openNumbers(m_session).rows, 5);
    }
};

QTEST_GUILESS_MAIN(TestPgCancel)
#include "tst_pgcancel.moc"
