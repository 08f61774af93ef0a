/*
 * Runs one PostgreSQL text over libpq and hands its rows out one at a time. The constructor ties
 * each parameter name to its $n positions, bind() fills in values, and execute() sends everything
 * and reads as far as the first row or the outcome. From then on next() pulls further results
 * through readResult() until the state turns from Reading to Done. While it is Reading, the
 * statement is the connection's active one, and finishing or abandon() must read libpq to the end
 * before releasing it.
 */
#include "PgStatement.h"

#include "EngineError.h"
#include "PgConnection.h"
#include "PgErrors.h"

#include <libpq-fe.h>

namespace talqo::data {

namespace {

// Makes names from the statement's text and from callers comparable: " :dept" and "DEPT" both give
// "DEPT". A lone ":" gives an empty key, which the constructor refuses.
QString parameterKey(const QString &name)
{
    QString key = name.trimmed().toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key;
}

[[noreturn]] void illegalParameter(const QString &what)
{
    throw engine::EngineError(engine::ErrorCode::IllegalVariableName,
                              QStringLiteral("illegal variable name/number (%1)").arg(what));
}

// Whether the text's first word is one that returns rows.
bool startsAsQuery(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace() || text[i] == QLatin1Char('(')) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && text[j].isLetter())
        ++j;
    const QString word = text.mid(i, j - i).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH") || word == QLatin1String("VALUES")
        || word == QLatin1String("TABLE") || word == QLatin1String("SHOW") || word == QLatin1String("EXPLAIN");
}

} // namespace

PgStatement::PgStatement(PgConnection &connection, const QString &text, const QList<PgParameter> &parameters)
    : m_connection(connection), m_text(text), m_textUtf8(text.toUtf8()), m_looksLikeQuery(startsAsQuery(text))
{
    // taken[i] tells whether $(i+1) already has a name; it grows to the highest position met.
    std::vector<bool> taken;
    for (const PgParameter &p : parameters) {
        const QString key = parameterKey(p.name);
        if (key.isEmpty() || p.positions.isEmpty())
            illegalParameter(p.name);
        for (const Named &other : m_parameters) {
            if (other.name == key)
                illegalParameter(p.name);
        }
        // A position has to lie in 1..65535, the most parameters one PostgreSQL message can carry,
        // and may belong to one name.
        for (int position : p.positions) {
            if (position < 1 || position > 65535)
                illegalParameter(QStringLiteral("$%1").arg(position));
            if (size_t(position) > taken.size())
                taken.resize(size_t(position), false);
            if (taken[size_t(position - 1)])
                illegalParameter(QStringLiteral("$%1").arg(position));
            taken[size_t(position - 1)] = true;
        }
        m_parameters.push_back({key, p.positions, p.type, false, {}});
    }
    // Finds gaps: with positions 1 and 3 given, taken has three entries, the second is false, and
    // $2 is reported.
    for (size_t i = 0; i < taken.size(); ++i) {
        if (!taken[i])
            illegalParameter(QStringLiteral("$%1").arg(i + 1));
    }
    m_positionCount = int(taken.size());
}

// abandon() uses the connection, so the connection must outlive its statements.
PgStatement::~PgStatement()
{
    abandon();
    clearRow();
}

bool PgStatement::isQuery() const
{
    // Before execute() this is a guess from the text, afterwards a fact from the server: an UPDATE
    // with RETURNING answers false at first and true once its columns are described.
    return m_described ? !m_columnTypes.empty() : m_looksLikeQuery;
}

QStringList PgStatement::parameterNames() const
{
    QStringList names;
    for (const Named &p : m_parameters)
        names << p.name;
    return names;
}

// The value stays bound across executions until it is replaced or clearBindings() is called.
void PgStatement::bind(const QString &name, const engine::Value &value)
{
    const QString key = parameterKey(name);
    for (Named &p : m_parameters) {
        if (p.name == key) {
            p.value = value;
            p.bound = true;
            return;
        }
    }
    illegalParameter(key);
}

void PgStatement::clearBindings()
{
    for (Named &p : m_parameters) {
        p.bound = false;
        p.value = {};
    }
}

