#pragma once

#include "Expr.h"
#include "StatementPlan.h"

#include <QHash>
#include <QString>
#include <memory>

namespace talqo::engine {

class Catalog;
struct SqlStatement;
struct InsertStatement;
struct UpdateStatement;
struct DeleteStatement;
struct CreateTableStatement;
struct CreateIndexStatement;
struct CreateViewStatement;
struct CreateSequenceStatement;
struct DropStatement;
struct BlockStatement;
struct CallStatement;

// Compiles one Oracle statement text into its StatementPlan, what runs it on SQLite: parses it,
// has SqliteQueryWriter write its queries and expressions with the catalog's knowledge, and adds
// the SQLite statements and engine actions of each statement kind (DDL bookkeeping, session
// settings, roles, procedure calls). Throws EngineError for what it cannot translate.
class StatementCompiler
{
public:
    explicit StatementCompiler(Catalog &catalog);

    // parameterTypes: what StatementPlan::parameterTypes says of the values bound, or empty.
    std::shared_ptr<const StatementPlan> compile(const QString &oracleText,
                                                 const QString &parameterTypes = {});

    // Whether queries may have blocks grouped by the engine in memory (on by default).
    void setGroupInMemory(bool on) { m_groupInMemory = on; }
    // Whether queries may have correlated scalar subqueries cached by the engine (on by default).
    void setCacheSubqueries(bool on) { m_cacheSubqueries = on; }

private:
    void statement(const SqlStatement &s, StatementPlan &t);
    void insert(const InsertStatement &s, StatementPlan &t);
    void update(const UpdateStatement &s, StatementPlan &t);
    void remove(const DeleteStatement &s, StatementPlan &t);
    void createTable(const CreateTableStatement &s, StatementPlan &t);
    void createIndex(const CreateIndexStatement &s, StatementPlan &t);
    void createView(const CreateViewStatement &s, StatementPlan &t);
    void createSequence(const CreateSequenceStatement &s, StatementPlan &t);
    void drop(const DropStatement &s, StatementPlan &t);
    void block(const BlockStatement &s, StatementPlan &t);
    void call(const CallStatement &s, StatementPlan &t);

    // The catalog's SQLite name of a table that must exist; ORA-00942 otherwise.
    QString existingTable(const SqlStatement &s, const QualifiedName &name);

    Catalog &m_catalog;
    QString m_source;
    QStringList m_parameters;
    QHash<QString, ExprType> m_parameterTypes;
    bool m_groupInMemory = true;
    bool m_cacheSubqueries = true;
};

} // namespace talqo::engine
