#include "PostgresQueryWriter.h"

#include "Catalog.h"
#include "EngineError.h"
#include "ExprPredicates.h"
#include "SqlText.h"

#include <QDate>

namespace talqo::engine {

namespace {

// The catalog names the suite's own one-row table so, whatever schema the statement names.
bool isDual(const QString &table)
{
    return table.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) == 0;
}

} // namespace

PostgresQueryWriter::PostgresQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                                         const QHash<QString, ExprType> &parameterTypes)
    : QueryWriter(catalog, source, parameters, parameterTypes), m_parameterNames(parameters)
{
}

QString PostgresQueryWriter::quote(const QString &identifier)
{
    return SqlText::name(identifier);
}

QString PostgresQueryWriter::literal(const QString &text)
{
    return SqlText::literal(text);
}
// '' is NULL, as everywhere on Oracle; the server would keep it a text of no characters.
QString PostgresQueryWriter::textLiteral(const QString &text) const
{
    return text.isEmpty() ? QStringLiteral("CAST(NULL AS text)") : literal(text);
}

QString PostgresQueryWriter::dateLiteral(const QDate &date) const
{
    return QStringLiteral("CAST('%1' AS timestamp(0))").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString PostgresQueryWriter::serverTable(Catalog &catalog, const QString &table)
{
    if (catalog.isTemporary(table))
        return QLatin1String("pg_temp.") + quote(table);
    const qsizetype dot = table.indexOf(u'.');
    return dot < 0 ? quote(table) : quote(table.left(dot)) + u'.' + quote(table.mid(dot + 1));
}

// The catalog's SCHEMA.TABLE is the server's "SCHEMA"."TABLE" (serverTable). Without an alias,
// the columns are qualified by the catalog's name, so that name becomes the alias. DUAL is a row
// of its own.
QString PostgresQueryWriter::tableReference(const QString &table, bool aliased) const
{
    const QString alias = aliased ? QString() : QLatin1String(" AS ") + quote(table);
    if (isDual(table))
        return QStringLiteral("(SELECT CAST('X' AS varchar(1)) AS \"DUMMY\")") + alias;
    const QString name = serverTable(m_catalog, table);
    return name + (name == quote(table) ? QString() : alias);
}

// The server wants every subquery of a FROM clause named.
QString PostgresQueryWriter::anonymousAlias()
{
    return QStringLiteral("ORA_FROM_%1").arg(++m_anonymousAliases);
}

// $n: the position of the name among those met, so that every occurrence is the one parameter.
QString PostgresQueryWriter::parameterReference(const QString &name) const
{
    return u'$' + QString::number(m_parameterNames.indexOf(name) + 1);
}

QString PostgresQueryWriter::sysdate() const
{
    return QStringLiteral("talqo_ora.sysdate()");
}

// The user the session logged in as: after SET ROLE, current_user would be the role.
QString PostgresQueryWriter::currentUser() const
{
    return QStringLiteral("upper(CAST(session_user AS text))");
}

QString PostgresQueryWriter::rowid(const QString &) const
{
    throw EngineError(ErrorCode::InvalidSql, QStringLiteral("ROWID is not supported on the server"));
}

// The sequence as the server names it, "SCHEMA"."SEQUENCE", read as a regclass.
QString PostgresQueryWriter::sequenceValue(const QString &sequence, bool next) const
{
    const qsizetype dot = sequence.indexOf(u'.');
    const QString name = dot < 0 ? quote(sequence) : quote(sequence.left(dot)) + u'.' + quote(sequence.mid(dot + 1));
    return QStringLiteral("%1(CAST(%2 AS regclass))")
            .arg(next ? QLatin1String("nextval") : QLatin1String("currval"), literal(name));
}

// Text read as a number or a date by talqo_ora's strict readers (ORA-01722, ORA-01861 where it
// does not read); numbers and dates written as Oracle writes them.
QString PostgresQueryWriter::conversion(const Emitted &x, const Expr &source, ColumnType from, ColumnType to) const
{
    switch (to) {
    case ColumnType::Number:
        if (source.kind == ExprKind::String && SqlText::isWholeNumber(source.text))
            return QString::number(source.text.trimmed().toLongLong());
        return QStringLiteral("talqo_ora.to_number(CAST(%1 AS text))").arg(x.sql);
    case ColumnType::Text:
        if (from == ColumnType::Number)
            return QStringLiteral("talqo_ora.number_text(%1)").arg(x.sql);
        if (from == ColumnType::Date)
            return QStringLiteral("talqo_ora.to_char(CAST(%1 AS timestamp))").arg(x.sql);
        return QStringLiteral("CAST(%1 AS text)").arg(x.sql);
    case ColumnType::Date:
        return QStringLiteral("talqo_ora.to_date(CAST(%1 AS text))").arg(x.sql);
    case ColumnType::Unknown:
        break;
    }
    return x.sql;
}

// + - on numbers are the server's exact numeric sums; * and / round to the digits Oracle keeps
// (talqo_ora.mul, talqo_ora.div). Dates count days through talqo_ora's date functions. Text is read
// as a number (ORA-01722); a bound value of no known type is taken as a number.
PostgresQueryWriter::Emitted PostgresQueryWriter::arithmetic(const Expr &e, const Scope *scope)
{
    const auto operand = [&](const Expr &x) {
        Emitted v = expression(x, scope);
        v.type = inferred(x, scope);
        if (x.kind == ExprKind::Parameter && !v.type.isKnown())
            return QStringLiteral("CAST(%1 AS numeric)").arg(v.sql);
        if (v.type.isDate())
            return v.sql;
        return converted(v, x, ColumnType::Number);
    };
    const ExprType lt = inferred(*e.left, scope);
    const ExprType rt = inferred(*e.right, scope);
    const QString l = operand(*e.left);
    const QString r = operand(*e.right);
    if (lt.isDate() && rt.isDate()) {
        if (e.op != u"-")
            fail(e, ErrorCode::InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        return {QStringLiteral("talqo_ora.date_diff(%1, %2)").arg(l, r)};
    }
    if (lt.isDate() || rt.isDate()) {
        const bool dateLeft = lt.isDate();
        if ((e.op != u"+" && e.op != u"-") || (!dateLeft && e.op == u"-"))
            fail(e, ErrorCode::InconsistentDatatypes, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        const QString date = dateLeft ? l : r;
        const QString days = dateLeft ? r : l;
        return {QStringLiteral("talqo_ora.%1(%2, %3)")
                        .arg(e.op == u"+" ? QLatin1String("date_add") : QLatin1String("date_sub"), date, days)};
    }
    if (e.op == u"*")
        return {QStringLiteral("talqo_ora.mul(%1, %2)").arg(l, r)};
    if (e.op == u"/")
        return {QStringLiteral("talqo_ora.div(%1, %2)").arg(l, r)};
    return {QStringLiteral("(%1 %2 %3)").arg(l, e.op, r)};
}

QString PostgresQueryWriter::comparison(const QString &left, const QString &op, const QString &right, bool) const
{
    return QStringLiteral("(%1 %2 %3)").arg(left, op, right);
}

// Each operand as Oracle writes it into text: numbers through talqo_ora.number_text, dates in the
// session's format, a bound value of no known type as the text it is.
QString PostgresQueryWriter::concatenationOperand(const Emitted &v, const Expr &source) const
{
    if (v.type.isNumber() || v.type.isDate())
        return converted(v, source, ColumnType::Text);
    if (!v.type.isKnown() && source.kind != ExprKind::Null)
        return QStringLiteral("CAST(%1 AS text)").arg(v.sql);
    return v.sql;
}

// concat() skips NULLs as Oracle's || does; what comes out empty is NULL, as '' is on Oracle,
// and past 4000 bytes fails (talqo_ora.concat_text).
QString PostgresQueryWriter::concatenation(const QStringList &operands) const
{
    // A call takes at most 100 arguments: a long chain concatenates in groups.
    return QStringLiteral("talqo_ora.concat_text(concat(%1))").arg(argumentsInGroups(QStringLiteral("concat"), operands, 90));
}

// The server fails a scalar subquery of more than one row itself (21000, ORA-01427).
QString PostgresQueryWriter::scalarSubqueryText(const Query &q) const
{
    return u'(' + q.sql + u')';
}

QString PostgresQueryWriter::outsideValue(qsizetype) const
{
    // Only a target that answers subqueries apart from their blocks captures what they read.
    throw EngineError(ErrorCode::Internal, QStringLiteral("no subquery is written apart on the server"));
}

// SCHEMA.PACKAGE.ROUTINE is the server's function "SCHEMA"."PACKAGE.ROUTINE".
QString PostgresQueryWriter::serverCall(const QString &qualifiedName, const std::vector<Emitted> &arguments) const
{
    const qsizetype dot = qualifiedName.indexOf(u'.');
    QString sql = dot < 0 ? quote(qualifiedName)
                          : quote(qualifiedName.left(dot)) + u'.' + quote(qualifiedName.mid(dot + 1));
    QStringList texts;
    for (const Emitted &a : arguments)
        texts << a.sql;
    return sql + u'(' + texts.join(QLatin1String(", ")) + u')';
}

} // namespace talqo::engine
