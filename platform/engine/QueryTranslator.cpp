#include "QueryTranslator.h"

#include "Catalog.h"
#include "DayCount.h"
#include "EngineError.h"
#include "OuterJoinPlanner.h"
#include "SelectStatement.h"
#include "ServerObjects.h"
#include "Tokenizer.h"

#include <QDate>

namespace talqo::engine {

namespace {

// How a mapped function's result is typed.
enum class Result { Number, Text, Date, FirstArgument, Common };

// Oracle functions that map one to one onto a SQLite or engine function.
struct MappedFunction
{
    const char *oracle;
    const char *sqlite;
    int minArgs;
    int maxArgs;
    Result result;
};

const MappedFunction mappedFunctions[] = {
        {"UPPER", "ora_upper", 1, 1, Result::Text},
        {"LOWER", "ora_lower", 1, 1, Result::Text},
        {"SUBSTR", "ora_substr", 2, 3, Result::Text},
        {"INSTR", "ora_instr", 2, 4, Result::Number},
        {"LENGTH", "ora_length", 1, 1, Result::Number},
        {"LPAD", "ora_lpad", 2, 3, Result::Text},
        {"RPAD", "ora_rpad", 2, 3, Result::Text},
        {"TRIM", "ora_trim", 1, 1, Result::Text},
        {"LTRIM", "ora_ltrim", 1, 2, Result::Text},
        {"RTRIM", "ora_rtrim", 1, 2, Result::Text},
        {"REPLACE", "ora_replace", 2, 3, Result::Text},
        {"MOD", "ora_mod", 2, 2, Result::Number},
        {"CEIL", "ora_ceil", 1, 1, Result::Number},
        {"FLOOR", "ora_floor", 1, 1, Result::Number},
        {"SIGN", "ora_sign", 1, 1, Result::Number},
        {"POWER", "ora_power", 2, 2, Result::Number},
        {"SQRT", "ora_sqrt", 1, 1, Result::Number},
        {"ABS", "abs", 1, 1, Result::Number},
        {"ADD_MONTHS", "ora_add_months", 2, 2, Result::Date},
        {"LAST_DAY", "ora_last_day", 1, 1, Result::Date},
        {"MONTHS_BETWEEN", "ora_months_between", 2, 2, Result::Number},
        {"TO_DATE", "ora_to_date", 1, 2, Result::Date},
        {"TO_NUMBER", "ora_to_number", 1, 2, Result::Number},
        {"CHR", "char", 1, 1, Result::Text},
        {"ASCII", "unicode", 1, 1, Result::Number},
        {"COALESCE", "coalesce", 2, 255, Result::Common},
        {"NULLIF", "nullif", 2, 2, Result::FirstArgument},
        {"COUNT", "count", 1, 1, Result::Number},
        {"SUM", "sum", 1, 1, Result::Number},
        {"AVG", "avg", 1, 1, Result::Number},
        {"MIN", "min", 1, 1, Result::FirstArgument},
        {"MAX", "max", 1, 1, Result::FirstArgument},
        {"ROW_NUMBER", "row_number", 0, 0, Result::Number},
        {"RANK", "rank", 0, 0, Result::Number},
        {"DENSE_RANK", "dense_rank", 0, 0, Result::Number},
        {"NTILE", "ntile", 1, 1, Result::Number},
        {"LAG", "lag", 1, 3, Result::FirstArgument},
        {"LEAD", "lead", 1, 3, Result::FirstArgument},
        {"FIRST_VALUE", "first_value", 1, 1, Result::FirstArgument},
        {"LAST_VALUE", "last_value", 1, 1, Result::FirstArgument},
};

const MappedFunction *mappedFunction(const QString &name)
{
    for (const MappedFunction &f : mappedFunctions) {
        if (name == QLatin1String(f.oracle))
            return &f;
    }
    return nullptr;
}

bool isAggregateName(const QString &name)
{
    return name == u"COUNT" || name == u"SUM" || name == u"AVG" || name == u"MIN" || name == u"MAX";
}

ColumnType commonType(const std::vector<ColumnType> &types)
{
    for (ColumnType t : types) {
        if (t != ColumnType::Unknown)
            return t;
    }
    return ColumnType::Unknown;
}

QString joined(const std::vector<QueryTranslator::Emitted> &items, int from = 0)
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

bool isPseudo(const Expr &e, const char *word)
{
    return e.kind == ExprKind::Column && e.name.size() == 1 && !e.name[0].quoted
            && e.name[0].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool containsAggregate(const Expr *e)
{
    if (!e)
        return false;
    if (e->kind == ExprKind::Function && !e->over && e->name.size() == 1
        && isAggregateName(e->name[0].normalized()))
        return true;
    if (containsAggregate(e->left.get()) || containsAggregate(e->right.get())
        || containsAggregate(e->third.get()))
        return true;
    for (const auto &x : e->list) {
        if (containsAggregate(x.get()))
            return true;
    }
    return false;
}

} // namespace

// One level of the translator's recursion; deeper than maxDepth fails with ORA-03095. The parser
// builds no tree that deep; this keeps any other tree from exhausting the stack.
class QueryTranslator::Depth
{
public:
    Depth(QueryTranslator &translator, int line, int column) : m_translator(translator)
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
    QueryTranslator &m_translator;
};

QueryTranslator::QueryTranslator(Catalog &catalog, const QString &source, QStringList &parameters)
    : m_catalog(catalog), m_source(source), m_parameters(parameters)
{
}

QString QueryTranslator::quote(const QString &identifier)
{
    QString out = identifier;
    out.replace(u'"', QLatin1String("\"\""));
    return u'"' + out + u'"';
}

QString QueryTranslator::literal(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QLatin1String("''"));
    return u'\'' + out + u'\'';
}

void QueryTranslator::fail(const Expr &at, int code, const QString &message) const
{
    throw EngineError(code, QStringLiteral("%1 (line %2, column %3)").arg(message).arg(at.line).arg(at.column));
}

void QueryTranslator::addParameter(const QString &name)
{
    if (!m_parameters.contains(name))
        m_parameters.append(name);
}

QString QueryTranslator::expressionName(const Expr &e) const
{
    const QString text = m_source.mid(e.begin, e.end - e.begin);
    const std::vector<Token> tokens = Tokenizer::tokenize(text);
    QString name;
    for (const Token &t : tokens)
        name += t.text(text);
    return name.toUpper();
}

// --- queries ------------------------------------------------------------------------------------

QueryTranslator::Query QueryTranslator::select(const SelectStatement &s, const Scope *outer,
                                               const QStringList &forcedNames)
{
    const Depth depth(*this, s.line, s.column);
    Query q;
    QString limit;
    if (s.compounds.empty()) {
        Scope scope;
        scope.outer = outer;
        q.sql = core(s.core, scope, q.columns, q.columnsKnown, forcedNames, &limit);
        if (!limit.isEmpty() && !s.orderBy.empty())
            fail(*s.orderBy.front().expr, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM together with ORDER BY in one query block is not supported; "
                                "order in a subquery"));
        if (!s.orderBy.empty())
            q.sql += QLatin1String(" ORDER BY ") + orderBy(s.orderBy, &scope);
        if (!limit.isEmpty())
            q.sql += QLatin1String(" LIMIT ") + limit;
        return q;
    }

