#pragma once

#include <QString>
#include <QStringList>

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
    QString m_exposure; // why the passwords are refused; empty when they may be used
};

} // namespace talqo::database
