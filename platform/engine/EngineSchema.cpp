#include "EngineSchema.h"

#include "SqlText.h"
#include "SqliteStmt.h"

#include <QVector>
#include <sqlite3.h>

namespace talqo::engine {

void EngineSchema::create(sqlite3 *db)
{
    const QStringList ddl = {
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"KEY\" TEXT PRIMARY KEY, \"VALUE\" TEXT)")
                    .arg(SqlText::name(infoTable)),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"DUAL\" (\"DUMMY\" VARCHAR2(1))"),
            // One entry per statement that builds a per-session table: its CREATE TEMP TABLE first
            // (position 0, no index name), then its indexes.
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"NAME\" TEXT NOT NULL, \"POSITION\" "
                           "INTEGER NOT NULL, \"INDEX_NAME\" TEXT, \"DDL\" TEXT NOT NULL, "
                           "\"DELETE_ON_COMMIT\" INTEGER NOT NULL, PRIMARY KEY (\"NAME\", "
                           "\"POSITION\"))")
                    .arg(SqlText::name(temporaryTables)),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"NAME\" TEXT PRIMARY KEY, \"NEXT_VALUE\" "
                           "INTEGER NOT NULL, \"INCREMENT\" INTEGER NOT NULL)")
                    .arg(SqlText::name(sequences)),
            // Passwords are kept only as salted PBKDF2-HMAC-SHA256 digests.
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"NAME\" TEXT PRIMARY KEY, \"SALT\" BLOB, "
                           "\"DIGEST\" BLOB, \"ITERATIONS\" INTEGER)")
                    .arg(SqlText::name(roles)),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"ROLE\" TEXT NOT NULL, \"GRANTEE\" TEXT "
                           "NOT NULL, PRIMARY KEY (\"ROLE\", \"GRANTEE\"))")
                    .arg(SqlText::name(roleGrants)),
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"VIEW_NAME\" TEXT NOT NULL, \"POSITION\" "
                           "INTEGER NOT NULL, \"TYPE\" TEXT NOT NULL, PRIMARY KEY (\"VIEW_NAME\", "
                           "\"POSITION\"))")
                    .arg(SqlText::name(viewColumns)),
    };
    SqliteStmt::exec(db, QStringLiteral("BEGIN"));
    try {
        for (const QString &s : ddl)
            SqliteStmt::exec(db, s);
        SqliteStmt::exec(db, QStringLiteral("INSERT INTO \"DUAL\" SELECT 'X' WHERE NOT EXISTS "
                                            "(SELECT 1 FROM \"DUAL\")"));
        SqliteStmt::exec(db,
                         QStringLiteral("INSERT OR IGNORE INTO %1 VALUES ('format', 'talqo suite "
                                        "database 1')")
                                 .arg(SqlText::name(infoTable)));
        SqliteStmt::exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool EngineSchema::isSuiteDatabase(sqlite3 *db)
{
    try {
        SqliteStmt stmt(db, QStringLiteral("SELECT \"VALUE\" FROM %1 WHERE \"KEY\" = 'format'")
                                    .arg(SqlText::name(infoTable)));
        return stmt.step() && stmt.text(0).startsWith(QLatin1String("talqo suite database"));
    } catch (...) {
        return false;
    }
}

void EngineSchema::createTemporaryTables(sqlite3 *db)
{
    SqliteStmt stmt(db, QStringLiteral("SELECT \"DDL\" FROM %1 ORDER BY \"NAME\", \"POSITION\"")
                                .arg(SqlText::name(temporaryTables)));
    while (stmt.step())
        SqliteStmt::exec(db, stmt.text(0));
}

bool EngineSchema::createTemporaryTable(sqlite3 *db, const QString &sqliteName)
{
    SqliteStmt stmt(db, QStringLiteral("SELECT \"DDL\" FROM %1 WHERE upper(\"NAME\") = upper(?) "
                                       "ORDER BY \"POSITION\"")
                                .arg(SqlText::name(temporaryTables)));
    stmt.bind(1, Value::fromText(sqliteName));
    bool any = false;
    while (stmt.step()) {
        SqliteStmt::exec(db, stmt.text(0));
        any = true;
    }
    return any;
}

QStringList EngineSchema::deleteOnCommitTables(sqlite3 *db)
{
    SqliteStmt stmt(db, QStringLiteral("SELECT \"NAME\" FROM %1 WHERE \"POSITION\" = 0 AND "
                                       "\"DELETE_ON_COMMIT\" <> 0")
                                .arg(SqlText::name(temporaryTables)));
    QStringList names;
    while (stmt.step())
        names << stmt.text(0);
    return names;
}

} // namespace talqo::engine
