#pragma once

#include "EngineError.h"

struct sqlite3;

namespace talqo::engine {

// Turns what SQLite reports into the error the suite's server would raise: constraint failures,
// missing objects, and the ORA-coded messages of the engine's own SQL functions.
class SqliteErrors
{
public:
    static EngineError fromMessage(const QString &sqliteMessage);
    static EngineError last(sqlite3 *db);
};

} // namespace talqo::engine
