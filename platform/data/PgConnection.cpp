/*
 * Opens a PostgreSQL session through libpq, prepares it, and lends it to one statement at a time.
 * The constructor and reset() share connect(), which drives the handshake without blocking inside
 * libpq, then calls setUpSession() and renews the handle that cancel() uses. That handle is the
 * one piece of state shared between threads, and m_cancelMutex guards it. Before a new statement
 * is sent, prepareToSend() abandons the one in m_active; awaitResult() then keeps the caller's
 * wait handler running while the server is silent.
 */
#include "PgConnection.h"

#include "PgErrors.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace talqo::data {

namespace {

// Set as the notice processor because libpq would otherwise print notices to stderr.
void dropNotice(void *, const char *)
{
}

// libpq's complaints about a connection string quote the part they stumbled on, which may be a
// password ('missing "=" after "secret"'). Only option names, single characters, and the name of
// an unknown option (the text before a "=", never a value) are kept.
QString parseErrorWithoutValues(const QString &message)
{
    if (message.startsWith(QLatin1String("invalid connection option \"")))
        return message.simplified();
    static const QSet<QString> keywords = [] {
        QSet<QString> names;
        PQconninfoOption *defaults = PQconndefaults();
        for (PQconninfoOption *o = defaults; o && o->keyword; ++o)
            names.insert(QString::fromLatin1(o->keyword));
        PQconninfoFree(defaults);
        return names;
    }();
    // Each quoted part is judged alone: in missing "=" after "secret" the "=" stays, being a
    // single character, and "secret" becomes "...", unless it happens to be the name of an option.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QString result;
    qsizetype last = 0;
    for (auto it = quoted.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += message.mid(last, m.capturedStart() - last);
        const QString inside = m.captured(1);
        result += inside.size() <= 1 || keywords.contains(inside) ? m.captured(0) : QStringLiteral("\"...\"");
        last = m.capturedEnd();
    }
    result += message.mid(last);
    return result.simplified();
}

// The bytes are overwritten before they are let go, since clear() alone would leave them in freed
// memory. The array must not be shared: fill() would then detach and overwrite a fresh copy,
// leaving the other one as it was.
void wipe(QByteArray &bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

void wipe(QString &text)
{
    text.fill(QLatin1Char('\0'));
    text.clear();
}

} // namespace

PgConnection::PgConnection(const QString &connectionString, const Options &options)
    : m_options(options)
{
    QByteArray bytes = connectionString.toUtf8();
    try {
        connect(false, bytes);
    } catch (...) {
        wipe(bytes);
        throw;
    }
    wipe(bytes);
}

PgConnection::~PgConnection()
{
    {
        // cancel() holds this mutex while it sends, so a request under way on another thread ends
        // before its handle is freed.
        std::lock_guard lock(m_cancelMutex);
        if (m_cancel)
            PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
    if (m_conn)
        PQfinish(m_conn);
}

void PgConnection::connect(bool resetting, const QByteArray &connectionString)
{
    QString password;
    if (!resetting) {
        char *parseError = nullptr;
        PQconninfoOption *parsed = PQconninfoParse(connectionString.constData(), &parseError);
        if (!parsed) {
            const QString message = parseError ? QString::fromUtf8(parseError).trimmed()
                                               : QStringLiteral("out of memory");
            PQfreemem(parseError);
            throw PgError(PgErrorCode::BadConnectString,
                          QStringLiteral("TNS:could not resolve the connect identifier specified (%1)")
                                  .arg(parseErrorWithoutValues(message)));
        }
        std::vector<const char *> keywords;
        std::vector<const char *> values;
        bool namesApplication = false;
        for (PQconninfoOption *o = parsed; o->keyword; ++o) {
            // An empty value counts as not given, which leaves libpq to its default.
            if (!o->val || !*o->val)
                continue;
            const QByteArray keyword(o->keyword);
            if (keyword == "password")
                password = QString::fromUtf8(o->val);
            else if (keyword == "connect_timeout")
                m_connectTimeoutSeconds = QByteArray(o->val).toInt();
            else if (keyword == "application_name")
                namesApplication = true;
            else if (keyword == "client_encoding")
                continue; // the session always speaks UTF-8
            keywords.push_back(o->keyword);
            values.push_back(o->val);
        }
        keywords.push_back("client_encoding");
        values.push_back("UTF8");
        const QByteArray application = m_options.applicationName.toUtf8();
        if (!namesApplication && !application.isEmpty()) {
            // As a fallback, the name gives way to one set in the environment variable PGAPPNAME.
            keywords.push_back("fallback_application_name");
            values.push_back(application.constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        // The arrays end with a null and point into parsed and application, so both must live
        // until this call has copied the values. The final 0 keeps libpq from expanding a dbname
        // that itself looks like a connection string.
        m_conn = PQconnectStartParams(keywords.data(), values.data(), 0);
        for (PQconninfoOption *o = parsed; o->keyword; ++o) {
            if (o->val && qstrcmp(o->keyword, "password") == 0)
                memset(o->val, 0, strlen(o->val));
        }
        PQconninfoFree(parsed);
        if (!m_conn)
            throw PgError(PgErrorCode::NoListener, QStringLiteral("TNS:no listener (out of memory)"));
        PQsetNoticeProcessor(m_conn, dropNotice, nullptr);
    } else if (!PQresetStart(m_conn)) {
        throw connectError(QString::fromUtf8(PQerrorMessage(m_conn)), {});
    }

    // Server errors during the handshake are read with their SQLSTATE only in the verbose form.
    PQsetErrorVerbosity(m_conn, PQERRORS_VERBOSE);
    // One deadline covers the whole handshake, however many round trips or hosts it takes.
    const QDeadlineTimer deadline = m_connectTimeoutSeconds > 0
        ? QDeadlineTimer(qint64(m_connectTimeoutSeconds) * 1000)
        : QDeadlineTimer(QDeadlineTimer::Forever);
    // libpq asks for the first wait to be for writing, as if a poll had just returned that state.
    PostgresPollingStatusType state = PQstatus(m_conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                          : PGRES_POLLING_WRITING;
    bool timedOut = false;
    while (state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        // The socket is asked for on each pass because libpq may open another one during the
        // handshake, for example for the next host.
        pollfd p{PQsocket(m_conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        // What remains of the deadline, in milliseconds: connect_timeout=10 starts at about 10000
        // and shrinks with each pass. An interrupted wait therefore resumes with the time left,
        // not the full span.
        const int wait = deadline.isForever() ? -1 : int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        state = resetting ? PQresetPoll(m_conn) : PQconnectPoll(m_conn);
    }
    if (state != PGRES_POLLING_OK) {
        // The error is built before PQfinish() below, because the host, port and message texts
        // belong to the connection.
        PgError error = timedOut
            ? PgError(PgErrorCode::ConnectTimeout,
                      QStringLiteral("TNS:Connect timeout occurred (server \"%1\", port %2)")
                              .arg(QString::fromUtf8(PQhost(m_conn)), QString::fromUtf8(PQport(m_conn))))
            : PQconnectionNeedsPassword(m_conn)
            // The server asked for a password and none was given: refused as a wrong one is.
            ? PgError(PgErrorCode::InvalidLogon, connectError(QString::fromUtf8(PQerrorMessage(m_conn)), {}).fields().message)
            : connectError(QString::fromUtf8(PQerrorMessage(m_conn)), password);
        wipe(password);
        // A failed reset leaves the connection not connected (statements get ORA-03114) until
        // the next reset().
        if (!resetting) {
            // When the constructor throws, the destructor does not run, so the handle is released
            // here.
            PQfinish(m_conn);
            m_conn = nullptr;
        }
        throw error;
    }
    wipe(password);
    PQsetErrorVerbosity(m_conn, PQERRORS_DEFAULT);
    // Settings live in the server's session, so a reset needs them made again as much as a first
    // connection does.
    setUpSession();
    std::lock_guard lock(m_cancelMutex);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    // The cancel handle identifies one server process; after a reset the old one would point at a
    // session that is gone. If libpq returns null here, cancel() reports false.
    m_cancel = PQgetCancel(m_conn);
}

void PgConnection::setUpSession()
{
    // set_config() is used because SET takes no parameters; its last argument, false, makes the
    // setting last for the session and not just the transaction. The timeout is text in
    // milliseconds, so 5000 is five seconds and 0 turns it off.
    const QByteArray timeout = QByteArray::number(m_options.statementTimeoutMs);
    const char *values[] = {timeout.constData()};
    PGresult *r = PQexecParams(m_conn,
                               "SELECT set_config('DateStyle', 'ISO, DMY', false),"
                               " set_config('statement_timeout', $1, false),"
                               // Quotes are the only escapes in the literals the writers make
                               // (a backslash is an ordinary character), whatever the server's
                               // configuration says.
                               " set_config('standard_conforming_strings', 'on', false)",
                               1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PgError error = errorOf(r, m_conn);
        PQclear(r);
        throw error;
    }
    PQclear(r);
    if (m_options.workMem.isEmpty())
        return;
    // Raised, never lowered: a plant that gives its users more keeps it.
    const QByteArray workMem = m_options.workMem.toUtf8();
    const char *memory[] = {workMem.constData()};
    // Sizes are compared in bytes, not as text. With 128MB asked for, a session at 64MB is raised;
    // one at 256MB gives no row, which still counts as success.
    r = PQexecParams(m_conn,
                     "SELECT set_config('work_mem', $1, false)"
                     " WHERE pg_size_bytes(current_setting('work_mem')) < pg_size_bytes($1)",
                     1, nullptr, memory, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PgError error = errorOf(r, m_conn);
        PQclear(r);
        throw error;
    }
    PQclear(r);
}

bool PgConnection::isConnected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

void PgConnection::reset()
{
    if (m_active)
        m_active->abandon();
    // The string is empty because libpq reconnects with the parameters it holds.
    connect(true, {});
}

bool PgConnection::cancel()
{
    std::lock_guard lock(m_cancelMutex);
    if (!m_cancel)
        return false;
    char error[256];
    // PQcancel() uses a connection of its own and so does not disturb the one in use. True means
    // the request was sent, not that a statement stopped.
    return PQcancel(m_cancel, error, sizeof error) == 1;
}

std::unique_ptr<PgStatement> PgConnection::prepare(const QString &text, const QList<PgParameter> &parameters)
{
    return std::make_unique<PgStatement>(*this, text, parameters);
}

void PgConnection::execute(const QString &text)
{
    PgStatement statement(*this, text, {});
    statement.execute();
    while (statement.next()) {
    }
}

void PgConnection::setStatementTimeout(int milliseconds)
{
    PgStatement statement(*this, QStringLiteral("SELECT set_config('statement_timeout', $1, false)"),
                          {{QStringLiteral("timeout"), {1}}});
    statement.bind(QStringLiteral("timeout"), engine::Value::fromText(QString::number(milliseconds)));
    statement.execute();
    while (statement.next()) {
    }
    // Recorded only after the server has accepted it, so that setUpSession() applies the same
    // limit after a reset().
    m_options.statementTimeoutMs = milliseconds;
}

int PgConnection::serverProcessId() const
{
    return PQbackendPID(m_conn);
}

void PgConnection::prepareToSend(PgStatement *)
{
    // Abandoning comes before the state is read, so a connection lost by then is reported here and
    // not by the send.
    if (m_active)
        m_active->abandon();
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw notConnected();
}

void PgConnection::awaitResult()
{
    if (!m_waitHandler)
        return;
    constexpr int pollMs = 100;
    // Rows already buffered are taken without a system call; otherwise wait on the socket.
    while (PQisBusy(m_conn) && PQstatus(m_conn) == CONNECTION_OK && PQsocket(m_conn) >= 0) {
        pollfd p{PQsocket(m_conn), POLLIN, 0};
        const int ready = ::poll(&p, 1, pollMs);
        if (ready < 0 && errno != EINTR)
            return; // PQgetResult reports what went wrong
        if (ready == 0)
            m_waitHandler();
        else if (ready > 0 && !PQconsumeInput(m_conn))
            return;
    }
}

void PgConnection::release(PgStatement *statement)
{
    // A statement that is no longer the active one must not clear the entry of the one that
    // followed it.
    if (m_active == statement)
        m_active = nullptr;
}

void PgConnection::raiseFailure(const pg_result *result)
{
    throw errorOf(result, m_conn);
}

} // namespace talqo::data
