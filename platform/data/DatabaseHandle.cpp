/*
 * Puts an embedded SQLite connection and a PostgreSQL session behind one statement interface. The
 * constructor used decides which of m_connection and m_server is set, and prepare() and execute()
 * choose their path by it. Both first call reconnectIfLost(), which concerns servers, and then
 * checkFileInPlace(), which concerns files. The default catalog provider is shared by the whole
 * process and guarded by a mutex.
 */
#include "DatabaseHandle.h"

#include "DataError.h"
#include "FaultSwitch.h"
#include "PgCatalog.h"
#include "Session.h"
#include "SqliteErrors.h"
#include "Statement.h"

#include <sqlite3.h>

#include <mutex>

namespace talqo::data {

QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        // Only the first '=' splits the line, so "A=b=c" gives "b=c" for A; a line without one is
        // skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

DatabaseHandle::DatabaseHandle(std::unique_ptr<engine::Connection> connection, Session &session)
    : m_connection(std::move(connection)), m_session(&session)
{
    // Needs m_connection in place, since the SQLite handle is taken from it at once.
    installEngineProgress();
}

DatabaseHandle::DatabaseHandle(std::unique_ptr<PgServerSession> server, Session &session)
    : m_server(std::move(server)), m_session(&session)
{
    // Capturing this is sound because a handle can be neither copied nor moved, so its address
    // stays the same.
    m_server->server().setWaitHandler([this] { waitingOnServer(); });
}

DatabaseHandle::~DatabaseHandle() = default;

namespace {

std::mutex providerMutex;
PgServerSession::CatalogProvider &providerSlot()
{
    // Built on the first call, so the slot is ready even for another file's static initializer.
    // Callers hold providerMutex.
    static PgServerSession::CatalogProvider provider = serverCatalog;
    return provider;
}

} // namespace

void DatabaseHandle::setCatalogProvider(PgServerSession::CatalogProvider provider)
{
    std::lock_guard lock(providerMutex);
    // An empty provider puts the default back, so the slot always holds something callable.
    providerSlot() = provider ? std::move(provider) : PgServerSession::CatalogProvider(serverCatalog);
}

PgServerSession::CatalogProvider DatabaseHandle::catalogProvider()
{
    std::lock_guard lock(providerMutex);
    // Returns a copy made under the lock; the caller can run it after the mutex is released.
    return providerSlot();
}

std::unique_ptr<DatabaseHandle> DatabaseHandle::openServer(const QString &connectionString, Session &session,
                                                           PgServerSession::CatalogProvider catalog)
{
    if (!catalog)
        catalog = catalogProvider();
    return std::make_unique<DatabaseHandle>(PgServerSession::open(connectionString, catalog), session);
}

engine::Connection &DatabaseHandle::connection()
{
    if (!m_connection)
        throw DataError(QStringLiteral("The database is a server: it has no embedded connection"));
    return *m_connection;
}

PgServerSession &DatabaseHandle::server()
{
    if (!m_server)
        throw DataError(QStringLiteral("The database is embedded: it has no server session"));
    return *m_server;
}

namespace {

// An embedded file deleted or replaced while open would still be read through its open handle:
// searches would show a file that is no longer there (or no longer the one at its path) as if
// nothing had happened. Every statement first checks that the file is still the one opened
// (ORA-01116 otherwise); nothing on a server.
void checkFileInPlace(const engine::Connection *connection)
{
    if (!connection)
        return;
    int moved = 0;
    // Only a definite "moved" raises the error; if SQLite cannot answer the question, the
    // statement goes ahead.
    if (sqlite3_file_control(connection->handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        throw *engine::SqliteErrors::fromFileFault(SQLITE_READONLY_DBMOVED, 0, connection->file(), QString());
}

} // namespace

std::unique_ptr<engine::Statement> DatabaseHandle::prepare(const QString &oracleText)
{
    reconnectIfLost();
    checkFileInPlace(m_connection.get());
    auto statement = m_server ? m_server->prepare(oracleText) : m_connection->prepare(oracleText);
    // Tests plant failures here (FaultSwitch); off, it hands the statement back as it is.
    return FaultSwitch::pass(std::move(statement), *this);
}

void DatabaseHandle::execute(const QString &oracleText)
{
    reconnectIfLost();
    checkFileInPlace(m_connection.get());
    // While armed, the statement takes the way through prepare(), where faults are planted; the
    // direct calls below would bypass them.
    if (FaultSwitch::isArmed()) {
        prepare(oracleText)->execute();
        return;
    }
    if (m_server)
        m_server->execute(oracleText);
    else
        m_connection->execute(oracleText);
}

engine::Connection::Options DatabaseHandle::connectionOptions(const QStringList &params)
{
    engine::Connection::Options options;
    options.file = paramValue(params, QStringLiteral("SERVER NAME"));
    options.user = paramValue(params, QStringLiteral("USER NAME"));
    return options;
}

std::unique_ptr<DatabaseHandle> DatabaseHandle::open(const QStringList &params, Session &session)
{
    const engine::Connection::Options options = connectionOptions(params);
    // Refused here because SQLite itself takes an empty file name as a request for a temporary
    // database.
    if (options.file.isEmpty())
        throw DataError(
                QStringLiteral("No database file: the connection parameter SERVER NAME is empty"));
    return std::make_unique<DatabaseHandle>(engine::Connection::open(options), session);
}

} // namespace talqo::data
