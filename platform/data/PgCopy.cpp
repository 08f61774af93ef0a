#include "PgCopy.h"

#include "PgConnection.h"
#include "PgErrors.h"
#include "PgValues.h"

#include <libpq-fe.h>
#include <stdexcept>

namespace talqo::data {

namespace {

// Rows are sent once this much has gathered: large enough that a call carries many rows, small
// enough that the client's memory does not grow with the table.
constexpr qsizetype BlockBytes = 256 * 1024;

// A field in COPY's text format: backslash, tab, newline and carriage return escaped; \N is NULL.
void appendField(QByteArray &out, const pg::Parameter &p)
{
    if (p.isNull) {
        out += "\\N";
        return;
    }
    for (const char c : p.text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

QString PgCopyIn::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

PgCopyIn::PgCopyIn(PgConnection &connection, const QString &schema, const QString &table,
                   const QStringList &columns)
    : m_connection(connection), m_columns(int(columns.size()))
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdentifier(c);
    const QString target = (schema.isEmpty() ? QString() : quoteIdentifier(schema) + QLatin1Char('.'))
            + quoteIdentifier(table);
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(target, quoted.join(QLatin1Char(','))).toUtf8();

    connection.prepareToSend(nullptr);
    PGresult *result = PQexec(connection.handle(), sql.constData());
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    if (!started) {
        const PgError error = errorOf(result, connection.handle());
        PQclear(result);
        throw error;
    }
    PQclear(result);
    m_open = true;
    m_buffer.reserve(BlockBytes + 4096);
}

PgCopyIn::~PgCopyIn()
{
    if (!m_open)
        return;
    // Abandoned: the server ends the COPY with an error, and keeps none of its rows.
    PGconn *conn = m_connection.handle();
    if (PQputCopyEnd(conn, "load abandoned by the client") == 1) {
        while (PGresult *result = PQgetResult(conn))
            PQclear(result);
    }
}

void PgCopyIn::addRow(const std::vector<engine::Value> &values)
{
    if (int(values.size()) != m_columns)
        throw std::invalid_argument("PgCopyIn::addRow: one value per column");
    if (!m_open)
        throw std::logic_error("PgCopyIn::addRow: the load is over");
    for (int c = 0; c < m_columns; ++c) {
        if (c > 0)
            m_buffer += '\t';
        appendField(m_buffer, pg::toParameter(values[size_t(c)]));
    }
    m_buffer += '\n';
    ++m_rows;
    if (m_buffer.size() >= BlockBytes)
        flush();
}

void PgCopyIn::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (PQputCopyData(m_connection.handle(), m_buffer.constData(), int(m_buffer.size())) != 1)
        fail();
    m_buffer.clear();
}

void PgCopyIn::fail()
{
    // The client could not send (a lost connection); what the server says is the error.
    m_open = false;
    PGconn *conn = m_connection.handle();
    PGresult *result = PQgetResult(conn);
    const PgError error = result ? errorOf(result, conn) : lostConnection(QString::fromUtf8(PQerrorMessage(conn)));
    PQclear(result);
    while (PGresult *more = PQgetResult(conn))
        PQclear(more);
    throw error;
}

qint64 PgCopyIn::finish()
{
    if (!m_open)
        throw std::logic_error("PgCopyIn::finish: the load is over");
    flush();
    PGconn *conn = m_connection.handle();
    if (PQputCopyEnd(conn, nullptr) != 1)
        fail();
    m_open = false;
    PGresult *result = PQgetResult(conn);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        const PgError error = errorOf(result, conn);
        PQclear(result);
        while (PGresult *more = PQgetResult(conn))
            PQclear(more);
        throw error;
    }
    PQclear(result);
    while (PGresult *more = PQgetResult(conn))
        PQclear(more);
    return m_rows;
}

} // namespace talqo::data