    Scope first;
    first.outer = outer;
    q.sql = core(s.core, first, q.columns, q.columnsKnown, forcedNames, nullptr);
    for (const SelectStatement::Compound &c : s.compounds) {
        switch (c.op) {
        case SelectStatement::SetOp::Union: q.sql += QLatin1String(" UNION "); break;
        case SelectStatement::SetOp::UnionAll: q.sql += QLatin1String(" UNION ALL "); break;
        case SelectStatement::SetOp::Intersect: q.sql += QLatin1String(" INTERSECT "); break;
        case SelectStatement::SetOp::Minus: q.sql += QLatin1String(" EXCEPT "); break;
        }
        Scope scope;
        scope.outer = outer;
        std::vector<OutputColumn> columns;
        bool known = true;
        q.sql += core(c.core, scope, columns, known, {}, nullptr);
        // A column's type is that of the first member that tells.
        for (size_t i = 0; i < q.columns.size() && i < columns.size(); ++i) {
            if (q.columns[i].type == ColumnType::Unknown)
                q.columns[i].type = columns[i].type;
        }
    }
    if (!s.orderBy.empty()) {
        // A compound's ordering names its result columns (or their positions).
        Scope result;
        result.outer = nullptr;
        q.sql += QLatin1String(" ORDER BY ") + orderBy(s.orderBy, &result);
    }
    return q;
}

