/*
 * Turns Oracle text into PostgreSQL text with its parameters and result columns. The overload
 * taking only text parses it and passes the tree to the other, which offers the statement to the
 * DML writer, then the DDL writer, and handles a SELECT itself through PostgresQueryWriter. What
 * none of them takes ends in an EngineError.
 */
#include "PostgresCompiler.h"

#include "EngineError.h"
#include "Parser.h"
#include "PostgresDdlWriter.h"
#include "PostgresDmlWriter.h"
#include "PostgresQueryWriter.h"
#include "SelectStatement.h"

namespace talqo::engine {

PostgresCompiler::PostgresCompiler(Catalog &catalog) : m_catalog(catalog) { }

PostgresQuery PostgresCompiler::compile(const QString &oracleText, const QHash<QString, ColumnType> &parameterTypes)
{
    const std::unique_ptr<SqlStatement> tree = Parser::parse(oracleText);
    return compile(*tree, oracleText, parameterTypes);
}

PostgresQuery PostgresCompiler::compile(const SqlStatement &tree, const QString &oracleText,
                                        const QHash<QString, ColumnType> &parameterTypes)
{
    // Parameter types are looked up by upper-case name, so a caller's "id" is filed as "ID".
    QHash<QString, ExprType> types;
    for (auto it = parameterTypes.begin(); it != parameterTypes.end(); ++it)
        types.insert(it.key().toUpper(), ExprType{it.value(), -1, 0});
    if (PostgresDmlWriter::writes(tree.kind))
        return PostgresDmlWriter(m_catalog, oracleText, types).write(tree);
    if (PostgresDdlWriter::writes(tree.kind))
        return PostgresDdlWriter(m_catalog, oracleText).write(tree);
    if (tree.kind != StatementKind::Select)
        throw EngineError(ErrorCode::InvalidSql, QStringLiteral("this statement is not compiled for the server"));
    const auto &select = static_cast<const SelectStatement &>(tree);
    if (select.forUpdate)
        throw EngineError(ErrorCode::InvalidSql, QStringLiteral("FOR UPDATE is not supported on the server"));

    // The query writer collects the bind names here while it writes, so the list is complete only
    // after select has returned.
    QStringList names;
    PostgresQueryWriter writer(m_catalog, oracleText, names, types);
    const QueryWriter::Query q = writer.select(select, nullptr);
    if (!q.columnsKnown)
        throw EngineError(ErrorCode::InvalidSql, QStringLiteral("a * that cannot be expanded is not supported on the server"));

    PostgresQuery out;
    out.text = q.sql;
    // The place in names gives the server's number: names[0] is $1, names[1] is $2.
    for (qsizetype i = 0; i < names.size(); ++i)
        out.parameters.push_back({names[i], {int(i) + 1}, types.value(names[i]).type, {}});
    for (const QueryWriter::OutputColumn &c : q.columns)
        out.columns.push_back({c.name, c.type});
    return out;
}

} // namespace talqo::engine
