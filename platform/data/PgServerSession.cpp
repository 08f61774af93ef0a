#include "PgServerSession.h"

#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "Parser.h"
#include "PgEngineStatement.h"
#include "PgStatement.h"
#include "PostgresStatementCompiler.h"
#include "Statement.h"

namespace talqo::data {

namespace {

// The translation cache's key: the statement text, after the kinds of its bound values if any.
QString cacheKey(const QString &oracleText, const QString &parameterTypes)
{
    return parameterTypes.isEmpty() ? oracleText : parameterTypes + u'\x1f' + oracleText;
}

} // namespace

PgServerSession::PgServerSession(std::unique_ptr<PgConnection> server, std::unique_ptr<engine::Connection> catalog)
    : m_server(std::move(server)),
      m_catalogConnection(std::move(catalog)),
      m_catalog(std::make_unique<engine::Catalog>(m_catalogConnection->handle())),
      m_compiler(std::make_unique<engine::PostgresStatementCompiler>(*m_catalog)),
      m_translations(engine::Connection::maxCachedTranslations)
{
    setUpSession();
}

PgServerSession::~PgServerSession() = default;

std::unique_ptr<PgServerSession> PgServerSession::open(const QString &connectionString,
                                                       const CatalogProvider &catalog,
                                                       const PgConnection::Options &options)
{
    PgConnection::Options sessionOptions = options;
    if (sessionOptions.workMem.isEmpty())
        sessionOptions.workMem = searchWorkMem;
    auto server = std::make_unique<PgConnection>(connectionString, sessionOptions);
    std::unique_ptr<engine::Connection> catalogConnection = catalog(*server);
    return std::make_unique<PgServerSession>(std::move(server), std::move(catalogConnection));
}

// The login as USER shows it, and the session's own per-session tables where the database has
// the suite's schema (a database being set up has not, yet).
void PgServerSession::setUpSession()
{
    auto probe = m_server->prepare(QStringLiteral(
            "SELECT upper(CAST(session_user AS text)),"
            " to_regprocedure('talqo_ora.create_session_tables()') IS NOT NULL"));
    probe->execute();
    probe->next();
    m_user = probe->value(0).text;
    const bool suiteSchema = probe->value(1).integer != 0;
    probe.reset();
    if (suiteSchema)
        m_server->execute(QStringLiteral("SELECT talqo_ora.create_session_tables()"));
    m_catalogConnection->session().user = m_user;
}

void PgServerSession::reconnect()
{
    m_server->reset();
    setUpSession();
}

std::unique_ptr<engine::Statement> PgServerSession::prepare(const QString &oracleText)
{
    try {
        return std::make_unique<PgEngineStatement>(*this, translation(oracleText));
    } catch (const engine::EngineError &) {
        // The server needs the type of every value: a text that cannot be written before its
        // values are bound (TO_CHAR(:day, ...)) is written when they are, at execute. A text the
        // parser refuses fails now, as it would on the embedded engine.
        const std::unique_ptr<engine::SqlStatement> tree = engine::Parser::parse(oracleText);
        auto deferred = std::make_shared<engine::PostgresStatementPlan>();
        deferred->source = oracleText;
        deferred->parameterTypes = QStringLiteral("\x1e"); // no kinds bound ever match it
        deferred->parameters = engine::parameterNames(oracleText);
        deferred->isQuery = tree->kind == engine::StatementKind::Select;
        return std::make_unique<PgEngineStatement>(*this, std::move(deferred));
    }
}

void PgServerSession::execute(const QString &oracleText)
{
    prepare(oracleText)->execute();
}

std::shared_ptr<const engine::PostgresStatementPlan> PgServerSession::translation(const QString &oracleText,
                                                                                 const QString &parameterTypes)
{
    if (m_catalog->refresh())
        m_translations.clear();
    const QString key = cacheKey(oracleText, parameterTypes);
    if (const auto *cached = m_translations.object(key))
        return *cached;
    std::shared_ptr<const engine::PostgresStatementPlan> plan = m_compiler->compile(oracleText, parameterTypes);
    m_translations.insert(key, new std::shared_ptr<const engine::PostgresStatementPlan>(plan));
    return plan;
}

bool PgServerSession::isTranslationCached(const QString &oracleText) const
{
    return m_translations.contains(cacheKey(oracleText, QString()));
}

std::unique_ptr<engine::Connection> baseObjectsCatalog(PgConnection &)
{
    return engine::Connection::open({QStringLiteral(":memory:"), QString(), true});
}

} // namespace talqo::data
