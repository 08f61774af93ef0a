#pragma once

#include "PgConnInfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace talqo::database {

// The module's own settings, read from an ini file that belongs to the user running the suite:
//
//   [connection]            identity of a connection that the module makes by itself
//   ServerName=/path/suite.db
//   UserName=JOAO
//   Password=...            optional
//   [role]                  the role enabled after such a connection is made
//   Name=TALQO_USER
//   Password=...
//   [server]                the PostgreSQL server the programs open when told no database
//   ConnInfo=host=db.plant port=5432 dbname=plant user=ana sslmode=require
//                           or its parts: Host, Port, DbName, User, SslMode (not both)
//   Password=...            optional: the login's password (else libpq's PGPASSFILE/~/.pgpass)
//
// The file is TALQO_DESOSSA_SETTINGS when that variable is set, else
// $XDG_CONFIG_HOME/talqo/desossa.ini (~/.config/talqo/desossa.ini). Passwords are taken only from
// a file that neither its group nor others can read; they are never logged nor shown.
class ModuleSettings
{
public:
    static QString defaultPath();

    // Reads the file; a missing file gives empty settings (problem() tells why when asked for a
    // value). Never throws.
    static ModuleSettings load(const QString &path = defaultPath());

    const QString &path() const { return m_path; }
    bool exists() const { return m_exists; }

    QString serverName() const { return m_serverName; }
    QString userName() const { return m_userName; }
    QString roleName() const { return m_roleName; }

    // The passwords; throw std::runtime_error (a message in Portuguese, without the password) when
    // the file is missing, lacks the entry, or can be read by its group or by others.
    QString rolePassword() const;
    // Empty when the file gives none.
    QString connectionPassword() const;
    // The role's name, or std::runtime_error when the file gives none.
    QString requireRoleName() const;

    // The design-time identity entries of a connection: SERVER NAME, USER NAME and PASSWORD,
    // each present only when the file gives it.
    QStringList identityParams() const;

    // Whether the file has a [server] group: the programs then open that server unless told
    // another database.
    bool hasServer() const { return !m_serverEntries.isEmpty(); }
    // The server of the [server] group, checked as a connection string from outside is
    // (data::PgConnInfo); nullopt with `problem` when the group is missing, mixes ConnInfo with
    // parts, has an entry of another name, or gives a value that is refused.
    std::optional<data::PgConnInfo> server(QString &problem) const;
    // The login's password of the [server] group; empty when the group gives none. Throws
    // std::runtime_error (without the password) when others can read the file.
    QString serverPassword() const;

    // Writes a new settings file readable and writable by its owner only; refuses to replace an
    // existing one. Throws std::runtime_error.
    static void create(const QString &path, const QString &serverName, const QString &userName,
                       const QString &roleName, const QString &rolePassword);

    // Why the file may not hold secrets: empty when only its owner can read it.
    static QString exposureProblem(const QString &path);

    // Reads the first line of a file that holds a secret (a role-password file), refusing one that
    // its group or others can read. Throws std::runtime_error.
    static QString readSecretFile(const QString &path);

private:
    QString m_path;
    bool m_exists = false;
    QString m_serverName;
    QString m_userName;
    QString m_roleName;
    QString m_rolePassword;
    QString m_connectionPassword;
    QList<QPair<QString, QString>> m_serverEntries; // [server] as written, password left out
    QString m_serverPassword;
    QString m_exposure; // why the passwords are refused; empty when they may be used
};

} // namespace talqo::database