void PgStatement::execute()
{
    // A libpq connection works on one query at a time, so it is made ready before this statement
    // resets its own state and sends.
    m_connection.prepareToSend(this);
    clearRow();
    m_rowPending = false;
    m_described = false;
    m_columnNames.clear();
    m_columnTypes.clear();
    m_rowsAffected = 0;
    m_state = State::Idle;

    // One slot for each $n. A name standing at $1 and $3 is converted once and copied into both
    // slots.
    std::vector<pg::Parameter> values(static_cast<size_t>(m_positionCount));
    for (const Named &p : m_parameters) {
        if (!p.bound)
            throw engine::EngineError(engine::ErrorCode::NotAllVariablesBound,
                                      QStringLiteral("not all variables bound (%1)").arg(p.name));
        const pg::Parameter value = pg::toParameter(p.value, p.type);
        for (int position : p.positions)
            values[size_t(position - 1)] = value;
    }
    // libpq takes parallel arrays. texts points into the byte arrays held by values, so values
    // must stay unchanged until the send is done; a null pointer stands for SQL NULL.
    std::vector<Oid> types;
    std::vector<const char *> texts;
    types.reserve(values.size());
    texts.reserve(values.size());
    for (const pg::Parameter &v : values) {
        types.push_back(v.type);
        texts.push_back(v.isNull ? nullptr : v.text.constData());
    }

    pg_conn *conn = m_connection.m_conn;
    // Has to be read before sending, since during a query libpq reports the connection as active
    // instead. abandon() decides by it whether it may cancel.
    m_inTransactionBlock = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    // Null lengths and formats mean that the parameters are text, and the last 0 asks for results
    // as text, which pg::fromText() parses.
    if (!PQsendQueryParams(conn, m_textUtf8.constData(), m_positionCount, types.data(), texts.data(),
                           nullptr, nullptr, 0)) {
        // Nothing was sent, or the connection broke while sending: what libpq has to say.
        PGresult *r = PQgetResult(conn);
        // The error is built while r still exists. The remaining results are then read so that the
        // connection can take another query.
        PgError error = errorOf(r, conn);
        PQclear(r);
        while ((r = PQgetResult(conn)))
            PQclear(r);
        throw error;
    }
    // libpq accepts this only right after the send, before the first result is fetched.
    PQsetSingleRowMode(conn);
    m_state = State::Reading;
    m_connection.m_active = this;
    // The first row is fetched here already, so next() has to be told to hand it out before
    // reading on.
    m_rowPending = readResult();
}

// Takes one result from libpq. A single row becomes m_row and the state stays Reading; any other
// status ends the statement, and finish() drains the connection before this returns false or
// throws.
bool PgStatement::readResult()
{
    clearRow();
    pg_conn *conn = m_connection.m_conn;
    m_connection.awaitResult();
    PGresult *r = PQgetResult(conn);
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_COMMAND_OK;
    if (status == PGRES_SINGLE_TUPLE) {
        describe(r);
        m_row = r;
        ++m_rowsAffected;
        return true;
    }
    // The statement's outcome: what follows it until libpq reports no more results is read and
    // dropped (there is nothing for a single statement but the end).
    const auto finish = [&] {
        PQclear(r);
        // The server is waiting for COPY data. Unless the copy is ended, PQgetResult() would
        // report the same COPY state again and again and the loop below would not end.
        if (status == PGRES_COPY_IN)
            PQputCopyEnd(conn, "COPY is not supported here");
        while (PGresult *rest = PQgetResult(conn)) {
            const ExecStatusType s = PQresultStatus(rest);
            PQclear(rest);
            // Outgoing COPY data has to be read off as well before libpq moves on to the final
            // result.
            if (s == PGRES_COPY_OUT || s == PGRES_COPY_BOTH) {
                char *buffer = nullptr;
                while (PQgetCopyData(conn, &buffer, 0) > 0)
                    PQfreemem(buffer);
            }
        }
        m_state = State::Done;
        m_connection.release(this);
    };
    switch (status) {
    case PGRES_TUPLES_OK:
        // In single-row mode this result closes the rows and holds none itself. For a query
        // without rows it is the one place the columns can be learned from.
        describe(r);
        finish();
        return false;
    case PGRES_COMMAND_OK:
    case PGRES_EMPTY_QUERY:
        if (r) {
            // The count is an empty string for commands that have none, such as CREATE TABLE; that
            // gives 0.
            const char *count = PQcmdTuples(r);
            m_rowsAffected = count && *count ? QByteArray(count).toLongLong() : 0;
        }
        finish();
        return false;
    default: {
        // Built before finish(), which frees r. Statuses that are no server error, such as those
        // of COPY, become an internal error naming the status.
        PgError error = status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR
                || status == PGRES_BAD_RESPONSE
            ? errorOf(r, conn)
            : PgError(engine::ErrorCode::Internal,
                      QStringLiteral("internal error code, arguments: [%1]")
                              .arg(QString::fromLatin1(PQresStatus(status))));
        finish();
        throw error;
    }
    }
}

