#include "SqliteQueryWriter.h"

#include "DayCount.h"
#include "EngineError.h"
#include "ExprPredicates.h"
#include "SqlText.h"

#include <QDate>

namespace talqo::engine {

SqliteQueryWriter::SqliteQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                                     const QHash<QString, ExprType> &parameterTypes)
    : QueryWriter(catalog, source, parameters, parameterTypes)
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

// A day count, as dates are stored.
QString SqliteQueryWriter::dateLiteral(const QDate &date) const
{
    return QString::number(qint64(toDayCount(date)));
}

QString SqliteQueryWriter::parameterReference(const QString &name) const
{
    return u':' + name;
}

QString SqliteQueryWriter::sysdate() const
{
    return m_statementClock ? QStringLiteral("ora_sysdate(@sysdate)") : QStringLiteral("ora_sysdate()");
}

QString SqliteQueryWriter::currentUser() const
{
    return QStringLiteral("ora_user()");
}

QString SqliteQueryWriter::rowid(const QString &qualifier) const
{
    return qualifier.isEmpty() ? QStringLiteral("rowid") : qualifier + QLatin1String(".rowid");
}

QString SqliteQueryWriter::sequenceValue(const QString &sequence, bool next) const
{
    return QStringLiteral("eng_%1(%2)").arg(next ? QLatin1String("nextval") : QLatin1String("currval"), literal(sequence));
}

// Text read as a number or a date by the engine's functions (ORA-01722, ORA-01861 where it does not
// read), with the session's settings; a whole number written as a literal needs none of them.
QString SqliteQueryWriter::conversion(const Emitted &x, const Expr &source, ColumnType from, ColumnType to) const
{
    switch (to) {
    case ColumnType::Number:
        if (source.kind == ExprKind::String && SqlText::isWholeNumber(source.text))
            return QString::number(source.text.trimmed().toLongLong());
        return QStringLiteral("ora_implicit_number(%1)").arg(x.sql);
    case ColumnType::Text:
        if (from == ColumnType::Number) {
            if (source.kind == ExprKind::Number && SqlText::isWholeNumber(source.text))
                return literal(QString::number(source.text.toLongLong()));
            return QStringLiteral("ora_to_char(%1, 'N')").arg(x.sql);
        }
        return QStringLiteral("ora_to_char(%1, 'D')").arg(x.sql);
    case ColumnType::Date:
        return QStringLiteral("ora_implicit_date(%1)").arg(x.sql);
    case ColumnType::Unknown:
        break;
    }
    return x.sql;
}

// A result of the decimal functions is compared with every digit it has.
bool SqliteQueryWriter::exactComparison(const Expr &e, const Scope *scope)
{
    const auto decimal
            = [&](const Expr &x) { return exprs::isArithmetic(x) && !nativeArithmetic(x, scope); };
    return decimal(*e.left) || decimal(*e.right);
}

QString SqliteQueryWriter::comparison(const QString &left, const QString &op, const QString &right, bool exact) const
{
    if (exact)
        return QStringLiteral("(ora_compare(%1, %2) %3 0)").arg(left, right, op);
    return QStringLiteral("(%1 %2 %3)").arg(left, op, right);
}

// ora_concat(a, b, c).
QString SqliteQueryWriter::concatenation(const QStringList &operands) const
{
    // The store takes at most 127 arguments in one call: a long chain concatenates in groups.
    return QStringLiteral("ora_concat(%1)").arg(argumentsInGroups(QStringLiteral("ora_concat"), operands, 100));
}

// The text of a scalar subquery's value: more than one row fails, as on the server.
QString SqliteQueryWriter::scalarSubqueryText(const Query &q) const
{
    if (q.singleRow || !q.columnsKnown || q.columns.empty())
        return u'(' + q.sql + u')';
    // Read at most two rows.
    return QStringLiteral("(SELECT CASE WHEN count(*) > 1 THEN ora_raise(%1, 'single-row subquery "
                          "returns more than one row') ELSE min(%2) END FROM (SELECT * FROM (%3) LIMIT 2))")
            .arg(ErrorCode::SingleRowSubquery)
            .arg(quote(q.columns.front().name), q.sql);
}

// @v<index>, bound by the subquery's cache.
QString SqliteQueryWriter::outsideValue(qsizetype index) const
{
    return QStringLiteral("@v%1").arg(index);
}

// ora_server('QUALIFIED.NAME', arguments...).
QString SqliteQueryWriter::serverCall(const QString &qualifiedName, const std::vector<Emitted> &arguments) const
{
    QString sql = QStringLiteral("ora_server(%1").arg(literal(qualifiedName));
    for (const Emitted &a : arguments)
        sql += QLatin1String(", ") + a.sql;
    return sql + u')';
}

// --- arithmetic ---------------------------------------------------------------------------------

SqliteQueryWriter::Emitted SqliteQueryWriter::arithmetic(const Expr &e, const Scope *scope)
{
    return writeArithmetic(e, scope, true, false);
}

// + - * /: dates count days; numbers are exact decimals. Whole numbers need nothing; numbers of
// known places are rounded to them once per chain of operators (SQLite's own round()); others,
// and every division, go through the engine's decimal functions, which hand each other their
// results as exact text where a double would lose digits (asText), so that a chain keeps the
// server's 40 digits. Text operands are read as numbers (ORA-01722).
SqliteQueryWriter::Emitted SqliteQueryWriter::writeArithmetic(const Expr &e, const Scope *scope, bool roundResult,
                                                              bool asText)
{
    const ExprType lt = inferred(*e.left, scope);
    const ExprType rt = inferred(*e.right, scope);
    const ExprType type = typeOf(e);
    const bool dates = lt.isDate() || rt.isDate();
    const bool native = nativeArithmetic(e, scope);
    const auto operand = [&](const Expr &x, const ExprType &t) {
        const bool chained
                = native && exprs::isArithmetic(x) && x.op != u"/" && t.isNumber() && t.scale > 0;
        Emitted v = chained ? writeArithmetic(x, scope, false, false)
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
    const ExprType lt = inferred(*e.left, scope);
    const ExprType rt = inferred(*e.right, scope);
    const ExprType type = inferred(e, scope);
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
    if (!exprs::isArithmetic(x))
        return expression(x, scope);
    const Depth depth(*this, x.line, x.column);
    const ExprType type = inferred(x, scope);
    Emitted v = writeArithmetic(x, scope, true, true);
    v.type = type;
    return v;
}

} // namespace talqo::engine
