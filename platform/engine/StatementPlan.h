#pragma once

#include "ExprType.h"
#include "GroupedRows.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace talqo::engine {

class Connection;

// What one Oracle statement became (StatementCompiler's result): the SQLite statements and engine
// actions that run it, in order, with what the engine knows of its parameters and result columns.
// Cached per statement text; holds nothing of a particular execution.
struct StatementPlan
{
    struct Step
    {
        enum class Kind { Sql, Call, Action };
        Kind kind = Kind::Sql;
        QString sql;       // Sql: the statement; Call: "SELECT arg, ..." (empty without arguments)
        QString procedure; // Call: qualified name as registered
        std::vector<ColumnType> argumentTypes; // Call
        std::function<void(Connection &)> action; // Action: engine work (session, roles, catalog)
    };

    QString source;                     // the Oracle text
    // The kinds of the values this translation was made for, one character per parameter in
    // order: 'I' integer, 'N' number, 'T' text, 'D' date, '?' unknown; empty when none is known.
    // A DATE bound is then a date to TO_CHAR, TRUNC, + and ||, as on the server.
    QString parameterTypes;
    bool isQuery = false;
    bool lockForUpdate = false;         // SELECT ... FOR UPDATE: begins a transaction holding the write lock
    int lockWait = -1;                  // seconds to wait for the lock; -1: the connection's wait
    QStringList parameters;             // upper-case, distinct, first-occurrence order
    std::vector<Step> steps;            // a query has exactly one Sql step
    std::vector<ColumnType> columnTypes; // of a query's result, by position, where known
    // A query's blocks that the engine groups itself, in the order they run: each one's rows are
    // bound to @g<index> of the statements after it (GroupingSource).
    std::vector<GroupingSource> groupingSources;
    // A query's correlated scalar subqueries that the engine answers from a cache, each a
    // statement of its own bound to @q<index> of the query (SubqueryCache).
    QStringList cachedSubqueries;

    // The grouping sources, the cached subqueries and the Sql steps joined by ";\n" (tests,
    // benchmarks).
    QString sqlText() const;

    // The signature character of a bound value, and the type it stands for.
    static QChar parameterKind(const Value &value);
    static ExprType parameterType(QChar kind);
};

} // namespace talqo::engine
