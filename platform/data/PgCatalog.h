#pragma once

#include <memory>

namespace talqo::engine {
class Connection;
}

namespace talqo::data {

class PgConnection;

// The catalogue of a suite database on a PostgreSQL server, as the engine's compiler for the
// server needs it: an in-memory embedded database into which every Oracle DDL statement kept in
// talqo_ora.catalog_ddl is replayed in order. Its engine::Catalog (Catalog(handle())) knows what
// the server's own types lose: DATE against TIMESTAMP, CHAR(n), VARCHAR2 lengths in bytes,
// NUMBER's declared precision, views' column types, keys. Views that call server routines need
// those routines registered with the engine first, as for any embedded database.
// Throws EngineError: ORA-00942 when the server holds no catalogue, the engine's error of a
// statement that does not replay.
std::unique_ptr<engine::Connection> openServerCatalog(PgConnection &server);

// What a session on a server compiles against by default: the catalogue the server keeps
// (openServerCatalog), or, on a server without the suite's schema (one being set up), the
// engine's base objects alone (DUAL), enough for statements that read no table of the suite.
std::unique_ptr<engine::Connection> serverCatalog(PgConnection &server);

} // namespace talqo::data
