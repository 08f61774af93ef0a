/*
 * Turns parsed Oracle INSERT, UPDATE and DELETE statements into PostgreSQL text. Each builder
 * resolves the table in the catalogue, has the shared m_writer write the expressions, and passes
 * new column values through assigned, which fits them to the column's type and Oracle's rules.
 * While it writes, m_writer collects bind names in m_parameters, and finished turns that list into
 * numbered parameters, so it must come last. The list is not cleared between calls, so a writer
 * serves one statement.
 */
#include "PostgresDmlWriter.h"

#include "DeleteStatement.h"
#include "EngineError.h"
#include "InsertStatement.h"
#include "UpdateStatement.h"

namespace talqo::engine {

namespace {

[[noreturn]] void failAt(const SqlStatement &s, int code, const QString &message)
{
    EngineError::raiseAt(code, message, s.line, s.column);
}

const Catalog::Column *findColumn(const std::vector<Catalog::Column> &columns, const Identifier &id)
{
    // The comparison ignores case. The result points into the vector passed in and stays valid
    // only as long as that vector is unchanged; null means that no column has the name.
    for (const Catalog::Column &c : columns) {
        if (c.name.compare(id.normalized(), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace

PostgresDmlWriter::PostgresDmlWriter(Catalog &catalog, const QString &source,
                                     const QHash<QString, ExprType> &parameterTypes)
    : m_catalog(catalog),
      m_source(source),
      m_parameterTypes(parameterTypes),
      m_writer(catalog, source, m_parameters, m_parameterTypes)
{
}

bool PostgresDmlWriter::writes(StatementKind kind)
{
    return kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete;
}

PostgresQuery PostgresDmlWriter::write(const SqlStatement &s)
{
    switch (s.kind) {
    case StatementKind::Insert:
        return insert(static_cast<const InsertStatement &>(s));
    case StatementKind::Update:
        return update(static_cast<const UpdateStatement &>(s));
    case StatementKind::Delete:
        return remove(static_cast<const DeleteStatement &>(s));
    default:
        break;
    }
    failAt(s, ErrorCode::InvalidSql, QStringLiteral("not a data manipulation statement"));
}

QString PostgresDmlWriter::serverType(const Catalog::Column &column)
{
    // Names the type for a cast only. No precision is given for numbers, since the column's own
    // type applies it when the row is stored.
    switch (column.type) {
    case ColumnType::Number:
        return QStringLiteral("numeric");
    case ColumnType::Date:
        return QStringLiteral("timestamp(0)");
    case ColumnType::Text:
    case ColumnType::Unknown:
        break;
    }
    return QStringLiteral("text");
}

// A value of no known type (NULL, a parameter bound without its kind) is cast to the column's
// type: the server would take it as text in INSERT ... SELECT.
QString PostgresDmlWriter::assigned(const QueryWriter &writer, const QueryWriter::Emitted &v, const Expr *source,
                                    const Catalog::Column &column)
{
    // With no source expression the value is a column of an inner query, so a bare Column
    // expression takes its place for the conversion.
    const Expr column_(ExprKind::Column);
    const Expr &from = source ? *source : column_;
    QString value = v.type.isKnown() ? writer.converted(v, from, column.type)
                                     : QStringLiteral("CAST(%1 AS %2)").arg(v.sql, serverType(column));
    // A DATE keeps whole seconds: date arithmetic leaves milliseconds, which the column's
    // timestamp(0) would round up to the next second where the engine shows the one before.
    if (column.type == ColumnType::Date)
        return QStringLiteral("date_trunc('second', %1)").arg(value);
    if (column.type != ColumnType::Text)
        return value;
    // A positive charLength marks a CHAR column, whose value is fitted to the declared length; for
    // other text it is not set.
    if (column.charLength > 0)
        value = QStringLiteral("talqo_ora.fit_char(%1, %2)").arg(value).arg(column.charLength);
    // Oracle treats an empty string as NULL and PostgreSQL does not, so '' is turned into NULL
    // before it is stored.
    return QStringLiteral("NULLIF(%1, '')").arg(value);
}

QString PostgresDmlWriter::target(const QString &table)
{
    // For a temporary table serverTable names the session's own copy.
    // PostgresDdlWriter::serverName would give the shared shape, which has to stay empty.
    return PostgresQueryWriter::serverTable(m_catalog, table);
}

PostgresQuery PostgresDmlWriter::finished(const QString &text) const
{
    PostgresQuery out;
    out.text = text;
    // The index plus one is the $n in the text: the first name collected is $1. The empty last
    // member tells the caller to bind the value.
    for (qsizetype i = 0; i < m_parameters.size(); ++i)
        out.parameters.push_back({m_parameters[i], {int(i) + 1}, m_parameterTypes.value(m_parameters[i]).type, {}});
    return out;
}

PostgresQuery PostgresDmlWriter::insert(const InsertStatement &s)
{
    const auto table = m_catalog.resolveTable(s.table);
    if (!table)
        failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    const std::vector<Catalog::Column> &columns = m_catalog.columns(*table);
    std::vector<const Catalog::Column *> targets;
    // Without a column list the targets are all the table's columns in catalogue order. With one
    // they follow the list, and values are matched to them by position.
    if (s.columns.empty()) {
        for (const Catalog::Column &c : columns)
            targets.push_back(&c);
    }
    for (const Identifier &id : s.columns) {
        const Catalog::Column *found = findColumn(columns, id);
        if (!found)
            failAt(s, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(id.normalized()));
        targets.push_back(found);
    }
    QStringList targetNames;
    for (const Catalog::Column *c : targets)
        targetNames << PostgresQueryWriter::quote(c->name);

    QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(target(*table), targetNames.join(QLatin1String(", ")));
    if (!s.values.empty()) {
        // The counts are compared before the loop below indexes s.values by target. Two columns
        // with one value give "not enough values", with three "too many values".
        if (s.values.size() != targets.size())
            failAt(s, s.values.size() < targets.size() ? ErrorCode::NotEnoughValues : ErrorCode::TooManyValues,
                   s.values.size() < targets.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
        QStringList values;
        for (size_t i = 0; i < targets.size(); ++i)
            values << assigned(m_writer, m_writer.expression(*s.values[i], nullptr), s.values[i].get(), *targets[i]);
        return finished(sql + QStringLiteral("VALUES (%1)").arg(values.join(QLatin1String(", "))));
    }
    // The inner query's columns are renamed C1, C2 and so on, so the outer SELECT can refer to
    // each of them even where the original names repeat or are missing.
    QStringList inner;
    for (size_t i = 0; i < targets.size(); ++i)
        inner << QStringLiteral("C%1").arg(i + 1);
    const QueryWriter::Query query = m_writer.select(*s.select, nullptr, inner);
    if (!query.columnsKnown)
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("a * that cannot be expanded is not supported on the server"));
    // This can be checked only now, because a * counts as the columns it expands to.
    if (query.columns.size() != targets.size())
        failAt(s, query.columns.size() < targets.size() ? ErrorCode::NotEnoughValues : ErrorCode::TooManyValues,
               query.columns.size() < targets.size() ? QStringLiteral("not enough values") : QStringLiteral("too many values"));
    QStringList values;
    for (size_t i = 0; i < targets.size(); ++i) {
        // For a number column whose first selected value has no known type, this gives CAST("C1"
        // AS numeric) in the outer SELECT, so the inner query is left as written.
        const QueryWriter::Emitted v(PostgresQueryWriter::quote(inner[qsizetype(i)]), query.columns[i].type);
        values << assigned(m_writer, v, nullptr, *targets[i]);
    }
    return finished(sql + QStringLiteral("SELECT %1 FROM (%2) AS \"ORA_INSERTED\"")
                                  .arg(values.join(QLatin1String(", ")), query.sql));
}

PostgresQuery PostgresDmlWriter::update(const UpdateStatement &s)
{
    const auto table = m_catalog.resolveTable(s.table);
    if (!table)
        failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    // The scope lets the SET values and the WHERE clause refer to the table's columns; INSERT
    // passes none for its VALUES.
    const QueryWriter::Scope scope = m_writer.tableScope(*table, s.table, s.alias);
    const std::vector<Catalog::Column> &columns = m_catalog.columns(*table);
    QStringList sets;
    for (const UpdateStatement::Assignment &a : s.assignments) {
        const Catalog::Column *column = findColumn(columns, a.column);
        if (!column)
            failAt(s, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(a.column.normalized()));
        // The column on the left is written without the alias, which PostgreSQL does not accept
        // there.
        sets << PostgresQueryWriter::quote(column->name) + QLatin1String(" = ")
                        + assigned(m_writer, m_writer.expression(*a.value, &scope), a.value.get(), *column);
    }
    // The scope qualifies columns by the alias, or by the catalogue's name where there is none.
    QString sql = QStringLiteral("UPDATE %1 AS %2 SET %3")
                          .arg(target(*table), PostgresQueryWriter::quote(scope.entries.front().exposed),
                               sets.join(QLatin1String(", ")));
    // Without a WHERE clause the statement changes every row, as on Oracle.
    if (s.where)
        sql += QLatin1String(" WHERE ") + m_writer.expression(*s.where, &scope).sql;
    return finished(sql);
}

PostgresQuery PostgresDmlWriter::remove(const DeleteStatement &s)
{
    const auto table = m_catalog.resolveTable(s.table);
    if (!table)
        failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    const QueryWriter::Scope scope = m_writer.tableScope(*table, s.table, s.alias);
    // The alias written here must be the name the scope exposes, since the WHERE clause qualifies
    // its columns with it.
    QString sql = QStringLiteral("DELETE FROM %1 AS %2")
                          .arg(target(*table), PostgresQueryWriter::quote(scope.entries.front().exposed));
    if (s.where)
        sql += QLatin1String(" WHERE ") + m_writer.expression(*s.where, &scope).sql;
    return finished(sql);
}

} // namespace talqo::engine
