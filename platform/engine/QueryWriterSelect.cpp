#include "QueryWriter.h"

#include "EngineError.h"
#include "ExprPredicates.h"
#include "SelectStatement.h"

#include <utility>

// The walk over queries: WITH, compounds, query blocks and their select lists, ORDER BY, OVER.

namespace talqo::engine {

QString QueryWriter::allOf(const QStringList &conditions, qsizetype from, qsizetype to)
{
    if (to <= from)
        return QString();
    if (to - from == 1)
        return conditions[from];
    const qsizetype middle = from + (to - from) / 2;
    return u'(' + allOf(conditions, from, middle) + QLatin1String(" AND ") + allOf(conditions, middle, to)
            + u')';
}

QueryWriter::Query QueryWriter::select(const SelectStatement &s, const Scope *outer,
                                       const QStringList &forcedNames)
{
    const size_t commonTables = m_commonTables.size();
    const QString with = withClause(s, outer);
    const Depth depth(*this, s.line, s.column);
    Query q;
    if (s.compounds.empty()) {
        QString limit;
        Scope scope;
        scope.outer = outer;
        q.sql = core(s.core, scope, q.columns, q.columnsKnown, forcedNames, &limit, &s.orderBy);
        if (!limit.isEmpty() && !s.orderBy.empty())
            fail(*s.orderBy.front().expr, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM together with ORDER BY in one query block is not supported; "
                                "order in a subquery"));
        checkGroupedOrder(s.core, s.orderBy, scope);
        if (!s.orderBy.empty())
            q.sql += QLatin1String(" ORDER BY ") + orderBy(s.orderBy, &scope);
        if (!limit.isEmpty())
            q.sql += rowLimit(limit);
        blockClosed(scope);
        bool aggregates = false;
        for (const SelectItem &item : s.core.items)
            aggregates = aggregates || exprs::containsAggregate(item.expr.get());
        q.singleRow = (aggregates && s.core.groupBy.empty()) || limit == u"1";
    } else {
        q.sql = compound(s, outer, q, forcedNames);
    }
    m_commonTables.erase(m_commonTables.begin() + qsizetype(commonTables), m_commonTables.end());
    q.sql.prepend(with);
    return q;
}

QString QueryWriter::compound(const SelectStatement &s, const Scope *outer, Query &q,
                              const QStringList &forcedNames)
{
    Scope first;
    first.outer = outer;
    QString sql = core(s.core, first, q.columns, q.columnsKnown, forcedNames, nullptr);
    blockClosed(first);
    // Where the target limits the members of one compound (the server has no such limit):
    // members associate from the left, so what came before becomes the first member of the next part.
    const int membersPerPart = compoundMembersPerPart();
    int members = 1;
    for (const SelectStatement::Compound &c : s.compounds) {
        const bool split = membersPerPart > 0 && members % membersPerPart == 0;
        ++members;
        if (split)
            sql = QStringLiteral("SELECT * FROM (%1)").arg(sql);
        switch (c.op) {
        case SelectStatement::SetOp::Union: sql += QLatin1String(" UNION "); break;
        case SelectStatement::SetOp::UnionAll: sql += QLatin1String(" UNION ALL "); break;
        case SelectStatement::SetOp::Intersect: sql += QLatin1String(" INTERSECT "); break;
        case SelectStatement::SetOp::Minus: sql += QLatin1String(" EXCEPT "); break;
        }
        Scope scope;
        scope.outer = outer;
        std::vector<OutputColumn> columns;
        bool known = true;
        sql += core(c.core, scope, columns, known, {}, nullptr);
        blockClosed(scope);
        // A column's type is that of the first member that tells.
        for (size_t i = 0; i < q.columns.size() && i < columns.size(); ++i) {
            if (!q.columns[i].type.isKnown())
                q.columns[i].type = columns[i].type;
        }
    }
    if (!s.orderBy.empty()) {
        // A compound's ordering names its result columns (or their positions).
        Scope result;
        result.outer = nullptr;
        sql += QLatin1String(" ORDER BY ") + orderBy(s.orderBy, &result);
    }
    return sql;
}

