#include "PostgresQueryWriter.h"

#include "Catalog.h"
#include "ExprPredicates.h"
#include "SelectStatement.h"

#include <functional>

// Correlated scalar aggregates as grouped joins. The server runs a scalar subquery that reads the
// row around it once per row: "the average cost of the product over the period" on every weighing
// of a month is an aggregate over the costs for each of hundreds of thousands of rows. Where the
// subquery only aggregates one table, is tied to the block around it by equalities of its columns
// with that block's columns, and filters otherwise on what does not depend on the row, the same
// values come from one grouped pass over the table, LEFT JOINed on those columns:
//
//   (SELECT AVG(c.VALOR) FROM CUSTO c WHERE c.PRODUTO = v.PRODUTO AND c.DATA BETWEEN :a AND :b)
//   → ... LEFT JOIN (SELECT c.PRODUTO AS "K1", AVG(c.VALOR) AS "V" FROM CUSTO c
//                    WHERE c.DATA BETWEEN :a AND :b GROUP BY c.PRODUTO) g ON g."K1" = v.PRODUTO
//     and g."V" where the subquery stood.
//
// The meaning stays: an equality never matches NULL, so a row whose key is NULL, or whose key has
// no rows, finds no group and gets NULL, as the aggregate over no rows is (COUNT: 0, written so);
// the groups are one row per key, so the join adds no rows; the rows the grouping reads are those
// the subquery would read for some key, and what it computes cannot fail on a row (plain columns,
// comparisons of values of one type), so reading rows no key asks for changes nothing. Anything
// else is left to the server as written.

