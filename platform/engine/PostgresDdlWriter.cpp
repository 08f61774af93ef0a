/*
 * Turns parsed Oracle DDL, role and grant statements into PostgreSQL statements. The public write
 * method picks a builder by statement kind; the builder checks names against the catalogue where
 * it needs to, then returns a main statement whose followUps must run after it, in order. For
 * schema objects the last follow-up stores the Oracle source text, while roles and grants call
 * server routines with bound values and store nothing. Defaults and view queries are written by
 * PostgresQueryWriter, which reports bind variables through a list that is checked afterwards,
 * since DDL cannot take them.
 */
#include "PostgresDdlWriter.h"

#include "CreateIndexStatement.h"
#include "CreateRoleStatement.h"
#include "CreateSequenceStatement.h"
#include "CreateTableStatement.h"
#include "CreateViewStatement.h"
#include "DropStatement.h"
#include "EngineError.h"
#include "GrantStatement.h"
#include "PostgresDmlWriter.h"
#include "PostgresQueryWriter.h"

namespace talqo::engine {

namespace {

[[noreturn]] void failAt(const SqlStatement &s, int code, const QString &message)
{
    EngineError::raiseAt(code, message, s.line, s.column);
}

[[noreturn]] void nameUsed(const SqlStatement &s)
{
    failAt(s, ErrorCode::NameAlreadyUsed, QStringLiteral("name is already used by an existing object"));
}

QString quote(const QString &identifier)
{
    return PostgresQueryWriter::quote(identifier);
}

PostgresQuery statement(const QString &text)
{
    PostgresQuery q;
    q.text = text;
    return q;
}

// A statement whose $1, $2, ... are values it carries itself.
PostgresQuery carrying(const QString &text, const QStringList &values)
{
    PostgresQuery q = statement(text);
    // Two values become "#1" at $1 and "#2" at $2, each held in carried, so the caller has nothing
    // to bind for them.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.parameters.push_back({QStringLiteral("#%1").arg(i + 1), {int(i) + 1}, ColumnType::Text, values[i]});
    return q;
}

// The catalogue's view of a column being defined, for the conversion of its DEFAULT.
Catalog::Column catalogColumn(const ColumnDefinition &c)
{
    // Only what PostgresDmlWriter::assigned reads matters here: the type, and for CHAR the length.
    // A charLength above zero makes it fit the value to that length, so it is set for CHAR and
    // left alone for VARCHAR2 and CLOB.
    Catalog::Column column;
    column.name = c.name.normalized();
    switch (c.type) {
    case ColumnDefinition::Type::Number:
    case ColumnDefinition::Type::Integer:
        column.type = ColumnType::Number;
        break;
    case ColumnDefinition::Type::Date:
        column.type = ColumnType::Date;
        break;
    case ColumnDefinition::Type::Char:
        column.charLength = c.length;
        column.type = ColumnType::Text;
        break;
    case ColumnDefinition::Type::Varchar2:
    case ColumnDefinition::Type::Clob:
        column.type = ColumnType::Text;
        break;
    }
    return column;
}

QString serverType(const ColumnDefinition &c)
{
    using Type = ColumnDefinition::Type;
    switch (c.type) {
    case Type::Number:
        // A negative precision means that none was declared, and plain numeric sets no limit.
        // Precision 10 with scale 2 gives numeric(10,2).
        if (c.precision < 0)
            return QStringLiteral("numeric");
        return QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(qMax(c.scale, 0));
    case Type::Integer:
        return QStringLiteral("numeric(38,0)");
    case Type::Date:
        return QStringLiteral("timestamp(0)");
    // The declared length is dropped from the type here, so columnDefinition has to add it back as
    // a CHECK.
    case Type::Varchar2:
    case Type::Char:
        return QStringLiteral("varchar");
    case Type::Clob:
        return QStringLiteral("text");
    }
    return QString();
}

QStringList quotedNames(const std::vector<Identifier> &ids)
{
    QStringList out;
    for (const Identifier &id : ids)
        out << quote(id.normalized());
    return out;
}

} // namespace

// The source text is held by reference, not copied, so it must outlive the writer.
// PostgresCompiler creates the writer as a temporary and uses it within one call.
PostgresDdlWriter::PostgresDdlWriter(Catalog &catalog, const QString &source)
    : m_catalog(catalog), m_source(source)
{
}

bool PostgresDdlWriter::writes(StatementKind kind)
{
    // This list and the switch in write must name the same kinds. A kind added only here would
    // reach write and fail there; one added only there would never be sent by PostgresCompiler.
    switch (kind) {
    case StatementKind::CreateTable:
    case StatementKind::CreateIndex:
    case StatementKind::CreateView:
    case StatementKind::CreateSequence:
    case StatementKind::Drop:
    case StatementKind::CreateRole:
    case StatementKind::Grant:
        return true;
    default:
        return false;
    }
}

QString PostgresDdlWriter::serverName(const QString &catalogName)
{
    // "HR.EMP" becomes "HR"."EMP" with each part quoted by itself. A name without a dot is quoted
    // whole, and after the first dot further dots belong to the second part: A.B.C gives
    // "A"."B.C".
    const qsizetype dot = catalogName.indexOf(u'.');
    return dot < 0 ? quote(catalogName) : quote(catalogName.left(dot)) + u'.' + quote(catalogName.mid(dot + 1));
}

PostgresQuery PostgresDdlWriter::write(const SqlStatement &s)
{
    switch (s.kind) {
    case StatementKind::CreateTable:
        return createTable(static_cast<const CreateTableStatement &>(s));
    case StatementKind::CreateIndex:
        return createIndex(static_cast<const CreateIndexStatement &>(s));
    case StatementKind::CreateView:
        return createView(static_cast<const CreateViewStatement &>(s));
    case StatementKind::CreateSequence:
        return createSequence(static_cast<const CreateSequenceStatement &>(s));
    case StatementKind::Drop:
        return drop(static_cast<const DropStatement &>(s));
    case StatementKind::CreateRole:
        return createRole(static_cast<const CreateRoleStatement &>(s));
    case StatementKind::Grant:
        return grant(static_cast<const GrantStatement &>(s));
    default:
        break;
    }
    failAt(s, ErrorCode::InvalidSql, QStringLiteral("not a statement of the schema"));
}

PostgresQuery PostgresDdlWriter::catalogued() const
{
    // The source travels as the value of $1, so quotes and line breaks inside it need no escaping.
    return carrying(QStringLiteral("INSERT INTO talqo_ora.catalog_ddl (oracle_text) VALUES ($1)"), {m_source});
}

// A key column is NOT NULL on the server as on Oracle; the length check of a text column fails
// with ORA-12899 naming the column.
QString PostgresDdlWriter::columnDefinition(const ColumnDefinition &c, const QString &table, bool key)
{
    // The definition grows in a fixed order: name and type, DEFAULT, NOT NULL, the key with its
    // optional constraint name, then the length check.
    const QString name = c.name.normalized();
    QString def = quote(name) + u' ' + serverType(c);
    if (c.defaultValue) {
        QStringList parameters;
        const QHash<QString, ExprType> noTypes;
        // Each default gets its own writer and an empty parameter list. Writing the expression
        // fills the list when it meets a bind variable, so the test below must come after the call
        // to expression.
        PostgresQueryWriter writer(m_catalog, m_source, parameters, noTypes);
        const QueryWriter::Emitted v = writer.expression(*c.defaultValue, nullptr);
        if (!parameters.isEmpty())
            EngineError::raiseAt(ErrorCode::InvalidSql, QStringLiteral("a default cannot have bind variables"),
                                 c.defaultValue->line, c.defaultValue->column);
        // The default passes through the same conversion as an inserted value, so a row that takes
        // the default holds what an explicit insert of that value would hold: whole seconds in a
        // DATE, NULL for an empty string.
        def += QStringLiteral(" DEFAULT %1").arg(PostgresDmlWriter::assigned(writer, v, c.defaultValue.get(), catalogColumn(c)));
    }
    // The key flag also covers a column named only in a table-level PRIMARY KEY, which its own
    // definition does not show.
    if (c.notNull || key)
        def += QLatin1String(" NOT NULL");
    if (c.primaryKey || c.unique) {
        // Without a constraint name the clause stands alone and the server picks a name.
        if (!c.constraintName.text.isEmpty())
            def += QLatin1String(" CONSTRAINT ") + quote(c.constraintName.normalized());
        def += c.primaryKey ? QLatin1String(" PRIMARY KEY") : QLatin1String(" UNIQUE");
    }
    if (c.type == ColumnDefinition::Type::Varchar2 || c.type == ColumnDefinition::Type::Char) {
        // The third argument of check_length is true when the length counts bytes and false when
        // it counts characters. The table and column names go in as string literals, because they
        // are text for the error message and not references. A VARCHAR2(30) counted in bytes
        // passes 30 and true.
        def += QStringLiteral(" CHECK (talqo_ora.check_length(%1, %2, %3, %4, %5))")
                       .arg(quote(name))
                       .arg(c.length)
                       .arg(c.charSemantics ? QLatin1String("false") : QLatin1String("true"),
                            PostgresQueryWriter::literal(serverName(table)), PostgresQueryWriter::literal(name));
    }
    return def;
}

PostgresQuery PostgresDdlWriter::createTable(const CreateTableStatement &s)
{
    // The catalogue's form of the name, with the schema before the first dot where there is one.
    // It serves the lookup, serverName and the split for session_table below.
    const QString table = Catalog::sqliteName(s.table);
    if (m_catalog.exists(table))
        nameUsed(s);
    // The session's copies keep their rows until the session ends (talqo_ora.create_session_tables).
    if (s.deleteRowsOnCommit)
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("ON COMMIT DELETE ROWS is not supported on the server"));
    // The columns of a table-level PRIMARY KEY are gathered before the columns are written, so
    // that each one can be made NOT NULL in its own definition. Both sides are upper-cased to
    // compare without regard to case.
    QStringList primaryKey;
    for (const TableConstraint &c : s.constraints) {
        if (c.kind == TableConstraint::Kind::PrimaryKey) {
            for (const Identifier &id : c.columns)
                primaryKey << id.normalized().toUpper();
        }
    }
    QStringList parts;
    for (const ColumnDefinition &c : s.columns)
        parts << columnDefinition(c, table, c.primaryKey || primaryKey.contains(c.name.normalized().toUpper()));
    for (const TableConstraint &c : s.constraints) {
        QString def;
        if (!c.name.text.isEmpty())
            def = QLatin1String("CONSTRAINT ") + quote(c.name.normalized()) + u' ';
        // Any kind other than PrimaryKey is written as UNIQUE, so a new kind of table constraint
        // needs its own branch here.
        def += c.kind == TableConstraint::Kind::PrimaryKey ? QLatin1String("PRIMARY KEY") : QLatin1String("UNIQUE");
        def += QStringLiteral(" (%1)").arg(quotedNames(c.columns).join(QLatin1String(", ")));
        parts << def;
    }
    // Both strings are filled in by one arg call, so a "%2" inside a column's default is not
    // mistaken for a placeholder.
    PostgresQuery out = statement(QStringLiteral("CREATE TABLE %1 (%2)").arg(serverName(table), parts.join(QLatin1String(", "))));
    if (s.temporary) {
        // The shape every session copies; it must be readable to be copied.
        const qsizetype dot = table.indexOf(u'.');
        out.followUps.push_back(statement(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(serverName(table))));
        out.followUps.push_back(carrying(QStringLiteral("INSERT INTO talqo_ora.session_table (schema_name, table_name) VALUES ($1, $2)"),
                                         {dot < 0 ? QString() : table.left(dot), table.mid(dot + 1)}));
        // This must follow the insert into session_table: the routine makes the copies of the
        // tables listed there, and the creating session needs its own copy at once.
        out.followUps.push_back(statement(QStringLiteral("SELECT talqo_ora.create_session_tables()")));
    }
    // The text is stored last and in the same transaction, so it stays only if the statements
    // before it succeeded.
    out.followUps.push_back(catalogued());
    return out;
}