// WITH name [(columns)] AS (query), ...: each query sees the ones before it; all are in view of
// the statement's own query until select() returns.
QString QueryWriter::withClause(const SelectStatement &s, const Scope *outer)
{
    if (s.with.empty())
        return {};
    QStringList parts;
    for (const SelectStatement::CommonTable &table : s.with) {
        const Query q = select(*table.select, outer);
        CommonTable entry;
        entry.name = table.name.normalized();
        QString part = quotedName(entry.name);
        if (!table.columns.empty()) {
            if (q.columnsKnown && table.columns.size() != q.columns.size())
                EngineError::raiseAt(32038,
                                     QStringLiteral("number of WITH clause column names does not match "
                                                    "number of elements in select list"),
                                     s.line, s.column);
            QStringList names;
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const QString name = table.columns[i].normalized();
                names << quotedName(name);
                entry.columns.push_back(
                        OutputColumn{name, i < q.columns.size() ? q.columns[i].type : ExprType{}});
            }
            part += QStringLiteral(" (%1)").arg(names.join(QLatin1String(", ")));
        } else {
            entry.columns = q.columns;
        }
        parts << part + QStringLiteral(" AS (%1)").arg(q.sql);
        m_commonTables.push_back(std::move(entry));
    }
    return QLatin1String("WITH ") + parts.join(QLatin1String(", ")) + u' ';
}

