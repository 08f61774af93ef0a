#include "QueryWriter.h"

#include "EngineError.h"
#include "ExprPredicates.h"
#include "SelectStatement.h"

// Operators, conditions and subqueries: each operand typed and converted as the server converts
// it, the text left to the target's hooks where it differs.

namespace talqo::engine {

QueryWriter::Emitted QueryWriter::binary(const Expr &e, const Scope *scope)
{
    if (e.op == u"||")
        return concat(e, scope);
    if (exprs::isArithmetic(e))
        return arithmetic(e, scope);
    if (e.op == u"AND" || e.op == u"OR") {
        const Emitted l = expression(*e.left, scope);
        const Emitted r = expression(*e.right, scope);
        return {QStringLiteral("(%1 %2 %3)").arg(l.sql, e.op, r.sql)};
    }
    // A comparison: text against a number is read as a number, against a date as a date.
    const bool exact = exactComparison(e, scope);
    const Emitted l = exact ? exactOperand(*e.left, scope) : expression(*e.left, scope);
    const Emitted r = exact ? exactOperand(*e.right, scope) : expression(*e.right, scope);
    const ColumnType to = comparisonType(l.type, r.type, e);
    const QString ls = comparand(l, *e.left, to, r.type);
    const QString rs = comparand(r, *e.right, to, l.type);
    return {comparison(ls, e.op, rs, exact)};
}

// a || b || c: one concatenation of every operand; dates are written in the session's date format.
QueryWriter::Emitted QueryWriter::concat(const Expr &e, const Scope *scope)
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
        parts << concatenationOperand(v, *x);
    }
    return {concatenation(parts)};
}

QueryWriter::Emitted QueryWriter::caseExpression(const Expr &e, const Scope *scope)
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

QueryWriter::Emitted QueryWriter::inList(const Expr &e, const Scope *scope)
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
void QueryWriter::checkListLength(const Expr &e) const
{
    constexpr size_t maxListLength = 1000;
    if (e.list.size() > maxListLength)
        fail(*e.list[maxListLength], ErrorCode::TooManyListExpressions,
             QStringLiteral("maximum number of expressions in a list is 1000"));
}

QueryWriter::Emitted QueryWriter::between(const Expr &e, const Scope *scope)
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
QueryWriter::Emitted QueryWriter::quantified(const Expr &e, const Scope *scope)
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
    Emitted value{QStringLiteral("ora_q.") + quotedName(q.columns.empty() ? QStringLiteral("?") : q.columns[0].name)};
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
                    .arg(rows, decided, truthValue(!all), condition, truthValue(all))};
}

QString QueryWriter::subquery(const SelectStatement &s, const Scope *scope)
{
    return u'(' + select(s, scope).sql + u')';
}

// A scalar subquery, written once (scalarSubquery): the type inference reads its column, the
// writing its text.
const QueryWriter::Query &QueryWriter::subqueryQuery(const SelectStatement &s, const Scope *scope)
{
    auto it = m_subqueries.find(&s);
    if (it != m_subqueries.end())
        return it->second;
    Query q = scalarSubquery(s, scope);
    return m_subqueries.emplace(&s, std::move(q)).first->second;
}

// A column that a subquery being written apart (m_capture) reads from outside: a value of its own.
QueryWriter::Emitted QueryWriter::captured(Emitted x, const Resolution &r, const Scope *scope)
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
        // A column inside an aggregate belongs to the block outside; a value of unknown type
        // would lose the comparison rules of its column.
        if (m_aggregateArguments > 0 || x.type.type == ColumnType::Unknown)
            m_capture->separable = false;
        qsizetype index = m_capture->outside.indexOf(x.sql);
        if (index < 0) {
            index = m_capture->outside.size();
            m_capture->outside << x.sql;
        }
        return {outsideValue(index), x.type, x.plainColumn};
    }
    return x;
}

} // namespace talqo::engine
