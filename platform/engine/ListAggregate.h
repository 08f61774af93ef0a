#pragma once

struct sqlite3;

namespace talqo::engine {

// Registers the aggregate behind LISTAGG(value, separator) WITHIN GROUP (ORDER BY keys):
//
//   ora_listagg(value, separator, 'flags', key1, key2, ...)
//
// flags holds two letters per key: A or D (ascending, descending), then F or L (NULLs first or
// last). NULL values are left out; the result is NULL when none is left and fails with ORA-01489
// past 4000 bytes, as on the server.
void registerListAggregate(sqlite3 *db);

} // namespace talqo::engine