PostgresQuery PostgresDdlWriter::createIndex(const CreateIndexStatement &s)
{
    // The table may be given without its schema; resolveTable returns the full catalogue name,
    // which is needed for the ON clause.
    const auto table = m_catalog.resolveTable(s.table);
    if (!table)
        failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    const QString index = Catalog::sqliteName(s.index);
    if (m_catalog.exists(index))
        nameUsed(s);
    // Ascending is the server's default and is not written: A, B DESC gives "A", "B" DESC.
    QStringList columns;
    for (const CreateIndexStatement::Column &c : s.columns)
        columns << quote(c.name.normalized()) + (c.descending ? QLatin1String(" DESC") : QLatin1String(""));
    // The server keeps an index in its table's schema: the index's own name is all it takes.
    const QString bareIndex = s.index.back().normalized();
    PostgresQuery out = statement(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                          .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), quote(bareIndex),
                                               serverName(*table), columns.join(QLatin1String(", "))));
    out.followUps.push_back(catalogued());
    return out;
}

PostgresQuery PostgresDdlWriter::createView(const CreateViewStatement &s)
{
    const QString view = Catalog::sqliteName(s.view);
    // OR REPLACE excuses an existing name only when it belongs to a view. A table of that name
    // still raises the error, as it does on Oracle.
    if (m_catalog.exists(view) && !(s.orReplace && m_catalog.isView(view)))
        nameUsed(s);
    QStringList parameters;
    const QHash<QString, ExprType> noTypes;
    PostgresQueryWriter writer(m_catalog, m_source, parameters, noTypes);
    // The select has to be written before the checks below, since writing it fills parameters and
    // tells whether each * could be expanded into columns.
    const QueryWriter::Query query = writer.select(*s.select, nullptr);
    if (!parameters.isEmpty())
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("a view cannot have bind variables"));
    if (!query.columnsKnown)
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("a * that cannot be expanded is not supported on the server"));
    // The count is compared after * has been expanded: a view V (A, B) over SELECT * needs a query
    // of exactly two columns. No column list means that the query's own names are used.
    if (!s.columns.empty() && s.columns.size() != query.columns.size())
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("invalid number of column names specified"));
    QString ddl = QStringLiteral("CREATE %1VIEW %2").arg(s.orReplace ? QStringLiteral("OR REPLACE ") : QString(), serverName(view));
    if (!s.columns.empty())
        ddl += QStringLiteral(" (%1)").arg(quotedNames(s.columns).join(QLatin1String(", ")));
    PostgresQuery out = statement(ddl + QLatin1String(" AS ") + query.sql);
    out.followUps.push_back(catalogued());
    return out;
}

