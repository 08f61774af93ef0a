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
        QString user; // the session's database user
        QString roleName;
        QString rolePassword;
        int company = 1;
        int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    };

    // Opens the database in the process's default session and prepares the session. Throws the
    // engine's or the data layer's error.
    explicit HostSession(const Options &options);
    ~HostSession();

    data::DatabaseHandle *handle() const { return m_handle.get(); }

    // The parameters left for the module, in order: NAME=VALUE.
    QStringList moduleParameters() const;
    // Writes them as "*BDE*" rows of talqo.talqo_session (the module reads and deletes them).
    void leaveModuleParameters();

private:
    Options m_options;
    std::unique_ptr<data::DatabaseHandle> m_handle;
};

} // namespace talqo::host
