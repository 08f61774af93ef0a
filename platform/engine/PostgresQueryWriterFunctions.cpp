#include "PostgresQueryWriter.h"

#include "EngineError.h"
#include "ExprPredicates.h"
#include "OracleFunctionCatalog.h"
#include "Tokenizer.h"

#include <QRegularExpression>

// PostgreSQL's writing of the catalog's functions (OracleFunction::postgres, ::postgresWriting).

namespace talqo::engine {

void PostgresQueryWriter::unsupported(const Expr &at, const QString &what) const
{
    fail(at, ErrorCode::InvalidSql, QStringLiteral("%1 is not supported on the server").arg(what));
}

PostgresQueryWriter::Emitted PostgresQueryWriter::functionCall(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    if (f.postgresWriting)
        return (this->*f.postgresWriting)(f, e, scope);
    if (!f.postgres)
        unsupported(e, QLatin1String(f.name));
    return writePlainCall(f, e, scope);
}

// f.postgres([DISTINCT] arguments) [OVER (...)]; a date handed to a text function is written in
// the session's date format, a number as Oracle writes it.
PostgresQueryWriter::Emitted PostgresQueryWriter::writePlainCall(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    QStringList texts;
    for (size_t i = 0; i < a.size(); ++i) {
        const bool text = f.type == OracleFunction::Type::Text && i == 0;
        texts << (text && (a[i].type.isDate() || a[i].type.isNumber()) ? converted(a[i], *e.list[i], ColumnType::Text)
                                                                        : a[i].sql);
    }
    QString sql = QStringLiteral("%1(%2%3)")
                          .arg(QLatin1String(f.postgres), e.distinct ? QStringLiteral("DISTINCT ") : QString(),
                               texts.join(QLatin1String(", ")));
    if (e.over)
        sql += window(*e.over, scope);
    return {sql};
}

// DECODE(x, s1, r1, ..., default): x and the searches compared as the first search's type, NULL
// matching NULL; the results converted to the first result's type.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeDecode(const OracleFunction &, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    const size_t argc = a.size();
    const ColumnType result = typeOf(e).type;
    QString sql = QStringLiteral("CASE");
    size_t i = 1;
    for (; i + 1 < argc; i += 2)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(decodeMatch(e, a, i), converted(a[i + 1], *e.list[i + 1], result));
    if (i < argc)
        sql += QLatin1String(" ELSE ") + converted(a[i], *e.list[i], result);
    return {sql + QLatin1String(" END")};
}

// Whether DECODE's subject matches its search i: NULL matches NULL; the search is compared as
// the subject's type where the two differ.
QString PostgresQueryWriter::decodeMatch(const Expr &e, const std::vector<Emitted> &a, size_t i) const
{
    const bool differ = a[0].type.isKnown() && a[1].type.isKnown() && a[0].type.type != a[1].type.type;
    const ColumnType compared = differ ? a[1].type.type : ColumnType::Unknown;
    const QString subject = comparand(a[0], *e.list[0], compared, a[1].type);
    const QString search = comparand(a[i], *e.list[i], compared, a[0].type);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(subject, search);
}

// Whether two expressions are written alike, token for token, letter case included (so that 'a'
// and 'A' differ; two spellings of one name are taken for different, which only costs a rewriting).
bool PostgresQueryWriter::sameText(const Expr &a, const Expr &b) const
{
    const auto tokens = [this](const Expr &e) {
        const QString text = source().mid(e.begin, e.end - e.begin);
        QStringList list;
        for (const Token &t : Tokenizer::tokenize(text))
            list << t.text(text).toString();
        return list;
    };
    return tokens(a) == tokens(b);
}

// A filter that a bound value may switch off, "x = DECODE(:p, k, x, y)" (every x when :p is k):
// written as "CASE WHEN :p matches k THEN x IS NOT NULL ELSE x = DECODE(...) END". Where a WHERE
// condition is NULL or FALSE alike, that is what x = x is; the server's planner, which folds
// the CASE on the bound value, then sees a test of NULL instead of an equality of a value with
// itself, which it takes for a rare one (one row in 200) and plans the whole query around.
QString PostgresQueryWriter::whereCondition(const Expr &w, const Scope *scope)
{
    const QString written = expression(w, scope).sql;
    if (w.kind != ExprKind::Binary || w.op != u"=")
        return written;
    const auto isOptionalFilter = [&](const Expr &value, const Expr &decode) {
        return decode.kind == ExprKind::Function && !decode.over && decode.name.size() == 1
                && decode.name[0].normalized() == u"DECODE" && decode.list.size() == 4
                && !exprs::containsQuery(&value) && !exprs::containsQuery(&decode)
                && sameText(*decode.list[2], value);
    };
    const Expr *value = w.left.get();
    const Expr *decode = w.right.get();
    if (!isOptionalFilter(*value, *decode))
        std::swap(value, decode);
    if (!isOptionalFilter(*value, *decode))
        return written;
    const std::vector<Emitted> a = arguments(*decode, scope);
    return QStringLiteral("(CASE WHEN %1 THEN %2 IS NOT NULL ELSE %3 END)")
            .arg(decodeMatch(*decode, a, 1), expression(*value, scope).sql, written);
}