PostgresQuery PostgresDdlWriter::createSequence(const CreateSequenceStatement &s)
{
    const QString sequence = Catalog::sqliteName(s.sequence);
    // Starting at 100 in steps of 10 gives START WITH 100 INCREMENT BY 10.
    PostgresQuery out = statement(QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY %3")
                                          .arg(serverName(sequence))
                                          .arg(s.startWith)
                                          .arg(s.incrementBy));
    out.followUps.push_back(catalogued());
    return out;
}

PostgresQuery PostgresDdlWriter::drop(const DropStatement &s)
{
    PostgresQuery out;
    switch (s.object) {
    case DropStatement::Object::Table:
    case DropStatement::Object::View: {
        const bool view = s.object == DropStatement::Object::View;
        const auto name = m_catalog.resolveTable(s.name);
        // The lookup finds tables and views alike, so the kind must match too: DROP TABLE on a
        // view is reported as a missing table.
        if (!name || m_catalog.isView(*name) != view)
            failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
        out = statement(QStringLiteral("DROP %1 %2").arg(view ? "VIEW" : "TABLE", serverName(*name)));
        // The main statement removes the shared shape. The session's own copy is a separate table
        // and goes here, with IF EXISTS because this session may not have one; deleting the row
        // from session_table takes the table off the list of those to copy.
        if (m_catalog.isTemporary(*name)) {
            const qsizetype dot = name->indexOf(u'.');
            out.followUps.push_back(statement(QStringLiteral("DROP TABLE IF EXISTS %1").arg(PostgresQueryWriter::serverTable(m_catalog, *name))));
            out.followUps.push_back(carrying(QStringLiteral("DELETE FROM talqo_ora.session_table WHERE schema_name = $1 AND table_name = $2"),
                                             {dot < 0 ? QString() : name->left(dot), name->mid(dot + 1)}));
        }
        break;
    }
    case DropStatement::Object::Index: {
        const auto index = m_catalog.resolveIndex(s.name);
        if (!index)
            failAt(s, ErrorCode::IndexNotFound, QStringLiteral("specified index does not exist"));
        out = statement(QStringLiteral("DROP INDEX %1").arg(serverName(*index)));
        break;
    }
    case DropStatement::Object::Sequence:
        // The server refuses a sequence it does not have (ORA-00942 rather than ORA-02289).
        out = statement(QStringLiteral("DROP SEQUENCE %1").arg(serverName(Catalog::sqliteName(s.name))));
        break;
    }
    // A DROP is stored like a CREATE, so the kept texts also record that the object is gone.
    out.followUps.push_back(catalogued());
    return out;
}