namespace talqo::engine {

namespace {

// Whether the scalar subquery `target` stands in e outside any aggregate's argument (not in an
// OVER clause, nor inside another subquery). found: whether it stands in e at all.
bool outsideAggregates(const Expr *e, const SelectStatement *target, bool inAggregate, bool &found)
{
    if (!e || found)
        return true;
    if (e->kind == ExprKind::Subquery && e->select.get() == target) {
        found = true;
        return !inAggregate;
    }
    const bool aggregate = inAggregate || exprs::isAggregate(*e);
    for (const Expr *x : {e->left.get(), e->right.get(), e->third.get()}) {
        const bool ok = outsideAggregates(x, target, aggregate, found);
        if (found)
            return ok;
    }
    for (const ExprPtr &x : e->list) {
        const bool ok = outsideAggregates(x.get(), target, aggregate, found);
        if (found)
            return ok;
    }
    return true;
}

void conjuncts(const Expr *e, std::vector<const Expr *> &out)
{
    if (e && e->kind == ExprKind::Binary && e->op == u"AND") {
        conjuncts(e->left.get(), out);
        conjuncts(e->right.get(), out);
    } else if (e) {
        out.push_back(e);
    }
}

bool isComparison(const QString &op)
{
    return op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u"<=" || op == u">" || op == u">=";
}

} // namespace

std::optional<PostgresQueryWriter::Query> PostgresQueryWriter::groupedJoin(const SelectStatement &s, const Scope *scope)
{
    // A subquery of the select list of the block it reads, outside the block's aggregates.
    const SelectCore *block = m_selectListCore;
    if (!scope || !block || scope != m_selectListScope)
        return std::nullopt;
    bool found = false;
    bool outside = true;
    for (const SelectItem &item : block->items) {
        outside = outsideAggregates(item.expr.get(), &s, false, found);
        if (found)
            break;
    }
    if (!found || !outside)
        return std::nullopt;
    bool blockAggregates = false;
    for (const SelectItem &item : block->items)
        blockAggregates = blockAggregates || exprs::containsAggregate(item.expr.get());
    const bool grouped = !block->groupBy.empty();
    if (blockAggregates && !grouped)
        return std::nullopt; // one row of aggregates: nothing of the rows is there to join on

    // One aggregate of one table, no more.
    const SelectCore &c = s.core;
    if (!s.with.empty() || !s.compounds.empty() || !s.orderBy.empty() || s.forUpdate || c.distinct
        || !c.groupBy.empty() || c.having || c.items.size() != 1 || c.from.size() != 1 || !c.where)
        return std::nullopt;
    const TableRef &ref = c.from.front();
    if (ref.subquery || ref.join != TableRef::Join::None || ref.on || !ref.usingColumns.empty() || ref.natural)
        return std::nullopt;
    if (ref.name.size() == 1) {
        for (const CommonTable &common : m_commonTables) {
            if (common.name == ref.name.back().normalized())
                return std::nullopt;
        }
    }
    const std::optional<QString> table = m_catalog.resolveTable(ref.name);
    if (!table)
        return std::nullopt;
    const Expr &aggregate = *c.items.front().expr;
    if (!exprs::isAggregate(aggregate) || aggregate.name[0].normalized() == u"LISTAGG" || aggregate.withinGroup
        || aggregate.list.size() > 1 || (aggregate.list.empty() != aggregate.starArgument))
        return std::nullopt;

    Scope inner = tableScope(*table, ref.name, ref.alias);
    inner.outer = scope;
    // Where a column of the subquery's text belongs: its own table, the block around it, or
    // further out (or nowhere: a pseudo-column, a name the server would refuse).
    enum class Owner { Inner, Block, Other };
    const auto owner = [&](const Expr &column) {
        if (column.name.size() == 1 && !column.name[0].quoted) {
            const QString word = column.name[0].text.toUpper();
            if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE" || word == u"USER"
                || word == u"ROWID" || word == u"ROWNUM" || word == u"LEVEL")
                return Owner::Other;
        }
        const Resolution r = resolve(column, &inner);
        if (!r.entry || !r.column || !r.column->type.isKnown())
            return Owner::Other;
        if (r.entryIndex >= 0)
            return Owner::Inner;
        if (!scope->entries.empty() && r.entry >= &scope->entries.front() && r.entry <= &scope->entries.back())
            return Owner::Block;
        return Owner::Other;
    };
    // A value that cannot fail whatever row it is read on: a column of the table, a bound value
    // of a known type, a literal; its type known.
    const auto plainValue = [&](const Expr &x) -> std::optional<ExprType> {
        switch (x.kind) {
        case ExprKind::Column:
            if (owner(x) != Owner::Inner)
                return std::nullopt;
            break;
        case ExprKind::Parameter:
        case ExprKind::Number:
        case ExprKind::String:
        case ExprKind::Date:
            break;
        default:
            return std::nullopt;
        }
        const ExprType t = inferred(x, &inner);
        if (!t.isKnown())
            return std::nullopt;
        return t;
    };
    // Values compared are of one type, so nothing is converted on a row.
    const auto sameType = [&](std::initializer_list<const Expr *> values) {
        std::optional<ColumnType> type;
        for (const Expr *x : values) {
            const std::optional<ExprType> t = plainValue(*x);
            if (!t || (type && *type != t->type))
                return false;
            type = t->type;
        }
        return true;
    };
    // A condition on the table alone that cannot fail on a row.
    const std::function<bool(const Expr &)> plainCondition = [&](const Expr &x) -> bool {
        switch (x.kind) {
        case ExprKind::Binary:
            if (x.op == u"AND" || x.op == u"OR")
                return plainCondition(*x.left) && plainCondition(*x.right);
            return isComparison(x.op) && sameType({x.left.get(), x.right.get()});
        case ExprKind::Unary:
            return x.op == u"NOT" && plainCondition(*x.left);
        case ExprKind::Between:
            return sameType({x.left.get(), x.right.get(), x.third.get()});
        case ExprKind::IsNull:
            return plainValue(*x.left).has_value();
        case ExprKind::In: {
            if (x.select || x.list.empty())
                return false;
            for (const ExprPtr &v : x.list) {
                if (!sameType({x.left.get(), v.get()}))
                    return false;
            }
            return true;
        }
        default:
            return false;
        }
    };

    // The conditions: equalities of a column of the table with a column of the block (the keys),
    // and conditions on the table alone.
    std::vector<const Expr *> conditions;
    conjuncts(c.where.get(), conditions);
    std::vector<std::pair<const Expr *, const Expr *>> keys; // the table's column, the block's
    std::vector<const Expr *> filters;
    for (const Expr *w : conditions) {
        if (w->kind == ExprKind::Binary && w->op == u"=" && w->left->kind == ExprKind::Column
            && w->right->kind == ExprKind::Column && !w->left->outerJoin && !w->right->outerJoin) {
            const Owner l = owner(*w->left);
            const Owner r = owner(*w->right);
            if ((l == Owner::Inner && r == Owner::Block) || (l == Owner::Block && r == Owner::Inner)) {
                const Expr *own = l == Owner::Inner ? w->left.get() : w->right.get();
                const Expr *outer = l == Owner::Inner ? w->right.get() : w->left.get();
                if (inferred(*own, &inner).type != inferred(*outer, scope).type)
                    return std::nullopt;
                keys.emplace_back(own, outer);
                continue;
            }
        }
        if (!plainCondition(*w))
            return std::nullopt;
        filters.push_back(w);
    }
    if (keys.empty())
        return std::nullopt;
    if (!aggregate.list.empty() && !plainValue(*aggregate.list.front()))
        return std::nullopt;

