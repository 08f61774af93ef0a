#include "SqliteQueryWriter.h"

#include "ExprPredicates.h"
#include "SelectStatement.h"

// Blocks grouped by the engine in memory (GroupingSource) and totals over all the rows of a
// block computed apart: the block is written to read the rows the engine made.

namespace talqo::engine {

namespace {

// COUNT, SUM or AVG of all the rows of its block: OVER () with nothing inside.
bool isWindowTotal(const Expr &e)
{
    if (e.kind != ExprKind::Function || !e.over || e.name.size() != 1 || e.distinct || e.withinGroup
        || !e.over->partitionBy.empty() || !e.over->orderBy.empty() || !e.over->frame.isEmpty())
        return false;
    const QString name = e.name[0].normalized();
    return (name == u"COUNT" && (e.starArgument || e.list.size() == 1))
            || ((name == u"SUM" || name == u"AVG") && e.list.size() == 1);
}

// An unqualified name in the expression that is one of names: it may be a result column's alias.
bool namesAny(const Expr *e, const QStringList &names)
{
    return exprs::anyNode(e, [&](const Expr &x) {
        return x.kind == ExprKind::Column && x.name.size() == 1
                && names.contains(x.name[0].normalized(), Qt::CaseInsensitive);
    });
}

} // namespace

// A total of the block whose list is being written, or what a block grouped in memory groups by
// and its aggregates: the columns of the rows the engine made.
std::optional<SqliteQueryWriter::Emitted> SqliteQueryWriter::substitute(const Expr &e, const Scope *scope)
{
    if (m_windowTotals && m_windowTotals->scope == scope && isWindowTotal(e))
        return windowTotal(e, scope);
    if (GroupedScope *g = groupedScope(scope)) {
        if (exprs::isAggregate(e))
            return groupedAggregate(e, *g);
        const QString name = expressionName(e);
        for (const GroupedScope::Term &term : g->terms) {
            if (term.name == name)
                return Emitted{term.sql, {}, e.kind == ExprKind::Column};
        }
    }
    return std::nullopt;
}

// A column of a block grouped in memory: the grouped rows' column of the term it is; a column
// that is no term cannot be read there (NotGroupable).
std::optional<SqliteQueryWriter::Emitted> SqliteQueryWriter::substituteColumn(const Resolution &r, const Scope *scope)
{
    if (m_groupedScopes.empty())
        return std::nullopt;
    for (const Scope *s = scope; s; s = s->outer) {
        if (s->entries.empty() || r.entry < &s->entries.front() || r.entry > &s->entries.back())
            continue;
        if (const auto it = m_groupedScopes.find(s); it != m_groupedScopes.end()) {
            for (const GroupedScope::Term &term : it->second.terms) {
                if (r.column && term.column == r.column)
                    return Emitted{term.sql, r.column->type, true};
            }
            throw NotGroupable{};
        }
        break;
    }
    return std::nullopt;
}

// A block is written as SQLite groups it first, so that parameters keep their order and every
// error is the one SQLite's form gives; then, where the engine can group it, in the form that it
// does. Likewise the totals over all its rows of a block that neither groups nor is limited.
QString SqliteQueryWriter::blockWritten(const SelectCore &c, Scope &scope, const Block &b)
{
    if (!m_groupInMemory || scope.outer || !m_commonTables.empty())
        return b.sql;
    QString sql = b.sql;
    if (!c.groupBy.empty()) {
        if (std::optional<QString> grouped = groupedCore(c, scope, b.from, b.where, b.names, b.order))
            sql = *grouped;
    }
    if (c.groupBy.empty() && !c.having && !b.limited) {
        if (std::optional<QString> totals = windowTotalsCore(c, scope, b.from, b.where, b.names))
            sql = *totals;
    }
    return sql;
}

std::optional<QString> SqliteQueryWriter::windowTotalsCore(const SelectCore &c, Scope &scope, const QString &from,
                                                           const QString &where, const QStringList &names)
{
    bool totalsShown = false;
    for (const SelectItem &item : c.items) {
        // Over the rows of an aggregate block (one row) they are no totals of its rows.
        if (item.expr->kind == ExprKind::Star || exprs::containsAggregate(item.expr.get()))
            return std::nullopt;
        totalsShown = totalsShown || exprs::anyNode(item.expr.get(), [](const Expr &x) { return isWindowTotal(x); });
    }
    // The rows are read twice, for the totals and for the block: only rows that read the same.
    if (!totalsShown || callsWhatChanges(from) || callsWhatChanges(where))
        return std::nullopt;
    WindowTotals totals;
    totals.scope = &scope;
    totals.source = int(m_groupingSources.size());
    m_windowTotals = &totals;
    QStringList list;
    try {
        for (size_t i = 0; i < c.items.size(); ++i)
            list << expression(*c.items[i].expr, &scope).sql + QLatin1String(" AS ") + quote(names[qsizetype(i)]);
    } catch (...) {
        m_windowTotals = nullptr;
        throw;
    }
    m_windowTotals = nullptr;
    if (totals.totals.empty() || m_groupingSources.size() != size_t(totals.source))
        return std::nullopt;

    GroupingSource source;
    QStringList columns;
    for (const WindowTotals::Total &t : totals.totals) {
        source.aggregates.push_back(t.kind);
        if (!t.argument.isEmpty())
            columns << t.argument;
    }
    QString rest = QLatin1String(" FROM ") + from;
    if (!where.isEmpty())
        rest += QLatin1String(" WHERE ") + where;
    source.sql = QLatin1String("SELECT ") + (columns.isEmpty() ? QStringLiteral("NULL") : columns.join(QLatin1String(", ")))
            + rest;
    m_groupingSources.push_back(std::move(source));
    return QLatin1String(c.distinct ? "SELECT DISTINCT " : "SELECT ") + list.join(QLatin1String(", ")) + rest;
}

// A total over all the rows of the block whose list is being written: its column in the row of totals.
SqliteQueryWriter::Emitted SqliteQueryWriter::windowTotal(const Expr &e, const Scope *scope)
{
    WindowTotals &w = *m_windowTotals;
    const QString name = e.name[0].normalized();
    WindowTotals::Total total;
    if (name == u"COUNT") {
        const bool rows = e.starArgument || e.list[0]->kind == ExprKind::Number;
        total.kind = rows ? GroupingSource::Aggregate::CountRows : GroupingSource::Aggregate::Count;
    } else {
        total.kind = name == u"SUM" ? GroupingSource::Aggregate::Sum : GroupingSource::Aggregate::Avg;
    }
    if (total.kind != GroupingSource::Aggregate::CountRows)
        total.argument = expression(*e.list[0], scope).sql;
    w.totals.push_back(total);
    return {QStringLiteral("(SELECT \"c%1\" FROM ora_grouped(@g%2))").arg(w.totals.size() - 1).arg(w.source)};
}

// The block written to read the rows the engine grouped (GroupingSource): its source reads the
// block's FROM and WHERE with the GROUP BY terms and the aggregates' arguments as columns; the block
// itself then reads one row per group from ora_grouped(@gN), where each GROUP BY term and each
// aggregate is a column. Nothing when a part of it cannot be written so: an aggregate other than
// COUNT, SUM or AVG (or over DISTINCT), a term or argument holding a subquery or an aggregate, an
// ORDER BY that may name an alias or hold a subquery, a column outside the terms.
std::optional<QString> SqliteQueryWriter::groupedCore(const SelectCore &c, Scope &scope, const QString &from,
                                                      const QString &where, const QStringList &names,
                                                      const std::vector<OrderItem> *order)
{
    const auto unsuitable = [](const Expr *e) {
        return exprs::containsAggregate(e) || exprs::containsWindow(e) || exprs::containsQuery(e);
    };
    for (const auto &g : c.groupBy) {
        if (unsuitable(g.get()))
            return std::nullopt;
    }
    if (order) {
        for (const OrderItem &o : *order) {
            if (exprs::containsQuery(o.expr.get()) || namesAny(o.expr.get(), names))
                return std::nullopt;
        }
    }
    const std::vector<GroupingTerm> terms = groupingTermList(c, scope);
    const int index = int(m_groupingSources.size());
    GroupedScope g;
    g.alias = QStringLiteral("ora grouped %1").arg(index);
    GroupingSource source;
    QStringList columns; // of the source
    for (const bool decided : {false, true}) {
        for (const GroupingTerm &term : terms) {
            if (term.decided != decided)
                continue;
            columns << expression(*term.expr, &scope).sql;
            g.terms.push_back({expressionName(*term.expr), term.column,
                               quote(g.alias) + QStringLiteral(".\"c%1\"").arg(g.terms.size())});
            ++(decided ? source.decided : source.keys);
        }
    }

    QStringList list;
    QString having;
    auto subqueries = std::move(m_subqueries); // written again, reading the grouped rows
    m_subqueries.clear();
    GroupedScope *grouped = &m_groupedScopes.emplace(&scope, std::move(g)).first->second;
    try {
        for (size_t i = 0; i < c.items.size(); ++i)
            list << expression(*c.items[i].expr, &scope).sql + QLatin1String(" AS ") + quote(names[qsizetype(i)]);
        if (c.having)
            having = expression(*c.having, &scope).sql;
        // The ORDER BY that select() writes next must find every aggregate it reads among the columns.
        if (order) {
            for (const OrderItem &o : *order)
                expression(*o.expr, &scope);
        }
    } catch (const NotGroupable &) {
        m_groupedScopes.erase(&scope);
        m_subqueries = std::move(subqueries);
        return std::nullopt;
    }
    m_subqueries = std::move(subqueries);
    if (grouped->terms.size() + grouped->aggregates.size() > size_t(maxGroupedColumns)) {
        m_groupedScopes.erase(&scope);
        return std::nullopt;
    }
    // The aggregates' arguments, read from the block's own tables.
    auto node = m_groupedScopes.extract(&scope);
    for (const GroupedScope::Aggregate &a : node.mapped().aggregates) {
        source.aggregates.push_back(a.kind);
        if (a.argument)
            columns << expression(*a.argument, &scope).sql;
    }
    grouped = &m_groupedScopes.insert(std::move(node)).position->second;

    source.sql = QLatin1String("SELECT ") + (columns.isEmpty() ? QStringLiteral("NULL") : columns.join(QLatin1String(", ")))
            + QLatin1String(" FROM ") + from;
    if (!where.isEmpty())
        source.sql += QLatin1String(" WHERE ") + where;
    m_groupingSources.push_back(std::move(source));

    QString sql = QStringLiteral("SELECT ");
    if (c.distinct)
        sql += QLatin1String("DISTINCT ");
    sql += list.join(QLatin1String(", "));
    sql += QStringLiteral(" FROM ora_grouped(@g%1) AS %2").arg(index).arg(quote(grouped->alias));
    QStringList keys;
    for (int i = 0; i < m_groupingSources.back().keys; ++i)
        keys << grouped->terms[size_t(i)].sql;
    sql += QLatin1String(" GROUP BY ") + keys.join(QLatin1String(", "));
    if (!having.isEmpty())
        sql += QLatin1String(" HAVING ") + having;
    return sql;
}

SqliteQueryWriter::GroupedScope *SqliteQueryWriter::groupedScope(const Scope *scope)
{
    if (m_groupedScopes.empty() || !scope)
        return nullptr;
    const auto it = m_groupedScopes.find(scope);
    return it == m_groupedScopes.end() ? nullptr : &it->second;
}

// An aggregate of a block grouped in memory: the column of the grouped rows that holds its value.
SqliteQueryWriter::Emitted SqliteQueryWriter::groupedAggregate(const Expr &e, GroupedScope &g)
{
    if (e.distinct || e.withinGroup)
        throw NotGroupable{};
    const QString function = e.name[0].normalized();
    GroupingSource::Aggregate kind;
    if (function == u"COUNT") {
        const bool rows = e.starArgument || (e.list.size() == 1 && e.list[0]->kind == ExprKind::Number);
        kind = rows ? GroupingSource::Aggregate::CountRows : GroupingSource::Aggregate::Count;
    } else if (function == u"SUM") {
        kind = GroupingSource::Aggregate::Sum;
    } else if (function == u"AVG") {
        kind = GroupingSource::Aggregate::Avg;
    } else {
        throw NotGroupable{};
    }
    const Expr *argument = nullptr;
    if (kind != GroupingSource::Aggregate::CountRows) {
        if (e.list.size() != 1)
            throw NotGroupable{};
        argument = e.list[0].get();
        if (exprs::containsAggregate(argument) || exprs::containsWindow(argument) || exprs::containsQuery(argument))
            throw NotGroupable{};
    }
    const QString name = expressionName(e);
    for (const GroupedScope::Aggregate &a : g.aggregates) {
        if (a.name == name)
            return {a.sql};
    }
    // One row per group: min() hands the value on as it is, inside an aggregate query.
    const QString sql = QStringLiteral("min(%1.\"c%2\")").arg(quote(g.alias)).arg(g.terms.size() + g.aggregates.size());
    g.aggregates.push_back({name, kind, argument, sql});
    return {sql};
}

} // namespace talqo::engine
