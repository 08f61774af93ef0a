#pragma once

#include "SuiteDatabase.h"

#include <QString>

namespace talqo::data {
class PgConnection;
}

namespace talqo::suitedb {

struct ServerInstallOptions
{
    // Password of the suite's role. Required: the server keeps only a salted hash.
    QString rolePassword;
    // The suite's role, enabled by SET ROLE with its password; it holds the privileges on the
    // suite's tables. Roles belong to the whole cluster: two suite databases of one cluster need
    // two names.
    QString roleName = QLatin1String(RoleName);
    // The role, without login, that owns the suite's schemas (TALQO, TALQO_PCP, ...) and their
    // tables, views and sequences; made when the cluster does not have it yet.
    QString ownerRole = QStringLiteral("TALQO_OWNER");
};

// Installs the suite database on an empty PostgreSQL database, in one transaction: the server's
// own SQL (postgresServerScripts), every statement of the suite's schema (schemaStatements, the
// rows of the message catalogue included) written for the server by the engine's PostgreSQL
// writers and kept in its catalogue (talqo_ora.catalog_ddl), the suite's schemas owned by
// options.ownerRole, and the suite's role with its password, granted to every user, holding the
// privileges on the suite's tables and sequences.
// Runs as a superuser. Refuses, changing nothing: a database whose collation is not binary (C) or
// whose characters are not UTF-8, one that already holds the suite's schema, an unusable password
// or role name. Throws EngineError (PgError for the server's errors, which name the statement).
void installOnServer(data::PgConnection &server, const ServerInstallOptions &options);

} // namespace talqo::suitedb
