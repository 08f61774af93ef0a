#pragma once

#include "ModuleSettings.h"

#include <QString>

namespace talqo::host {

// What the host does on first use so that a fresh machine needs no manual step: the demo database
// generated when it is missing, and the module's settings file written (owner-only) when it is
// missing, with the role password of that database.
class HostSetup
{
public:
    // Runs talqo-demo-data (beside the host's executable unless given) to write `databaseFile`
    // for `user`; a role password from existing settings is handed over, so that the new database
    // takes it. Throws std::runtime_error when the tool fails.
    static void generateDemoDatabase(const QString &databaseFile, const QString &user,
                                     const database::ModuleSettings &settings,
                                     QString tool = QString());

    // The settings at `settingsPath`; when the file is missing, it is first written with this
    // database, this user, role TALQO_USER and the password stored in FILE.role-password.
    // Throws std::runtime_error when neither the file nor a role-password file exists.
    static database::ModuleSettings
    ensureSettings(const QString &settingsPath, const QString &databaseFile, const QString &user);

    // The role password to enable on `databaseFile`: the settings' own when they name that
    // database and hold one; otherwise the database's own, from its owner-only role-password file
    // when there is one (so that a database written by talqo-demo-data opens without editing the
    // settings); otherwise the settings' (std::runtime_error when they hold none). The password
    // is never shown; errors name the files only.
    static QString rolePassword(const database::ModuleSettings &settings,
                                const QString &databaseFile);

    static QString rolePasswordFile(const QString &databaseFile)
    {
        return databaseFile + QStringLiteral(".role-password");
    }
};

} // namespace talqo::host
