/*
 * Flattens a plan into one SQL text and maps bound values to signature characters, and those
 * characters back to expression types.
 */
#include "StatementPlan.h"

namespace talqo::engine {

QString StatementPlan::sqlText() const
{
    QStringList parts;
    for (const GroupingSource &g : groupingSources)
        parts << g.sql;
    parts << cachedSubqueries;
    // Call and Action steps are left out, so a plan made only of those gives an empty text.
    for (const Step &s : steps) {
        if (s.kind == Step::Kind::Sql)
            parts << s.sql;
    }
    return parts.join(QLatin1String(";\n"));
}

QChar StatementPlan::parameterKind(const Value &value)
{
    switch (value.kind) {
    case Value::Kind::Integer: return u'I';
    case Value::Kind::Real: return u'N';
    case Value::Kind::Text: return u'T';
    case Value::Kind::Date: return u'D';
    // A null carries no type, so it shares '?' with unknown kinds.
    case Value::Kind::Null: break;
    }
    return u'?';
}

ExprType StatementPlan::parameterType(QChar kind)
{
    switch (kind.unicode()) {
    case 'I': return ExprType::number(0);
    case 'N': return ExprType::number();
    case 'T': return ExprType::text();
    case 'D': return ExprType::date();
    default: break;
    }
    return {};
}

} // namespace talqo::engine
