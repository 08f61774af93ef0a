#pragma once

#include "ModuleSettings.h"
#include "PgConnInfo.h"

#include <QString>
#include <optional>

namespace talqo::host {

// Which suite database a program opens: a file of the embedded engine (--db FILE), or a
// PostgreSQL server (--server CONNINFO, or the settings' [server] group when the command line
// names neither). The login's password never comes from the command line: libpq's own
// PGPASSFILE / ~/.pgpass, or the settings' [server] Password for the settings' own server.
class DatabaseChoice
{
public:
    // From the command line's --db and --server values (null when not given) and the settings;
    // `defaultFile` is opened when nothing names a database (empty: one must be named). nullopt
    // with `problem` for a usage error: both options, a connection string or a [server] group
    // that is refused, or no database at all.
    static std::optional<DatabaseChoice> choose(const QString &dbOption, const QString &serverOption,
                                                const database::ModuleSettings &settings,
                                                const QString &defaultFile, QString &problem);

    bool isServer() const { return m_server.has_value(); }
    // The database file, absolute; empty on a server.
    const QString &file() const { return m_file; }
    // The server's connection string without its password; empty on a file.
    QString serverConnectionString() const;
    // The connection string to connect with: the settings' password added when the server is
    // theirs and they give one (std::runtime_error when the settings are exposed). Never shown.
    QString connectWith() const;
    // What the programs show of the database: the file, or "PostgreSQL host=... dbname=...".
    QString description() const;

private:
    QString m_file;
    std::optional<data::PgConnInfo> m_server;
    std::optional<database::ModuleSettings> m_passwordFrom; // the settings, for their own server
};

} // namespace talqo::host
