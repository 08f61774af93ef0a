#pragma once

#include "Catalog.h"
#include "PostgresCompiler.h"
#include "PostgresQueryWriter.h"
#include "SqlStatement.h"

namespace talqo::engine {

struct InsertStatement;
struct UpdateStatement;
struct DeleteStatement;

// Writes INSERT (VALUES and SELECT), UPDATE and DELETE (also Oracle's DELETE t WHERE) as
// PostgreSQL statements with the assignments Oracle makes, expressions and queries written by
// PostgresQueryWriter. A value assigned to a column is converted as the server converts
// implicitly (text read as a number or a date with the session's settings, ORA-01722 and the
// date codes where it does not read; numbers and dates written as text), a text that comes out
// empty is NULL, a CHAR(n) value is blank-padded, a date keeps the second it is in. The table's
// own definition (PostgresDdlWriter) does the rest as Oracle does: NUMBER(p, s) rounds to s
// places and refuses more digits (ORA-01438), texts are checked in bytes (ORA-12899), NOT NULL
// (ORA-01400), keys (ORA-00001). Per-session tables are the session's own copies. Throws
// EngineError.
class PostgresDmlWriter
{
public:
    PostgresDmlWriter(Catalog &catalog, const QString &source, const QHash<QString, ExprType> &parameterTypes);

    static bool writes(StatementKind kind);
    PostgresQuery write(const SqlStatement &s);

    // The text of a value assigned to a column of the catalogue's type.
    static QString assigned(const QueryWriter &writer, const QueryWriter::Emitted &v, const Expr *source,
                            const Catalog::Column &column);
    // The server's type of a column of that catalogue type, for a CAST.
    static QString serverType(const Catalog::Column &column);

private:
    PostgresQuery insert(const InsertStatement &s);
    PostgresQuery update(const UpdateStatement &s);
    PostgresQuery remove(const DeleteStatement &s);

    // The table a statement writes: "SCHEMA"."TABLE", or the session's copy of a per-session table.
    QString target(const QString &table);
    PostgresQuery finished(const QString &text) const;

    Catalog &m_catalog;
    const QString &m_source;
    QHash<QString, ExprType> m_parameterTypes;
    QStringList m_parameters;
    PostgresQueryWriter m_writer;
};

} // namespace talqo::engine