QString QueryTranslator::core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out,
                              bool &known, const QStringList &forcedNames, QString *limit)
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

    QStringList selectList;
    for (size_t i = 0; i < c.items.size(); ++i) {
        const SelectItem &item = c.items[i];
        const Expr &e = *item.expr;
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
        out.push_back(OutputColumn{name, x.type});
    }

    QString sql = QStringLiteral("SELECT ");
    if (c.distinct)
        sql += QLatin1String("DISTINCT ");
    sql += selectList.join(QLatin1String(", "));
    sql += QLatin1String(" FROM ") + from;
    if (!kept.empty()) {
        QStringList conditions;
        for (const Expr *w : kept)
            conditions << expression(*w, &scope).sql;
        sql += QLatin1String(" WHERE ") + allOf(conditions);
    }
    if (!c.groupBy.empty()) {
        QStringList groups;
        for (const auto &g : c.groupBy)
            groups << expression(*g, &scope).sql;
        sql += QLatin1String(" GROUP BY ") + groups.join(QLatin1String(", "));
    }
    if (c.having)
        sql += QLatin1String(" HAVING ") + expression(*c.having, &scope).sql;
    return sql;
}

std::vector<QueryTranslator::FromItem> QueryTranslator::buildScope(const std::vector<TableRef> &from,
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
        } else {
            const auto table = m_catalog.resolveTable(ref.name);
            if (!table) {
                throw EngineError(ErrorCode::TableNotFound,
                                  QStringLiteral("table or view does not exist (line %1, column %2)")
                                          .arg(ref.line)
                                          .arg(ref.column));
            }
            for (const Catalog::Column &c : m_catalog.columns(*table))
                entry.columns.push_back(OutputColumn{c.name, c.type});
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

QString QueryTranslator::fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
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
            sql += items[i].sql;
            if (ref.on)
                sql += QLatin1String(" ON ") + expression(*ref.on, &scope).sql;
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

QString QueryTranslator::orderBy(const std::vector<OrderItem> &items, const Scope *scope)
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

QString QueryTranslator::window(const WindowSpec &w, const Scope *scope)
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

QString QueryTranslator::subquery(const SelectStatement &s, const Scope *scope, ColumnType *type)
{
    const Query q = select(s, scope);
    if (type)
        *type = q.columns.empty() ? ColumnType::Unknown : q.columns.front().type;
    return u'(' + q.sql + u')';
}

QueryTranslator::Scope QueryTranslator::tableScope(const QString &sqliteTable,
                                                   const QualifiedName &writtenName,
                                                   const Identifier &alias)
{
    Scope scope;
    Scope::Entry entry;
    for (const Catalog::Column &c : m_catalog.columns(sqliteTable))
        entry.columns.push_back(OutputColumn{c.name, c.type});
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

QueryTranslator::Resolution QueryTranslator::resolve(const Expr &ref, const Scope *scope) const
{
    Resolution r;
    const QualifiedName &name = ref.name;
    const QString columnName = name.back().normalized();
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
                    if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) {
                        r.column = &c;
                        break;
                    }
                }
                return r;
            }
            for (const OutputColumn &c : entry.columns) {
                if (c.name.compare(columnName, Qt::CaseInsensitive) == 0) {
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

QueryTranslator::Emitted QueryTranslator::column(const Expr &e, const Scope *scope)
{
    const QualifiedName &name = e.name;
    if (name.size() == 1 && !name[0].quoted) {
        const QString word = name[0].text.toUpper();
        if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE")
            return {QStringLiteral("ora_sysdate()"), ColumnType::Date, false};
        if (word == u"USER")
            return {QStringLiteral("ora_user()"), ColumnType::Text, false};
        if (word == u"ROWID")
            return {QStringLiteral("rowid"), ColumnType::Unknown, true};
        if (word == u"ROWNUM")
            fail(e, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM is supported only as ROWNUM <= n in a plain query block"));
    }
    const Resolution r = resolve(e, scope);
    const QString columnName = name.back().normalized();
    if (r.entry && (r.column || !r.entry->columnsKnown || name.size() == 1)) {
        const QString qualified = r.entry->exposed.isEmpty() || name.size() == 1
                ? quote(r.column ? r.column->name : columnName)
                : quote(r.entry->exposed) + u'.' + quote(r.column ? r.column->name : columnName);
        return {qualified, r.column ? r.column->type : ColumnType::Unknown, true};
    }
    if (r.entry && name.size() > 1 && name.back().normalized().toUpper() == u"ROWID" && !name.back().quoted)
        return {r.entry->exposed.isEmpty() ? QStringLiteral("rowid")
                                            : quote(r.entry->exposed) + QLatin1String(".rowid"),
                ColumnType::Unknown, true};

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
                    ColumnType::Number, false};
        }
    }
    if (name.size() == 1 && !r.entry) {
        // Unknown bare names are left to SQLite: they may be result-column aliases (ORDER BY).
        return {quote(columnName), ColumnType::Unknown, true};
    }
    fail(e, ErrorCode::InvalidIdentifier,
         QStringLiteral("%1: invalid identifier").arg(parts.join(u'.').prepend(u'"').append(u'"').replace(u'.', QLatin1String("\".\""))));
}

