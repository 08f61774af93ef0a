#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace talqo::engine {

// The engine's own objects in a suite database: DUAL, and the catalog tables that keep what SQLite
// cannot (definitions of per-session tables, sequences, roles and their grants, types of view
// columns). Their names begin with ENGINE$.
class EngineSchema
{
public:
    static constexpr const char *infoTable = "ENGINE$INFO";
    static constexpr const char *temporaryTables = "ENGINE$TEMPORARY_TABLES";
    static constexpr const char *sequences = "ENGINE$SEQUENCES";
    static constexpr const char *roles = "ENGINE$ROLES";
    static constexpr const char *roleGrants = "ENGINE$ROLE_GRANTS";
    static constexpr const char *viewColumns = "ENGINE$VIEW_COLUMNS";

    // Creates what is missing; an existing suite database is left as it is.
    static void create(sqlite3 *db);
    static bool isSuiteDatabase(sqlite3 *db);

    // Creates on this connection every per-session table (and its indexes) the catalog defines.
    static void createTemporaryTables(sqlite3 *db);
    // Creates one per-session table defined by another connection; false when none is defined.
    static bool createTemporaryTable(sqlite3 *db, const QString &sqliteName);
    // Per-session tables whose rows end at COMMIT/ROLLBACK.
    static QStringList deleteOnCommitTables(sqlite3 *db);
};

} // namespace talqo::engine
