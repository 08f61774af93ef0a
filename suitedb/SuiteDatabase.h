#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

struct SuiteDatabaseOptions
{
    // The creating session's database user; empty: the operating-system user.
    QString user;
    // Password of the suite's role TALQO_USER. Required: the database keeps only a salted hash.
    QString rolePassword;
};

// Name of the suite's role, enabled by SET ROLE with its password.
inline constexpr char RoleName[] = "TALQO_USER";

// Registers the suite's server routines (company context, NLS settings, permissions, error
// messages, accounting inconsistencies) with the engine. Programs call it once at start-up;
// calling it again does nothing.
void registerServerObjects();

// The statements of the suite's schema, in the order they are applied.
QStringList schemaStatements();

// The suite database's own SQL for a PostgreSQL server (functions of schema talqo_ora and the
// server routines in PL/pgSQL): one script per file, in the order they are run.
QStringList postgresServerScripts();

// Creates a new suite database at `file` with the schema and the role applied, and returns the
// open session that created it. Refuses a file that already exists and a role password that the
// role cannot take (empty, or holding a double quote or a control character). Throws EngineError.
std::unique_ptr<engine::Connection> createSuiteDatabase(const QString &file,
                                                        const SuiteDatabaseOptions &options);

// Opens a session on an existing suite database as `user` (empty: the operating-system user).
std::unique_ptr<engine::Connection> openSuiteDatabase(const QString &file,
                                                      const QString &user = {});

// The operating-system user as the database reports it (upper case), the default session user.
QString operatingSystemUser();

} // namespace talqo::suitedb
