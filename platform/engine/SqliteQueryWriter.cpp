#include "SqliteQueryWriter.h"

#include "Catalog.h"
#include "DayCount.h"
#include "DecimalNumber.h"
#include "EngineError.h"
#include "OuterJoinPlanner.h"
#include "SelectStatement.h"
#include "ServerObjects.h"
#include "SqlText.h"
#include "OracleFunctionTable.h"
#include "Tokenizer.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

namespace talqo::engine {

namespace {

bool isAggregateName(const QString &name)
{
    return name == u"COUNT" || name == u"SUM" || name == u"AVG" || name == u"MIN" || name == u"MAX"
            || name == u"LISTAGG";
}

QString joined(const std::vector<SqliteQueryWriter::Emitted> &items, int from = 0)
{
    QStringList parts;
    for (size_t i = size_t(from); i < items.size(); ++i)
        parts << items[i].sql;
    return parts.join(QLatin1String(", "));
}

// conditions[from, to) joined by AND in balanced pairs: any number of them stays within the depth
// the store's parser reads, where a flat chain would not.
QString allOf(const QStringList &conditions, qsizetype from, qsizetype to)
{
    if (to <= from)
        return QString();
    if (to - from == 1)
        return conditions[from];
    const qsizetype middle = from + (to - from) / 2;
    return u'(' + allOf(conditions, from, middle) + QLatin1String(" AND ") + allOf(conditions, middle, to)
            + u')';
}

QString allOf(const QStringList &conditions)
{
    return allOf(conditions, 0, conditions.size());
}

bool isArithmetic(const Expr &e)
{
    return e.kind == ExprKind::Binary
            && (e.op == u"+" || e.op == u"-" || e.op == u"*" || e.op == u"/");
}

bool isPseudo(const Expr &e, const char *word)
{
    return e.kind == ExprKind::Column && e.name.size() == 1 && !e.name[0].quoted
            && e.name[0].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isAggregate(const Expr &e)
{
    return e.kind == ExprKind::Function && !e.over && e.name.size() == 1
            && isAggregateName(e.name[0].normalized());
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
bool containsAggregate(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return isAggregate(x); });
}

bool containsWindow(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return x.over != nullptr; });
}

// Whether written text calls what may give another value when run again, or write: the clock, a
// sequence, a server routine. Such text runs once per row where the query has it, never more.
bool callsWhatChanges(const QString &sql)
{
    static const QRegularExpression changing(QStringLiteral("\\b(ora_server|ora_sysdate|eng_nextval|eng_currval)\\("));
    return sql.contains(changing);
}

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

bool containsQuery(const Expr *e)
{
    return anyNode(e, [](const Expr &x) { return x.select != nullptr; });
}

// An unqualified name in the expression that is one of names: it may be a result column's alias.
bool namesAny(const Expr *e, const QStringList &names)
{
    return anyNode(e, [&](const Expr &x) {
        return x.kind == ExprKind::Column && x.name.size() == 1
                && names.contains(x.name[0].normalized(), Qt::CaseInsensitive);
    });
}

// Cheap to repeat and free of effects: a column, a bound value or a literal.
bool isSimpleOperand(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Column:
    case ExprKind::Parameter:
    case ExprKind::Number:
    case ExprKind::String:
    case ExprKind::Date:
    case ExprKind::Null:
        return true;
    default:
        return false;
    }
}

// A text that reads as a whole number whatever the session's decimal character: [blanks][sign]digits[blanks].
bool isWholeNumberText(const QString &text)
{
    const QString t = text.trimmed();
    int i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i >= t.size() || t.size() - i > 18)
        return false;
    for (; i < t.size(); ++i) {
        if (!t[i].isDigit() || t[i].unicode() > 127)
            return false;
    }
    return true;
}

const char *typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::Number: return "NUMBER";
    case ColumnType::Text: return "CHAR";
    case ColumnType::Date: return "DATE";
    case ColumnType::Unknown: break;
    }
    return "UNKNOWN";
}

ExprType columnType(const Catalog::Column &c)
{
    ExprType t{c.type, c.type == ColumnType::Number ? c.scale : -1, c.charLength};
    return t;
}

bool hasColumn(const SqliteQueryWriter::Scope::Entry &entry, const QString &name)
{
    for (const SqliteQueryWriter::OutputColumn &c : entry.columns) {
        if (c.name == name)
            return true;
    }
    return false;
}

} // namespace

// One level of the translator's recursion; deeper than maxDepth fails with ORA-03095. The parser
// builds no tree that deep; this keeps any other tree from exhausting the stack.
class SqliteQueryWriter::Depth
{
public:
    Depth(SqliteQueryWriter &translator, int line, int column) : m_translator(translator)
    {
        if (m_translator.m_depth >= maxDepth)
            throw EngineError(ErrorCode::ExpressionTooDeep,
                              QStringLiteral("expression level is too deep, maximum %1 (line %2, column %3)")
                                      .arg(maxDepth)
                                      .arg(line)
                                      .arg(column));
        ++m_translator.m_depth;
    }
    ~Depth() { --m_translator.m_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    SqliteQueryWriter &m_translator;
};

SqliteQueryWriter::SqliteQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                                 const QHash<QString, ExprType> &parameterTypes)
    : m_catalog(catalog), m_source(source), m_parameters(parameters), m_types(parameterTypes)
{
}

QString SqliteQueryWriter::quote(const QString &identifier)
{
    return SqlText::name(identifier);
}

QString SqliteQueryWriter::literal(const QString &text)
{
    return SqlText::literal(text);
}

QString SqliteQueryWriter::sysdate() const
{
    return m_statementClock ? QStringLiteral("ora_sysdate(@sysdate)") : QStringLiteral("ora_sysdate()");
}

void SqliteQueryWriter::fail(const Expr &at, int code, const QString &message) const
{
    EngineError::raiseAt(code, message, at.line, at.column);
}

void SqliteQueryWriter::addParameter(const QString &name)
{
    if (!m_parameters.contains(name))
        m_parameters.append(name);
}

QString SqliteQueryWriter::expressionName(const Expr &e) const
{
    const QString text = m_source.mid(e.begin, e.end - e.begin);
    const std::vector<Token> tokens = Tokenizer::tokenize(text);
    QString name;
    for (const Token &t : tokens)
        name += t.text(text);
    return name.toUpper();
}

// --- queries ------------------------------------------------------------------------------------

SqliteQueryWriter::Query SqliteQueryWriter::select(const SelectStatement &s, const Scope *outer,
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
            q.sql += QLatin1String(" LIMIT ") + limit;
        m_groupedScopes.erase(&scope);
        bool aggregates = false;
        for (const SelectItem &item : s.core.items)
            aggregates = aggregates || containsAggregate(item.expr.get());
        q.singleRow = (aggregates && s.core.groupBy.empty()) || limit == u"1";
    } else {
        q.sql = compound(s, outer, q, forcedNames);
    }
    m_commonTables.erase(m_commonTables.begin() + qsizetype(commonTables), m_commonTables.end());
    q.sql.prepend(with);
    return q;
}