    // In a grouped block each key must be one of the block's GROUP BY columns: the value is then
    // one per group, and grouping by it too changes no group.
    if (grouped) {
        for (const auto &key : keys) {
            const Resolution k = resolve(*key.second, scope);
            bool isTerm = false;
            for (const ExprPtr &term : block->groupBy) {
                if (term->kind != ExprKind::Column)
                    continue;
                const Resolution t = resolve(*term, scope);
                isTerm = isTerm || (t.entry == k.entry && t.column == k.column);
            }
            if (!isTerm)
                return std::nullopt;
        }
    }

    // The grouped table, written on its own (nothing of it reads the block).
    Scope own = tableScope(*table, ref.name, ref.alias);
    QStringList keyColumns;
    QStringList keyTerms;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString term = expression(*keys[i].first, &own).sql;
        keyTerms << term;
        keyColumns << term + QLatin1String(" AS ") + quote(QStringLiteral("K%1").arg(i + 1));
    }
    QStringList where;
    for (const Expr *f : filters)
        where << expression(*f, &own).sql;
    const Emitted value = expression(aggregate, &own);
    QString from = tableReference(*table, !ref.alias.text.isEmpty());
    if (!ref.alias.text.isEmpty())
        from += QLatin1String(" AS ") + quote(ref.alias.normalized());
    QString grouping = QStringLiteral("SELECT %1, %2 AS \"V\" FROM %3").arg(keyColumns.join(QLatin1String(", ")), value.sql, from);
    if (!where.isEmpty())
        grouping += QLatin1String(" WHERE ") + where.join(QLatin1String(" AND "));
    grouping += QLatin1String(" GROUP BY ") + keyTerms.join(QLatin1String(", "));

    const QString alias = quote(QStringLiteral("ORA_GROUPED_%1").arg(++m_groupedJoinCount));
    QStringList on;
    for (size_t i = 0; i < keys.size(); ++i)
        on << QStringLiteral("%1.%2 = %3").arg(alias, quote(QStringLiteral("K%1").arg(i + 1)), expression(*keys[i].second, scope).sql);
    GroupedJoin join;
    join.scope = scope;
    join.join = QStringLiteral(" LEFT JOIN (%1) AS %2 ON %3").arg(grouping, alias, on.join(QLatin1String(" AND ")));
    join.value = alias + QLatin1String(".\"V\"");
    join.grouped = grouped;
    m_groupedJoins.push_back(join);

    Query q;
    const QString name = c.items.front().alias.text.isEmpty() ? expressionName(aggregate) : c.items.front().alias.normalized();
    q.columns.push_back(OutputColumn{name, inferred(aggregate, &own)});
    q.singleRow = true;
    q.sql = QLatin1String("SELECT ") + join.value;
    q.cachedCall = aggregate.name[0].normalized() == u"COUNT" ? QStringLiteral("COALESCE(%1, 0)").arg(join.value) : join.value;
    return q;
}

PostgresQueryWriter::Query PostgresQueryWriter::scalarSubquery(const SelectStatement &s, const Scope *scope)
{
    if (std::optional<Query> q = groupedJoin(s, scope))
        return *q;
    return select(s, scope);
}

// The grouped tables of the block's subqueries join its FROM, their values join its GROUP BY.
QString PostgresQueryWriter::blockWritten(const SelectCore &, Scope &scope, const Block &b)
{
    QString joins;
    QString groupTerms;
    for (auto it = m_groupedJoins.begin(); it != m_groupedJoins.end();) {
        if (it->scope != &scope) {
            ++it;
            continue;
        }
        joins += it->join;
        if (it->grouped)
            groupTerms += QLatin1String(", ") + it->value;
        it = m_groupedJoins.erase(it);
    }
    if (joins.isEmpty())
        return b.sql;
    QString sql = b.sql;
    if (!groupTerms.isEmpty() && b.groupByEnd >= 0)
        sql.insert(b.groupByEnd, groupTerms);
    sql.insert(b.fromEnd, joins);
    return sql;
}

// A block whose writing stopped leaves nothing behind for another that would get its address.
void PostgresQueryWriter::blockClosed(const Scope &scope)
{
    std::erase_if(m_groupedJoins, [&](const GroupedJoin &j) { return j.scope == &scope; });
}

} // namespace talqo::engine
