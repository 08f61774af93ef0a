#pragma once

#include "Expr.h"
#include "SqlStatement.h"

namespace talqo::engine {

struct SelectItem
{
    ExprPtr expr;
    Identifier alias; // empty text: none written
};

// One entry of a FROM clause: a table or view by name, or a subquery; ANSI joins carry their kind
// and ON condition, comma-separated entries have join None.
struct TableRef
{
    enum class Join { None, Inner, Left, Right, Full, Cross };

    QualifiedName name;                         // empty for a subquery
    std::unique_ptr<SelectStatement> subquery;
    Identifier alias;
    Join join = Join::None;
    ExprPtr on;
    std::vector<Identifier> usingColumns; // JOIN ... USING (a, b)
    bool natural = false;                 // NATURAL JOIN: USING every column both sides have
    int line = 1;
    int column = 1;
};

// SELECT ... FROM ... WHERE ... GROUP BY ... HAVING ...: one member of a compound query.
struct SelectCore
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    ExprList groupBy;
    ExprPtr having;
};

struct SelectStatement : SqlStatement
{
    enum class SetOp { Union, UnionAll, Intersect, Minus };
    struct Compound
    {
        SetOp op;
        SelectCore core;
    };

    // WITH name [(columns)] AS (query): a query named for the statement's own use.
    struct CommonTable
    {
        Identifier name;
        std::vector<Identifier> columns;
        std::unique_ptr<SelectStatement> select;
    };

    SelectStatement() : SqlStatement(StatementKind::Select) { }

    std::vector<CommonTable> with;
    SelectCore core;
    std::vector<Compound> compounds; // UNION [ALL] / INTERSECT / MINUS members after the first
    std::vector<OrderItem> orderBy;
    bool forUpdate = false; // FOR UPDATE: takes the database's write lock for the transaction
    int lockWait = -1;      // FOR UPDATE NOWAIT: 0; WAIT n: n seconds; -1: the connection's wait
};

} // namespace talqo::engine