// The password goes to the server as a bound value only; the role's name too, since the routine
// quotes it itself. Neither is kept in the catalogue.
PostgresQuery PostgresDdlWriter::createRole(const CreateRoleStatement &s)
{
    if (!s.identified)
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("a role without a password is not supported on the server"));
    return carrying(QStringLiteral("SELECT talqo_ora.create_role($1, $2)"), {s.role.normalized(), s.password});
}

PostgresQuery PostgresDdlWriter::grant(const GrantStatement &s)
{
    // Each role is paired with each grantee, one call per pair: two roles for three grantees make
    // six statements.
    std::vector<PostgresQuery> grants;
    for (const Identifier &role : s.roles) {
        for (const Identifier &grantee : s.grantees)
            grants.push_back(carrying(QStringLiteral("SELECT talqo_ora.grant_role($1, $2)"),
                                      {role.normalized(), grantee.normalized()}));
    }
    if (grants.empty())
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("nothing to grant"));
    // The first grant becomes the main statement and the others its follow-ups. The loop starts at
    // 1 because element 0 has been moved from.
    PostgresQuery out = std::move(grants.front());
    for (size_t i = 1; i < grants.size(); ++i)
        out.followUps.push_back(std::move(grants[i]));
    return out;
}

} // namespace talqo::engine
