/*
 * Runs compiled statements and plain SQL scripts over a libpq connection, turning failures into
 * exceptions. A compiled statement goes through prepare, bind, execute and drain, then its
 * follow-ups recurse through the same path on the same values. Scripts skip all that and go to
 * PQexec as one string.
 */
#include "PgExecution.h"

#include "PgConnection.h"
#include "PgErrors.h"
#include "PostgresCompiler.h"

#include <libpq-fe.h>

namespace talqo::data {

namespace {

pg::Oid oidOf(engine::ColumnType type)
{
    switch (type) {
    case engine::ColumnType::Number:
        return pg::TypeOid::Numeric;
    case engine::ColumnType::Text:
        return pg::TypeOid::Text;
    case engine::ColumnType::Date:
        return pg::TypeOid::Timestamp;
    case engine::ColumnType::Unknown:
        break;
    }
    return pg::TypeOid::Unknown;
}

qint64 runOne(PgConnection &connection, const engine::PostgresQuery &q, const QHash<QString, engine::Value> &values)
{
    QList<PgParameter> parameters;
    for (const auto &p : q.parameters)
        parameters.push_back({p.name, p.positions, oidOf(p.type)});
    auto s = connection.prepare(q.text, parameters);
    // A carried value wins over a caller's value of the same name; a parameter with neither is
    // left unbound here.
    for (const auto &p : q.parameters) {
        if (p.carried)
            s->bind(p.name, engine::Value::fromText(*p.carried));
        else if (values.contains(p.name))
            s->bind(p.name, values.value(p.name));
    }
    s->execute();
    while (s->next()) {
    }
    return s->rowsAffected();
}

} // namespace

qint64 executeCompiled(PgConnection &connection, const engine::PostgresQuery &statement,
                       const QHash<QString, engine::Value> &values)
{
    // With two follow-ups on an idle connection, one BEGIN and one COMMIT enclose all three
    // statements: the recursive calls find the transaction open, so own is false there.
    const bool own = !statement.followUps.empty() && PQtransactionStatus(connection.handle()) == PQTRANS_IDLE;
    if (own)
        connection.execute(QStringLiteral("BEGIN"));
    try {
        const qint64 changed = runOne(connection, statement, values);
        for (const engine::PostgresQuery &next : statement.followUps)
            executeCompiled(connection, next, values);
        if (own)
            connection.execute(QStringLiteral("COMMIT"));
        return changed;
    } catch (...) {
        // A failed COMMIT can already have ended the transaction, hence the status check before
        // ROLLBACK.
        if (own && PQtransactionStatus(connection.handle()) != PQTRANS_IDLE && connection.isConnected()) {
            try {
                connection.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The statement's own error is the one to report.
            }
        }
        throw;
    }
}

void executeScript(PgConnection &connection, const QString &script)
{
    if (!connection.isConnected())
        throw notConnected();
    PGresult *result = PQexec(connection.handle(), script.toUtf8().constData());
    // PQexec may return null, for instance when out of memory, and that counts as a failure.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        PQclear(result);
        return;
    }
    // The error is built before PQclear because it reads its fields from the result.
    const PgError error = errorOf(result, connection.handle());
    PQclear(result);
    throw error;
}

} // namespace talqo::data
