#pragma once

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "Connection.h"
#include "PgServerSession.h"
#include "Session.h"

namespace talqo::data {

// An open connection to the suite database, owned by whoever opened it (the host) and lent to
// Database objects of the same session as a plain pointer: adopting it never transfers ownership,
// and releasing it never closes it. The handle must outlive every Database that holds it.
//
// The database is either the embedded one (an engine::Connection on a file) or a PostgreSQL
// server (a PgServerSession); statements are prepared through the handle (prepare, execute) so
// that the same code runs on both. connection() is the embedded connection alone.
//
// Connection parameters (NAME=VALUE lines, names without regard to case) map to the embedded
// engine as follows:
//   SERVER NAME  the database file path
//   USER NAME    the session's user, what USER returns on the server
// Every other entry (PASSWORD, NET PROTOCOL, the module's own DEFAULT COMPANY, ...) is ignored
// here.
class DatabaseHandle
{
public:
    DatabaseHandle(std::unique_ptr<engine::Connection> connection,
                   Session &session = Session::defaultSession());
    DatabaseHandle(std::unique_ptr<PgServerSession> server, Session &session = Session::defaultSession());
    ~DatabaseHandle();

    DatabaseHandle(const DatabaseHandle &) = delete;
    DatabaseHandle &operator=(const DatabaseHandle &) = delete;

    // Opens the database the parameters name; throws DataError without SERVER NAME, EngineError
    // when the engine cannot open it.
    static std::unique_ptr<DatabaseHandle> open(const QStringList &params,
                                                Session &session = Session::defaultSession());
    static engine::Connection::Options connectionOptions(const QStringList &params);

    // Opens a session on a PostgreSQL server from a libpq connection string or URI (the password
    // from PGPASSFILE / .pgpass or the string itself, never logged), its catalog built by
    // `catalog`, or by the provider set with setCatalogProvider when none is given. Throws
    // EngineError.
    static std::unique_ptr<DatabaseHandle> openServer(const QString &connectionString,
                                                      Session &session = Session::defaultSession(),
                                                      PgServerSession::CatalogProvider catalog = {});
    // What openServer builds the catalog of the server's tables with by default, for the whole
    // process; at first serverCatalog (the catalogue the server keeps).
    static void setCatalogProvider(PgServerSession::CatalogProvider provider);
    static PgServerSession::CatalogProvider catalogProvider();

    bool isServer() const { return m_server != nullptr; }
    // The embedded connection; DataError on a server handle.
    engine::Connection &connection();
    // The server session; DataError on an embedded handle.
    PgServerSession &server();
    Session &session() const { return *m_session; }

    // An Oracle statement on whichever database the handle holds (EngineError).
    std::unique_ptr<engine::Statement> prepare(const QString &oracleText);
    // Prepares and runs a statement that returns no rows, with no parameters.
    void execute(const QString &oracleText);

    // Long work (DatabaseHandleWork.cpp). While a progress handler is set it is called on the
    // statement's thread now and then while a statement of this handle runs or its rows are read:
    // every few thousand steps of the embedded engine, about every tenth of a second the server
    // keeps silent, every few hundred rows a query reads. It gets the rows read so far by the
    // query being read and may process events, but must not use this handle except to cancel().
    using ProgressHandler = std::function<void(qint64 rowsRead)>;
    void setProgressHandler(ProgressHandler handler);
    // Stops the work on this handle: the statement running or being read fails with ORA-01013
    // (the engine's interrupt, the server's cancel request), and so does every statement started
    // and every row read until clearCancel(). Safe from any thread and from the progress handler.
    void cancel();
    bool isCancelRequested() const { return m_cancelRequested.load(); }
    void clearCancel();
    // For readers of rows (Query): reports progress, and throws ORA-01013 once cancel() was called.
    void rowsRead(qint64 rows);
    // Steps of the embedded engine between two progress calls (1000 unless set; tests set less).
    void setEngineProgressSteps(int steps);

    // Lost server connections. What log-in did to the session (role, session settings, company),
    // made again by reconnectIfLost() on the new session exactly as at log-in.
    using SessionSetUp = std::function<void(DatabaseHandle &)>;
    void setSessionSetUp(SessionSetUp setUp) { m_sessionSetUp = std::move(setUp); }
    // On a server handle whose connection was lost: opens the session again, once, and runs the
    // session set-up on it. When that fails the handle stays disconnected and ORA-03114 says why
    // ("not connected to ORACLE: ..."); the next call tries again. Nothing on an embedded or a
    // connected handle. prepare() calls it first, so the next action after a loss reconnects.
    void reconnectIfLost();

private:
    void installEngineProgress();
    void waitingOnServer();
    void reportProgress();

    std::unique_ptr<engine::Connection> m_connection;
    std::unique_ptr<PgServerSession> m_server;
    Session *m_session;

    ProgressHandler m_progress;
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<qint64> m_rowsRead{0};
    int m_engineProgressSteps = 1000;
    bool m_reporting = false; // the progress handler is running: it is not called again inside
    bool m_reconnecting = false; // the session set-up's own statements do not reconnect again
    bool m_setUpPending = false; // reconnected, but the session set-up has not succeeded yet
    std::function<bool()> m_engineReport; // SQLite's progress callback: report, then stop or not
    SessionSetUp m_sessionSetUp;
};

// The value of the first NAME=VALUE line whose name (the text before the first '=') equals `name`
// without regard to case; a null QString when there is no such line.
QString paramValue(const QStringList &params, const QString &name);

} // namespace talqo::data
