#include "QueryWriter.h"

#include "DecimalNumber.h"
#include "EngineError.h"
#include "ExprPredicates.h"
#include "SelectStatement.h"
#include "ServerObjects.h"
#include "Tokenizer.h"

#include <QDate>

namespace talqo::engine {

namespace {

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

} // namespace

QueryWriter::Depth::Depth(QueryWriter &writer, int line, int column) : m_writer(writer)
{
    if (m_writer.m_depth >= maxDepth)
        throw EngineError(ErrorCode::ExpressionTooDeep,
                          QStringLiteral("expression level is too deep, maximum %1 (line %2, column %3)")
                                  .arg(maxDepth)
                                  .arg(line)
                                  .arg(column));
    ++m_writer.m_depth;
}

QueryWriter::QueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                         const QHash<QString, ExprType> &parameterTypes)
    : m_catalog(catalog), m_source(source), m_parameters(parameters), m_types(parameterTypes)
{
}

QueryWriter::~QueryWriter() = default;

void QueryWriter::fail(const Expr &at, int code, const QString &message) const
{
    EngineError::raiseAt(code, message, at.line, at.column);
}

void QueryWriter::addParameter(const QString &name)
{
    if (!m_parameters.contains(name))
        m_parameters.append(name);
}

QString QueryWriter::expressionName(const Expr &e) const
{
    const QString text = m_source.mid(e.begin, e.end - e.begin);
    const std::vector<Token> tokens = Tokenizer::tokenize(text);
    QString name;
    for (const Token &t : tokens)
        name += t.text(text);
    return name.toUpper();
}

// --- expressions --------------------------------------------------------------------------------

// Types the whole expression first (a pass of its own), then writes its text.
QueryWriter::Emitted QueryWriter::expression(const Expr &e, const Scope *scope)
{
    const Depth depth(*this, e.line, e.column);
    const ExprType type = m_types.infer(e, leafTypes(scope));
    Emitted x = written(e, scope);
    x.type = type;
    return x;
}

TypeInference::Leaf QueryWriter::leafTypes(const Scope *scope)
{
    return [this, scope](const Expr &x) -> ExprType {
        if (x.kind == ExprKind::Subquery) {
            const Query &q = subqueryQuery(*x.select, scope);
            return q.columns.empty() ? ExprType{} : q.columns.front().type;
        }
        if (x.kind == ExprKind::Column) {
            try {
                return column(x, scope).type;
            } catch (const Abandoned &) {
                // A column the target writes otherwise (inside an aggregate of a block it
                // groups): typed as the table has it.
                const Resolution r = resolve(x, scope);
                return r.column ? r.column->type : ExprType{};
            }
        }
        // Server functions: typed by their registration, without writing their calls.
        const QString name = serverFunctionName(x);
        return name.isEmpty() ? ExprType {} : ExprType {ServerObjects::function(name)->resultType};
    };
}

// Text is read as a number or a date, numbers and dates are written as text; any other mix of
// two known types is ORA-00932.
QString QueryWriter::convertedArguments(const Expr &e, const std::vector<Emitted> &a, size_t from) const
{
    const ColumnType result = typeOf(e).type;
    QStringList parts;
    for (size_t i = from; i < a.size(); ++i)
        parts << converted(a[i], *e.list[i], result);
    return parts.join(QLatin1String(", "));
}

QString QueryWriter::converted(const Emitted &x, const Expr &source, ColumnType to) const
{
    const ColumnType from = x.type.type;
    if (from == to || from == ColumnType::Unknown || to == ColumnType::Unknown)
        return x.sql;
    if (to != ColumnType::Text && from != ColumnType::Text)
        fail(source, ErrorCode::InconsistentDatatypes,
             QStringLiteral("inconsistent datatypes: expected %1 got %2")
                     .arg(QLatin1String(typeName(to)), QLatin1String(typeName(from))));
    return conversion(x, source, from, to);
}

ColumnType QueryWriter::comparisonType(const ExprType &a, const ExprType &b, const Expr &at) const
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

QString QueryWriter::comparand(const Emitted &x, const Expr &source, ColumnType to,
                               const ExprType &other) const
{
    if (to != ColumnType::Unknown)
        return converted(x, source, to);
    if (other.charLength > 0 && source.kind == ExprKind::String && source.text.size() < other.charLength)
        return textLiteral(source.text.leftJustified(other.charLength, u' '));
    return x.sql;
}

QueryWriter::Emitted QueryWriter::written(const Expr &e, const Scope *scope)
{
    // Columns read by an aggregate's arguments: a subquery cannot cache one from outside.
    struct AggregateArguments
    {
        int &count;
        const bool counted;
        AggregateArguments(int &c, bool aggregate) : count(c), counted(aggregate) { count += counted; }
        ~AggregateArguments() { count -= counted; }
    } aggregateArguments{m_aggregateArguments, exprs::isAggregate(e)};
    if (std::optional<Emitted> x = substitute(e, scope))
        return *x;
    switch (e.kind) {
    case ExprKind::Number: {
        // The server's NUMBER stops below 1E+126: a literal beyond it never reaches the target,
        // which would read it as an infinite double or a number Oracle does not have.
        const auto value = DecimalNumber::parse(e.text, QLatin1Char('.'));
        if (value && !value->isZero() && value->exponent() > 125)
            fail(e, 1426, QStringLiteral("numeric overflow"));
        return {e.text};
    }
    case ExprKind::String:
        return {textLiteral(e.text)};
    case ExprKind::Date: {
        const QDate d = QDate::fromString(e.text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            fail(e, ErrorCode::LiteralDoesNotMatchFormat,
                 QStringLiteral("literal does not match format string"));
        return {dateLiteral(d)};
    }
    case ExprKind::Null:
        return {QStringLiteral("NULL")};
    case ExprKind::Parameter:
        addParameter(e.text);
        return {parameterReference(e.text)};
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
        return {q.cachedCall.isEmpty() ? scalarSubqueryText(q) : q.cachedCall};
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

QString QueryWriter::orderItem(const QString &sql, bool descending, bool nullsFirst) const
{
    return sql + (descending ? QLatin1String(" DESC") : QLatin1String(" ASC"))
            + (nullsFirst ? QLatin1String(" NULLS FIRST") : QLatin1String(" NULLS LAST"));
}

QString QueryWriter::rowLimit(const QString &count) const
{
    return QLatin1String(" LIMIT ") + count;
}

QString QueryWriter::argumentsInGroups(const QString &function, QStringList parts, int most)
{
    while (parts.size() > most) {
        QStringList groups;
        for (qsizetype i = 0; i < parts.size(); i += most)
            groups << function + u'(' + parts.mid(i, most).join(QLatin1String(", ")) + u')';
        parts = groups;
    }
    return parts.join(QLatin1String(", "));
}

} // namespace talqo::engine
