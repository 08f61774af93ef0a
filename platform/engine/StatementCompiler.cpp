/*
 * Turns the text of one Oracle statement into a StatementPlan, whose steps are SQLite text,
 * functions run on the Connection, or calls of server procedures. compile() parses the text,
 * statement() chooses a handler by kind, and the handler appends its steps in the order they must
 * run; a block sends its inner statements through statement() again. Queries and expressions are
 * written by a SqliteQueryWriter created for the statement at hand, which takes the source and
 * parameter types that compile() has set beforehand. Tables, columns and indexes are checked while
 * compiling, whereas sequences are checked when their step runs.
 */
#include "StatementCompiler.h"

#include "AlterSessionStatement.h"
#include "BlockStatement.h"
#include "CallStatement.h"
#include "Catalog.h"
#include "Connection.h"
#include "CreateIndexStatement.h"
#include "CreateRoleStatement.h"
#include "CreateSequenceStatement.h"
#include "CreateTableStatement.h"
#include "CreateViewStatement.h"
#include "DeleteStatement.h"
#include "DropStatement.h"
#include "EngineError.h"
#include "EngineSchema.h"
#include "GrantStatement.h"
#include "InsertStatement.h"
#include "Parser.h"
#include "SqliteQueryWriter.h"
#include "Roles.h"
#include "ServerObjects.h"
#include "SetRoleStatement.h"
#include "SqlText.h"
#include "SqliteStmt.h"
#include "TransactionStatement.h"
#include "UpdateStatement.h"

#include <sqlite3.h>

