#include "EngineStatement.h"

#include "Catalog.h"
#include "Connection.h"
#include "EngineError.h"
#include "ServerObjects.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace talqo::engine {

namespace {

// Whether a statement of the connection has started and not yet ended (its read transaction open).
bool anyStatementRunning(sqlite3 *db)
{
    for (sqlite3_stmt *stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt)) {
        if (sqlite3_stmt_busy(stmt))
            return true;
    }
    return false;
}

} // namespace

EngineStatement::EngineStatement(Connection &connection, std::shared_ptr<const StatementPlan> translation)
    : m_connection(connection), m_translation(std::move(translation))
{
    prepareQuery();
}

void EngineStatement::prepareQuery()
{
    m_prepared.clear();
    m_prepared.resize(m_translation->steps.size());
    m_sources.clear();
    m_sources.resize(m_translation->groupingSources.size());
    m_groups.clear();
    m_groups.resize(m_translation->groupingSources.size());
    m_caches.clear();
    for (const QString &sql : m_translation->cachedSubqueries)
        m_caches.push_back(std::make_unique<SubqueryCache>(m_connection.handle(), sql,
                                                           [this](SqliteStmt &stmt) { bindAll(stmt); }));
    m_columnTypes.clear();
    if (!m_translation->isQuery)
        return;
    // A query is prepared at once, so that a missing table or column fails here.
    m_prepared[0] = std::make_unique<SqliteStmt>(m_connection.handle(), m_translation->steps[0].sql);
    const SqliteStmt &stmt = *m_prepared[0];
    const int n = stmt.columnCount();
    const bool known = int(m_translation->columnTypes.size()) == n;
    for (int i = 0; i < n; ++i) {
        ColumnType type = known ? m_translation->columnTypes[size_t(i)] : ColumnType::Unknown;
        if (type == ColumnType::Unknown)
            type = Catalog::typeOfDeclaration(stmt.declaredType(i));
        m_columnTypes.push_back(type);
    }
    m_lastTexts.assign(m_columnTypes.size(), LastText{});
}

void EngineStatement::bind(const QString &name, const Value &value)
{
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    if (!m_translation->parameters.contains(key))
        throw EngineError(ErrorCode::IllegalVariableName,
                          QStringLiteral("illegal variable name/number (%1)").arg(key));
    m_bindings.insert(key, value);
}

void EngineStatement::bindAll(SqliteStmt &stmt) const
{
    sqlite3_stmt *h = stmt.handle();
    const int n = sqlite3_bind_parameter_count(h);
    for (int i = 1; i <= n; ++i) {
        const char *raw = sqlite3_bind_parameter_name(h, i);
        if (raw && qstrcmp(raw, "@sysdate") == 0) {
            if (!m_startTime)
                m_startTime = m_connection.now(); // the clock is read only by statements that use it
            sqlite3_bind_double(h, i, *m_startTime);
            continue;
        }
        if (raw && raw[0] == '@') {
            // @gN: the rows the engine grouped for grouping source N; @qN: the cache of subquery N;
            // @vN: a value a cached subquery reads from outside, bound by its cache.
            const int index = QByteArray(raw + 2).toInt();
            if (raw[1] == 'v')
                continue;
            if (raw[1] == 'q') {
                if (index < 0 || size_t(index) >= m_caches.size())
                    throw EngineError(ErrorCode::Internal, QStringLiteral("no cache for %1").arg(QLatin1String(raw)));
                sqlite3_bind_pointer(h, i, m_caches[size_t(index)].get(), subqueryCachePointerType, nullptr);
                continue;
            }
            if (index < 0 || size_t(index) >= m_groups.size())
                throw EngineError(ErrorCode::Internal, QStringLiteral("no grouped rows for %1").arg(QLatin1String(raw)));
            sqlite3_bind_pointer(h, i, const_cast<GroupedRows *>(&m_groups[size_t(index)]),
                                 groupedRowsPointerType, nullptr);
            continue;
        }
        const QString name = QString::fromUtf8(raw ? raw + 1 : "");
        auto it = m_bindings.constFind(name);
        if (it == m_bindings.constEnd())
            throw EngineError(ErrorCode::NotAllVariablesBound,
                              QStringLiteral("not all variables bound (%1)").arg(name));
        stmt.bind(i, it.value());
    }
}

