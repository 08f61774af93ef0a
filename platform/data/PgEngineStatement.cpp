#include "PgEngineStatement.h"

#include "EngineError.h"
#include "PgConnection.h"
#include "PgErrors.h"
#include "PgExecution.h"
#include "PgServerSession.h"
#include "PgStatement.h"
#include "StatementPlan.h"

#include <libpq-fe.h>

namespace talqo::data {

namespace {

using Plan = engine::PostgresStatementPlan;

// The type a parameter is sent as, from the type the plan gives it.
pg::Oid parameterOid(engine::ColumnType type)
{
    switch (type) {
    case engine::ColumnType::Number: return pg::TypeOid::Numeric;
    case engine::ColumnType::Text: return pg::TypeOid::Text;
    case engine::ColumnType::Date: return pg::TypeOid::Timestamp;
    case engine::ColumnType::Unknown: break;
    }
    return pg::TypeOid::Unknown;
}

using Settings = QList<std::pair<engine::Value, engine::Value>>;

// The suite's settings of the session (talqo.*: the routines' package state, the NLS settings),
// names and values. The server lists no setting of such a prefix (pg_settings leaves them out):
// the names are those the server's routines use, as literals in their source, and the NLS
// settings of ALTER SESSION.
Settings sessionSettings(PgConnection &server)
{
    Settings settings;
    auto read = server.prepare(QStringLiteral(
            "SELECT n, pg_catalog.current_setting(n, true) FROM ("
            " SELECT DISTINCT m[1] AS n FROM pg_catalog.pg_proc p,"
            " pg_catalog.regexp_matches(p.prosrc, '''(talqo\\.[a-z0-9_.]+)''', 'g') AS m"
            " WHERE p.prosrc LIKE '%talqo.%'"
            " UNION SELECT pg_catalog.unnest(ARRAY['talqo.nls_date_format', 'talqo.nls_numeric_characters',"
            " 'talqo.nls_date_language'])) AS s"));
    read->execute();
    while (read->next())
        settings.append({read->value(0), read->value(1)});
    return settings;
}

// Sets the settings again for the session.
void restoreSettings(PgConnection &server, const Settings &settings)
{
    for (const auto &[name, value] : settings) {
        auto set = server.prepare(QStringLiteral("SELECT pg_catalog.set_config($1, coalesce($2, ''), false)"),
                                  {{QStringLiteral("name"), {1}, pg::TypeOid::Text},
                                   {QStringLiteral("value"), {2}, pg::TypeOid::Text}});
        set->bind(QStringLiteral("name"), name);
        set->bind(QStringLiteral("value"), value);
        set->execute();
        while (set->next()) {
        }
    }
}

// Which way a plan of several steps is made one: a transaction of its own, or a savepoint in the
// session's transaction. What the steps changed in tables is undone when one fails; the session's
// state kept in settings (the routines' package state, the NLS settings) is not, as a package's
// state on Oracle and the session state of the embedded engine outlive a rollback: the settings
// as the last step that succeeded left them are set again after the undo.
class AtomicRun
{
public:
    explicit AtomicRun(PgConnection &server) : m_server(server)
    {
        m_nested = PQtransactionStatus(server.handle()) == PQTRANS_INTRANS;
        m_server.execute(m_nested ? QStringLiteral("SAVEPOINT talqo_statement") : QStringLiteral("BEGIN"));
    }

    // Before each step: where the undo of a failing step stops to read the session's state.
    void stepStarts() { m_server.execute(QStringLiteral("SAVEPOINT talqo_step")); }

    // A COMMIT or ROLLBACK among the steps ended the transaction: what follows is a new one.
    void transactionEnded()
    {
        m_server.execute(QStringLiteral("BEGIN"));
        m_nested = false;
    }

    void finish()
    {
        m_server.execute(m_nested ? QStringLiteral("RELEASE SAVEPOINT talqo_statement") : QStringLiteral("COMMIT"));
    }