QString SqliteQueryWriter::compound(const SelectStatement &s, const Scope *outer, Query &q,
                                  const QStringList &forcedNames)
{
    Scope first;
    first.outer = outer;
    QString sql = core(s.core, first, q.columns, q.columnsKnown, forcedNames, nullptr);
    m_groupedScopes.erase(&first);
    // SQLite joins at most 500 members in one compound; the server has no such limit. Members
    // associate from the left, so what came before becomes the first member of the next part.
    constexpr int membersPerPart = 400;
    int members = 1;
    for (const SelectStatement::Compound &c : s.compounds) {
        if (members++ % membersPerPart == 0)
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
        m_groupedScopes.erase(&scope);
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
QString SqliteQueryWriter::withClause(const SelectStatement &s, const Scope *outer)
{
    if (s.with.empty())
        return {};
    QStringList parts;
    for (const SelectStatement::CommonTable &table : s.with) {
        const Query q = select(*table.select, outer);
        CommonTable entry;
        entry.name = table.name.normalized();
        QString part = quote(entry.name);
        if (!table.columns.empty()) {
            if (q.columnsKnown && table.columns.size() != q.columns.size())
                EngineError::raiseAt(32038,
                                     QStringLiteral("number of WITH clause column names does not match "
                                                    "number of elements in select list"),
                                     s.line, s.column);
            QStringList names;
            for (size_t i = 0; i < table.columns.size(); ++i) {
                const QString name = table.columns[i].normalized();
                names << quote(name);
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

const SqliteQueryWriter::CommonTable *SqliteQueryWriter::commonTable(const QualifiedName &name) const
{
    if (name.size() != 1)
        return nullptr;
    for (auto it = m_commonTables.rbegin(); it != m_commonTables.rend(); ++it) {
        if (it->name == name[0].normalized())
            return &*it;
    }
    return nullptr;
}

// Whether a query block is grouped (GROUP BY, aggregates or HAVING), and what it is grouped by:
// the written text of each GROUP BY expression, and the columns among them.
bool SqliteQueryWriter::grouping(const SelectCore &c, const Scope &scope, QStringList &groupNames,
                               std::vector<const OutputColumn *> &groupColumns) const
{
    bool aggregates = c.having != nullptr;
    for (const SelectItem &item : c.items)
        aggregates = aggregates || containsAggregate(item.expr.get());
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
void SqliteQueryWriter::checkGrouped(const SelectCore &c, const Scope &scope)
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
void SqliteQueryWriter::checkGroupedOrder(const SelectCore &c, const std::vector<OrderItem> &order,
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

bool SqliteQueryWriter::isGrouped(const Expr &e, const QStringList &groupNames,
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
        if (isAggregate(e))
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

QString SqliteQueryWriter::core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out,
                              bool &known, const QStringList &forcedNames, QString *limit,
                              const std::vector<OrderItem> *order)
{
    std::vector<FromItem> items = buildScope(c.from, scope);
    std::vector<const Expr *> where;
    const QString from = fromClause(c, scope, items, where);

    // ROWNUM <= n (or < n, = 1) limits the rows of a plain query block.
    std::vector<const Expr *> kept;
    for (const Expr *w : where) {
        const bool rownumLeft = w->kind == ExprKind::Binary && w->left && isPseudo(*w->left, "ROWNUM");
        if (!rownumLeft) {
            kept.push_back(w);
            continue;
        }
        bool aggregates = false;
        for (const SelectItem &item : c.items)
            aggregates = aggregates || containsAggregate(item.expr.get());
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
                        selectList << quote(column.name);
                        out.push_back(column);
                    }
                }
            }
            for (const Scope::Entry &entry : scope.entries) {
                for (const OutputColumn &column : entry.columns) {
                    if (entry.usingColumns.contains(column.name))
                        continue;
                    selectList << quote(entry.exposed) + u'.' + quote(column.name);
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
                                                          : quote(r.entry->exposed) + QLatin1String(".*"));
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
        selectList << x.sql + QLatin1String(" AS ") + quote(name);
        names << name;
        out.push_back(OutputColumn{name, x.type});
    }

    QString sql = QStringLiteral("SELECT ");
    if (c.distinct)
        sql += QLatin1String("DISTINCT ");
    sql += selectList.join(QLatin1String(", "));
    sql += QLatin1String(" FROM ") + from;
    QString condition;
    if (!kept.empty()) {
        QStringList conditions;
        for (const Expr *w : kept)
            conditions << expression(*w, &scope).sql;
        condition = allOf(conditions);
        sql += QLatin1String(" WHERE ") + condition;
    }
    if (!c.groupBy.empty())
        sql += QLatin1String(" GROUP BY ") + groupingTerms(c, scope).join(QLatin1String(", "));
    if (c.having)
        sql += QLatin1String(" HAVING ") + expression(*c.having, &scope).sql;
    // Written as SQLite groups it first, so that parameters keep their order and every error is
    // the one SQLite's form gives; then, where the engine can group it, in the form that it does.
    if (m_groupInMemory && !c.groupBy.empty() && !scope.outer && m_commonTables.empty()) {
        if (std::optional<QString> grouped = groupedCore(c, scope, from, condition, names, order))
            sql = *grouped;
    }
    // Likewise the totals over all its rows of a block that neither groups nor is limited.
    if (m_groupInMemory && c.groupBy.empty() && !c.having && !scope.outer && m_commonTables.empty()
        && !(limit && !limit->isEmpty())) {
        if (std::optional<QString> totals = windowTotalsCore(c, scope, from, condition, names))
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
        if (item.expr->kind == ExprKind::Star || containsAggregate(item.expr.get()))
            return std::nullopt;
        totalsShown = totalsShown || anyNode(item.expr.get(), [](const Expr &x) { return isWindowTotal(x); });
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

// What SQLite groups by. A column of a table whose key (Catalog::keys) is grouped by as well has
// one value in each group already, so it is left out: the rows fall into the same groups, the
// column still reads its one value, and the sort that makes the groups compares fewer and shorter
// fields on every row (a product's code and description beside its number, a company's name beside
// its code). Columns of the enclosing queries and every other expression stay as written.
std::vector<SqliteQueryWriter::GroupingTerm> SqliteQueryWriter::groupingTermList(const SelectCore &c,
                                                                               const Scope &scope)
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

QStringList SqliteQueryWriter::groupingTerms(const SelectCore &c, const Scope &scope)
{
    QStringList sql;
    for (const GroupingTerm &term : groupingTermList(c, scope)) {
        if (!term.decided)
            sql << expression(*term.expr, &scope).sql;
    }
    return sql;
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
        return containsAggregate(e) || containsWindow(e) || containsQuery(e);
    };
    for (const auto &g : c.groupBy) {
        if (unsuitable(g.get()))
            return std::nullopt;
    }
    if (order) {
        for (const OrderItem &o : *order) {
            if (containsQuery(o.expr.get()) || namesAny(o.expr.get(), names))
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
        if (containsAggregate(argument) || containsWindow(argument) || containsQuery(argument))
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

std::vector<SqliteQueryWriter::FromItem> SqliteQueryWriter::buildScope(const std::vector<TableRef> &from,
                                                                   Scope &scope)
{
    std::vector<FromItem> items;
    for (const TableRef &ref : from) {
        Scope::Entry entry;
        FromItem item;
        item.ref = &ref;
        const QString alias = ref.alias.text.isEmpty() ? QString() : ref.alias.normalized();
        if (ref.subquery) {
            const Query q = select(*ref.subquery, scope.outer);
            entry.columns = q.columns;
            entry.columnsKnown = q.columnsKnown;
            item.sql = u'(' + q.sql + u')';
            if (!alias.isEmpty()) {
                entry.exposed = alias;
                entry.names << alias;
                item.sql += QLatin1String(" AS ") + quote(alias);
            }
        } else if (const CommonTable *common = commonTable(ref.name)) {
            if (m_capture && size_t(common - m_commonTables.data()) < m_capture->commonTables)
                m_capture->cacheable = false;
            entry.columns = common->columns;
            item.sql = quote(common->name);
            entry.exposed = alias.isEmpty() ? common->name : alias;
            entry.names << entry.exposed.toUpper();
            if (!alias.isEmpty())
                item.sql += QLatin1String(" AS ") + quote(alias);
        } else {
            const auto table = m_catalog.resolveTable(ref.name);
            if (!table) {
                throw EngineError(ErrorCode::TableNotFound,
                                  QStringLiteral("table or view does not exist (line %1, column %2)")
                                          .arg(ref.line)
                                          .arg(ref.column));
            }
            for (const Catalog::Column &c : m_catalog.columns(*table))
                entry.columns.push_back(OutputColumn{c.name, columnType(c)});
            entry.table = *table;
            item.sql = quote(*table);
            if (!alias.isEmpty()) {
                entry.exposed = alias;
                entry.names << alias;
                item.sql += QLatin1String(" AS ") + quote(alias);
            } else {
                entry.exposed = *table;
                entry.names << table->toUpper() << ref.name.back().normalized().toUpper();
                if (ref.name.size() > 1)
                    entry.names << Catalog::sqliteName(ref.name).toUpper();
            }
        }
        scope.entries.push_back(std::move(entry));
        items.push_back(std::move(item));
    }
    return items;
}

QString SqliteQueryWriter::fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
                                    std::vector<const Expr *> &whereConjuncts)
{
    bool ansi = false;
    for (const TableRef &ref : c.from)
        ansi = ansi || ref.join != TableRef::Join::None;
    const bool marked = OuterJoinPlanner::hasMarks(c.where.get());

    if (!marked) {
        OuterJoinPlanner::conjuncts(c.where.get(), whereConjuncts);
        QString sql;
        for (size_t i = 0; i < items.size(); ++i) {
            const TableRef &ref = *items[i].ref;
            switch (ref.join) {
            case TableRef::Join::None: sql += i == 0 ? QString() : QStringLiteral(", "); break;
            case TableRef::Join::Inner: sql += QLatin1String(" JOIN "); break;
            case TableRef::Join::Left: sql += QLatin1String(" LEFT JOIN "); break;
            case TableRef::Join::Right: sql += QLatin1String(" RIGHT JOIN "); break;
            case TableRef::Join::Full: sql += QLatin1String(" FULL JOIN "); break;
            case TableRef::Join::Cross: sql += QLatin1String(" CROSS JOIN "); break;
            }
            sql += items[i].sql + joinCondition(ref, scope, i);
        }
        return sql;
    }
    if (ansi)
        fail(*c.where, ErrorCode::InvalidSql,
             QStringLiteral("old-style (+) joins cannot be mixed with ANSI joins"));

    const auto entryOf = [&](const Expr &column) {
        return resolve(column, &scope).entryIndex;
    };
    const OuterJoinPlanner::Plan plan = OuterJoinPlanner::plan(int(items.size()), c.where.get(), entryOf);
    whereConjuncts = plan.where;
    QString sql;
    for (size_t k = 0; k < plan.order.size(); ++k) {
        const int i = plan.order[k];
        if (!plan.optional[size_t(i)]) {
            sql += (k == 0 ? QString() : QStringLiteral(", ")) + items[size_t(i)].sql;
            continue;
        }
        QStringList on;
        for (const Expr *e : plan.on[size_t(i)])
            on << expression(*e, &scope).sql;
        sql += QLatin1String(" LEFT JOIN ") + items[size_t(i)].sql + QLatin1String(" ON ") + allOf(on);
    }
    return sql;
}

// ON condition, or USING columns (NATURAL: every column both sides have); the USING columns are
// marked so that a qualified reference to them fails and * shows them once.
QString SqliteQueryWriter::joinCondition(const TableRef &ref, Scope &scope, size_t index)
{
    if (ref.on)
        return QLatin1String(" ON ") + expression(*ref.on, &scope).sql;
    QStringList names;
    if (ref.natural) {
        for (const OutputColumn &c : scope.entries[index].columns) {
            for (size_t k = 0; k < index; ++k) {
                if (hasColumn(scope.entries[k], c.name) && !names.contains(c.name))
                    names << c.name;
            }
        }
    } else {
        for (const Identifier &id : ref.usingColumns)
            names << id.normalized();
    }
    if (names.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &name : names) {
        bool left = false;
        for (size_t k = 0; k < index; ++k) {
            if (hasColumn(scope.entries[k], name)) {
                left = true;
                scope.entries[k].usingColumns << name;
            }
        }
        if (!left || !hasColumn(scope.entries[index], name))
            EngineError::raiseAt(ErrorCode::InvalidIdentifier,
                                 QStringLiteral("\"%1\": invalid identifier").arg(name), ref.line, ref.column);
        scope.entries[index].usingColumns << name;
        scope.entries[index].mergedColumns << name;
        quoted << quote(name);
    }
    return QStringLiteral(" USING (%1)").arg(quoted.join(QLatin1String(", ")));
}

QString SqliteQueryWriter::orderBy(const std::vector<OrderItem> &items, const Scope *scope)
{
    QStringList parts;
    for (const OrderItem &item : items) {
        QString part = expression(*item.expr, scope).sql;
        part += item.descending ? QLatin1String(" DESC") : QLatin1String(" ASC");
        // The server sorts NULL above every value: last ascending, first descending.
        bool nullsFirst = item.descending;
        if (item.nulls == OrderItem::Nulls::First)
            nullsFirst = true;
        else if (item.nulls == OrderItem::Nulls::Last)
            nullsFirst = false;
        part += nullsFirst ? QLatin1String(" NULLS FIRST") : QLatin1String(" NULLS LAST");
        parts << part;
    }
    return parts.join(QLatin1String(", "));
}

QString SqliteQueryWriter::window(const WindowSpec &w, const Scope *scope)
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

QString SqliteQueryWriter::subquery(const SelectStatement &s, const Scope *scope)
{
    return u'(' + select(s, scope).sql + u')';
}

// A scalar subquery, translated once: the type inference reads its column, the emission its text.
// One that reads columns of the blocks around it is cached where it can be (SubqueryCache): it is
// written as a statement of its own with those columns as @v parameters. It cannot be when it
// aggregates a column from outside (that aggregate belongs to the block outside), reads a WITH
// table of the statement around it or a name left to SQLite, or calls what may change or write
// (a clock, a sequence, a server routine); it is then written again as SQLite runs it.
const SqliteQueryWriter::Query &SqliteQueryWriter::subqueryQuery(const SelectStatement &s, const Scope *scope)
{
    auto it = m_subqueries.find(&s);
    if (it != m_subqueries.end())
        return it->second;
    Query q;
    if (m_cacheSubqueries && !m_capture && scope) {
        const size_t groupingSources = m_groupingSources.size();
        const qsizetype cached = m_cachedSubqueries.size();
        auto subqueries = m_subqueries; // the ones inside it are written with @v parameters
        Capture capture;
        capture.boundary = scope;
        capture.commonTables = m_commonTables.size();
        m_capture = &capture;
        const int aggregateArguments = std::exchange(m_aggregateArguments, 0);
        try {
            q = select(s, scope);
        } catch (...) {
            m_capture = nullptr;
            m_aggregateArguments = aggregateArguments;
            throw;
        }
        m_capture = nullptr;
        m_aggregateArguments = aggregateArguments;
        if (!capture.outside.isEmpty()) {
            if (capture.cacheable && !callsWhatChanges(q.sql)) {
                q.cachedCall = QStringLiteral("ora_subquery(@q%1, %2)")
                                       .arg(m_cachedSubqueries.size())
                                       .arg(capture.outside.join(QLatin1String(", ")));
                m_cachedSubqueries << QLatin1String("SELECT ") + scalarText(q);
            } else {
                // Written again without the @v parameters; what the first writing added goes.
                m_groupingSources.resize(groupingSources);
                m_cachedSubqueries.resize(cached);
                m_subqueries = std::move(subqueries);
                q = select(s, scope);
            }
        }
    } else {
        q = select(s, scope);
    }
    return m_subqueries.emplace(&s, std::move(q)).first->second;
}

// The text of a scalar subquery's value: more than one row fails, as on the server.
QString SqliteQueryWriter::scalarText(const Query &q)
{
    if (q.singleRow || !q.columnsKnown || q.columns.empty())
        return u'(' + q.sql + u')';
    // Read at most two rows.
    return QStringLiteral("(SELECT CASE WHEN count(*) > 1 THEN ora_raise(%1, 'single-row subquery "
                          "returns more than one row') ELSE min(%2) END FROM (SELECT * FROM (%3) LIMIT 2))")
            .arg(ErrorCode::SingleRowSubquery)
            .arg(quote(q.columns.front().name), q.sql);
}

// A column that a subquery being cached reads from outside: @v<n> in its text.
SqliteQueryWriter::Emitted SqliteQueryWriter::captured(Emitted x, const Resolution &r, const Scope *scope)
{
    if (!m_capture || !r.entry)
        return x;
    const Scope *holder = nullptr;
    for (const Scope *s = scope; s && !holder; s = s->outer) {
        if (!s->entries.empty() && r.entry >= &s->entries.front() && r.entry <= &s->entries.back())
            holder = s;
    }
    for (const Scope *s = m_capture->boundary; s; s = s->outer) {
        if (s != holder)
            continue;
        // A value of unknown type would lose the affinity SQLite compares its column with.
        if (m_aggregateArguments > 0 || x.type.type == ColumnType::Unknown)
            m_capture->cacheable = false;
        qsizetype index = m_capture->outside.indexOf(x.sql);
        if (index < 0) {
            index = m_capture->outside.size();
            m_capture->outside << x.sql;
        }
        return {QStringLiteral("@v%1").arg(index), x.type, x.plainColumn};
    }
    return x;
}

SqliteQueryWriter::Scope SqliteQueryWriter::tableScope(const QString &sqliteTable,
                                                   const QualifiedName &writtenName,
                                                   const Identifier &alias)
{
    Scope scope;
    Scope::Entry entry;
    for (const Catalog::Column &c : m_catalog.columns(sqliteTable))
        entry.columns.push_back(OutputColumn{c.name, columnType(c)});
    if (!alias.text.isEmpty()) {
        entry.exposed = alias.normalized();
        entry.names << entry.exposed;
    } else {
        entry.exposed = sqliteTable;
        entry.names << sqliteTable.toUpper() << writtenName.back().normalized().toUpper();
    }
    scope.entries.push_back(std::move(entry));
    return scope;
}

// --- names --------------------------------------------------------------------------------------

SqliteQueryWriter::Resolution SqliteQueryWriter::resolve(const Expr &ref, const Scope *scope) const
{
    Resolution r;
    const QualifiedName &name = ref.name;
    const QString columnName = name.back().normalized();
    // A quoted name matches only its exact case.
    const Qt::CaseSensitivity sensitivity = name.back().quoted ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString qualifier;
    if (name.size() > 1) {
        QStringList parts;
        for (size_t i = 0; i + 1 < name.size(); ++i)
            parts << name[i].normalized();
        qualifier = parts.join(u'.');
    }
    bool innermost = true;
    for (const Scope *s = scope; s; s = s->outer, innermost = false) {
        for (size_t i = 0; i < s->entries.size(); ++i) {
            const Scope::Entry &entry = s->entries[i];
            if (!qualifier.isEmpty()) {
                bool match = false;
                for (const QString &n : entry.names)
                    match = match || n.compare(qualifier, Qt::CaseInsensitive) == 0;
                if (!match)
                    continue;
                r.entry = &entry;
                r.entryIndex = innermost ? int(i) : -1;
                for (const OutputColumn &c : entry.columns) {
                    if (c.name.compare(columnName, sensitivity) == 0) {
                        r.column = &c;
                        break;
                    }
                }
                return r;
            }
            for (const OutputColumn &c : entry.columns) {
                if (c.name.compare(columnName, sensitivity) == 0) {
                    r.entry = &entry;
                    r.entryIndex = innermost ? int(i) : -1;
                    r.column = &c;
                    return r;
                }
            }
        }
    }
    return r;
}

SqliteQueryWriter::Emitted SqliteQueryWriter::column(const Expr &e, const Scope *scope)
{
    const QualifiedName &name = e.name;
    if (name.size() == 1 && !name[0].quoted) {
        const QString word = name[0].text.toUpper();
        if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE")
            return {sysdate(), ExprType::date(), false};
        if (word == u"USER")
            return {QStringLiteral("ora_user()"), ExprType::text(), false};
        if (word == u"ROWID")
            return {QStringLiteral("rowid"), {}, true};
        if (word == u"ROWNUM")
            fail(e, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM is supported only as ROWNUM <= n in a plain query block"));
    }
    const Resolution r = resolve(e, scope);
    const QString columnName = name.back().normalized();
    if (r.entry && r.column && name.size() > 1 && r.entry->usingColumns.contains(r.column->name))
        fail(e, ErrorCode::UsingColumnQualified,
             QStringLiteral("column part of USING clause cannot have qualifier"));
    if (r.entry && !m_groupedScopes.empty()) {
        // A column of a block grouped in memory: the grouped rows' column of the term it is.
        for (const Scope *s = scope; s; s = s->outer) {
            if (s->entries.empty() || r.entry < &s->entries.front() || r.entry > &s->entries.back())
                continue;
            if (const auto it = m_groupedScopes.find(s); it != m_groupedScopes.end()) {
                for (const GroupedScope::Term &term : it->second.terms) {
                    if (r.column && term.column == r.column)
                        return captured({term.sql, r.column->type, true}, r, scope);
                }
                throw NotGroupable{};
            }
            break;
        }
    }
    if (r.entry && (r.column || !r.entry->columnsKnown || name.size() == 1)) {
        const QString qualified = r.entry->exposed.isEmpty() || name.size() == 1
                ? quote(r.column ? r.column->name : columnName)
                : quote(r.entry->exposed) + u'.' + quote(r.column ? r.column->name : columnName);
        return captured({qualified, r.column ? r.column->type : ExprType{}, true}, r, scope);
    }
    if (r.entry && name.size() > 1 && name.back().normalized().toUpper() == u"ROWID" && !name.back().quoted)
        return captured({r.entry->exposed.isEmpty() ? QStringLiteral("rowid")
                                                     : quote(r.entry->exposed) + QLatin1String(".rowid"),
                         {}, true},
                        r, scope);

    // Not a column: a server function without arguments, or a sequence's NEXTVAL / CURRVAL.
    QStringList parts;
    for (const Identifier &id : name)
        parts << id.normalized();
    const QString qualified = parts.join(u'.').toUpper();
    if (ServerObjects::function(qualified) && !r.entry)
        return serverFunction(e, qualified, scope);
    if (name.size() > 1 && !name.back().quoted) {
        const QString last = name.back().text.toUpper();
        if (last == u"NEXTVAL" || last == u"CURRVAL") {
            parts.removeLast();
            const QString sequence = parts.join(u'.');
            return {QStringLiteral("eng_%1(%2)").arg(last.toLower(), literal(sequence)),
                    ExprType::number(0), false};
        }
    }
    if (name.size() == 1 && !r.entry) {
        // A quoted name that matches a column only without regard to case is no name here.
        for (const Scope *s = scope; s && name[0].quoted; s = s->outer) {
            for (const Scope::Entry &entry : s->entries) {
                for (const OutputColumn &c : entry.columns) {
                    if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
                        fail(e, ErrorCode::InvalidIdentifier,
                             QStringLiteral("\"%1\": invalid identifier").arg(columnName));
                }
            }
        }
        // Unknown bare names are left to SQLite: they may be result-column aliases (ORDER BY).
        if (m_capture)
            m_capture->cacheable = false;
        return {quote(columnName), {}, true};
    }
    fail(e, ErrorCode::InvalidIdentifier,
         QStringLiteral("%1: invalid identifier").arg(parts.join(u'.').prepend(u'"').append(u'"').replace(u'.', QLatin1String("\".\""))));
}


// --- expressions --------------------------------------------------------------------------------

// Types the whole expression first (a pass of its own), then writes its text.
SqliteQueryWriter::Emitted SqliteQueryWriter::expression(const Expr &e, const Scope *scope)
{
    const Depth depth(*this, e.line, e.column);
    const ExprType type = m_types.infer(e, leafTypes(scope));
    Emitted x = written(e, scope);
    x.type = type;
    return x;
}

TypeInference::Leaf SqliteQueryWriter::leafTypes(const Scope *scope)
{
    return [this, scope](const Expr &x) -> ExprType {
        if (x.kind == ExprKind::Subquery) {
            const Query &q = subqueryQuery(*x.select, scope);
            return q.columns.empty() ? ExprType{} : q.columns.front().type;
        }
        if (x.kind == ExprKind::Column) {
            try {
                return column(x, scope).type;
            } catch (const NotGroupable &) {
                // Inside an aggregate of a block grouped in memory: typed as the table has it.
                const Resolution r = resolve(x, scope);
                return r.column ? r.column->type : ExprType{};
            }
        }
        // Server functions: typed by their registration, without writing their calls.
        const QString name = serverFunctionName(x);
        return name.isEmpty() ? ExprType {} : ExprType {ServerObjects::function(name)->resultType};
    };
}

QString SqliteQueryWriter::converted(const Emitted &x, const Expr &source, ColumnType to) const
{
    const ColumnType from = x.type.type;
    if (from == to || from == ColumnType::Unknown || to == ColumnType::Unknown)
        return x.sql;
    const auto inconsistent = [&] {
        fail(source, ErrorCode::InconsistentDatatypes,
             QStringLiteral("inconsistent datatypes: expected %1 got %2")
                     .arg(QLatin1String(typeName(to)), QLatin1String(typeName(from))));
    };
    switch (to) {
    case ColumnType::Number:
        if (from != ColumnType::Text)
            inconsistent();
        if (source.kind == ExprKind::String && isWholeNumberText(source.text))
            return QString::number(source.text.trimmed().toLongLong());
        return QStringLiteral("ora_implicit_number(%1)").arg(x.sql);
    case ColumnType::Text:
        if (from == ColumnType::Number) {
            if (source.kind == ExprKind::Number && isWholeNumberText(source.text))
                return literal(QString::number(source.text.toLongLong()));
            return QStringLiteral("ora_to_char(%1, 'N')").arg(x.sql);
        }
        return QStringLiteral("ora_to_char(%1, 'D')").arg(x.sql);
    case ColumnType::Date:
        if (from != ColumnType::Text)
            inconsistent();
        return QStringLiteral("ora_implicit_date(%1)").arg(x.sql);
    case ColumnType::Unknown:
        break;
    }
    return x.sql;
}

ColumnType SqliteQueryWriter::comparisonType(const ExprType &a, const ExprType &b, const Expr &at) const
{
    if (!a.isKnown() || !b.isKnown() || a.type == b.type)
        return ColumnType::Unknown;
    if (a.isDate() || b.isDate()) {
        if (a.isNumber() || b.isNumber())
            fail(at, ErrorCode::InconsistentDatatypes,
                 QStringLiteral("inconsistent datatypes: expected %1 got %2")
                         .arg(QLatin1String(typeName(a.type)), QLatin1String(typeName(b.type))));
        return ColumnType::Date;
    }
    return ColumnType::Number;
}

QString SqliteQueryWriter::comparand(const Emitted &x, const Expr &source, ColumnType to,
                                   const ExprType &other) const
{
    if (to != ColumnType::Unknown)
        return converted(x, source, to);
    if (other.charLength > 0 && source.kind == ExprKind::String && source.text.size() < other.charLength)
        return literal(source.text.leftJustified(other.charLength, u' '));
    return x.sql;
}

SqliteQueryWriter::Emitted SqliteQueryWriter::written(const Expr &e, const Scope *scope)
{
    // Columns read by an aggregate's arguments: a subquery cannot cache one from outside.
    struct AggregateArguments
    {
        int &count;
        const bool counted;
        AggregateArguments(int &c, bool aggregate) : count(c), counted(aggregate) { count += counted; }
        ~AggregateArguments() { count -= counted; }
    } aggregateArguments{m_aggregateArguments, isAggregate(e)};
    if (m_windowTotals && m_windowTotals->scope == scope && isWindowTotal(e))
        return windowTotal(e, scope);
    if (GroupedScope *g = groupedScope(scope)) {
        if (isAggregate(e))
            return groupedAggregate(e, *g);
        const QString name = expressionName(e);
        for (const GroupedScope::Term &term : g->terms) {
            if (term.name == name)
                return {term.sql, {}, e.kind == ExprKind::Column};
        }
    }
    switch (e.kind) {
    case ExprKind::Number: {
        // The server's NUMBER stops below 1E+126: a literal beyond it never reaches SQLite, which
        // would read it as an infinite double.
        const auto value = DecimalNumber::parse(e.text, QLatin1Char('.'));
        if (value && !value->isZero() && value->exponent() > 125)
            fail(e, 1426, QStringLiteral("numeric overflow"));
        return {e.text};
    }
    case ExprKind::String:
        return {literal(e.text)};
    case ExprKind::Date: {
        const QDate d = QDate::fromString(e.text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            fail(e, ErrorCode::LiteralDoesNotMatchFormat,
                 QStringLiteral("literal does not match format string"));
        return {QString::number(qint64(toDayCount(d)))};
    }
    case ExprKind::Null:
        return {QStringLiteral("NULL")};
    case ExprKind::Parameter:
        addParameter(e.text);
        return {u':' + e.text};
    case ExprKind::Column:
        return column(e, scope);
    case ExprKind::Star:
        fail(e, ErrorCode::MissingExpression, QStringLiteral("missing expression"));
    case ExprKind::Function:
        return function(e, scope);
    case ExprKind::Unary: {
        const Emitted x = expression(*e.left, scope);
        if (e.op == u"NOT")
            return {QStringLiteral("(NOT %1)").arg(x.sql)};
        return {QStringLiteral("(%1%2)").arg(e.op, converted(x, *e.left, ColumnType::Number))};
    }
    case ExprKind::Binary:
        return binary(e, scope);
    case ExprKind::Case:
        return caseExpression(e, scope);
    case ExprKind::In:
        return inList(e, scope);
    case ExprKind::Quantified:
        return quantified(e, scope);
    case ExprKind::Exists:
        return {QStringLiteral("(%1EXISTS %2)").arg(e.negated ? QStringLiteral("NOT ") : QString(),
                                                    subquery(*e.select, scope))};
    case ExprKind::Between:
        return between(e, scope);
    case ExprKind::Like: {
        const Emitted x = expression(*e.left, scope);
        const Emitted pattern = expression(*e.right, scope);
        QString sql = QStringLiteral("(%1 %2LIKE %3")
                              .arg(converted(x, *e.left, ColumnType::Text),
                                   e.negated ? QStringLiteral("NOT ") : QString(),
                                   converted(pattern, *e.right, ColumnType::Text));
        if (e.third)
            sql += QLatin1String(" ESCAPE ") + expression(*e.third, scope).sql;
        return {sql + u')'};
    }
    case ExprKind::IsNull:
        return {QStringLiteral("(%1 IS %2NULL)")
                        .arg(expression(*e.left, scope).sql, e.negated ? QStringLiteral("NOT ") : QString())};
    case ExprKind::Subquery: {
        const Query &q = subqueryQuery(*e.select, scope);
        if (q.columnsKnown && q.columns.size() > 1)
            fail(e, ErrorCode::TooManyValues, QStringLiteral("too many values"));
        return {q.cachedCall.isEmpty() ? scalarText(q) : q.cachedCall};
    }
    case ExprKind::Row: {
        QStringList values;
        for (const auto &v : e.list)
            values << expression(*v, scope).sql;
        return {u'(' + values.join(QLatin1String(", ")) + u')'};
    }
    }
    fail(e, ErrorCode::InvalidSql, QStringLiteral("unsupported expression"));
}

SqliteQueryWriter::Emitted SqliteQueryWriter::binary(const Expr &e, const Scope *scope)
{
    if (e.op == u"||")
        return concat(e, scope);
    if (e.op == u"+" || e.op == u"-" || e.op == u"*" || e.op == u"/")
        return arithmetic(e, scope, true, false);
    if (e.op == u"AND" || e.op == u"OR") {
        const Emitted l = expression(*e.left, scope);
        const Emitted r = expression(*e.right, scope);
        return {QStringLiteral("(%1 %2 %3)").arg(l.sql, e.op, r.sql)};
    }
    // A comparison: text against a number is read as a number, against a date as a date. A
    // result of the decimal functions is compared with every digit it has.
    const auto decimal
            = [&](const Expr &x) { return isArithmetic(x) && !nativeArithmetic(x, scope); };
    const bool exact = decimal(*e.left) || decimal(*e.right);
    const Emitted l = exact ? exactOperand(*e.left, scope) : expression(*e.left, scope);
    const Emitted r = exact ? exactOperand(*e.right, scope) : expression(*e.right, scope);
    const ColumnType to = comparisonType(l.type, r.type, e);
    const QString ls = comparand(l, *e.left, to, r.type);
    const QString rs = comparand(r, *e.right, to, l.type);
    if (exact)
        return {QStringLiteral("(ora_compare(%1, %2) %3 0)").arg(ls, rs, e.op)};
    return {QStringLiteral("(%1 %2 %3)").arg(ls, e.op, rs)};
}

// + - * /: dates count days; numbers are exact decimals. Whole numbers need nothing; numbers of
// known places are rounded to them once per chain of operators (SQLite's own round()); others,
// and every division, go through the engine's decimal functions, which hand each other their
// results as exact text where a double would lose digits (asText), so that a chain keeps the
// server's 40 digits. Text operands are read as numbers (ORA-01722).
SqliteQueryWriter::Emitted SqliteQueryWriter::arithmetic(const Expr &e, const Scope *scope,
                                                     bool roundResult, bool asText)
{
    const ExprType lt = m_types.infer(*e.left, leafTypes(scope));
    const ExprType rt = m_types.infer(*e.right, leafTypes(scope));
    const ExprType type = typeOf(e);
    const bool dates = lt.isDate() || rt.isDate();
    const bool native = nativeArithmetic(e, scope);
    const auto operand = [&](const Expr &x, const ExprType &t) {
        const bool chained
                = native && isArithmetic(x) && x.op != u"/" && t.isNumber() && t.scale > 0;
        Emitted v = chained ? arithmetic(x, scope, false, false)
                : native    ? expression(x, scope)
                            : exactOperand(x, scope);
        v.type = t;
        return v;
    };
    const Emitted l = operand(*e.left, lt);
    const Emitted r = operand(*e.right, rt);
    if (dates) {
        const QString ls = l.type.isDate() ? l.sql : converted(l, *e.left, ColumnType::Number);
        const QString rs = r.type.isDate() ? r.sql : converted(r, *e.right, ColumnType::Number);
        return {QStringLiteral("(%1 %2 %3)").arg(ls, e.op, rs)};
    }
    const QString ls = converted(l, *e.left, ColumnType::Number);
    const QString rs = converted(r, *e.right, ColumnType::Number);
    if (native) {
        const QString sql = QStringLiteral("(%1 %2 %3)").arg(ls, e.op, rs);
        return {roundResult && type.scale > 0
                        ? QStringLiteral("round(%1, %2)").arg(sql).arg(type.scale)
                        : sql};
    }
    const char *function = e.op == u"+" ? "ora_add"
            : e.op == u"-"              ? "ora_sub"
            : e.op == u"*"              ? "ora_mul"
                                        : "ora_div";
    return {QStringLiteral("%1(%2, %3%4)")
                    .arg(QLatin1String(function), ls, rs,
                         asText ? QStringLiteral(", 1") : QString())};
}

// Whether + - * / on e is SQLite's own arithmetic (dates, whole numbers, numbers of known places)
// rather than the engine's decimal functions.
bool SqliteQueryWriter::nativeArithmetic(const Expr &e, const Scope *scope)
{
    const ExprType lt = m_types.infer(*e.left, leafTypes(scope));
    const ExprType rt = m_types.infer(*e.right, leafTypes(scope));
    const ExprType type = m_types.infer(e, leafTypes(scope));
    constexpr int roundablePlaces = 12;
    if (lt.isDate() || rt.isDate())
        return true;
    return e.op != u"/" && lt.isNumber() && rt.isNumber() && type.scale >= 0
            && type.scale <= roundablePlaces;
}

// An operand of a function that reads numbers as exact text (the decimal functions, TO_CHAR,
// ROUND, TRUNC, CAST, ||): arithmetic hands on every digit of its result.
SqliteQueryWriter::Emitted SqliteQueryWriter::exactOperand(const Expr &x, const Scope *scope)
{
    if (!isArithmetic(x))
        return expression(x, scope);
    const Depth depth(*this, x.line, x.column);
    const ExprType type = m_types.infer(x, leafTypes(scope));
    Emitted v = arithmetic(x, scope, true, true);
    v.type = type;
    return v;
}

// a || b || c -> ora_concat(a, b, c); dates are written in the session's date format.
SqliteQueryWriter::Emitted SqliteQueryWriter::concat(const Expr &e, const Scope *scope)
{
    std::vector<const Expr *> operands;
    std::vector<const Expr *> stack{&e};
    while (!stack.empty()) {
        const Expr *x = stack.back();
        stack.pop_back();
        if (x->kind == ExprKind::Binary && x->op == u"||") {
            stack.push_back(x->right.get());
            stack.push_back(x->left.get());
        } else {
            operands.push_back(x);
        }
    }
    QStringList parts;
    for (const Expr *x : operands) {
        const Emitted v = exactOperand(*x, scope);
        parts << (v.type.isDate() ? converted(v, *x, ColumnType::Text) : v.sql);
    }
    // The store takes at most 127 arguments in one call: a long chain concatenates in groups.
    constexpr int group = 100;
    while (parts.size() > group) {
        QStringList groups;
        for (qsizetype i = 0; i < parts.size(); i += group)
            groups << QStringLiteral("ora_concat(%1)").arg(parts.mid(i, group).join(QLatin1String(", ")));
        parts = groups;
    }
    return {QStringLiteral("ora_concat(%1)").arg(parts.join(QLatin1String(", ")))};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::caseExpression(const Expr &e, const Scope *scope)
{
    QString sql = QStringLiteral("CASE");
    if (e.left) {
        // CASE x WHEN v: compared as x = v, converted alike for every WHEN.
        const Emitted x = expression(*e.left, scope);
        ColumnType to = ColumnType::Unknown;
        std::vector<Emitted> whens;
        for (size_t i = 0; i + 1 < e.list.size(); i += 2) {
            whens.push_back(expression(*e.list[i], scope));
            if (to == ColumnType::Unknown)
                to = comparisonType(x.type, whens.back().type, *e.list[i]);
        }
        sql += u' ' + comparand(x, *e.left, to, {});
        for (size_t i = 0; i + 1 < e.list.size(); i += 2) {
            sql += QLatin1String(" WHEN ") + comparand(whens[i / 2], *e.list[i], to, x.type);
            sql += QLatin1String(" THEN ") + expression(*e.list[i + 1], scope).sql;
        }
    } else {
        for (size_t i = 0; i + 1 < e.list.size(); i += 2) {
            sql += QLatin1String(" WHEN ") + expression(*e.list[i], scope).sql;
            sql += QLatin1String(" THEN ") + expression(*e.list[i + 1], scope).sql;
        }
    }
    if (e.right)
        sql += QLatin1String(" ELSE ") + expression(*e.right, scope).sql;
    return {sql + QLatin1String(" END")};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::inList(const Expr &e, const Scope *scope)
{
    const Emitted x = expression(*e.left, scope);
    const QString negated = e.negated ? QStringLiteral("NOT ") : QString();
    if (e.select)
        return {QStringLiteral("(%1 %2IN %3)").arg(x.sql, negated, subquery(*e.select, scope))};
    checkListLength(e);
    std::vector<Emitted> values;
    ColumnType to = ColumnType::Unknown;
    for (const auto &v : e.list) {
        values.push_back(expression(*v, scope));
        const ColumnType t = comparisonType(x.type, values.back().type, *v);
        if (t == ColumnType::Number || to == ColumnType::Unknown)
            to = t;
    }
    QStringList texts;
    for (size_t i = 0; i < values.size(); ++i)
        texts << comparand(values[i], *e.list[i], to, x.type);
    return {QStringLiteral("(%1 %2IN (%3))")
                    .arg(comparand(x, *e.left, to, {}), negated, texts.join(QLatin1String(", ")))};
}

// A list of expressions holds at most 1000 of them, as on the server.
void SqliteQueryWriter::checkListLength(const Expr &e) const
{
    constexpr size_t maxListLength = 1000;
    if (e.list.size() > maxListLength)
        fail(*e.list[maxListLength], ErrorCode::TooManyListExpressions,
             QStringLiteral("maximum number of expressions in a list is 1000"));
}

SqliteQueryWriter::Emitted SqliteQueryWriter::between(const Expr &e, const Scope *scope)
{
    const Emitted x = expression(*e.left, scope);
    const Emitted lo = expression(*e.right, scope);
    const Emitted hi = expression(*e.third, scope);
    ColumnType to = comparisonType(x.type, lo.type, *e.right);
    if (const ColumnType t = comparisonType(x.type, hi.type, *e.third); to == ColumnType::Unknown)
        to = t;
    return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                    .arg(comparand(x, *e.left, to, {}), e.negated ? QStringLiteral("NOT ") : QString(),
                         comparand(lo, *e.right, to, x.type), comparand(hi, *e.third, to, x.type))};
}

// x op ANY (...) is true when one comparison is, x op ALL (...) when none is false; else NULL
// where a comparison is NULL, FALSE otherwise (ALL of no rows is TRUE).
SqliteQueryWriter::Emitted SqliteQueryWriter::quantified(const Expr &e, const Scope *scope)
{
    const bool all = e.text == u"ALL";
    const Emitted x = expression(*e.left, scope);
    if (!e.select) {
        checkListLength(e);
        QStringList terms;
        for (const auto &v : e.list) {
            const Emitted value = expression(*v, scope);
            const ColumnType to = comparisonType(x.type, value.type, *v);
            terms << QStringLiteral("%1 %2 %3").arg(comparand(x, *e.left, to, value.type), e.op,
                                                     comparand(value, *v, to, x.type));
        }
        return {u'(' + terms.join(all ? QLatin1String(" AND ") : QLatin1String(" OR ")) + u')'};
    }
    const Query q = select(*e.select, scope);
    if (q.columnsKnown && q.columns.size() != 1)
        fail(e, q.columns.size() > 1 ? ErrorCode::TooManyValues : ErrorCode::MissingExpression,
             q.columns.size() > 1 ? QStringLiteral("too many values") : QStringLiteral("missing expression"));
    Emitted value{QStringLiteral("ora_q.") + quote(q.columns.empty() ? QStringLiteral("?") : q.columns[0].name)};
    value.type = q.columns.empty() ? ExprType{} : q.columns[0].type;
    Emitted probe{QStringLiteral("ora_probe.ora_value"), x.type};
    const ColumnType to = comparisonType(x.type, value.type, e);
    const QString condition = QStringLiteral("%1 %2 %3").arg(comparand(probe, e, to, value.type), e.op,
                                                             comparand(value, e, to, x.type));
    // The operand is read once per probe as a value of its own, never as a name the rows could hide.
    const QString rows = QStringLiteral("SELECT 1 FROM (SELECT %1 AS ora_value) AS ora_probe, (%2) AS ora_q WHERE ")
                                 .arg(x.sql, q.sql);
    const QString decided = all ? QStringLiteral("NOT (%1)").arg(condition) : condition;
    return {QStringLiteral("(CASE WHEN EXISTS (%1%2) THEN %3 WHEN EXISTS (%1(%4) IS NULL) THEN NULL ELSE %5 END)")
                    .arg(rows, decided, all ? QStringLiteral("0") : QStringLiteral("1"), condition,
                         all ? QStringLiteral("1") : QStringLiteral("0"))};
}

std::vector<SqliteQueryWriter::Emitted> SqliteQueryWriter::arguments(const Expr &e, const Scope *scope,
                                                                 bool exactFirst)
{
    std::vector<Emitted> args;
    for (const auto &a : e.list)
        args.push_back(exactFirst && args.empty() ? exactOperand(*a, scope)
                                                  : expression(*a, scope));
    return args;
}

SqliteQueryWriter::Emitted SqliteQueryWriter::serverFunction(const Expr &e, const QString &qualifiedName,
                                                         const Scope *scope)
{
    const auto info = ServerObjects::function(qualifiedName);
    const std::vector<Emitted> args = arguments(e, scope);
    if (int(args.size()) < info->minArgs || int(args.size()) > info->maxArgs)
        fail(e, ErrorCode::MustDeclare,
             QStringLiteral("wrong number or types of arguments in call to '%1'").arg(qualifiedName));
    QString sql = QStringLiteral("ora_server(%1").arg(literal(qualifiedName));
    for (const Emitted &a : args)
        sql += QLatin1String(", ") + a.sql;
    return {sql + u')', ExprType{info->resultType}, false};
}

// DECODE(x, s1, r1, ..., default): x and the searches compared as the first search's type, NULL
// matching NULL; the results converted to the first result's type. x is evaluated once.
SqliteQueryWriter::Emitted SqliteQueryWriter::decode(const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    const int argc = int(a.size());
    const ColumnType result = typeOf(e).type;
    // Compared as the first search's type, as the server converts them.
    const bool differ = a[0].type.isKnown() && a[1].type.isKnown() && a[0].type.type != a[1].type.type;
    const ColumnType compared = differ ? a[1].type.type : ColumnType::Unknown;
    const auto resultText = [&](int i) { return converted(a[size_t(i)], *e.list[size_t(i)], result); };
    const QString operand = comparand(a[0], *e.list[0], compared, a[1].type);
    bool literalSearches = true;
    bool aggregates = containsAggregate(e.list[0].get()) || containsWindow(e.list[0].get());
    for (int i = 1; i < argc; ++i) {
        if (i % 2 == 1 && i + 1 < argc)
            literalSearches = literalSearches && isSimpleOperand(*e.list[size_t(i)])
                    && e.list[size_t(i)]->kind != ExprKind::Null && e.list[size_t(i)]->kind != ExprKind::Column
                    && e.list[size_t(i)]->kind != ExprKind::Parameter;
        else
            aggregates = aggregates || containsAggregate(e.list[size_t(i)].get())
                    || containsWindow(e.list[size_t(i)].get());
    }
    QString sql;
    QString subject = operand;
    const bool once = !isSimpleOperand(*e.list[0]);
    if (once && literalSearches) {
        sql = QStringLiteral("CASE ") + operand;
    } else if (once && !aggregates) {
        sql = QStringLiteral("CASE");
        subject = QStringLiteral("ora_decode.ora_value");
    } else {
        sql = QStringLiteral("CASE");
    }
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        const QString search = comparand(a[size_t(i)], *e.list[size_t(i)], compared, a[0].type);
        if (once && literalSearches)
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(search, resultText(i + 1));
        else
            sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(subject, search, resultText(i + 1));
    }
    if (i < argc)
        sql += QLatin1String(" ELSE ") + resultText(i);
    sql += QLatin1String(" END");
    if (subject != operand)
        sql = QStringLiteral("(SELECT %1 FROM (SELECT %2 AS ora_value) AS ora_decode)").arg(sql, operand);
    return {sql};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::cast(const Expr &e, const Scope *scope)
{
    const ExprType target = typeOf(e);
    static const QRegularExpression size(QStringLiteral("\\((\\d+|\\*)(?:,(-?\\d+))?\\)"));
    const auto m = size.match(e.text);
    const int length = m.hasMatch() && m.captured(1) != u"*" ? m.captured(1).toInt() : -1;
    // A NUMBER of any precision is a plain number; a bounded one and text read every digit.
    const bool plainNumber = target.isNumber()
            && (length < 0 || e.text.startsWith(QLatin1String("FLOAT")))
            && !e.text.startsWith(QLatin1String("INT"))
            && !e.text.startsWith(QLatin1String("SMALLINT"));
    const Emitted x = plainNumber ? expression(*e.list[0], scope) : exactOperand(*e.list[0], scope);
    const QString value = converted(x, *e.list[0], target.type);
    if (target.isNumber()) {
        if (e.text.startsWith(QLatin1String("INT")) || e.text.startsWith(QLatin1String("SMALLINT")))
            return {QStringLiteral("ora_fit_number(%1, 38, 0)").arg(value)};
        if (length < 0 || e.text.startsWith(QLatin1String("FLOAT")))
            return {value};
        return {QStringLiteral("ora_fit_number(%1, %2, %3)").arg(value).arg(length).arg(m.captured(2).toInt())};
    }
    if (target.isText())
        return {QStringLiteral("ora_fit_text(%1, %2, '%3')")
                        .arg(value)
                        .arg(length < 0 ? 1 : length)
                        .arg(target.charLength > 0 ? QStringLiteral("C") : QStringLiteral("V"))};
    return {value};
}

// Functions with a syntax or typing of their own; *handled is false for the others.
SqliteQueryWriter::Emitted SqliteQueryWriter::specialFunction(const Expr &e, const QString &name,
                                                          const Scope *scope, bool *handled)
{
    *handled = true;
    const int argc = int(e.list.size());
    const auto needArgs = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("invalid number of arguments for %1").arg(name));
    };
    const ColumnType result = typeOf(e).type;
    const auto convertedArguments = [&](const std::vector<Emitted> &a, size_t from) {
        QStringList parts;
        for (size_t i = from; i < a.size(); ++i)
            parts << converted(a[i], *e.list[i], result);
        return parts.join(QLatin1String(", "));
    };
    if (name == u"DECODE") {
        needArgs(3, 255);
        return decode(e, scope);
    }
    if (name == u"NVL" || name == u"COALESCE") {
        needArgs(2, name == u"NVL" ? 2 : 255);
        return {QStringLiteral("coalesce(%1)").arg(convertedArguments(arguments(e, scope), 0))};
    }
    if (name == u"NVL2") {
        needArgs(3, 3);
        const std::vector<Emitted> a = arguments(e, scope);
        return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END")
                        .arg(a[0].sql, converted(a[1], *e.list[1], result), converted(a[2], *e.list[2], result))};
    }
    if (name == u"GREATEST" || name == u"LEAST") {
        needArgs(1, 255);
        const std::vector<Emitted> a = arguments(e, scope);
        if (argc == 1)
            return a[0];
        return {QStringLiteral("%1(%2)").arg(name == u"GREATEST" ? "max" : "min", convertedArguments(a, 0))};
    }
    if (name == u"TO_CHAR") {
        needArgs(1, 3);
        const std::vector<Emitted> a = arguments(e, scope, true);
        const char *kind = a[0].type.isDate() ? "D" : a[0].type.isNumber() ? "N" : "?";
        QString sql = QStringLiteral("ora_to_char(%1, '%2'").arg(a[0].sql, QLatin1String(kind));
        if (argc > 1)
            sql += QLatin1String(", ") + a[1].sql;
        return {sql + u')'};
    }
    if (name == u"TRUNC" || name == u"ROUND") {
        needArgs(1, 2);
        const std::vector<Emitted> a = arguments(e, scope, true);
        const QString fn = name == u"TRUNC" ? QStringLiteral("ora_trunc") : QStringLiteral("ora_round");
        if (argc == 1 && a[0].type.isDate())
            return {QStringLiteral("%1(%2, 'DD')").arg(fn, a[0].sql)};
        return {QStringLiteral("%1(%2)").arg(fn, joined(a))};
    }
    if (name == u"CAST") {
        needArgs(1, 1);
        return cast(e, scope);
    }
    if (name == u"EXTRACT") {
        needArgs(1, 1);
        const Emitted x = expression(*e.list[0], scope);
        // A DATE has no time zone and, for EXTRACT, no time of day.
        if ((x.type.isKnown() && !x.type.isDate()) || e.text == u"HOUR" || e.text == u"MINUTE" || e.text == u"SECOND")
            fail(e, ErrorCode::InvalidExtractField, QStringLiteral("invalid extract field for extract source"));
        return {QStringLiteral("ora_extract('%1', %2)").arg(e.text, x.sql)};
    }
    if (name == u"TRIM") {
        needArgs(1, 2);
        const std::vector<Emitted> a = arguments(e, scope);
        const QString side = e.op == u"LEADING" ? QStringLiteral("L") : e.op == u"TRAILING" ? QStringLiteral("T") : QStringLiteral("B");
        if (argc == 1)
            return {QStringLiteral("ora_trim_set(%1, ' ', '%2')").arg(a[0].sql, side)};
        return {QStringLiteral("ora_trim_set(%1, %2, '%3')").arg(a[0].sql, a[1].sql, side)};
    }
    if (name == u"LISTAGG") {
        needArgs(1, 2);
        if (e.over)
            fail(e, ErrorCode::InvalidSql, QStringLiteral("LISTAGG ... OVER is not supported"));
        const std::vector<Emitted> a = arguments(e, scope);
        QString flags;
        QStringList keys;
        if (e.withinGroup) {
            for (const OrderItem &o : e.withinGroup->orderBy) {
                bool nullsFirst = o.descending;
                if (o.nulls != OrderItem::Nulls::Default)
                    nullsFirst = o.nulls == OrderItem::Nulls::First;
                flags += QLatin1String(o.descending ? "D" : "A") + QLatin1String(nullsFirst ? "F" : "L");
                keys << expression(*o.expr, scope).sql;
            }
        }
        QString sql = QStringLiteral("ora_listagg(%1, %2, '%3'")
                              .arg(converted(a[0], *e.list[0], ColumnType::Text),
                                   argc > 1 ? a[1].sql : QStringLiteral("NULL"), flags);
        for (const QString &k : keys)
            sql += QLatin1String(", ") + k;
        return {sql + u')'};
    }
    if (name == u"REGEXP_LIKE") {
        needArgs(2, 3);
        const std::vector<Emitted> a = arguments(e, scope);
        return {QStringLiteral("ora_regexp_like(%1, %2)").arg(converted(a[0], *e.list[0], ColumnType::Text), joined(a, 1))};
    }
    if (name == u"COUNT" && e.starArgument) {
        QString sql = QStringLiteral("count(*)");
        if (e.over)
            sql += window(*e.over, scope);
        return {sql};
    }
    if (name == u"SYSDATE")
        return {sysdate()};
    *handled = false;
    return {};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::function(const Expr &e, const Scope *scope)
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();
    const int argc = int(e.list.size());

    if (e.name.size() == 1) {
        bool handled = false;
        Emitted special = specialFunction(e, name, scope, &handled);
        if (handled)
            return special;
        if (const MappedFunction *f = MappedFunction::find(name)) {
            if (argc < f->minArgs || argc > f->maxArgs)
                fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("invalid number of arguments for %1").arg(name));
            const std::vector<Emitted> a = arguments(e, scope);
            QStringList texts;
            for (size_t i = 0; i < a.size(); ++i) {
                // A date handed to a text function is written in the session's date format.
                const bool text = f->result == MappedFunction::Result::Text && i == 0;
                texts << (text && a[i].type.isDate() ? converted(a[i], *e.list[i], ColumnType::Text) : a[i].sql);
            }
            QString sql = QStringLiteral("%1(%2%3)")
                                  .arg(QLatin1String(f->sqlite), e.distinct ? QStringLiteral("DISTINCT ") : QString(),
                                       texts.join(QLatin1String(", ")));
            if (e.over)
                sql += window(*e.over, scope);
            return {sql};
        }
    }
    if (const QString registered = serverFunctionName(e); !registered.isEmpty())
        return serverFunction(e, registered, scope);
    fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(name));
}

// The registered name of the server function e calls: its qualified name, or for a bare name the
// one routine registered under it in some package (a public synonym); empty when there is none.
QString SqliteQueryWriter::serverFunctionName(const Expr &e) const
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();
    if (e.name.size() > 1)
        return ServerObjects::function(name) ? name : QString();
    QString match;
    int matches = 0;
    for (const QString &candidate : ServerObjects::functionNames()) {
        if (candidate.endsWith(u'.' + name)) {
            match = candidate;
            ++matches;
        }
    }
    return matches == 1 ? match : QString();
}

} // namespace talqo::engine
