#pragma once

#include "Connection.h"
#include "PgConnection.h"
#include "PostgresStatementPlan.h"

#include <QCache>
#include <QString>
#include <functional>
#include <memory>

namespace talqo::engine {
class Catalog;
class PostgresStatementCompiler;
class Statement;
} // namespace talqo::engine

namespace talqo::data {

// A session of the suite on a PostgreSQL server: the server path's counterpart of
// engine::Connection. Oracle-dialect statements are compiled for the server against a catalog of
// the server's tables (an embedded engine connection, usually in memory, into which the schema's
// Oracle DDL was run: it knows what the server's own types lose) and run on the server through
// libpq. Translations are cached per statement text and kinds of the values bound, as the
// embedded connection caches them.
//
// At connect the session gets its own copies of the per-session tables (when the database has
// the suite's talqo_ora schema), and USER is the server login in upper case.
//
// Threads: as engine::Connection, one thread at a time; server().cancel() from any thread.
class PgServerSession
{
public:
    // Builds the catalog of the server's tables from the open server connection.
    using CatalogProvider = std::function<std::unique_ptr<engine::Connection>(PgConnection &)>;

    PgServerSession(std::unique_ptr<PgConnection> server, std::unique_ptr<engine::Connection> catalog);
    ~PgServerSession();

    PgServerSession(const PgServerSession &) = delete;
    PgServerSession &operator=(const PgServerSession &) = delete;

    // What a sort or a hash of the session's searches may take unless options say otherwise
    // (PgConnection::Options::workMem; a server that gives more keeps its own). With the
    // server's default of 4MB, and still with 64MB, the month's grouping of the weighings is
    // sorted on disk, because the planner expects as many groups as rows; with this much it
    // hashes them, in about a third of the time.
    static constexpr const char *searchWorkMem = "128MB";

    // Connects with a libpq connection string or URI (see PgConnection) and builds the catalog
    // with `catalog`. Throws EngineError (PgError for what the server says).
    static std::unique_ptr<PgServerSession> open(const QString &connectionString,
                                                 const CatalogProvider &catalog,
                                                 const PgConnection::Options &options = {});

    // An Oracle statement on the server (EngineError for what does not compile).
    std::unique_ptr<engine::Statement> prepare(const QString &oracleText);
    // Prepares and runs a statement that returns no rows, with no parameters.
    void execute(const QString &oracleText);

    // The server plan of a text for values bound of the given kinds (StatementPlan::parameterTypes).
    std::shared_ptr<const engine::PostgresStatementPlan> translation(const QString &oracleText,
                                                                    const QString &parameterTypes = {});
    bool isTranslationCached(const QString &oracleText) const;

    // Opens the server session again after its connection was lost (PgConnection::reset) and gives
    // it its per-session tables again; throws as open() does. Settings made by statements since
    // connecting (role, session settings, company) are gone and are the caller's to make again.
    void reconnect();

    // The server login in upper case: what USER returns.
    const QString &user() const { return m_user; }

    PgConnection &server() { return *m_server; }
    engine::Connection &catalogConnection() { return *m_catalogConnection; }

private:
    void setUpSession();

    std::unique_ptr<PgConnection> m_server;
    std::unique_ptr<engine::Connection> m_catalogConnection;
    std::unique_ptr<engine::Catalog> m_catalog;
    std::unique_ptr<engine::PostgresStatementCompiler> m_compiler;
    QCache<QString, std::shared_ptr<const engine::PostgresStatementPlan>> m_translations;
    QString m_user;
};

// A catalog of the engine's base objects alone (DUAL, the engine's own tables), in memory: enough
// for statements that read no table of the suite.
std::unique_ptr<engine::Connection> baseObjectsCatalog(PgConnection &server);

} // namespace talqo::data
