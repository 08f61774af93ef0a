#include "SqliteQueryWriter.h"

#include "EngineError.h"
#include "ExprPredicates.h"
#include "OracleFunctionCatalog.h"

#include <QRegularExpression>

// SQLite's writing of the catalog's functions (OracleFunction::sqlite, ::sqliteWriting).

namespace talqo::engine {

namespace {

QString joined(const std::vector<SqliteQueryWriter::Emitted> &items, int from = 0)
{
    QStringList parts;
    for (size_t i = size_t(from); i < items.size(); ++i)
        parts << items[i].sql;
    return parts.join(QLatin1String(", "));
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

} // namespace

SqliteQueryWriter::Emitted SqliteQueryWriter::functionCall(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    return f.sqliteWriting ? (this->*f.sqliteWriting)(f, e, scope) : writePlainCall(f, e, scope);
}

// f.sqlite([DISTINCT] arguments) [OVER (...)].
SqliteQueryWriter::Emitted SqliteQueryWriter::writePlainCall(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    QStringList texts;
    for (size_t i = 0; i < a.size(); ++i) {
        // A date handed to a text function is written in the session's date format.
        const bool text = f.type == OracleFunction::Type::Text && i == 0;
        texts << (text && a[i].type.isDate() ? converted(a[i], *e.list[i], ColumnType::Text) : a[i].sql);
    }
    QString sql = QStringLiteral("%1(%2%3)")
                          .arg(QLatin1String(f.sqlite), e.distinct ? QStringLiteral("DISTINCT ") : QString(),
                               texts.join(QLatin1String(", ")));
    if (e.over)
        sql += window(*e.over, scope);
    return {sql};
}

// DECODE(x, s1, r1, ..., default): x and the searches compared as the first search's type, NULL
// matching NULL; the results converted to the first result's type. x is evaluated once.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeDecode(const OracleFunction &, const Expr &e, const Scope *scope)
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
    bool aggregates = exprs::containsAggregate(e.list[0].get()) || exprs::containsWindow(e.list[0].get());
    for (int i = 1; i < argc; ++i) {
        if (i % 2 == 1 && i + 1 < argc)
            literalSearches = literalSearches && isSimpleOperand(*e.list[size_t(i)])
                    && e.list[size_t(i)]->kind != ExprKind::Null && e.list[size_t(i)]->kind != ExprKind::Column
                    && e.list[size_t(i)]->kind != ExprKind::Parameter;
        else
            aggregates = aggregates || exprs::containsAggregate(e.list[size_t(i)].get())
                    || exprs::containsWindow(e.list[size_t(i)].get());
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

SqliteQueryWriter::Emitted SqliteQueryWriter::writeCast(const OracleFunction &, const Expr &e, const Scope *scope)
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

// NVL, COALESCE: coalesce() of the arguments converted to the call's type.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeCoalesce(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    return {QStringLiteral("%1(%2)").arg(QLatin1String(f.sqlite), convertedArguments(e, arguments(e, scope), 0))};
}

// GREATEST, LEAST: SQLite's max() and min() of several arguments; one argument is itself.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeGreatestOrLeast(const OracleFunction &f, const Expr &e,
                                                                   const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    if (a.size() == 1)
        return a[0];
    return {QStringLiteral("%1(%2)").arg(QLatin1String(f.sqlite), convertedArguments(e, a, 0))};
}

// TO_CHAR: the kind of the value ('D' date, 'N' number, '?' decided by the format) tells
// ora_to_char how to write it.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeToChar(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope, true);
    const char *kind = a[0].type.isDate() ? "D" : a[0].type.isNumber() ? "N" : "?";
    QString sql = QStringLiteral("%1(%2, '%3'").arg(QLatin1String(f.sqlite), a[0].sql, QLatin1String(kind));
    if (a.size() > 1)
        sql += QLatin1String(", ") + a[1].sql;
    return {sql + u')'};
}

// TRUNC, ROUND: of a number to its places, of a date to the day or a format's unit.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeTruncOrRound(const OracleFunction &f, const Expr &e,
                                                                const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope, true);
    const QLatin1String fn(f.sqlite);
    if (a.size() == 1 && a[0].type.isDate())
        return {QStringLiteral("%1(%2, 'DD')").arg(fn, a[0].sql)};
    return {QStringLiteral("%1(%2)").arg(fn, joined(a))};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::writeExtract(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const Emitted x = expression(*e.list[0], scope);
    // A DATE has no time zone and, for EXTRACT, no time of day.
    if ((x.type.isKnown() && !x.type.isDate()) || e.text == u"HOUR" || e.text == u"MINUTE" || e.text == u"SECOND")
        fail(e, ErrorCode::InvalidExtractField, QStringLiteral("invalid extract field for extract source"));
    return {QStringLiteral("%1('%2', %3)").arg(QLatin1String(f.sqlite), e.text, x.sql)};
}

// TRIM([LEADING | TRAILING | BOTH] [c FROM] s): ora_trim_set(s, c, side).
SqliteQueryWriter::Emitted SqliteQueryWriter::writeTrim(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    const QString side = e.op == u"LEADING" ? QStringLiteral("L") : e.op == u"TRAILING" ? QStringLiteral("T") : QStringLiteral("B");
    if (a.size() == 1)
        return {QStringLiteral("%1(%2, ' ', '%3')").arg(QLatin1String(f.sqlite), a[0].sql, side)};
    return {QStringLiteral("%1(%2, %3, '%4')").arg(QLatin1String(f.sqlite), a[0].sql, a[1].sql, side)};
}

// LISTAGG(x, separator) WITHIN GROUP (ORDER BY ...): the ordering keys follow as arguments, their
// directions and NULL placement as one flag pair each.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeListagg(const OracleFunction &f, const Expr &e, const Scope *scope)
{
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
    QString sql = QStringLiteral("%1(%2, %3, '%4'")
                          .arg(QLatin1String(f.sqlite), converted(a[0], *e.list[0], ColumnType::Text),
                               a.size() > 1 ? a[1].sql : QStringLiteral("NULL"), flags);
    for (const QString &k : keys)
        sql += QLatin1String(", ") + k;
    return {sql + u')'};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::writeRegexpLike(const OracleFunction &f, const Expr &e,
                                                              const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    return {QStringLiteral("%1(%2, %3)").arg(QLatin1String(f.sqlite), converted(a[0], *e.list[0], ColumnType::Text), joined(a, 1))};
}

// COUNT(*) counts rows; COUNT(x) is a plain call.
SqliteQueryWriter::Emitted SqliteQueryWriter::writeCount(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    if (!e.starArgument)
        return writePlainCall(f, e, scope);
    QString sql = QStringLiteral("%1(*)").arg(QLatin1String(f.sqlite));
    if (e.over)
        sql += window(*e.over, scope);
    return {sql};
}

SqliteQueryWriter::Emitted SqliteQueryWriter::writeSysdate(const OracleFunction &, const Expr &, const Scope *)
{
    return {sysdate()};
}

} // namespace talqo::engine
