#pragma once

#include "Value.h"

#include <QHash>
#include <QString>

namespace talqo::engine {
struct PostgresQuery;
}

namespace talqo::data {

class PgConnection;

// Runs a statement that engine::PostgresCompiler compiled and that gives no rows to the caller
// (DML, DDL, CREATE ROLE, GRANT): its parameters bound typed, the values it carries itself bound
// as they are, the caller's by name (upper case, without ':'); then its follow-up statements. A
// statement with follow-ups runs in a transaction of its own unless the caller has one open, so
// that it happens whole or not at all. Returns the rows the first statement changed. Throws
// PgError (EngineError); ORA-01008 for a parameter the caller gave no value.
qint64 executeCompiled(PgConnection &connection, const engine::PostgresQuery &statement,
                       const QHash<QString, engine::Value> &values = {});

// Runs a script of PostgreSQL statements without parameters (the server's own SQL, such as the
// functions of talqo_ora), all in one exchange; stops at the first that fails. No statement of
// the connection may still be reading rows. Throws PgError.
void executeScript(PgConnection &connection, const QString &script);

} // namespace talqo::data
