#pragma once

#include "Expr.h"

#include <algorithm>

// Questions the query writers ask of a node of the syntax tree.
namespace talqo::engine::exprs {

inline bool isAggregateName(const QString &name)
{
    return name == u"COUNT" || name == u"SUM" || name == u"AVG" || name == u"MIN" || name == u"MAX"
            || name == u"LISTAGG";
}

// An aggregate call, not a window function.
inline bool isAggregate(const Expr &e)
{
    return e.kind == ExprKind::Function && !e.over && e.name.size() == 1
            && isAggregateName(e.name[0].normalized());
}

inline bool isArithmetic(const Expr &e)
{
    return e.kind == ExprKind::Binary
            && (e.op == u"+" || e.op == u"-" || e.op == u"*" || e.op == u"/");
}

// The unquoted pseudo-column `word` (ROWNUM, ...).
inline bool isPseudo(const Expr &e, const char *word)
{
    return e.kind == ExprKind::Column && e.name.size() == 1 && !e.name[0].quoted
            && e.name[0].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Whether test holds for a node of the expression: the node itself or its operands and
// arguments, never the inside of a subquery (a subquery's own node counts).
template<typename Test> bool anyNode(const Expr *e, const Test &test)
{
    if (!e)
        return false;
    if (test(*e))
        return true;
    if (anyNode(e->left.get(), test) || anyNode(e->right.get(), test) || anyNode(e->third.get(), test))
        return true;
    return std::any_of(e->list.begin(), e->list.end(), [&](const ExprPtr &x) { return anyNode(x.get(), test); });
}

// An aggregate outside subqueries, window functions' own aggregation aside.
inline bool containsAggregate(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return isAggregate(x); });
}

inline bool containsWindow(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return x.over != nullptr; });
}

inline bool containsQuery(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return x.select != nullptr; });
}

} // namespace talqo::engine::exprs