namespace talqo::engine {

namespace {

using Step = StatementPlan::Step;

QString quote(const QString &identifier)
{
    return SqlText::name(identifier);
}

QString catalogTable(const char *name)
{
    return SqlText::name(name);
}

Step sqlStep(const QString &sql)
{
    Step s;
    s.kind = Step::Kind::Sql;
    s.sql = sql;
    return s;
}

// The action runs after the parsed tree has been destroyed, so it must capture copies of what it
// needs from the statement.
Step actionStep(std::function<void(Connection &)> action)
{
    Step s;
    s.kind = Step::Kind::Action;
    s.action = std::move(action);
    return s;
}

// Reports the position of the whole statement, not of the name at fault. Since it does not return,
// callers can use the pointer or optional they have just tested.
[[noreturn]] void failAt(const SqlStatement &s, int code, const QString &message)
{
    EngineError::raiseAt(code, message, s.line, s.column);
}

// The value assigned to a column, converted as the server converts implicitly; a NUMBER(p, s)
// column keeps s decimals, rounded, and refuses more than p digits (ORA-01438); a CHAR(n) column
// pads with blanks.
QString assignment(const SqliteQueryWriter::Emitted &v, const Catalog::Column &column)
{
    // A literal NULL needs neither conversion nor padding.
    if (v.sql == u"NULL")
        return v.sql;
    switch (column.type) {
    case ColumnType::Number: {
        const QString number = v.type.isNumber() ? v.sql : QStringLiteral("ora_implicit_number(%1)").arg(v.sql);
        // A column with precision 5 and scale 2 gives ora_fit_number(x, 5, 2); with a negative
        // scale, meaning none, it gives ora_fit_number(x, 5, 0).
        if (column.precision > 0)
            return QStringLiteral("ora_fit_number(%1, %2, %3)").arg(number).arg(column.precision).arg(qMax(column.scale, 0));
        // Without a precision, rounding is left out when the column has no scale or the value's
        // known scale already fits. For a column of scale 2, a number of scale 1 is written as it
        // is, while one of scale 4, one of unknown scale or a value converted from another type
        // goes through ora_round(x, 2).
        if (column.scale < 0 || (v.type.isNumber() && v.type.scale >= 0 && v.type.scale <= column.scale))
            return number;
        return QStringLiteral("ora_round(%1, %2)").arg(number).arg(column.scale);
    }
    case ColumnType::Date:
        return v.type.isDate() || v.type.isNumber() ? v.sql : QStringLiteral("ora_implicit_date(%1)").arg(v.sql);
    case ColumnType::Text: {
        QString text = v.sql;
        if (v.type.isNumber())
            text = QStringLiteral("ora_to_char(%1, 'N')").arg(v.sql);
        else if (v.type.isDate())
            text = QStringLiteral("ora_to_char(%1, 'D')").arg(v.sql);
        // Only columns with a charLength are fitted here; the length of a VARCHAR2 is held by the
        // CHECK that createTable() adds to the column.
        if (column.charLength > 0)
            return QStringLiteral("ora_fit_text(%1, %2, 'P')").arg(text).arg(column.charLength);
        return text;
    }
    case ColumnType::Unknown:
        break;
    }
    return v.sql;
}

// SQLite takes a column's affinity from this text: NUMBER and DATE become NUMERIC, VARCHAR2, CHAR
// and CLOB become TEXT. Under NUMERIC a real without a fraction is stored as an integer, so a
// whole day count can come back as an integer value.
QString declaredType(const ColumnDefinition &c)
{
    using Type = ColumnDefinition::Type;
    switch (c.type) {
    case Type::Number:
        // A negative precision or scale means it was not given: 10 and -1 make NUMBER(10), 10 and
        // 2 make NUMBER(10,2).
        if (c.precision < 0)
            return QStringLiteral("NUMBER");
        if (c.scale < 0)
            return QStringLiteral("NUMBER(%1)").arg(c.precision);
        return QStringLiteral("NUMBER(%1,%2)").arg(c.precision).arg(c.scale);
    case Type::Integer:
        return QStringLiteral("INTEGER");
    case Type::Varchar2:
        return QStringLiteral("VARCHAR2(%1)").arg(c.length);
    case Type::Char:
        return QStringLiteral("CHAR(%1)").arg(c.length);
    case Type::Date:
        return QStringLiteral("DATE");
    case Type::Clob:
        return QStringLiteral("CLOB");
    }
    return QString();
}

// The empty name for an unknown type tells the action in createView() to store no row for that
// column.
QString typeName(ColumnType t)
{
    switch (t) {
    case ColumnType::Number: return QStringLiteral("NUMBER");
    case ColumnType::Text: return QStringLiteral("VARCHAR2");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::Unknown: break;
    }
    return QString();
}

QStringList names(const std::vector<Identifier> &ids)
{
    QStringList out;
    for (const Identifier &id : ids)
        out << quote(id.normalized());
    return out;
}

} // namespace

StatementCompiler::StatementCompiler(Catalog &catalog) : m_catalog(catalog) { }

std::shared_ptr<const StatementPlan> StatementCompiler::compile(const QString &oracleText,
                                                         const QString &parameterTypes)
{
    // These members feed each writer made below, so they are set before statement() runs and
    // nothing of an earlier compile remains in them.
    m_source = oracleText;
    m_parameters.clear();
    m_parameterTypes.clear();
    const QStringList names = parameterNames(oracleText);
    // parameterTypes has one character per name, in the order of parameterNames(): its second
    // character gives the type of the second name. Names beyond its end get no entry, and surplus
    // characters are ignored.
    for (int i = 0; i < names.size() && i < parameterTypes.size(); ++i)
        m_parameterTypes.insert(names[i], StatementPlan::parameterType(parameterTypes[i]));
    // The tree lives only until this method returns, while the plan is handed out; nothing in the
    // plan may point into the tree.
    const std::unique_ptr<SqlStatement> tree = Parser::parse(oracleText);
    auto t = std::make_shared<StatementPlan>();
    t->source = oracleText;
    t->parameterTypes = parameterTypes;
    statement(*tree, *t);
    t->parameters = names;
    return t;
}

// Returns the name the catalog resolves to, which handlers then write in place of the statement's
// own spelling.
QString StatementCompiler::existingTable(const SqlStatement &s, const QualifiedName &name)
{
    const auto table = m_catalog.resolveTable(name);
    if (!table)
        failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
    return *table;
}

// block() calls this several times with the same plan, so steps are appended behind those already
// there.
void StatementCompiler::statement(const SqlStatement &s, StatementPlan &t)
{
    switch (s.kind) {
    case StatementKind::Select: {
        SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
        const auto &select = static_cast<const SelectStatement &>(s);
        // FOR UPDATE turns both shortcuts off whatever the compiler's settings. The switches must
        // be set before select(), which consults them while it writes the text.
        q.setGroupInMemory(m_groupInMemory && !select.forUpdate);
        q.setCacheSubqueries(m_cacheSubqueries && !select.forUpdate);
        const SqliteQueryWriter::Query query = q.select(select, nullptr);
        t.isQuery = true;
        // Both lists are filled by select() and belong to the text it returned. That text calls
        // the first cached subquery as ora_subquery(@q0, ...) and the second with @q1, so the plan
        // has to carry the list along in its order.
        t.groupingSources = q.groupingSources();
        t.cachedSubqueries = q.cachedSubqueries();
        t.steps.push_back(sqlStep(query.sql));
        t.lockForUpdate = select.forUpdate;
        t.lockWait = select.lockWait;
        // Types are stored by column position, so they are copied only when the writer knows the
        // columns; otherwise none are added.
        if (query.columnsKnown) {
            for (const auto &c : query.columns)
                t.columnTypes.push_back(c.type.type);
        }
        return;
    }
    case StatementKind::Insert:
        return insert(static_cast<const InsertStatement &>(s), t);
    case StatementKind::Update:
        return update(static_cast<const UpdateStatement &>(s), t);
    case StatementKind::Delete:
        return remove(static_cast<const DeleteStatement &>(s), t);
    case StatementKind::CreateTable:
        return createTable(static_cast<const CreateTableStatement &>(s), t);
    case StatementKind::CreateIndex:
        return createIndex(static_cast<const CreateIndexStatement &>(s), t);
    case StatementKind::CreateView:
        return createView(static_cast<const CreateViewStatement &>(s), t);
    case StatementKind::CreateSequence:
        return createSequence(static_cast<const CreateSequenceStatement &>(s), t);
    case StatementKind::Drop:
        return drop(static_cast<const DropStatement &>(s), t);
    case StatementKind::Block:
        return block(static_cast<const BlockStatement &>(s), t);
    case StatementKind::Call:
        return call(static_cast<const CallStatement &>(s), t);
    case StatementKind::Transaction: {
        // Autocommit: nothing to commit or roll back but what a SELECT ... FOR UPDATE began (it
        // holds the write lock until here); the rows of ON COMMIT DELETE ROWS tables end here.
        const bool commit = static_cast<const TransactionStatement &>(s).commit;
        t.steps.push_back(actionStep([commit](Connection &c) {
            // SQLite refuses COMMIT and ROLLBACK when no transaction is open, hence the test. The
            // rows are deleted after the transaction has ended, following a rollback as well as a
            // commit.
            if (!sqlite3_get_autocommit(c.handle()))
                SqliteStmt::exec(c.handle(), commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            // The temp. prefix keeps the DELETE away from a table of the same name in the main
            // database.
            for (const QString &table : EngineSchema::deleteOnCommitTables(c.handle()))
                SqliteStmt::exec(c.handle(), QStringLiteral("DELETE FROM temp.%1").arg(quote(table)));
        }));
        return;
    }
    case StatementKind::AlterSession: {
        const auto &a = static_cast<const AlterSessionStatement &>(s);
        const QString parameter = a.parameter;
        const QString value = a.value;
        // The action reads value[0] and value[1], so exactly two characters are demanded here.
        // With ",." the comma becomes the decimal sign and the point the group separator.
        if (parameter == u"NLS_NUMERIC_CHARACTERS" && value.size() != 2)
            failAt(s, ErrorCode::InvalidAlterSessionOption, QStringLiteral("invalid NLS_NUMERIC_CHARACTERS value"));
        // Parameters that pass this test but have no branch in the action, such as TIME_ZONE, are
        // only recorded in session.values.
        if (!parameter.startsWith(QLatin1String("NLS_")) && parameter != u"CURRENT_SCHEMA"
            && parameter != u"TIME_ZONE")
            failAt(s, ErrorCode::InvalidAlterSessionOption, QStringLiteral("invalid option for ALTER SESSION"));
        // Looked up while compiling, so an unknown language fails before anything runs. It stays
        // null for other parameters, which is how the action tells them apart. The plan keeps the
        // bare pointer, so the DateLanguage must outlive the plan.
        const DateLanguage *language = nullptr;
        if (parameter == u"NLS_DATE_LANGUAGE" || parameter == u"NLS_LANGUAGE") {
            language = DateLanguage::byName(value);
            if (!language)
                failAt(s, ErrorCode::InvalidNlsEnvironment,
                       QStringLiteral(
                               "Cannot access NLS data files or invalid environment specified"));
        }
        t.steps.push_back(actionStep([parameter, value, language](Connection &c) {
            SessionState &session = c.session();
            if (language) {
                session.dateLanguage = language;
            } else if (parameter == u"NLS_DATE_FORMAT") {
                session.nlsDateFormat = value;
            } else if (parameter == u"NLS_NUMERIC_CHARACTERS") {
                session.nlsDecimal = value[0];
                session.nlsGroup = value[1];
            }
            session.values.insert(parameter, Value::fromText(value));
        }));
        return;
    }
    case StatementKind::CreateRole: {
        const auto &r = static_cast<const CreateRoleStatement &>(s);
        const QString role = r.role.normalized();
        const bool identified = r.identified;
        const QString password = r.password;
        t.steps.push_back(actionStep([role, identified, password](Connection &c) {
            Roles::create(c, role, identified, password);
        }));
        return;
    }
    case StatementKind::Grant: {
        const auto &g = static_cast<const GrantStatement &>(s);
        QStringList roles, grantees;
        for (const Identifier &id : g.roles)
            roles << id.normalized();
        for (const Identifier &id : g.grantees)
            grantees << id.normalized();
        // Each role is granted to each grantee: two roles and three grantees make six calls, the
        // first role's three before the second's.
        t.steps.push_back(actionStep([roles, grantees](Connection &c) {
            for (const QString &role : roles) {
                for (const QString &grantee : grantees)
                    Roles::grant(c, role, grantee);
            }
        }));
        return;
    }
    case StatementKind::SetRole: {
        const auto &r = static_cast<const SetRoleStatement &>(s);
        std::vector<Roles::Enable> roles;
        for (const SetRoleStatement::Entry &e : r.roles)
            roles.push_back(Roles::Enable{e.role.normalized(), e.identified, e.password});
        // The roles go over in a single call, so setRoles() receives the complete list and not one
        // role at a time.
        t.steps.push_back(actionStep([roles](Connection &c) { Roles::setRoles(c, roles); }));
        return;
    }
    }
}

void StatementCompiler::insert(const InsertStatement &s, StatementPlan &t)
{
    const QString table = existingTable(s, s.table);
    const std::vector<Catalog::Column> &columns = m_catalog.columns(table);
    // Holds pointers into columns in the order the values are given; without a column list that is
    // the table's own order. The vector behind them must not change while targets is in use.
    std::vector<const Catalog::Column *> targets;
    if (s.columns.empty()) {
        for (const Catalog::Column &c : columns)
            targets.push_back(&c);
    } else {
        for (const Identifier &id : s.columns) {
            const Catalog::Column *found = nullptr;
            for (const Catalog::Column &c : columns) {
                if (c.name.compare(id.normalized(), Qt::CaseInsensitive) == 0)
                    found = &c;
            }
            if (!found)
                failAt(s, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(id.normalized()));
            targets.push_back(found);
        }
    }
    QStringList targetNames;
    for (const Catalog::Column *c : targets)
        targetNames << quote(c->name);

    // The writer keeps grouping in memory and subquery caching off, as in the other handlers that
    // create one. Turning them on would mean copying its lists into the plan, as the Select case
    // does.
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(quote(table), targetNames.join(QLatin1String(", ")));
    if (!s.values.empty()) {
        // The loop below indexes s.values by target, so the counts have to agree first.
        if (s.values.size() < targets.size())
            failAt(s, ErrorCode::NotEnoughValues, QStringLiteral("not enough values"));
        if (s.values.size() > targets.size())
            failAt(s, ErrorCode::TooManyValues, QStringLiteral("too many values"));
        QStringList values;
        for (size_t i = 0; i < targets.size(); ++i)
            values << assignment(q.expression(*s.values[i], nullptr), *targets[i]);
        sql += QStringLiteral("VALUES (%1)").arg(values.join(QLatin1String(", ")));
    } else {
        // The query's columns are named C1, C2 and so on, so that an outer SELECT can convert each
        // by name. For targets A and B the result has the form INSERT INTO A-and-B's table SELECT
        // conversion of C1, conversion of C2 FROM (query).
        QStringList inner;
        for (size_t i = 0; i < targets.size(); ++i)
            inner << QStringLiteral("C%1").arg(i + 1);
        const SqliteQueryWriter::Query query = q.select(*s.select, nullptr, inner);
        // The counts can be compared only when the writer knows the query's columns; otherwise
        // this check is passed over.
        if (query.columnsKnown && query.columns.size() != targets.size())
            failAt(s, query.columns.size() < targets.size() ? ErrorCode::NotEnoughValues : ErrorCode::TooManyValues,
                   query.columns.size() < targets.size() ? QStringLiteral("not enough values")
                                                         : QStringLiteral("too many values"));
        QStringList values;
        for (size_t i = 0; i < targets.size(); ++i) {
            SqliteQueryWriter::Emitted v;
            v.sql = quote(inner[int(i)]);
            // When the columns are not known the list may be shorter than targets; the index test
            // keeps the read in range, and a default ExprType takes the missing type's place.
            v.type = i < query.columns.size() ? query.columns[i].type : ExprType{};
            values << assignment(v, *targets[i]);
        }
        sql += QStringLiteral("SELECT %1 FROM (%2)").arg(values.join(QLatin1String(", ")), query.sql);
    }
    t.steps.push_back(sqlStep(sql));
}

void StatementCompiler::update(const UpdateStatement &s, StatementPlan &t)
{
    const QString table = existingTable(s, s.table);
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    // Through this scope the new values, the condition and the subqueries inside them can refer to
    // the row being updated. Its address is passed on, so it must live until the last expression
    // is written.
    const SqliteQueryWriter::Scope scope = q.tableScope(table, s.table, s.alias);
    const std::vector<Catalog::Column> &columns = m_catalog.columns(table);
    QStringList sets;
    for (const UpdateStatement::Assignment &a : s.assignments) {
        const Catalog::Column *target = nullptr;
        for (const Catalog::Column &c : columns) {
            if (c.name.compare(a.column.normalized(), Qt::CaseInsensitive) == 0)
                target = &c;
        }
        if (!target)
            failAt(s, ErrorCode::InvalidIdentifier, QStringLiteral("\"%1\": invalid identifier").arg(a.column.normalized()));
        // SQLite accepts no table qualifier on the left side of SET, so the bare column name is
        // written. The right sides all read the row as it was before the update: SET a = b, b = a
        // swaps the two.
        sets << quote(target->name) + QLatin1String(" = ") + assignment(q.expression(*a.value, &scope), *target);
    }
    QString sql = QStringLiteral("UPDATE %1").arg(quote(table));
    // In UPDATE and DELETE, SQLite takes an alias only after the word AS, which Oracle text leaves
    // out.
    if (!s.alias.text.isEmpty())
        sql += QLatin1String(" AS ") + quote(s.alias.normalized());
    sql += QLatin1String(" SET ") + sets.join(QLatin1String(", "));
    if (s.where)
        sql += QLatin1String(" WHERE ") + q.expression(*s.where, &scope).sql;
    t.steps.push_back(sqlStep(sql));
}

// Follows update() in its scope and alias handling; no value is stored, so assignment() plays no
// part.
void StatementCompiler::remove(const DeleteStatement &s, StatementPlan &t)
{
    const QString table = existingTable(s, s.table);
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    const SqliteQueryWriter::Scope scope = q.tableScope(table, s.table, s.alias);
    QString sql = QStringLiteral("DELETE FROM %1").arg(quote(table));
    if (!s.alias.text.isEmpty())
        sql += QLatin1String(" AS ") + quote(s.alias.normalized());
    if (s.where)
        sql += QLatin1String(" WHERE ") + q.expression(*s.where, &scope).sql;
    t.steps.push_back(sqlStep(sql));
}

void StatementCompiler::createTable(const CreateTableStatement &s, StatementPlan &t)
{
    const QString table = Catalog::sqliteName(s.table);
    if (m_catalog.exists(table))
        failAt(s, ErrorCode::NameAlreadyUsed, QStringLiteral("name is already used by an existing object"));
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    q.setStatementClock(false); // a DEFAULT is evaluated by SQLite at each insert
    // Key columns named in table constraints are gathered first, because the column loop needs
    // them to add NOT NULL and runs before the constraints are written. Upper case makes the
    // comparison ignore case.
    QStringList primaryKey;
    for (const TableConstraint &c : s.constraints) {
        if (c.kind == TableConstraint::Kind::PrimaryKey) {
            for (const Identifier &id : c.columns)
                primaryKey << id.normalized().toUpper();
        }
    }
    QStringList parts;
    for (const ColumnDefinition &c : s.columns) {
        const QString name = c.name.normalized();
        QString def = quote(name) + u' ' + declaredType(c);
        if (c.defaultValue) {
            const SqliteQueryWriter::Emitted v = q.expression(*c.defaultValue, nullptr);
            // SQLite requires the parentheses when a default is an expression and not a plain
            // literal.
            def += QStringLiteral(" DEFAULT (%1)").arg(v.sql);
        }
        // The server never keeps NULL in a key column.
        if (c.notNull || c.primaryKey || primaryKey.contains(name.toUpper()))
            def += QLatin1String(" NOT NULL");
        if (c.primaryKey || c.unique) {
            if (!c.constraintName.text.isEmpty())
                def += QLatin1String(" CONSTRAINT ") + quote(c.constraintName.normalized());
            def += c.primaryKey ? QLatin1String(" PRIMARY KEY") : QLatin1String(" UNIQUE");
        }
        // VARCHAR2(3) refuses two accented letters that take two bytes each in a UTF-8 database,
        // as 4 > 3, while the same length in characters accepts them. NULL passes, since its
        // length is NULL and a CHECK fails only on a false result.
        if (c.type == ColumnDefinition::Type::Varchar2 || c.type == ColumnDefinition::Type::Char) {
            // Lengths count bytes unless declared in characters, as on the server.
            const QString measured = c.charSemantics ? QStringLiteral("length(%1)").arg(quote(name))
                                                     : QStringLiteral("length(CAST(%1 AS BLOB))").arg(quote(name));
            // SQLite names the failed constraint in its message, so the table, column and limit
            // packed into this name are available to whoever reads the error.
            def += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <= %3)")
                           .arg(quote(QStringLiteral("ORA-12899:%1:%2:%3").arg(table, name).arg(c.length)), measured)
                           .arg(c.length);
        }
        parts << def;
    }
    for (const TableConstraint &c : s.constraints) {
        QString def;
        if (!c.name.text.isEmpty())
            def = QLatin1String("CONSTRAINT ") + quote(c.name.normalized()) + u' ';
        def += c.kind == TableConstraint::Kind::PrimaryKey ? QLatin1String("PRIMARY KEY") : QLatin1String("UNIQUE");
        def += QStringLiteral(" (%1)").arg(names(c.columns).join(QLatin1String(", ")));
        parts << def;
    }
    const QString ddl = QStringLiteral("CREATE %1TABLE %2 (%3)")
                                .arg(s.temporary ? QStringLiteral("TEMP ") : QString(), quote(table),
                                     parts.join(QLatin1String(", ")));
    // The table is created first, so it is entered in the catalog only by a later step.
    t.steps.push_back(sqlStep(ddl));
    if (s.temporary) {
        // Kept in the catalog so that every connection gets its own copy of the table.
        const bool deleteOnCommit = s.deleteRowsOnCommit;
        // The table's own row has position 0 and carries the DDL; createIndex() adds index rows
        // under the same table name from position 1 on. Sorted by position, the table's DDL thus
        // comes before that of its indexes.
        t.steps.push_back(actionStep([table, ddl, deleteOnCommit](Connection &c) {
            SqliteStmt::exec(c.handle(),
                             QStringLiteral("INSERT INTO %1 VALUES (?, 0, NULL, ?, ?)").arg(catalogTable(EngineSchema::temporaryTables)),
                             {Value::fromText(table), Value::fromText(ddl), Value::fromInteger(deleteOnCommit ? 1 : 0)});
        }));
    }
}

void StatementCompiler::createIndex(const CreateIndexStatement &s, StatementPlan &t)
{
    const QString table = existingTable(s, s.table);
    const QString index = Catalog::sqliteName(s.index);
    if (m_catalog.exists(index))
        failAt(s, ErrorCode::NameAlreadyUsed, QStringLiteral("name is already used by an existing object"));
    QStringList columns;
    for (const CreateIndexStatement::Column &c : s.columns)
        columns << quote(c.name.normalized()) + (c.descending ? QLatin1String(" DESC") : QLatin1String(""));
    const QString ddl = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(s.unique ? QStringLiteral("UNIQUE ") : QString(), quote(index), quote(table),
                                     columns.join(QLatin1String(", ")));
    t.steps.push_back(sqlStep(ddl));
    // An index on a temporary table is recorded too, as its DDL is needed wherever the table is
    // created anew.
    if (m_catalog.isTemporary(table)) {
        t.steps.push_back(actionStep([table, index, ddl](Connection &c) {
            // The aggregate without GROUP BY yields exactly one row, with the next free position:
            // after the table at 0 and an index at 1, the new index gets 2.
            SqliteStmt::exec(c.handle(),
                             QStringLiteral("INSERT INTO %1 SELECT \"NAME\", max(\"POSITION\") + 1, ?, ?, 0 FROM %1 WHERE \"NAME\" = ?")
                                     .arg(catalogTable(EngineSchema::temporaryTables)),
                             {Value::fromText(index), Value::fromText(ddl), Value::fromText(table)});
        }));
    }
}

void StatementCompiler::createView(const CreateViewStatement &s, StatementPlan &t)
{
    const QString view = Catalog::sqliteName(s.view);
    // OR REPLACE covers only an existing view; a table of that name still raises the error.
    if (m_catalog.exists(view) && !(s.orReplace && m_catalog.isView(view)))
        failAt(s, ErrorCode::NameAlreadyUsed, QStringLiteral("name is already used by an existing object"));
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    q.setStatementClock(false); // SQLite keeps the view's text
    const SqliteQueryWriter::Query query = q.select(*s.select, nullptr);
    // SQLite does not allow parameters in a view. The test comes after select(), so an error in
    // the query itself is reported first.
    if (!parameterNames(m_source).isEmpty())
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("a view cannot have bind variables"));
    if (!s.columns.empty() && query.columnsKnown && s.columns.size() != query.columns.size())
        failAt(s, ErrorCode::InvalidSql, QStringLiteral("invalid number of column names specified"));
    // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped in a step of its own before
    // the new one is created.
    if (s.orReplace)
        t.steps.push_back(sqlStep(QStringLiteral("DROP VIEW IF EXISTS %1").arg(quote(view))));
    QString ddl = QStringLiteral("CREATE VIEW %1").arg(quote(view));
    if (!s.columns.empty())
        ddl += QStringLiteral(" (%1)").arg(names(s.columns).join(QLatin1String(", ")));
    t.steps.push_back(sqlStep(ddl + QLatin1String(" AS ") + query.sql));
    // Types of computed columns, which SQLite does not keep.
    QStringList types;
    for (const auto &c : query.columns)
        types << typeName(c.type.type);
    // Rows of an earlier view of this name are removed first, or a replaced view with fewer
    // columns would keep types for columns it no longer has. Positions count from 0, and a column
    // of unknown type leaves a gap: NUMBER, unknown, DATE stores rows 0 and 2.
    t.steps.push_back(actionStep([view, types](Connection &c) {
        SqliteStmt::exec(c.handle(), QStringLiteral("DELETE FROM %1 WHERE \"VIEW_NAME\" = ?").arg(catalogTable(EngineSchema::viewColumns)),
                         {Value::fromText(view)});
        for (int i = 0; i < types.size(); ++i) {
            if (!types[i].isEmpty())
                SqliteStmt::exec(c.handle(), QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(catalogTable(EngineSchema::viewColumns)),
                                 {Value::fromText(view), Value::fromInteger(i), Value::fromText(types[i])});
        }
    }));
}