    // Undoes what the steps did to tables, keeping the session's settings. Nothing is left to
    // undo on a lost connection. Failures here are not reported: the statement's own error is.
    void undo() noexcept
    {
        if (!m_server.isConnected())
            return;
        Settings settings;
        try {
            m_server.execute(QStringLiteral("ROLLBACK TO SAVEPOINT talqo_step"));
            settings = sessionSettings(m_server);
        } catch (const engine::EngineError &) {
        }
        try {
            if (m_nested) {
                m_server.execute(QStringLiteral("ROLLBACK TO SAVEPOINT talqo_statement"));
                m_server.execute(QStringLiteral("RELEASE SAVEPOINT talqo_statement"));
            } else {
                m_server.execute(QStringLiteral("ROLLBACK"));
            }
            restoreSettings(m_server, settings);
        } catch (const engine::EngineError &) {
        }
    }

private:
    PgConnection &m_server;
    bool m_nested = false;
};

} // namespace

PgEngineStatement::PgEngineStatement(PgServerSession &session, std::shared_ptr<const Plan> plan)
    : m_session(session), m_plan(std::move(plan))
{
}

PgEngineStatement::~PgEngineStatement() = default;

void PgEngineStatement::bind(const QString &name, const engine::Value &value)
{
    QString key = name.trimmed().toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    if (!m_plan->parameters.contains(key))
        throw engine::EngineError(engine::ErrorCode::IllegalVariableName,
                                  QStringLiteral("illegal variable name/number (%1)").arg(key));
    m_bindings.insert(key, value);
}

// The kinds of the values bound, as StatementPlan::parameterTypes writes them.
QString PgEngineStatement::bindingKinds() const
{
    QString kinds;
    bool known = false;
    for (const QString &name : m_plan->parameters) {
        const auto it = m_bindings.constFind(name);
        const QChar kind = it == m_bindings.constEnd() ? QChar(u'?') : engine::StatementPlan::parameterKind(it.value());
        known = known || kind != u'?';
        kinds += kind;
    }
    return known ? kinds : QString();
}

void PgEngineStatement::execute()
{
    m_query.reset();
    m_rowsAffected = 0;
    if (const QString kinds = bindingKinds(); kinds != m_plan->parameterTypes)
        m_plan = m_session.translation(m_plan->source, kinds);
    for (const QString &name : m_plan->parameters) {
        if (!m_bindings.contains(name))
            throw engine::EngineError(engine::ErrorCode::NotAllVariablesBound,
                                      QStringLiteral("not all variables bound (%1)").arg(name));
    }
    runSteps();
    if (m_plan->changesCatalog)
        m_session.catalogConnection().execute(m_plan->source);
}

void PgEngineStatement::runSteps()
{
    if (!m_plan->atomic) {
        for (const Plan::Step &step : m_plan->steps)
            runStep(step);
        return;
    }
    AtomicRun run(m_session.server());
    try {
        for (const Plan::Step &step : m_plan->steps) {
            run.stepStarts();
            runStep(step);
            if (step.kind != Plan::Step::Kind::Statement)
                run.transactionEnded();
        }
    } catch (...) {
        run.undo();
        throw;
    }
    run.finish();
}

void PgEngineStatement::runStep(const Plan::Step &step)
{
    PgConnection &server = m_session.server();
    // ROLLBACK undoes the work of the transaction, not the session's state, as on the embedded
    // engine (and a package's state on Oracle).
    const Settings kept = step.kind == Plan::Step::Kind::Rollback && PQtransactionStatus(server.handle()) == PQTRANS_INTRANS
            ? sessionSettings(server)
            : Settings();
    if (!step.query.followUps.empty()) {
        runWhole(step);
        return;
    }
    std::unique_ptr<PgStatement> statement;
    try {
        statement = send(step, false);
    } catch (const PgError &e) {
        // A NULL bound where nothing tells its type (SELECT :x, :x IS NULL) leaves the server
        // unable to type it: sent again as a text NULL, where the failure undid nothing.
        if (e.fields().sqlState != "42P18" || PQtransactionStatus(server.handle()) != PQTRANS_IDLE)
            throw;
        statement = send(step, true);
    }
    if (m_plan->isQuery) {
        m_query = std::move(statement);
        return;
    }
    while (statement->next()) {
    }
    m_rowsAffected = statement->rowsAffected();
    if (!kept.isEmpty())
        restoreSettings(server, kept);
}

// A statement that takes several on the server (DDL and its record in the catalogue): whole or
// not at all, in a transaction of its own unless the session has one open.
void PgEngineStatement::runWhole(const Plan::Step &step)
{
    PgConnection &server = m_session.server();
    const bool own = PQtransactionStatus(server.handle()) == PQTRANS_IDLE;
    if (own)
        server.execute(QStringLiteral("BEGIN"));
    try {
        std::unique_ptr<PgStatement> statement = send(step, false);
        while (statement->next()) {
        }
        m_rowsAffected = statement->rowsAffected();
        statement.reset();
        for (const engine::PostgresQuery &next : step.query.followUps)
            executeCompiled(server, next, m_bindings);
        if (own)
            server.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        if (own && server.isConnected() && PQtransactionStatus(server.handle()) != PQTRANS_IDLE) {
            try {
                server.execute(QStringLiteral("ROLLBACK"));
            } catch (const engine::EngineError &) {
                // The statement's own error is the one to report.
            }
        }
        throw;
    }
}

std::unique_ptr<PgStatement> PgEngineStatement::send(const Plan::Step &step, bool nullsAsText)
{
    QList<PgParameter> parameters;
    for (const auto &p : step.query.parameters) {
        pg::Oid type = step.untypedParameters ? pg::TypeOid::Unknown : parameterOid(p.type);
        if (nullsAsText && type == pg::TypeOid::Unknown && !p.name.startsWith(u'@') && m_bindings.value(p.name).isNull())
            type = pg::TypeOid::Text;
        parameters.push_back({p.name, p.positions, type});
    }
    std::unique_ptr<PgStatement> statement = m_session.server().prepare(step.query.text, parameters);
    for (const auto &p : step.query.parameters) {
        if (p.carried)
            statement->bind(p.name, engine::Value::fromText(*p.carried));
        else if (p.name.startsWith(u'@'))
            statement->bind(p.name, step.constants.at(size_t(p.name.mid(1).toInt() - 1)));
        else
            statement->bind(p.name, m_bindings.value(p.name));
    }
    try {
        statement->execute();
    } catch (const PgError &e) {
        // A routine the server lacks (or none of that name takes these arguments), as the
        // embedded engine reports a procedure it does not know.
        if (!step.procedure.isEmpty() && e.fields().sqlState == "42883")
            throw engine::EngineError(engine::ErrorCode::MustDeclare,
                                      QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(step.procedure));
        throw;
    }
    return statement;
}

bool PgEngineStatement::next()
{
    return m_query && m_query->next();
}

engine::Value PgEngineStatement::value(int column) const
{
    if (!m_query)
        return engine::Value::null();
    engine::Value v = m_query->value(column);
    // The plan's type decides, as the engine's column type does for what SQLite hands it.
    if (columnType(column) == engine::ColumnType::Date && v.isNumber())
        return engine::Value::fromDate(v.toDouble());
    return v;
}

int PgEngineStatement::columnCount() const
{
    return m_plan->isQuery ? int(m_plan->steps.front().query.columns.size()) : 0;
}

QString PgEngineStatement::columnName(int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    return m_plan->steps.front().query.columns[size_t(column)].name;
}

engine::ColumnType PgEngineStatement::columnType(int column) const
{
    if (column < 0 || column >= columnCount())
        return engine::ColumnType::Unknown;
    return m_plan->steps.front().query.columns[size_t(column)].type.type;
}

QString PgEngineStatement::translatedText() const
{
    QStringList texts;
    for (const Plan::Step &step : m_plan->steps)
        texts << step.query.text;
    return texts.join(QLatin1String(";\n"));
}

} // namespace talqo::data
