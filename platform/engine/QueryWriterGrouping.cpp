#include "QueryWriter.h"

#include "Catalog.h"
#include "EngineError.h"
#include "ExprPredicates.h"
#include "SelectStatement.h"

#include <QSet>

// Grouped blocks: what they may show and sort by (ORA-00979 otherwise), and what they group by.

namespace talqo::engine {

// Whether a query block is grouped (GROUP BY, aggregates or HAVING), and what it is grouped by:
// the written text of each GROUP BY expression, and the columns among them.
bool QueryWriter::grouping(const SelectCore &c, const Scope &scope, QStringList &groupNames,
                           std::vector<const OutputColumn *> &groupColumns) const
{
    bool aggregates = c.having != nullptr;
    for (const SelectItem &item : c.items)
        aggregates = aggregates || exprs::containsAggregate(item.expr.get());
    if (c.groupBy.empty() && !aggregates)
        return false;
    for (const auto &g : c.groupBy) {
        groupNames << expressionName(*g);
        if (g->kind == ExprKind::Column) {
            if (const Resolution r = resolve(*g, &scope); r.column)
                groupColumns.push_back(r.column);
        }
    }
    return true;
}

// A query block with GROUP BY or aggregates shows only what is grouped: the grouped expressions,
// aggregates, constants and what is built of them; anything else is ORA-00979.
void QueryWriter::checkGrouped(const SelectCore &c, const Scope &scope)
{
    QStringList groupNames;
    std::vector<const OutputColumn *> groupColumns;
    if (!grouping(c, scope, groupNames, groupColumns))
        return;
    for (const SelectItem &item : c.items) {
        if (item.expr->kind == ExprKind::Star || !isGrouped(*item.expr, groupNames, groupColumns, scope))
            fail(*item.expr, ErrorCode::NotGroupByExpression, QStringLiteral("not a GROUP BY expression"));
    }
    if (c.having && !isGrouped(*c.having, groupNames, groupColumns, scope))
        fail(*c.having, ErrorCode::NotGroupByExpression, QStringLiteral("not a GROUP BY expression"));
}

// The ordering of a grouped block sorts groups: by a position or an alias of the select list, or
// by what the select list itself could show; anything else is ORA-00979.
void QueryWriter::checkGroupedOrder(const SelectCore &c, const std::vector<OrderItem> &order,
                                    const Scope &scope)
{
    QStringList groupNames;
    std::vector<const OutputColumn *> groupColumns;
    if (order.empty() || !grouping(c, scope, groupNames, groupColumns))
        return;
    QStringList aliases;
    for (const SelectItem &item : c.items) {
        if (!item.alias.text.isEmpty())
            aliases << item.alias.normalized();
    }
    for (const OrderItem &o : order) {
        const Expr &x = *o.expr;
        if (x.kind == ExprKind::Number)
            continue;
        if (x.kind == ExprKind::Column && x.name.size() == 1
            && aliases.contains(x.name[0].normalized()))
            continue;
        if (!isGrouped(x, groupNames, groupColumns, scope))
            fail(x, ErrorCode::NotGroupByExpression, QStringLiteral("not a GROUP BY expression"));
    }
}

bool QueryWriter::isGrouped(const Expr &e, const QStringList &groupNames,
                            const std::vector<const OutputColumn *> &groupColumns, const Scope &scope) const
{
    if (!groupNames.isEmpty() && groupNames.contains(expressionName(e)))
        return true;
    const auto all = [&](std::initializer_list<const Expr *> nodes, const ExprList &list) {
        for (const Expr *x : nodes) {
            if (x && !isGrouped(*x, groupNames, groupColumns, scope))
                return false;
        }
        for (const auto &x : list) {
            if (!isGrouped(*x, groupNames, groupColumns, scope))
                return false;
        }
        return true;
    };
    switch (e.kind) {
    case ExprKind::Number:
    case ExprKind::String:
    case ExprKind::Date:
    case ExprKind::Null:
    case ExprKind::Parameter:
    case ExprKind::Subquery:
    case ExprKind::Exists:
        return true;
    case ExprKind::Column: {
        const Resolution r = resolve(e, &scope);
        // Not a column of this block (an outer one, a pseudo-column, a server function): constant here.
        if (!r.column || r.entryIndex < 0)
            return true;
        return std::find(groupColumns.begin(), groupColumns.end(), r.column) != groupColumns.end();
    }
    case ExprKind::Function:
        if (exprs::isAggregate(e))
            return true;
        if (e.over) {
            for (const auto &p : e.over->partitionBy) {
                if (!isGrouped(*p, groupNames, groupColumns, scope))
                    return false;
            }
            for (const OrderItem &o : e.over->orderBy) {
                if (!isGrouped(*o.expr, groupNames, groupColumns, scope))
                    return false;
            }
        }
        return all({}, e.list);
    default:
        return all({e.left.get(), e.right.get(), e.third.get()}, e.list);
    }
}

// What a block groups by, as written. A column of a table whose key (Catalog::keys) is grouped by
// as well has one value in each group already, so it is left out: the rows fall into the same
// groups, the column still reads its one value, and the sort that makes the groups compares fewer
// and shorter fields on every row (a product's code and description beside its number, a company's
// name beside its code). Columns of the enclosing queries and every other expression stay as written.
std::vector<QueryWriter::GroupingTerm> QueryWriter::groupingTermList(const SelectCore &c, const Scope &scope)
{
    std::vector<GroupingTerm> terms;
    std::vector<int> entries; // the FROM item of each plain column of this query's own tables
    QHash<int, QSet<QString>> groupedColumns;
    for (const auto &g : c.groupBy) {
        GroupingTerm term;
        term.expr = g.get();
        int entry = -1;
        if (g->kind == ExprKind::Column) {
            const Resolution r = resolve(*g, &scope);
            if (r.entryIndex >= 0 && r.column) {
                term.column = r.column;
                if (!r.entry->table.isEmpty()) {
                    entry = r.entryIndex;
                    groupedColumns[entry].insert(r.column->name.toUpper());
                }
            }
        }
        terms.push_back(term);
        entries.push_back(entry);
    }
    QHash<int, QSet<QString>> groupedKey;
    for (auto it = groupedColumns.cbegin(); it != groupedColumns.cend(); ++it) {
        for (const QSet<QString> &key : m_catalog.keys(scope.entries[size_t(it.key())].table)) {
            if (it.value().contains(key)) {
                groupedKey.insert(it.key(), key);
                break;
            }
        }
    }
    for (size_t i = 0; i < terms.size(); ++i) {
        const auto key = groupedKey.constFind(entries[i]);
        terms[i].decided = key != groupedKey.cend() && !key->contains(terms[i].column->name.toUpper());
    }
    return terms;
}

QStringList QueryWriter::groupingTerms(const SelectCore &c, const Scope &scope)
{
    QStringList sql;
    for (const GroupingTerm &term : groupingTermList(c, scope)) {
        if (!term.decided)
            sql << expression(*term.expr, &scope).sql;
    }
    return sql;
}

} // namespace talqo::engine