void StatementCompiler::createSequence(const CreateSequenceStatement &s, StatementPlan &t)
{
    const QString sequence = Catalog::sqliteName(s.sequence);
    const qint64 start = s.startWith;
    const qint64 increment = s.incrementBy;
    // The existence test runs inside the action, when the tree is gone, so the position for its
    // message is copied here.
    const int line = s.line, column = s.column;
    t.steps.push_back(actionStep([sequence, start, increment, line, column](Connection &c) {
        SqliteStmt exists(c.handle(), QStringLiteral("SELECT 1 FROM %1 WHERE \"NAME\" = ?").arg(catalogTable(EngineSchema::sequences)));
        exists.bind(1, Value::fromText(sequence));
        // Because this looks at the table at execution, it also sees a sequence created after the
        // plan was compiled.
        if (exists.step())
            throw EngineError(ErrorCode::NameAlreadyUsed,
                              QStringLiteral("name is already used by an existing object (line %1, column %2)").arg(line).arg(column));
        SqliteStmt::exec(c.handle(), QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(catalogTable(EngineSchema::sequences)),
                         {Value::fromText(sequence), Value::fromInteger(start), Value::fromInteger(increment)});
    }));
}

void StatementCompiler::drop(const DropStatement &s, StatementPlan &t)
{
    switch (s.object) {
    case DropStatement::Object::Table:
    case DropStatement::Object::View: {
        const bool view = s.object == DropStatement::Object::View;
        const auto name = m_catalog.resolveTable(s.name);
        // The kind must match as well: DROP TABLE on a view, or DROP VIEW on a table, is reported
        // as not found.
        if (!name || m_catalog.isView(*name) != view)
            failAt(s, ErrorCode::TableNotFound, QStringLiteral("table or view does not exist"));
        t.steps.push_back(sqlStep(QStringLiteral("DROP %1 %2").arg(view ? "VIEW" : "TABLE", quote(*name))));
        const QString object = *name;
        // Deleting by table name also removes the rows of a temporary table's indexes, which
        // createIndex() files under that name. For an ordinary table the DELETE matches nothing.
        t.steps.push_back(actionStep([object, view](Connection &c) {
            const char *catalog = view ? EngineSchema::viewColumns : EngineSchema::temporaryTables;
            const char *column = view ? "VIEW_NAME" : "NAME";
            SqliteStmt::exec(c.handle(), QStringLiteral("DELETE FROM %1 WHERE \"%2\" = ?").arg(catalogTable(catalog), QLatin1String(column)),
                             {Value::fromText(object)});
        }));
        return;
    }
    case DropStatement::Object::Index: {
        const auto index = m_catalog.resolveIndex(s.name);
        if (!index)
            failAt(s, ErrorCode::IndexNotFound, QStringLiteral("specified index does not exist"));
        t.steps.push_back(sqlStep(QStringLiteral("DROP INDEX %1").arg(quote(*index))));
        const QString object = *index;
        // Only the index's own row goes, so the temporary table and its other indexes stay
        // recorded; an index on an ordinary table has no row here.
        t.steps.push_back(actionStep([object](Connection &c) {
            SqliteStmt::exec(c.handle(), QStringLiteral("DELETE FROM %1 WHERE \"INDEX_NAME\" = ?").arg(catalogTable(EngineSchema::temporaryTables)),
                             {Value::fromText(object)});
        }));
        return;
    }
    case DropStatement::Object::Sequence: {
        const QString sequence = Catalog::sqliteName(s.name);
        const int line = s.line, column = s.column;
        t.steps.push_back(actionStep([sequence, line, column](Connection &c) {
            SqliteStmt::exec(c.handle(), QStringLiteral("DELETE FROM %1 WHERE \"NAME\" = ?").arg(catalogTable(EngineSchema::sequences)),
                             {Value::fromText(sequence)});
            // sqlite3_changes() reports on the latest finished INSERT, UPDATE or DELETE, so it
            // must be read right after the DELETE. Zero rows means there was no such sequence.
            if (sqlite3_changes(c.handle()) == 0)
                throw EngineError(ErrorCode::SequenceNotFound,
                                  QStringLiteral("sequence does not exist (line %1, column %2)").arg(line).arg(column));
        }));
        return;
    }
    }
}