// The kinds of the values bound, as StatementPlan::parameterTypes writes them.
QString EngineStatement::bindingKinds() const
{
    QString kinds;
    bool known = false;
    for (const QString &name : m_translation->parameters) {
        const auto it = m_bindings.constFind(name);
        const QChar kind = it == m_bindings.constEnd() ? QChar(u'?') : StatementPlan::parameterKind(it.value());
        known = known || kind != u'?';
        kinds += kind;
    }
    return known ? kinds : QString();
}

// Runs the query's grouping sources in order, each grouping its rows for the statements after it.
void EngineStatement::groupInMemory()
{
    const auto &sources = m_translation->groupingSources;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!m_sources[i])
            m_sources[i] = std::make_unique<SqliteStmt>(m_connection.handle(), sources[i].sql);
        SqliteStmt &source = *m_sources[i];
        source.reset();
        bindAll(source);
        m_groups[i] = GroupedRows::group(source, sources[i]);
    }
}

// FOR UPDATE: the write lock, held by a transaction that COMMIT or ROLLBACK ends.
void EngineStatement::lockForUpdate()
{
    sqlite3 *db = m_connection.handle();
    if (!sqlite3_get_autocommit(db))
        return;
    const int wait = m_translation->lockWait;
    if (wait >= 0)
        sqlite3_busy_timeout(db, wait * 1000);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (wait >= 0)
        sqlite3_busy_timeout(db, Connection::busyTimeoutMilliseconds);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (wait == 0)
            throw EngineError(ErrorCode::ResourceBusy,
                              QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
        throw EngineError(30006, QStringLiteral("resource busy; acquire with WAIT timeout expired"));
    }
    if (rc != SQLITE_OK)
        throw EngineError(ErrorCode::Internal, QString::fromUtf8(sqlite3_errmsg(db)));
}

void EngineStatement::execute()
{
    m_pendingRow = false;
    m_onRow = false;
    m_rowsAffected = 0;
    m_startTime.reset();
    if (const QString kinds = bindingKinds(); kinds != m_translation->parameterTypes) {
        m_translation = m_connection.translation(m_translation->source, kinds);
        prepareQuery();
    }
    const auto &steps = m_translation->steps;
    if (m_translation->isQuery) {
        if (m_translation->lockForUpdate)
            lockForUpdate();
        SqliteStmt &stmt = *m_prepared[0];
        stmt.reset();
        for (const auto &cache : m_caches)
            cache->clear(); // the data or the values bound may have changed since the last run
        if (m_translation->groupingSources.empty()) {
            bindAll(stmt);
            m_pendingRow = stmt.step();
            return;
        }
        // The grouping sources run to their end before the query starts: outside a transaction
        // each would read the file as it is at that moment, and another process's commit in
        // between would give groups and rows of two different states. One read transaction from
        // the first source to the query's first row keeps a single snapshot; once the query has
        // started, its open cursor holds that snapshot until its last row (SQLite keeps the read
        // transaction of a running statement after COMMIT). Inside a transaction, or while another
        // statement of the connection runs (a server routine's query inside a statement), the
        // connection's read transaction is already open and keeps the snapshot by itself.
        sqlite3 *db = m_connection.handle();
        const bool ownSnapshot = sqlite3_get_autocommit(db) != 0 && !anyStatementRunning(db);
        if (ownSnapshot)
            SqliteStmt::exec(db, QStringLiteral("BEGIN DEFERRED"));
        try {
            groupInMemory();
            bindAll(stmt);
            m_pendingRow = stmt.step();
        } catch (...) {
            if (ownSnapshot && !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            throw;
        }
        if (ownSnapshot && !sqlite3_get_autocommit(db))
            SqliteStmt::exec(db, QStringLiteral("COMMIT"));
        return;
    }
    // A block is atomic: a procedure that fails leaves nothing of what the statement changed.
    const bool calls = std::any_of(steps.begin(), steps.end(), [](const StatementPlan::Step &step) {
        return step.kind == StatementPlan::Step::Kind::Call;
    });
    if (steps.size() == 1 && !calls) {
        runStep(0);
        return;
    }
    sqlite3 *db = m_connection.handle();
    SqliteStmt::exec(db, QStringLiteral("SAVEPOINT engine_statement"));
    try {
        for (size_t i = 0; i < steps.size(); ++i)
            runStep(i);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO engine_statement", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE engine_statement", nullptr, nullptr, nullptr);
        throw;
    }
    SqliteStmt::exec(db, QStringLiteral("RELEASE engine_statement"));
}

