#pragma once

#include <QStringList>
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

private:
    std::unique_ptr<engine::Connection> m_connection;
    std::unique_ptr<PgServerSession> m_server;
    Session *m_session;
};

// The value of the first NAME=VALUE line whose name (the text before the first '=') equals `name`
// without regard to case; a null QString when there is no such line.
QString paramValue(const QStringList &params, const QString &name);

} // namespace talqo::data