void PgStatement::describe(const pg_result *result)
{
    // The columns are the same for each row, so they are read from the first result after
    // execute() and kept.
    if (m_described)
        return;
    const int n = PQnfields(result);
    m_columnNames.reserve(n);
    m_columnTypes.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        m_columnNames << QString::fromUtf8(PQfname(result, c));
        m_columnTypes.push_back(PQftype(result, c));
    }
    m_described = true;
}

bool PgStatement::next()
{
    // The first call after execute() returns the row already held; later calls replace it with the
    // next one.
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    if (m_state != State::Reading) {
        clearRow();
        return false;
    }
    return readResult();
}

engine::Value PgStatement::value(int column) const
{
    // The result held carries a single row, hence row 0. With no row or a column out of range the
    // answer is NULL, not an error.
    if (!m_row || column < 0 || column >= int(m_columnTypes.size()) || PQgetisnull(m_row, 0, column))
        return engine::Value::null();
    return pg::fromText(m_columnTypes[size_t(column)], PQgetvalue(m_row, 0, column),
                        PQgetlength(m_row, 0, column));
}

qint64 PgStatement::rowsAffected() const
{
    return m_rowsAffected;
}

int PgStatement::columnCount() const
{
    return int(m_columnTypes.size());
}

QString PgStatement::columnName(int column) const
{
    // An index out of range gives an empty name.
    return m_columnNames.value(column);
}

engine::ColumnType PgStatement::columnType(int column) const
{
    if (column < 0 || column >= int(m_columnTypes.size()))
        return engine::ColumnType::Unknown;
    return pg::columnTypeOf(m_columnTypes[size_t(column)]);
}

pg::Oid PgStatement::columnTypeOid(int column) const
{
    return column >= 0 && column < int(m_columnTypes.size()) ? m_columnTypes[size_t(column)] : 0;
}

void PgStatement::abandon()
{
    clearRow();
    m_rowPending = false;
    if (m_state != State::Reading)
        return;
    pg_conn *conn = m_connection.m_conn;
    // Rows already received are read through without waiting.
    bool finished = false;
    PQconsumeInput(conn);
    // While libpq is not busy, PQgetResult() returns without blocking; a null result means that
    // the statement has ended.
    while (!PQisBusy(conn)) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            finished = true;
            break;
        }
        PQclear(r);
    }
    if (!finished) {
        // More is coming. Outside a transaction block the statement is stopped; inside one,
        // stopping it would fail the caller's transaction, so its rows are read to the end.
        if (!m_inTransactionBlock)
            m_connection.cancel();
        // After a cancel this also takes in the error result that the cancel brings about, which
        // nobody needs to see.
        while (PGresult *r = PQgetResult(conn))
            PQclear(r);
    }
    m_state = State::Done;
    m_connection.release(this);
}

void PgStatement::clearRow()
{
    if (m_row)
        PQclear(m_row);
    // Reset so that a second call, as the destructor makes after abandon(), does not free the row
    // twice.
    m_row = nullptr;
}

} // namespace talqo::data