// --- expressions --------------------------------------------------------------------------------

QueryTranslator::Emitted QueryTranslator::expression(const Expr &e, const Scope *scope)
{
    const Depth depth(*this, e.line, e.column);
    switch (e.kind) {
    case ExprKind::Number:
        return {e.text, ColumnType::Number, false};
    case ExprKind::String:
        return {literal(e.text), ColumnType::Text, false};
    case ExprKind::Date: {
        const QDate d = QDate::fromString(e.text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            fail(e, ErrorCode::LiteralDoesNotMatchFormat,
                 QStringLiteral("literal does not match format string"));
        return {QString::number(qint64(toDayCount(d))), ColumnType::Date, false};
    }
    case ExprKind::Null:
        return {QStringLiteral("NULL"), ColumnType::Unknown, false};
    case ExprKind::Parameter:
        addParameter(e.text);
        return {u':' + e.text, ColumnType::Unknown, false};
    case ExprKind::Column:
        return column(e, scope);
    case ExprKind::Star:
        fail(e, ErrorCode::MissingExpression, QStringLiteral("missing expression"));
    case ExprKind::Function:
        return function(e, scope);
    case ExprKind::Unary: {
        const Emitted x = expression(*e.left, scope);
        if (e.op == u"NOT")
            return {QStringLiteral("(NOT %1)").arg(x.sql), ColumnType::Unknown, false};
        return {QStringLiteral("(%1%2)").arg(e.op, x.sql), ColumnType::Number, false};
    }
    case ExprKind::Binary:
        return binary(e, scope);
    case ExprKind::Case: {
        QString sql = QStringLiteral("CASE");
        if (e.left)
            sql += u' ' + expression(*e.left, scope).sql;
        std::vector<ColumnType> types;
        for (size_t i = 0; i + 1 < e.list.size(); i += 2) {
            sql += QLatin1String(" WHEN ") + expression(*e.list[i], scope).sql;
            const Emitted then = expression(*e.list[i + 1], scope);
            sql += QLatin1String(" THEN ") + then.sql;
            types.push_back(then.type);
        }
        if (e.right) {
            const Emitted otherwise = expression(*e.right, scope);
            sql += QLatin1String(" ELSE ") + otherwise.sql;
            types.push_back(otherwise.type);
        }
        return {sql + QLatin1String(" END"), commonType(types), false};
    }
    case ExprKind::In: {
        const Emitted x = expression(*e.left, scope);
        QString rhs;
        if (e.select) {
            rhs = subquery(*e.select, scope);
        } else {
            QStringList values;
            for (const auto &v : e.list)
                values << expression(*v, scope).sql;
            rhs = u'(' + values.join(QLatin1String(", ")) + u')';
        }
        return {QStringLiteral("(%1 %2IN %3)").arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(), rhs),
                ColumnType::Unknown, false};
    }
    case ExprKind::Exists:
        return {QStringLiteral("(%1EXISTS %2)").arg(e.negated ? QStringLiteral("NOT ") : QString(),
                                                    subquery(*e.select, scope)),
                ColumnType::Unknown, false};
    case ExprKind::Between: {
        const Emitted x = expression(*e.left, scope);
        const Emitted lo = expression(*e.right, scope);
        const Emitted hi = expression(*e.third, scope);
        return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                        .arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(),
                             comparedWith(x, lo), comparedWith(x, hi)),
                ColumnType::Unknown, false};
    }
    case ExprKind::Like: {
        const Emitted x = expression(*e.left, scope);
        const Emitted pattern = expression(*e.right, scope);
        QString sql = QStringLiteral("(%1 %2LIKE %3")
                              .arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(), pattern.sql);
        if (e.third)
            sql += QLatin1String(" ESCAPE ") + expression(*e.third, scope).sql;
        return {sql + u')', ColumnType::Unknown, false};
    }
    case ExprKind::IsNull:
        return {QStringLiteral("(%1 IS %2NULL)")
                        .arg(expression(*e.left, scope).sql, e.negated ? QStringLiteral("NOT ") : QString()),
                ColumnType::Unknown, false};
    case ExprKind::Subquery: {
        ColumnType type;
        const QString sql = subquery(*e.select, scope, &type);
        return {sql, type, false};
    }
    case ExprKind::Row: {
        QStringList values;
        for (const auto &v : e.list)
            values << expression(*v, scope).sql;
        return {u'(' + values.join(QLatin1String(", ")) + u')', ColumnType::Unknown, false};
    }
    }
    fail(e, ErrorCode::InvalidSql, QStringLiteral("unsupported expression"));
}