// NVL, COALESCE: coalesce() of the arguments converted to the call's type.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeCoalesce(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    return {QStringLiteral("%1(%2)").arg(QLatin1String(f.postgres), convertedArguments(e, arguments(e, scope), 0))};
}

// GREATEST, LEAST: NULL when an argument is NULL, as on Oracle; the server's own skip NULLs.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeGreatestOrLeast(const OracleFunction &f, const Expr &e,
                                                                       const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    if (a.size() == 1)
        return a[0];
    const ColumnType result = typeOf(e).type;
    QStringList nulls;
    QStringList values;
    for (size_t i = 0; i < a.size(); ++i) {
        const QString v = converted(a[i], *e.list[i], result);
        nulls << QStringLiteral("%1 IS NULL").arg(v);
        values << v;
    }
    return {QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2(%3) END")
                    .arg(nulls.join(QLatin1String(" OR ")), QLatin1String(f.postgres), values.join(QLatin1String(", ")))};
}

// TO_CHAR of a number or a date, with or without a format model; TO_CHAR of text is the text.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeToChar(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope, true);
    if (a.size() > 2)
        unsupported(e, QStringLiteral("TO_CHAR with NLS parameters"));
    QString value;
    if (a[0].type.isDate())
        value = QStringLiteral("CAST(%1 AS timestamp)").arg(a[0].sql);
    else if (a[0].type.isNumber())
        value = QStringLiteral("CAST(%1 AS numeric)").arg(a[0].sql);
    else if (a[0].type.isText() && a.size() == 1)
        return {a[0].sql};
    else
        unsupported(e, QStringLiteral("TO_CHAR of a value of no known type"));
    if (a.size() == 1)
        return {QStringLiteral("%1(%2)").arg(QLatin1String(f.postgres), value)};
    return {QStringLiteral("%1(%2, CAST(%3 AS text))").arg(QLatin1String(f.postgres), value, a[1].sql)};
}

// TO_NUMBER(x): text read strictly, a number kept as it is.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeToNumber(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    if (e.list.size() > 1)
        unsupported(e, QStringLiteral("TO_NUMBER with a format model"));
    const std::vector<Emitted> a = arguments(e, scope);
    const QString value = a[0].type.isNumber() ? QStringLiteral("CAST(%1 AS numeric)").arg(a[0].sql)
                                               : QStringLiteral("CAST(%1 AS text)").arg(a[0].sql);
    return {QStringLiteral("%1(%2)").arg(QLatin1String(f.postgres), value)};
}

// A function whose arguments are text (TO_DATE): a date or number given is written as text first.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeTextArgument(const OracleFunction &f, const Expr &e,
                                                                    const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    QStringList texts;
    for (size_t i = 0; i < a.size(); ++i)
        texts << QStringLiteral("CAST(%1 AS text)").arg(a[i].type.isKnown() && !a[i].type.isText()
                                                               ? converted(a[i], *e.list[i], ColumnType::Text)
                                                               : a[i].sql);
    return {QStringLiteral("%1(%2)").arg(QLatin1String(f.postgres), texts.join(QLatin1String(", ")))};
}

// TRUNC, ROUND: of a date to the day or a format's unit (talqo_ora), of a number to its places
// (the server's numeric trunc and round, half away from zero as on Oracle).
PostgresQueryWriter::Emitted PostgresQueryWriter::writeTruncOrRound(const OracleFunction &f, const Expr &e,
                                                                    const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope, true);
    const QLatin1String fn(f.postgres);
    if (a[0].type.isDate()) {
        if (a.size() == 1)
            return {QStringLiteral("talqo_ora.%1(CAST(%2 AS timestamp))").arg(fn, a[0].sql)};
        return {QStringLiteral("talqo_ora.%1(CAST(%2 AS timestamp), CAST(%3 AS text))").arg(fn, a[0].sql, a[1].sql)};
    }
    const QString value = converted(a[0], *e.list[0], ColumnType::Number);
    if (a.size() == 1)
        return {QStringLiteral("%1(CAST(%2 AS numeric))").arg(fn, value)};
    const QString places = converted(a[1], *e.list[1], ColumnType::Number);
    return {QStringLiteral("%1(CAST(%2 AS numeric), CAST(trunc(CAST(%3 AS numeric)) AS integer))").arg(fn, value, places)};
}

PostgresQueryWriter::Emitted PostgresQueryWriter::writeExtract(const OracleFunction &, const Expr &e, const Scope *scope)
{
    const Emitted x = expression(*e.list[0], scope);
    // A DATE has no time zone and, for EXTRACT, no time of day.
    if ((x.type.isKnown() && !x.type.isDate()) || e.text == u"HOUR" || e.text == u"MINUTE" || e.text == u"SECOND")
        fail(e, ErrorCode::InvalidExtractField, QStringLiteral("invalid extract field for extract source"));
    return {QStringLiteral("EXTRACT(%1 FROM CAST(%2 AS timestamp))").arg(e.text, x.sql)};
}

