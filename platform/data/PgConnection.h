#pragma once

#include "PgStatement.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

struct pg_conn;
struct pg_cancel;

namespace talqo::data {

struct PgConnectionOptions
{
    int statementTimeoutMs = 0; // 0: none; a statement running longer fails with ORA-01013
    QString applicationName = QStringLiteral("talqo"); // unless the connection string names one
    // The memory a sort or a hash of the session's statements may take before it spills to disk
    // ("128MB"), where the server's setting for the session is less; empty: the server's.
    QString workMem;
};

// A session on a PostgreSQL server through libpq: the server path's counterpart of
// engine::Connection. Statements run one at a time in autocommit (each statement is its own
// transaction unless the caller runs BEGIN), with the session set up for the suite:
// client_encoding UTF8, DateStyle 'ISO, DMY' (texts such as 31/12/2026 read day first, as the
// suite writes dates), notices dropped, and an optional statement_timeout.
//
// Failures are PgError (an engine::EngineError): see PgErrors.h for the codes. Only cancel() may
// be called from another thread; everything else belongs to the thread that uses the connection.
// Statements refer to their connection, which must outlive them.
class PgConnection
{
public:
    using Options = PgConnectionOptions;

    // Opens a session from a libpq connection string ("host=... dbname=...") or URI
    // ("postgresql://..."), read by libpq itself; nothing of it is put into statement text. The
    // password is not kept by this object (libpq holds what it needs to reconnect) and appears
    // in no message. A failure is ORA-12541 when no server answers, ORA-01017 for a login the
    // server refuses, ORA-12514 for a database it does not have, ORA-12154 for a string that
    // cannot be read, ORA-12170 when connect_timeout passes.
    explicit PgConnection(const QString &connectionString, const Options &options = {});
    ~PgConnection();

    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Whether the session is still there as far as libpq knows: false after a lost connection
    // was noticed (ORA-03113), until reset().
    bool isConnected() const;
    // Opens the session again with the same parameters, once; throws as the constructor does.
    // A statement that was running is abandoned.
    void reset();
    // Asks the server to stop the statement running on this connection; it fails with ORA-01013
    // and the session stays usable. Safe from any thread. The server ignores a request that finds
    // the session idle; one that arrives just as the next statement starts stops that one (the
    // server cannot tell them apart). False when the request could not be delivered.
    bool cancel();

    // A statement of PostgreSQL text whose parameters are $1..$n (see PgStatement).
    std::unique_ptr<PgStatement> prepare(const QString &text, const QList<PgParameter> &parameters = {});
    // Runs a statement without parameters, reading and dropping any rows.
    void execute(const QString &text);

    // Called on this connection's thread about every tenth of a second while a statement's result
    // is awaited from the server, so that a caller can keep a window painted or decide to cancel().
    // It must not use this connection (other than cancel()). None by default: results are awaited
    // in libpq alone.
    using WaitHandler = std::function<void()>;
    void setWaitHandler(WaitHandler handler) { m_waitHandler = std::move(handler); }

    void setStatementTimeout(int milliseconds);
    int serverProcessId() const;
    pg_conn *handle() const { return m_conn; }

private:
    friend class PgStatement;
    friend class PgCopyIn;
    void connect(bool resetting, const QByteArray &connectionString);
    void setUpSession();
    // Before a statement is sent: ORA-03114 on a lost session; the rows of a statement still
    // being read are dropped.
    void prepareToSend(PgStatement *next);
    void release(PgStatement *statement);
    // Until libpq holds the next result without blocking (or the connection fails), with the
    // wait handler called while the server is silent.
    void awaitResult();
    [[noreturn]] void raiseFailure(const struct pg_result *result);

    pg_conn *m_conn = nullptr;
    Options m_options;
    int m_connectTimeoutSeconds = 0;
    PgStatement *m_active = nullptr; // the statement whose results are still coming
    mutable std::mutex m_cancelMutex;
    pg_cancel *m_cancel = nullptr;
    WaitHandler m_waitHandler;
};

} // namespace talqo::data
