#include "DatabaseHandle.h"

#include "DataError.h"
#include "FaultSwitch.h"
#include "PgCatalog.h"
#include "Session.h"
#include "Statement.h"

#include <mutex>

namespace talqo::data {

QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

DatabaseHandle::DatabaseHandle(std::unique_ptr<engine::Connection> connection, Session &session)
    : m_connection(std::move(connection)), m_session(&session)
{
    installEngineProgress();
}

DatabaseHandle::DatabaseHandle(std::unique_ptr<PgServerSession> server, Session &session)
    : m_server(std::move(server)), m_session(&session)
{
    m_server->server().setWaitHandler([this] { waitingOnServer(); });
}

DatabaseHandle::~DatabaseHandle() = default;

namespace {

std::mutex providerMutex;
PgServerSession::CatalogProvider &providerSlot()
{
    static PgServerSession::CatalogProvider provider = serverCatalog;
    return provider;
}

} // namespace

void DatabaseHandle::setCatalogProvider(PgServerSession::CatalogProvider provider)
{
    std::lock_guard lock(providerMutex);
    providerSlot() = provider ? std::move(provider) : PgServerSession::CatalogProvider(serverCatalog);
}

PgServerSession::CatalogProvider DatabaseHandle::catalogProvider()
{
    std::lock_guard lock(providerMutex);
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

std::unique_ptr<engine::Statement> DatabaseHandle::prepare(const QString &oracleText)
{
    reconnectIfLost();
    auto statement = m_server ? m_server->prepare(oracleText) : m_connection->prepare(oracleText);
    // Tests plant failures here (FaultSwitch); off, it hands the statement back as it is.
    return FaultSwitch::pass(std::move(statement), *this);
}

void DatabaseHandle::execute(const QString &oracleText)
{
    reconnectIfLost();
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
    if (options.file.isEmpty())
        throw DataError(
                QStringLiteral("No database file: the connection parameter SERVER NAME is empty"));
    return std::make_unique<DatabaseHandle>(engine::Connection::open(options), session);
}

} // namespace talqo::data
