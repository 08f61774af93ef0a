#pragma once

#include "PostgresCompiler.h"
#include "PostgresStatementPlan.h"

#include <QString>
#include <memory>

namespace talqo::engine {

struct SqlStatement;
struct BlockStatement;
struct CallStatement;
struct AlterSessionStatement;
struct SetRoleStatement;

// Compiles one Oracle statement text into what runs it on a PostgreSQL server holding the suite's
// talqo_ora functions: queries and the statements PostgresCompiler writes go to it; anonymous
// blocks run their statements in order as one; procedure calls become calls of the server's
// routines ("SCHEMA"."PACKAGE.ROUTINE"); ALTER SESSION sets the session settings the talqo_ora
// functions read (talqo.nls_date_format, talqo.nls_numeric_characters, talqo.nls_date_language);
// SET ROLE ... IDENTIFIED BY goes through talqo_ora.set_role with the password bound; COMMIT and
// ROLLBACK end the session's transaction. Throws EngineError, with the embedded engine's codes,
// for what it cannot compile.
class PostgresStatementCompiler
{
public:
    explicit PostgresStatementCompiler(Catalog &catalog);

    // parameterTypes: as StatementPlan::parameterTypes, the kinds of the values bound, or empty.
    std::shared_ptr<const PostgresStatementPlan> compile(const QString &oracleText,
                                                         const QString &parameterTypes = {});

    // The server function a procedure of that Oracle name is: "SCHEMA"."PACKAGE.ROUTINE".
    static QString routineName(const QString &oracleName);

private:
    void statement(const SqlStatement &s, PostgresStatementPlan &plan);
    void call(const CallStatement &s, PostgresStatementPlan &plan);
    void alterSession(const AlterSessionStatement &s, PostgresStatementPlan &plan);
    void setRole(const SetRoleStatement &s, PostgresStatementPlan &plan);

    Catalog &m_catalog;
    PostgresCompiler m_compiler;
    QString m_source;
    QHash<QString, ColumnType> m_parameterTypes;
};

} // namespace talqo::engine
