/*
 * Keeps a list of databases and finds one by name without regard to case; when several names
 * match, the one added first is returned.
 */
#include "Session.h"

#include "Database.h"

namespace talqo::data {

Session::Session(const QString &name) : m_name(name) { }

Session::~Session() = default;

Session &Session::defaultSession()
{
    static Session session(QStringLiteral("Default"));
    return session;
}

Database *Session::findDatabase(const QString &databaseName) const
{
    for (Database *database : m_databases) {
        if (database->databaseName().compare(databaseName, Qt::CaseInsensitive) == 0)
            return database;
    }
    return nullptr;
}

void Session::add(Database *database)
{
    m_databases.append(database);
}

void Session::remove(Database *database)
{
    // Drops every entry for this pointer, even if it was added twice.
    m_databases.removeAll(database);
}

} // namespace talqo::data