void EngineStatement::runStep(size_t index)
{
    const StatementPlan::Step &step = m_translation->steps[index];
    switch (step.kind) {
    case StatementPlan::Step::Kind::Sql: {
        if (!m_prepared[index])
            m_prepared[index] = std::make_unique<SqliteStmt>(m_connection.handle(), step.sql);
        SqliteStmt &stmt = *m_prepared[index];
        stmt.reset();
        bindAll(stmt);
        while (stmt.step()) { }
        m_rowsAffected = sqlite3_changes64(m_connection.handle());
        stmt.reset();
        return;
    }
    case StatementPlan::Step::Kind::Call:
        callProcedure(index);
        return;
    case StatementPlan::Step::Kind::Action:
        step.action(m_connection);
        return;
    }
}

void EngineStatement::callProcedure(size_t index)
{
    const StatementPlan::Step &step = m_translation->steps[index];
    QVector<Value> args;
    if (!step.sql.isEmpty()) {
        if (!m_prepared[index])
            m_prepared[index] = std::make_unique<SqliteStmt>(m_connection.handle(), step.sql);
        SqliteStmt &stmt = *m_prepared[index];
        stmt.reset();
        bindAll(stmt);
        stmt.step();
        for (int i = 0; i < stmt.columnCount(); ++i) {
            Value v = stmt.value(i);
            if (step.argumentTypes[size_t(i)] == ColumnType::Date && v.isNumber())
                v = Value::fromDate(v.toDouble());
            args.append(v);
        }
        stmt.reset();
    }
    const auto procedure = ServerObjects::procedure(step.procedure);
    if (!procedure)
        throw EngineError(ErrorCode::MustDeclare,
                          QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(step.procedure));
    (*procedure)(m_connection, args);
}

bool EngineStatement::next()
{
    if (!m_translation->isQuery)
        return false;
    if (m_pendingRow) {
        m_pendingRow = false;
        m_onRow = true;
        return true;
    }
    if (!m_onRow)
        return false;
    m_onRow = m_prepared[0]->step();
    return m_onRow;
}

Value EngineStatement::value(int column) const
{
    if (!m_onRow || column < 0 || column >= int(m_columnTypes.size()))
        return Value::null();
    sqlite3_stmt *h = m_prepared[0]->handle();
    if (sqlite3_column_type(h, column) == SQLITE_TEXT) {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(h, column));
        const int size = sqlite3_column_bytes(h, column);
        LastText &last = m_lastTexts[size_t(column)];
        if (last.bytes.size() != size || std::memcmp(last.bytes.constData(), data, size_t(size)) != 0) {
            last.bytes.resize(size);
            std::memcpy(last.bytes.data(), data, size_t(size));
            last.text = QString::fromUtf8(data, size);
        }
        return Value::fromText(last.text);
    }
    Value v = m_prepared[0]->value(column);
    if (m_columnTypes[size_t(column)] == ColumnType::Date && v.isNumber())
        return Value::fromDate(v.toDouble());
    return v;
}

int EngineStatement::columnCount() const
{
    return int(m_columnTypes.size());
}

QString EngineStatement::columnName(int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    return m_prepared[0]->columnName(column);
}

ColumnType EngineStatement::columnType(int column) const
{
    if (column < 0 || column >= columnCount())
        return ColumnType::Unknown;
    return m_columnTypes[size_t(column)];
}

QString EngineStatement::translatedText() const
{
    return m_translation->sqlText();
}

} // namespace talqo::engine
