// DatabaseHandle's long work: progress reports, cancel on both databases, and the session made
// again after a lost server connection.
#include "DatabaseHandle.h"

#include "EngineError.h"
#include "PgErrors.h"

#include <sqlite3.h>

namespace talqo::data {

namespace {

// SQLite's progress callback: a non-zero answer stops the statement with SQLITE_INTERRUPT.
int engineProgress(void *context)
{
    auto *report = static_cast<std::function<bool()> *>(context);
    try {
        return (*report)() ? 1 : 0;
    } catch (...) {
        return 1; // nothing may cross SQLite's frames: stop the statement instead
    }
}

engine::EngineError cancelled()
{
    return engine::EngineError(engine::ErrorCode::UserRequestedCancel,
                               QStringLiteral("user requested cancel of current operation"));
}

} // namespace

void DatabaseHandle::installEngineProgress()
{
    // SQLite keeps a pointer to m_engineReport: the handle owns the connection, so it outlives it.
    m_engineReport = [this] {
        reportProgress();
        return m_cancelRequested.load();
    };
    sqlite3_progress_handler(m_connection->handle(), m_engineProgressSteps, engineProgress,
                             &m_engineReport);
}

void DatabaseHandle::setEngineProgressSteps(int steps)
{
    m_engineProgressSteps = qMax(1, steps);
    if (m_connection)
        installEngineProgress();
}

void DatabaseHandle::setProgressHandler(ProgressHandler handler)
{
    m_progress = std::move(handler);
    m_rowsRead = 0;
}

void DatabaseHandle::reportProgress()
{
    if (!m_progress || m_reporting)
        return;
    m_reporting = true;
    try {
        m_progress(m_rowsRead.load());
    } catch (...) {
        m_reporting = false;
        throw;
    }
    m_reporting = false;
}

void DatabaseHandle::cancel()
{
    m_cancelRequested = true;
    if (m_connection)
        sqlite3_interrupt(m_connection->handle());
    else if (m_server)
        m_server->server().cancel();
}

void DatabaseHandle::clearCancel()
{
    m_cancelRequested = false;
}

void DatabaseHandle::waitingOnServer()
{
    reportProgress();
    // A request made before the statement reached the server (or lost on the way) is made again
    // while the statement still runs; the server ignores one that finds the session idle.
    if (m_cancelRequested)
        m_server->server().cancel();
}

void DatabaseHandle::rowsRead(qint64 rows)
{
    m_rowsRead = rows;
    reportProgress();
    if (m_cancelRequested)
        throw cancelled();
}

void DatabaseHandle::reconnectIfLost()
{
    if (!m_server || m_reconnecting || (m_server->server().isConnected() && !m_setUpPending))
        return;
    m_reconnecting = true;
    QString failure;
    try {
        if (!m_server->server().isConnected())
            m_server->reconnect();
        // A session without its role and settings must not serve statements: until the set-up
        // has run, every action tries it again.
        m_setUpPending = true;
        if (m_sessionSetUp)
            m_sessionSetUp(*this);
        m_setUpPending = false;
    } catch (const engine::EngineError &error) {
        failure = error.text();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    m_reconnecting = false;
    if (!failure.isNull())
        throw PgError(PgErrorCode::NotConnected,
                      QStringLiteral("not connected to ORACLE: the connection to the server was "
                                     "lost and could not be made again (%1)")
                              .arg(failure));
}

} // namespace talqo::data