void StatementCompiler::block(const BlockStatement &s, StatementPlan &t)
{
    // The whole block is compiled before its first step runs, so catalog checks for a later
    // statement do not see what an earlier one will create or drop.
    for (const auto &inner : s.statements)
        statement(*inner, t);
}

void StatementCompiler::call(const CallStatement &s, StatementPlan &t)
{
    QStringList parts;
    for (const Identifier &id : s.procedure)
        parts << id.normalized();
    // The parts are joined and put in upper case, quoted or not: pkg.run becomes PKG.RUN, the form
    // used for the lookup and kept in the step.
    QString name = parts.join(u'.').toUpper();
    if (!ServerObjects::procedure(name)) {
        throw EngineError(ErrorCode::MustDeclare,
                          QStringLiteral("line %1, column %2:\nPLS-00201: identifier '%3' must be declared")
                                  .arg(s.line)
                                  .arg(s.column)
                                  .arg(name));
    }
    SqliteQueryWriter q(m_catalog, m_source, m_parameters, m_parameterTypes);
    Step step;
    step.kind = Step::Kind::Call;
    step.procedure = name;
    QStringList args;
    // Arguments are written without a scope, so they have no table's columns to read. Each type is
    // stored at the same position as its text, which keeps argumentTypes in line with the columns
    // of the SELECT below.
    for (const auto &a : s.arguments) {
        const SqliteQueryWriter::Emitted v = q.expression(*a, nullptr);
        args << v.sql;
        step.argumentTypes.push_back(v.type.type);
    }
    // One SELECT without FROM evaluates all arguments as a single row; a call without arguments
    // leaves step.sql empty.
    if (!args.isEmpty())
        step.sql = QLatin1String("SELECT ") + args.join(QLatin1String(", "));
    t.steps.push_back(std::move(step));
}

} // namespace talqo::engine
