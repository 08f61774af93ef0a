#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace talqo::data {
class DatabaseHandle;
}

namespace talqo::host {

// The host's own connection to the suite database, prepared as the suite prepares every session
// (role enabled, session language settings, current company), and the connection parameters it
// leaves on the server for the module before each DBSync.
class HostSession
{
public:
    struct Options
    {
        QString databaseFile;
        // A PostgreSQL server instead of a file: the connection string to connect with (its
        // password, if any, is used once and not kept) and what is shown of it.
        QString serverConnectWith;
        QString serverDescription;
        QString user; // the session's database user; on a server, the login (set when it opens)
        QString roleName;
        QString rolePassword;
        int company = 1;
        int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    };

    // Opens the database (the file, or the server when serverConnectWith is given) in the
    // process's default session and prepares the session. Throws the engine's or the data
    // layer's error.
    explicit HostSession(const Options &options);
    ~HostSession();

    data::DatabaseHandle *handle() const { return m_handle.get(); }
    // The session's user, what USER returns: on a server the login in upper case.
    const QString &user() const { return m_options.user; }

    // The parameters left for the module, in order: NAME=VALUE.
    QStringList moduleParameters() const;
    // Writes them as "*BDE*" rows of talqo.talqo_session (the module reads and deletes them).
    void leaveModuleParameters();

private:
    Options m_options;
    std::unique_ptr<data::DatabaseHandle> m_handle;
};

} // namespace talqo::host