// TRIM([LEADING | TRAILING | BOTH] [c FROM] s): what is left empty is NULL.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeTrim(const OracleFunction &, const Expr &e, const Scope *scope)
{
    const std::vector<Emitted> a = arguments(e, scope);
    const QString fn = e.op == u"LEADING" ? QStringLiteral("ltrim") : e.op == u"TRAILING" ? QStringLiteral("rtrim") : QStringLiteral("btrim");
    const QString value = a[0].type.isText() || !a[0].type.isKnown() ? QStringLiteral("CAST(%1 AS text)").arg(a[0].sql)
                                                                      : converted(a[0], *e.list[0], ColumnType::Text);
    if (a.size() == 1)
        return {QStringLiteral("NULLIF(%1(%2, ' '), '')").arg(fn, value)};
    if (e.list[1]->kind == ExprKind::String && e.list[1]->text.size() != 1)
        fail(e, ErrorCode::TrimSetTooLong, QStringLiteral("trim set should have only one character"));
    return {QStringLiteral("NULLIF(%1(%2, CAST(%3 AS text)), '')").arg(fn, value, a[1].sql)};
}

// CAST to a number (numeric of the precision and places named: ORA-01438 past them, as the
// server's 22003) or to a date. Text of a bounded length is not written: the server cuts what
// is too long where Oracle fails (ORA-25137).
PostgresQueryWriter::Emitted PostgresQueryWriter::writeCast(const OracleFunction &, const Expr &e, const Scope *scope)
{
    const ExprType target = typeOf(e);
    static const QRegularExpression size(QStringLiteral("\\((\\d+|\\*)(?:,(-?\\d+))?\\)"));
    const auto m = size.match(e.text);
    const Emitted x = exactOperand(*e.list[0], scope);
    const QString value = converted(x, *e.list[0], target.type);
    if (target.isNumber()) {
        if (e.text.startsWith(QLatin1String("INT")) || e.text.startsWith(QLatin1String("SMALLINT")))
            return {QStringLiteral("CAST(%1 AS numeric(38, 0))").arg(value)};
        if (!m.hasMatch() || m.captured(1) == u"*" || e.text.startsWith(QLatin1String("FLOAT")))
            return {QStringLiteral("CAST(%1 AS numeric)").arg(value)};
        return {QStringLiteral("CAST(%1 AS numeric(%2, %3))").arg(value, m.captured(1)).arg(m.captured(2).toInt())};
    }
    if (target.isDate())
        return {QStringLiteral("CAST(%1 AS timestamp)").arg(value)};
    unsupported(e, QStringLiteral("CAST to text"));
}

// LISTAGG(x, separator) WITHIN GROUP (ORDER BY ...): string_agg in that order, NULLs skipped as
// Oracle skips them; nothing left is NULL, past 4000 bytes ORA-01489 (talqo_ora.concat_text).
PostgresQueryWriter::Emitted PostgresQueryWriter::writeListagg(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    if (e.over)
        fail(e, ErrorCode::InvalidSql, QStringLiteral("LISTAGG ... OVER is not supported"));
    if (e.distinct)
        unsupported(e, QStringLiteral("LISTAGG (DISTINCT ...)"));
    const std::vector<Emitted> a = arguments(e, scope);
    const QString value = a[0].type.isText() ? QStringLiteral("CAST(%1 AS text)").arg(a[0].sql)
            : a[0].type.isKnown()            ? converted(a[0], *e.list[0], ColumnType::Text)
                                             : QStringLiteral("CAST(%1 AS text)").arg(a[0].sql);
    const QString separator = a.size() > 1 ? QStringLiteral("coalesce(CAST(%1 AS text), '')").arg(a[1].sql) : QStringLiteral("''");
    QStringList keys;
    if (e.withinGroup) {
        for (const OrderItem &o : e.withinGroup->orderBy) {
            bool nullsFirst = o.descending;
            if (o.nulls != OrderItem::Nulls::Default)
                nullsFirst = o.nulls == OrderItem::Nulls::First;
            keys << orderItem(expression(*o.expr, scope).sql, o.descending, nullsFirst);
        }
    }
    return {QStringLiteral("talqo_ora.concat_text(%1(%2, %3%4))")
                    .arg(QLatin1String(f.postgres), value, separator,
                         keys.isEmpty() ? QString() : QLatin1String(" ORDER BY ") + keys.join(QLatin1String(", ")))};
}

// COUNT(*) counts rows; COUNT(x) is a plain call.
PostgresQueryWriter::Emitted PostgresQueryWriter::writeCount(const OracleFunction &f, const Expr &e, const Scope *scope)
{
    if (!e.starArgument)
        return writePlainCall(f, e, scope);
    QString sql = QStringLiteral("%1(*)").arg(QLatin1String(f.postgres));
    if (e.over)
        sql += window(*e.over, scope);
    return {sql};
}

PostgresQueryWriter::Emitted PostgresQueryWriter::writeSysdate(const OracleFunction &, const Expr &, const Scope *)
{
    return {sysdate()};
}

} // namespace talqo::engine
