#pragma once

#include "Catalog.h"
#include "PostgresCompiler.h"
#include "SqlStatement.h"

namespace talqo::engine {

struct ColumnDefinition;
struct CreateTableStatement;
struct CreateIndexStatement;
struct CreateViewStatement;
struct CreateSequenceStatement;
struct DropStatement;
struct CreateRoleStatement;
struct GrantStatement;

// Writes the Oracle DDL of the suite's schema as PostgreSQL statements, for a database whose
// objects carry their Oracle names quoted upper case ("SCHEMA"."TABLE"):
// - types: NUMBER(p, s) numeric(p, s), INTEGER numeric(38, 0), DATE timestamp(0), VARCHAR2(n) and
//   CHAR(n) varchar with a length check in bytes (talqo_ora.check_length, ORA-12899) — the server's
//   varchar(n) counts characters and cuts trailing blanks silently —, CLOB text; DEFAULT values
//   converted as an assignment is (PostgresDmlWriter), seq.NEXTVAL as nextval;
// - a global temporary table is an ordinary table that stays empty (the shape) listed in
//   talqo_ora.session_table; each session works on its own temporary copy (pg_temp."SCHEMA.TABLE",
//   talqo_ora.create_session_tables), the creating session at once;
// - CREATE ROLE ... IDENTIFIED BY and GRANT role TO user go to talqo_ora.create_role/grant_role,
//   the password bound as a value, never written into the text;
// - every other statement is kept, as its Oracle text, in talqo_ora.catalog_ddl, in the same
//   transaction, so that clients can rebuild the catalogue (openServerCatalog).
// Names are checked against the catalogue first, with the engine's codes (ORA-00955, ORA-00942,
// ORA-01418, ORA-02289). Throws EngineError.
class PostgresDdlWriter
{
public:
    PostgresDdlWriter(Catalog &catalog, const QString &source);

    static bool writes(StatementKind kind);
    PostgresQuery write(const SqlStatement &s);

    // "SCHEMA"."TABLE" of a catalogue name SCHEMA.TABLE (the first dot separates them).
    static QString serverName(const QString &catalogName);

private:
    PostgresQuery createTable(const CreateTableStatement &s);
    PostgresQuery createIndex(const CreateIndexStatement &s);
    PostgresQuery createView(const CreateViewStatement &s);
    PostgresQuery createSequence(const CreateSequenceStatement &s);
    PostgresQuery drop(const DropStatement &s);
    PostgresQuery createRole(const CreateRoleStatement &s);
    PostgresQuery grant(const GrantStatement &s);

    QString columnDefinition(const ColumnDefinition &c, const QString &table, bool key);
    // The statement that keeps the source text in talqo_ora.catalog_ddl.
    PostgresQuery catalogued() const;

    Catalog &m_catalog;
    const QString &m_source;
};

} // namespace talqo::engine