QString QueryWriter::core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out,
                          bool &known, const QStringList &forcedNames, QString *limit,
                          const std::vector<OrderItem> *order)
{
    std::vector<FromItem> items = buildScope(c.from, scope);
    std::vector<const Expr *> where;
    const QString from = fromClause(c, scope, items, where);

    // ROWNUM <= n (or < n, = 1) limits the rows of a plain query block.
    std::vector<const Expr *> kept;
    for (const Expr *w : where) {
        const bool rownumLeft = w->kind == ExprKind::Binary && w->left && exprs::isPseudo(*w->left, "ROWNUM");
        if (!rownumLeft) {
            kept.push_back(w);
            continue;
        }
        bool aggregates = false;
        for (const SelectItem &item : c.items)
            aggregates = aggregates || exprs::containsAggregate(item.expr.get());
        if (!limit || !c.groupBy.empty() || c.distinct || aggregates)
            fail(*w, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM is supported only as ROWNUM <= n in a plain query block"));
        const Emitted n = expression(*w->right, &scope);
        if (w->op == u"<=")
            *limit = n.sql;
        else if (w->op == u"<")
            *limit = QStringLiteral("(%1) - 1").arg(n.sql);
        else if (w->op == u"=" && w->right->kind == ExprKind::Number && w->right->text == u"1")
            *limit = QStringLiteral("1");
        else
            fail(*w, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM is supported only as ROWNUM <= n in a plain query block"));
    }

    checkGrouped(c, scope);

    bool merged = false;
    for (const Scope::Entry &entry : scope.entries)
        merged = merged || !entry.mergedColumns.isEmpty();
    QStringList selectList;
    QStringList names; // of the items that are not a *
    struct SelectListMark
    {
        QueryWriter &writer;
        const SelectCore *core;
        const Scope *scope;
        ~SelectListMark()
        {
            writer.m_selectListCore = core;
            writer.m_selectListScope = scope;
        }
    } mark{*this, std::exchange(m_selectListCore, &c), std::exchange(m_selectListScope, &scope)};
    for (size_t i = 0; i < c.items.size(); ++i) {
        const SelectItem &item = c.items[i];
        const Expr &e = *item.expr;
        if (e.kind == ExprKind::Star && e.name.empty() && merged) {
            // USING columns first, once; then every table's others, as the server lists them.
            QStringList seen;
            for (const Scope::Entry &entry : scope.entries) {
                for (const OutputColumn &column : entry.columns) {
                    if (entry.usingColumns.contains(column.name) && !seen.contains(column.name)) {
                        seen << column.name;
                        selectList << quotedName(column.name);
                        out.push_back(column);
                    }
                }
            }
            for (const Scope::Entry &entry : scope.entries) {
                for (const OutputColumn &column : entry.columns) {
                    if (entry.usingColumns.contains(column.name))
                        continue;
                    selectList << quotedName(entry.exposed) + u'.' + quotedName(column.name);
                    out.push_back(column);
                }
                known = known && entry.columnsKnown;
            }
            continue;
        }
        if (e.kind == ExprKind::Star) {
            if (e.name.empty()) {
                selectList << QStringLiteral("*");
                for (const Scope::Entry &entry : scope.entries) {
                    out.insert(out.end(), entry.columns.begin(), entry.columns.end());
                    known = known && entry.columnsKnown;
                }
            } else {
                Expr probe(ExprKind::Column);
                probe.name = e.name;
                probe.name.push_back(Identifier{QStringLiteral("*"), true});
                const Resolution r = resolve(probe, &scope);
                if (!r.entry || r.entryIndex < 0)
                    fail(e, ErrorCode::InvalidIdentifier,
                         QStringLiteral("\"%1\": invalid identifier").arg(expressionName(e)));
                selectList << (r.entry->exposed.isEmpty() ? QStringLiteral("*")
                                                          : quotedName(r.entry->exposed) + QLatin1String(".*"));
                out.insert(out.end(), r.entry->columns.begin(), r.entry->columns.end());
                known = known && r.entry->columnsKnown;
            }
            continue;
        }
        const Emitted x = expression(e, &scope);
        QString name;
        if (i < size_t(forcedNames.size()))
            name = forcedNames[int(i)];
        else if (!item.alias.text.isEmpty())
            name = item.alias.normalized();
        else if (x.plainColumn)
            name = e.name.back().normalized();
        else
            name = expressionName(e);
        selectList << x.sql + QLatin1String(" AS ") + quotedName(name);
        names << name;
        out.push_back(OutputColumn{name, x.type});
    }

    m_selectListCore = mark.core;
    m_selectListScope = mark.scope;

    QString sql = QStringLiteral("SELECT ");
    if (c.distinct)
        sql += QLatin1String("DISTINCT ");
    sql += selectList.join(QLatin1String(", "));
    sql += QLatin1String(" FROM ") + from;
    const qsizetype fromEnd = sql.size();
    QString condition;
    if (!kept.empty()) {
        QStringList conditions;
        for (const Expr *w : kept)
            conditions << whereCondition(*w, &scope);
        condition = allOf(conditions);
        sql += QLatin1String(" WHERE ") + condition;
    }
    qsizetype groupByEnd = -1;
    if (!c.groupBy.empty()) {
        sql += QLatin1String(" GROUP BY ") + groupingTerms(c, scope).join(QLatin1String(", "));
        groupByEnd = sql.size();
    }
    if (c.having)
        sql += QLatin1String(" HAVING ") + expression(*c.having, &scope).sql;
    Block block;
    block.sql = sql;
    block.from = from;
    block.where = condition;
    block.names = names;
    block.order = order;
    block.limited = limit && !limit->isEmpty();
    block.fromEnd = fromEnd;
    block.groupByEnd = groupByEnd;
    return blockWritten(c, scope, block);
}

QString QueryWriter::orderBy(const std::vector<OrderItem> &items, const Scope *scope)
{
    QStringList parts;
    for (const OrderItem &item : items) {
        const QString sql = expression(*item.expr, scope).sql;
        // The server sorts NULL above every value: last ascending, first descending.
        bool nullsFirst = item.descending;
        if (item.nulls == OrderItem::Nulls::First)
            nullsFirst = true;
        else if (item.nulls == OrderItem::Nulls::Last)
            nullsFirst = false;
        parts << orderItem(sql, item.descending, nullsFirst);
    }
    return parts.join(QLatin1String(", "));
}

QString QueryWriter::window(const WindowSpec &w, const Scope *scope)
{
    QStringList parts;
    if (!w.partitionBy.empty()) {
        QStringList p;
        for (const auto &x : w.partitionBy)
            p << expression(*x, scope).sql;
        parts << QLatin1String("PARTITION BY ") + p.join(QLatin1String(", "));
    }
    if (!w.orderBy.empty())
        parts << QLatin1String("ORDER BY ") + orderBy(w.orderBy, scope);
    if (!w.frame.isEmpty())
        parts << w.frame;
    return QLatin1String(" OVER (") + parts.join(u' ') + u')';
}

} // namespace talqo::engine