QueryTranslator::Emitted QueryTranslator::binary(const Expr &e, const Scope *scope)
{
    if (e.op == u"||")
        return concat(e, scope);
    const Emitted l = expression(*e.left, scope);
    const Emitted r = expression(*e.right, scope);
    if (e.op == u"/")
        return {QStringLiteral("ora_div(%1, %2)").arg(l.sql, r.sql), ColumnType::Number, false};
    if (e.op == u"+" || e.op == u"-" || e.op == u"*") {
        ColumnType type = ColumnType::Number;
        const bool ld = l.type == ColumnType::Date;
        const bool rd = r.type == ColumnType::Date;
        if (e.op == u"+" && (ld || rd))
            type = ColumnType::Date;
        else if (e.op == u"-" && ld && r.type == ColumnType::Number)
            type = ColumnType::Date;
        else if (e.op == u"-" && ld && r.type == ColumnType::Unknown)
            type = ColumnType::Unknown;
        return {QStringLiteral("(%1 %2 %3)").arg(l.sql, e.op, r.sql), type, false};
    }
    // Comparison or logic.
    return {QStringLiteral("(%1 %2 %3)").arg(comparedWith(r, l), e.op, comparedWith(l, r)),
            ColumnType::Unknown, false};
}

// The text of `operand` as compared with `other`: a text compared with a date is read in the
// session's date format, as the server converts it.
QString QueryTranslator::comparedWith(const Emitted &other, const Emitted &operand)
{
    if (other.type == ColumnType::Date && operand.type == ColumnType::Text)
        return QStringLiteral("ora_implicit_date(%1)").arg(operand.sql);
    return operand.sql;
}

// a || b || c -> ora_concat(a, b, c); dates are written in the session's date format.
QueryTranslator::Emitted QueryTranslator::concat(const Expr &e, const Scope *scope)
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
        const Emitted v = expression(*x, scope);
        parts << (v.type == ColumnType::Date ? QStringLiteral("ora_to_char(%1, 'D')").arg(v.sql) : v.sql);
    }
    // The store takes at most 127 arguments in one call: a long chain concatenates in groups.
    constexpr int group = 100;
    while (parts.size() > group) {
        QStringList groups;
        for (qsizetype i = 0; i < parts.size(); i += group)
            groups << QStringLiteral("ora_concat(%1)").arg(parts.mid(i, group).join(QLatin1String(", ")));
        parts = groups;
    }
    return {QStringLiteral("ora_concat(%1)").arg(parts.join(QLatin1String(", "))), ColumnType::Text, false};
}

std::vector<QueryTranslator::Emitted> QueryTranslator::arguments(const Expr &e, const Scope *scope)
{
    std::vector<Emitted> args;
    for (const auto &a : e.list)
        args.push_back(expression(*a, scope));
    return args;
}

QueryTranslator::Emitted QueryTranslator::serverFunction(const Expr &e, const QString &qualifiedName,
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
    return {sql + u')', info->resultType, false};
}

