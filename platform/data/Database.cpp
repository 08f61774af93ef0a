/*
 * Gives queries a connection on demand: connection() and prepare() first call open(), which
 * connects only when no handle is held. m_handle is the handle in use, lent or own;
 * m_ownConnection is set only for an own one, which lets close() treat both alike. Queries listed
 * in m_dataSets are closed before the handle is let go.
 */
#include "Database.h"

#include "DataError.h"
#include "Query.h"
#include "Session.h"
#include "Statement.h"

namespace talqo::data {

Database::Database(Session &session) : m_session(&session)
{
    m_session->add(this);
}

Database::~Database()
{
    close();
    m_session->remove(this);
}

void Database::checkInactive() const
{
    if (isConnected())
        throw DataError(QStringLiteral("Cannot perform this operation on an open database"));
}

void Database::setDatabaseName(const QString &name)
{
    checkInactive();
    m_databaseName = name;
}

void Database::setParams(const QStringList &params)
{
    checkInactive();
    m_params = params;
}

QString Database::paramValue(const QString &name) const
{
    // Unqualified, the name would find this member instead of the free function.
    return data::paramValue(m_params, name);
}

void Database::setHandle(DatabaseHandle *handle)
{
    // Checked before close(), so a refused handle leaves the current connection untouched.
    if (handle && &handle->session() != m_session)
        throw DataError(QStringLiteral("Database handle owned by a different session"));
    close();
    m_handle = handle;
}

void Database::open()
{
    if (isConnected())
        return;
    m_ownConnection = DatabaseHandle::open(m_params, *m_session);
    // Set before the event runs, so that its statements find a connected database and do not
    // connect again.
    m_handle = m_ownConnection.get();
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect(*this);
    } catch (...) {
        // An unprepared connection (no role, no company) must not serve later statements.
        close();
        throw;
    }
}

void Database::close()
{
    closeDataSets();
    m_handle = nullptr;
    m_ownConnection.reset();
}

void Database::closeDataSets()
{
    // Closing a query removes it from the list.
    while (!m_dataSets.isEmpty())
        m_dataSets.last()->close();
}

engine::Connection &Database::connection()
{
    open();
    return m_handle->connection();
}

std::unique_ptr<engine::Statement> Database::prepare(const QString &oracleText)
{
    open();
    return m_handle->prepare(oracleText);
}

void Database::addDataSet(Query *query)
{
    if (!m_dataSets.contains(query))
        m_dataSets.append(query);
}

void Database::removeDataSet(Query *query)
{
    m_dataSets.removeAll(query);
}

} // namespace talqo::data
