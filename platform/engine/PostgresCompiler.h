#pragma once

#include "ExprType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace talqo::engine {

class Catalog;
struct SqlStatement;

// An Oracle query compiled for a PostgreSQL server: what PgConnection::prepare takes, and what
// the rows will be.
struct PostgresQuery
{
    struct Parameter
    {
        QString name;         // upper case, without the ':'
        QList<int> positions; // the $n it stands at (1-based); every occurrence of a name is one
        ColumnType type = ColumnType::Unknown; // what the caller said it binds; Unknown: taken from the value
        // A value the statement binds itself (a role's password, the DDL text it keeps in the
        // catalogue), never written into its text; empty: the caller binds it.
        std::optional<QString> carried;
    };
    struct Column
    {
        QString name; // as the server names it: the plan's name, written as a quoted alias
        ExprType type;
    };

    QString text;
    std::vector<Parameter> parameters;
    std::vector<Column> columns;
    // Statements that run after this one, in order and in the same transaction: the rest of an
    // Oracle statement that takes several on the server (DDL and its bookkeeping).
    std::vector<PostgresQuery> followUps;
};

// Compiles Oracle statements into PostgreSQL text against a catalog
// of the Oracle tables. The catalog is the embedded engine's, read from a database into which the
// schema's Oracle DDL was run: the DDL stays the one source of the schema, and what the server's
// own types would lose (DATE against TIMESTAMP, CHAR(n) stored as varchar, VARCHAR2 in bytes,
// NUMBER's declared precision) is what the typing of a statement needs. Queries go through
// PostgresQueryWriter, INSERT/UPDATE/DELETE through PostgresDmlWriter, DDL, CREATE ROLE and GRANT
// through PostgresDdlWriter; anything else fails with EngineError (ORA-00900).
class PostgresCompiler
{
public:
    explicit PostgresCompiler(Catalog &catalog);

    // parameterTypes: the types the caller binds, by upper-case name, where it knows them.
    PostgresQuery compile(const QString &oracleText, const QHash<QString, ColumnType> &parameterTypes = {});
    // The same for a statement already parsed from `oracleText` (one statement of a block).
    PostgresQuery compile(const SqlStatement &tree, const QString &oracleText,
                          const QHash<QString, ColumnType> &parameterTypes = {});

private:
    Catalog &m_catalog;
};

} // namespace talqo::engine