QueryTranslator::Emitted QueryTranslator::function(const Expr &e, const Scope *scope)
{
    QStringList parts;
    for (const Identifier &id : e.name)
        parts << id.normalized();
    const QString name = parts.join(u'.').toUpper();
    const int argc = int(e.list.size());
    auto needArgs = [&](int lo, int hi) {
        if (argc < lo || argc > hi)
            fail(e, ErrorCode::InvalidIdentifier,
                 QStringLiteral("invalid number of arguments for %1").arg(name));
    };
    auto withOver = [&](Emitted x) {
        if (e.over)
            x.sql += window(*e.over, scope);
        return x;
    };

    if (e.name.size() == 1) {
        if (name == u"DECODE") {
            needArgs(3, 255);
            const std::vector<Emitted> a = arguments(e, scope);
            QString sql = QStringLiteral("CASE");
            std::vector<ColumnType> types;
            int i = 1;
            for (; i + 1 < argc; i += 2) {
                // DECODE finds NULL equal to NULL: IS, not =.
                sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(a[0].sql, a[size_t(i)].sql, a[size_t(i + 1)].sql);
                types.push_back(a[size_t(i + 1)].type);
            }
            if (i < argc) {
                sql += QLatin1String(" ELSE ") + a[size_t(i)].sql;
                types.push_back(a[size_t(i)].type);
            }
            return {sql + QLatin1String(" END"), commonType(types), false};
        }
        if (name == u"NVL") {
            needArgs(2, 2);
            const std::vector<Emitted> a = arguments(e, scope);
            return {QStringLiteral("coalesce(%1, %2)").arg(a[0].sql, a[1].sql),
                    commonType({a[0].type, a[1].type}), false};
        }
        if (name == u"NVL2") {
            needArgs(3, 3);
            const std::vector<Emitted> a = arguments(e, scope);
            return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0].sql, a[1].sql, a[2].sql),
                    commonType({a[1].type, a[2].type}), false};
        }
        if (name == u"TO_CHAR") {
            needArgs(1, 3);
            const std::vector<Emitted> a = arguments(e, scope);
            const char *kind = a[0].type == ColumnType::Date ? "D" : a[0].type == ColumnType::Number ? "N" : "?";
            QString sql = QStringLiteral("ora_to_char(%1, '%2'").arg(a[0].sql, QLatin1String(kind));
            if (argc > 1)
                sql += QLatin1String(", ") + a[1].sql;
            return {sql + u')', ColumnType::Text, false};
        }
        if (name == u"TRUNC" || name == u"ROUND") {
            needArgs(1, 2);
            const std::vector<Emitted> a = arguments(e, scope);
            const QString fn = name == u"TRUNC" ? QStringLiteral("ora_trunc") : QStringLiteral("ora_round");
            const bool date = a[0].type == ColumnType::Date
                    || (argc == 2 && a[1].type == ColumnType::Text);
            if (argc == 1 && a[0].type == ColumnType::Date)
                return {QStringLiteral("%1(%2, 'DD')").arg(fn, a[0].sql), ColumnType::Date, false};
            return {QStringLiteral("%1(%2)").arg(fn, joined(a)),
                    date ? ColumnType::Date : ColumnType::Number, false};
        }
        if (name == u"GREATEST" || name == u"LEAST") {
            needArgs(1, 255);
            const std::vector<Emitted> a = arguments(e, scope);
            std::vector<ColumnType> types;
            for (const Emitted &x : a)
                types.push_back(x.type);
            if (argc == 1)
                return a[0];
            return {QStringLiteral("%1(%2)").arg(name == u"GREATEST" ? "max" : "min", joined(a)),
                    commonType(types), false};
        }
        if (name == u"COUNT" && e.starArgument)
            return withOver({QStringLiteral("count(*)"), ColumnType::Number, false});
        if (const MappedFunction *f = mappedFunction(name)) {
            needArgs(f->minArgs, f->maxArgs);
            const std::vector<Emitted> a = arguments(e, scope);
            std::vector<ColumnType> types;
            for (const Emitted &x : a)
                types.push_back(x.type);
            ColumnType type = ColumnType::Unknown;
            switch (f->result) {
            case Result::Number: type = ColumnType::Number; break;
            case Result::Text: type = ColumnType::Text; break;
            case Result::Date: type = ColumnType::Date; break;
            case Result::FirstArgument: type = a.empty() ? ColumnType::Unknown : a[0].type; break;
            case Result::Common: type = commonType(types); break;
            }
            const QString sql = QStringLiteral("%1(%2%3)")
                                        .arg(QLatin1String(f->sqlite),
                                             e.distinct ? QStringLiteral("DISTINCT ") : QString(), joined(a));
            return withOver({sql, type, false});
        }
        if (name == u"SYSDATE")
            return {QStringLiteral("ora_sysdate()"), ColumnType::Date, false};
        // A server function reached by a public synonym: the one registered routine of that name.
        QString match;
        int matches = 0;
        for (const QString &candidate : ServerObjects::functionNames()) {
            if (candidate.endsWith(u'.' + name)) {
                match = candidate;
                ++matches;
            }
        }
        if (matches == 1)
            return serverFunction(e, match, scope);
    } else if (ServerObjects::function(name)) {
        return serverFunction(e, name, scope);
    }
    fail(e, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(name));
}

} // namespace talqo::engine
