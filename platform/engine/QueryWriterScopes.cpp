/*
 * Builds the scope of a query block from its FROM list, writes the FROM text, and resolves the
 * names in its expressions against that scope. buildScope fills two parallel lists, the SQL items
 * and the scope entries, and fromClause and joinCondition address both by the same index.
 * joinCondition also marks USING columns in the entries, so the FROM clause has to be written
 * before the expressions whose column references depend on those marks. resolve finds what a name
 * denotes by walking from the inner scope outwards, and column turns the result into SQL or tries
 * the other meanings a name can have.
 */
#include "QueryWriter.h"

#include "Catalog.h"
#include "EngineError.h"
#include "OuterJoinPlanner.h"
#include "SelectStatement.h"
#include "ServerObjects.h"

// The FROM clause and names: the scope of each block, joins (old-style (+) ones planned by
// OuterJoinPlanner), WITH tables, and what a name in an expression denotes.

namespace talqo::engine {

namespace {

ExprType columnType(const Catalog::Column &c)
{
    // Scale is kept for numbers alone; a column of another type gets -1.
    ExprType t{c.type, c.type == ColumnType::Number ? c.scale : -1, c.charLength};
    return t;
}

// Compares the exact spelling, unlike resolve, which ignores case for unquoted names.
bool hasColumn(const QueryWriter::Scope::Entry &entry, const QString &name)
{
    for (const QueryWriter::OutputColumn &c : entry.columns) {
        if (c.name == name)
            return true;
    }
    return false;
}

} // namespace

std::vector<QueryWriter::FromItem> QueryWriter::buildScope(const std::vector<TableRef> &from,
                                                           Scope &scope)
{
    // items[i] and scope.entries[i] describe the same table, which holds as long as each turn of
    // the loop adds one to both. Each item points at its TableRef, so the FROM list must outlive
    // the items.
    std::vector<FromItem> items;
    for (const TableRef &ref : from) {
        Scope::Entry entry;
        FromItem item;
        item.ref = &ref;
        const QString alias = ref.alias.text.isEmpty() ? QString() : ref.alias.normalized();
        if (ref.subquery) {
            // Written against the enclosing scope, not this one, so a subquery in FROM can't see
            // its sibling tables.
            const Query q = select(*ref.subquery, scope.outer);
            entry.columns = q.columns;
            entry.columnsKnown = q.columnsKnown;
            item.sql = u'(' + q.sql + u')';
            if (!alias.isEmpty()) {
                entry.exposed = alias;
                entry.names << alias;
                item.sql += QLatin1String(" AS ") + quotedName(alias);
            } else if (const QString anonymous = anonymousAlias(); !anonymous.isEmpty()) {
                // The anonymous alias goes into the text alone: it is in neither names nor
                // exposed, so no qualifier can match it and columns of this entry are written
                // bare.
                item.sql += QLatin1String(" AS ") + quotedName(anonymous);
            }
        } else if (const CommonTable *common = commonTable(ref.name)) {
            // The pointer difference is the table's position in m_commonTables. With a capture
            // mark of 2, using the table at position 0 or 1 makes the captured subquery
            // inseparable, while one at position 2 does not.
            if (m_capture && size_t(common - m_commonTables.data()) < m_capture->commonTables)
                m_capture->separable = false;
            entry.columns = common->columns;
            item.sql = quotedName(common->name);
            entry.exposed = alias.isEmpty() ? common->name : alias;
            entry.names << entry.exposed.toUpper();
            if (!alias.isEmpty())
                item.sql += QLatin1String(" AS ") + quotedName(alias);
        } else {
            // The catalog is asked after the WITH tables, so a WITH name hides a table of the same
            // bare name.
            const auto table = m_catalog.resolveTable(ref.name);
            if (!table) {
                throw EngineError(ErrorCode::TableNotFound,
                                  QStringLiteral("table or view does not exist (line %1, column %2)")
                                          .arg(ref.line)
                                          .arg(ref.column));
            }
            for (const Catalog::Column &c : m_catalog.columns(*table))
                entry.columns.push_back(OutputColumn{c.name, columnType(c)});
            // Set for catalog tables alone. groupingTermList takes an empty table as having no
            // keys to look up, which keeps subqueries and WITH tables out of its key test.
            entry.table = *table;
            item.sql = tableReference(*table, !alias.isEmpty());
            if (!alias.isEmpty()) {
                entry.exposed = alias;
                entry.names << alias;
                item.sql += QLatin1String(" AS ") + quotedName(alias);
            } else {
                entry.exposed = *table;
                // Without an alias the table answers to its catalog name, to the last part of the
                // name as written and, if that had several parts, to the combined name too. With
                // an alias it answers to the alias alone.
                entry.names << table->toUpper() << ref.name.back().normalized().toUpper();
                if (ref.name.size() > 1)
                    entry.names << Catalog::sqliteName(ref.name).toUpper();
            }
        }
        // Add no entry once names have been resolved against this scope: a Resolution holds
        // pointers into entries, and growing the vector may move them.
        scope.entries.push_back(std::move(entry));
        items.push_back(std::move(item));
    }
    return items;
}

QString QueryWriter::fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
                                std::vector<const Expr *> &whereConjuncts)
{
    // Any explicit join in the list counts, wherever it stands; it selects the separator below and
    // rules out (+) marks.
    bool ansi = false;
    for (const TableRef &ref : c.from)
        ansi = ansi || ref.join != TableRef::Join::None;
    const bool marked = OuterJoinPlanner::hasMarks(c.where.get());

    if (!marked) {
        // With no marks the whole WHERE condition is handed back, split at its ANDs, and none of
        // it moves into the FROM text.
        OuterJoinPlanner::conjuncts(c.where.get(), whereConjuncts);
        QString sql;
        for (size_t i = 0; i < items.size(); ++i) {
            const TableRef &ref = *items[i].ref;
            switch (ref.join) {
            // The first table has no separator. A list without explicit joins uses a plain comma;
            // one that mixes both, such as a, b JOIN c, takes the target's separator between a and
            // b.
            case TableRef::Join::None: sql += i == 0 ? QString() : ansi ? tableListSeparator() : QStringLiteral(", "); break;
            case TableRef::Join::Inner: sql += QLatin1String(" JOIN "); break;
            case TableRef::Join::Left: sql += QLatin1String(" LEFT JOIN "); break;
            case TableRef::Join::Right: sql += QLatin1String(" RIGHT JOIN "); break;
            case TableRef::Join::Full: sql += QLatin1String(" FULL JOIN "); break;
            case TableRef::Join::Cross: sql += QLatin1String(" CROSS JOIN "); break;
            }
            sql += items[i].sql + joinCondition(ref, scope, i);
        }
        return sql;
    }
    if (ansi)
        fail(*c.where, ErrorCode::InvalidSql,
             QStringLiteral("old-style (+) joins cannot be mixed with ANSI joins"));

    // Gives the planner a table's position in this block; a column of an enclosing query gives -1
    // and so belongs to none of the tables being joined.
    const auto entryOf = [&](const Expr &column) {
        return resolve(column, &scope).entryIndex;
    };
    const OuterJoinPlanner::Plan plan = OuterJoinPlanner::plan(int(items.size()), c.where.get(), entryOf);
    // The plan divides the conditions: these stay in WHERE, those in plan.on are written as ON
    // below.
    whereConjuncts = plan.where;
    QString sql;
    // Tables are written in the plan's order, while optional, on and items are indexed by FROM
    // position. With order 1, 0 and table 0 optional, the text is table 1 LEFT JOIN table 0. The
    // first in the order has to be a table that isn't optional, since LEFT JOIN needs a left side.
    for (size_t k = 0; k < plan.order.size(); ++k) {
        const int i = plan.order[k];
        if (!plan.optional[size_t(i)]) {
            sql += (k == 0 ? QString() : tableListSeparator()) + items[size_t(i)].sql;
            continue;
        }
        QStringList on;
        for (const Expr *e : plan.on[size_t(i)])
            on << expression(*e, &scope).sql;
        sql += QLatin1String(" LEFT JOIN ") + items[size_t(i)].sql + QLatin1String(" ON ") + allOf(on);
    }
    return sql;
}

// ON condition, or USING columns (NATURAL: every column both sides have); the USING columns are
// marked so that a qualified reference to them fails and * shows them once.
QString QueryWriter::joinCondition(const TableRef &ref, Scope &scope, size_t index)
{
    if (ref.on)
        return QLatin1String(" ON ") + expression(*ref.on, &scope).sql;
    QStringList names;
    if (ref.natural) {
        // The names follow the column order of the right table, and one found in several tables to
        // the left is listed once.
        for (const OutputColumn &c : scope.entries[index].columns) {
            for (size_t k = 0; k < index; ++k) {
                if (hasColumn(scope.entries[k], c.name) && !names.contains(c.name))
                    names << c.name;
            }
        }
    } else {
        for (const Identifier &id : ref.usingColumns)
            names << id.normalized();
    }
    // A comma or cross join ends here, as does a NATURAL join with no common column, which gets no
    // condition at all.
    if (names.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &name : names) {
        bool left = false;
        for (size_t k = 0; k < index; ++k) {
            // Every table to the left that has the column is marked, not just the nearest, so a
            // qualified reference through any of them is refused in column.
            if (hasColumn(scope.entries[k], name)) {
                left = true;
                scope.entries[k].usingColumns << name;
            }
        }
        if (!left || !hasColumn(scope.entries[index], name))
            EngineError::raiseAt(ErrorCode::InvalidIdentifier,
                                 QStringLiteral("\"%1\": invalid identifier").arg(name), ref.line, ref.column);
        scope.entries[index].usingColumns << name;
        // The right side's copy alone is marked as merged. After a JOIN b USING (id), id is a
        // USING column of both a and b but merged in b only, so one copy remains for * to show.
        scope.entries[index].mergedColumns << name;
        quoted << quotedName(name);
    }
    return QStringLiteral(" USING (%1)").arg(quoted.join(QLatin1String(", ")));
}

const QueryWriter::CommonTable *QueryWriter::commonTable(const QualifiedName &name) const
{
    // A qualified name can't denote a WITH table.
    if (name.size() != 1)
        return nullptr;
    // Searched from the last one added, so the latest of two equal names wins. The result points
    // into m_commonTables and may dangle once a table is added.
    for (auto it = m_commonTables.rbegin(); it != m_commonTables.rend(); ++it) {
        if (it->name == name[0].normalized())
            return &*it;
    }
    return nullptr;
}

QueryWriter::Scope QueryWriter::tableScope(const QString &table,
                                           const QualifiedName &writtenName,
                                           const Identifier &alias)
{
    // A scope of one named table, built without writing any SQL; an alias replaces the table's own
    // names as in buildScope.
    Scope scope;
    Scope::Entry entry;
    for (const Catalog::Column &c : m_catalog.columns(table))
        entry.columns.push_back(OutputColumn{c.name, columnType(c)});
    if (!alias.text.isEmpty()) {
        entry.exposed = alias.normalized();
        entry.names << entry.exposed;
    } else {
        entry.exposed = table;
        entry.names << table.toUpper() << writtenName.back().normalized().toUpper();
    }
    scope.entries.push_back(std::move(entry));
    return scope;
}

// --- names --------------------------------------------------------------------------------------

QueryWriter::Resolution QueryWriter::resolve(const Expr &ref, const Scope *scope) const
{
    // The result has three forms. No entry means that nothing matched; an entry without a column
    // means that the qualifier names a table but the column wasn't found in it; both set means a
    // column. Callers must tell the second from the first.
    Resolution r;
    const QualifiedName &name = ref.name;
    const QString columnName = name.back().normalized();
    // A quoted name matches only its exact case.
    const Qt::CaseSensitivity sensitivity = name.back().quoted ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString qualifier;
    if (name.size() > 1) {
        // Every part but the last forms the qualifier: s.t.c looks for column c in an entry that
        // answers to s.t.
        QStringList parts;
        for (size_t i = 0; i + 1 < name.size(); ++i)
            parts << name[i].normalized();
        qualifier = parts.join(u'.');
    }
    bool innermost = true;
    // Inner blocks come first, so an inner column hides an outer one of the same name. entryIndex
    // is a position in the innermost block, or -1 for a match further out, which is how grouping
    // tells its own columns from constants.
    for (const Scope *s = scope; s; s = s->outer, innermost = false) {
        for (size_t i = 0; i < s->entries.size(); ++i) {
            const Scope::Entry &entry = s->entries[i];
            if (!qualifier.isEmpty()) {
                bool match = false;
                for (const QString &n : entry.names)
                    match = match || n.compare(qualifier, Qt::CaseInsensitive) == 0;
                if (!match)
                    continue;
                r.entry = &entry;
                r.entryIndex = innermost ? int(i) : -1;
                for (const OutputColumn &c : entry.columns) {
                    if (c.name.compare(columnName, sensitivity) == 0) {
                        r.column = &c;
                        break;
                    }
                }
                // The search stops at the first table the qualifier matches, even if the column is
                // missing there; an inner alias thus hides the same alias outside.
                return r;
            }
            // A bare name takes the first table in FROM order that has it, which for a USING
            // column is a copy on the left.
            for (const OutputColumn &c : entry.columns) {
                if (c.name.compare(columnName, sensitivity) == 0) {
                    r.entry = &entry;
                    r.entryIndex = innermost ? int(i) : -1;
                    r.column = &c;
                    return r;
                }
            }
        }
    }
    return r;
}

QueryWriter::Emitted QueryWriter::column(const Expr &e, const Scope *scope)
{
    const QualifiedName &name = e.name;
    // These words are tested before the scope, so unquoted USER is the current user even if a
    // table has a column of that name. A quoted one skips this and is resolved as a column.
    if (name.size() == 1 && !name[0].quoted) {
        const QString word = name[0].text.toUpper();
        if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE")
            return {sysdate(), ExprType::date(), false};
        if (word == u"USER")
            return {currentUser(), ExprType::text(), false};
        if (word == u"ROWID")
            return {rowid(QString()), {}, true};
        if (word == u"ROWNUM")
            fail(e, ErrorCode::InvalidSql,
                 QStringLiteral("ROWNUM is supported only as ROWNUM <= n in a plain query block"));
    }
    const Resolution r = resolve(e, scope);
    const QString columnName = name.back().normalized();
    // Tested with the name found in the entry, not the one written, since usingColumns holds the
    // entry's spelling and the lookup is exact.
    if (r.entry && r.column && name.size() > 1 && r.entry->usingColumns.contains(r.column->name))
        fail(e, ErrorCode::UsingColumnQualified,
             QStringLiteral("column part of USING clause cannot have qualifier"));
    if (r.entry) {
        // A column the target writes otherwise (of a block it groups itself).
        if (std::optional<Emitted> x = substituteColumn(r, scope))
            return captured(*x, r, scope);
    }
    // A qualified column missing from the known list isn't accepted here and goes on to the tests
    // below. Where the columns are not known, the name is written as it stands, with no type.
    if (r.entry && (r.column || !r.entry->columnsKnown || name.size() == 1)) {
        // The qualifier written is the name the FROM text exposes, not the one in the source:
        // s.t.c on a table exposed as t becomes t and c. A bare name stays bare.
        const QString qualified = r.entry->exposed.isEmpty() || name.size() == 1
                ? quotedName(r.column ? r.column->name : columnName)
                : quotedName(r.entry->exposed) + u'.' + quotedName(r.column ? r.column->name : columnName);
        return captured({qualified, r.column ? r.column->type : ExprType{}, true}, r, scope);
    }
    // Reached after the column lookup, so a real column called ROWID takes precedence for a
    // qualified name.
    if (r.entry && name.size() > 1 && name.back().normalized().toUpper() == u"ROWID" && !name.back().quoted)
        return captured({rowid(r.entry->exposed.isEmpty() ? QString() : quotedName(r.entry->exposed)), {}, true},
                        r, scope);

    // Not a column: a server function without arguments, or a sequence's NEXTVAL / CURRVAL.
    QStringList parts;
    for (const Identifier &id : name)
        parts << id.normalized();
    const QString qualified = parts.join(u'.').toUpper();
    // A qualifier that matched a table rules out a package routine of the same name.
    if (ServerObjects::function(qualified) && !r.entry)
        return serverFunction(e, qualified, scope);
    if (name.size() > 1 && !name.back().quoted) {
        const QString last = name.back().text.toUpper();
        if (last == u"NEXTVAL" || last == u"CURRVAL") {
            // What precedes the last part names the sequence: s.seq.NEXTVAL asks for s.seq. The
            // value is typed as a whole number.
            parts.removeLast();
            const QString sequence = parts.join(u'.');
            return {sequenceValue(sequence, last == u"NEXTVAL"), ExprType::number(0), false};
        }
    }
    if (name.size() == 1 && !r.entry) {
        // A quoted name that matches a column only without regard to case is no name here.
        for (const Scope *s = scope; s && name[0].quoted; s = s->outer) {
            for (const Scope::Entry &entry : s->entries) {
                for (const OutputColumn &c : entry.columns) {
                    if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
                        fail(e, ErrorCode::InvalidIdentifier,
                             QStringLiteral("\"%1\": invalid identifier").arg(columnName));
                }
            }
        }
        // Unknown bare names are left to the target: they may be result-column aliases (ORDER BY).
        if (m_capture)
            m_capture->separable = false;
        return {quotedName(columnName), {}, true};
    }
    // Puts each part in quotes of its own: the joined name is wrapped first, then each dot becomes
    // quote, dot, quote, so A.B is reported as "A"."B".
    fail(e, ErrorCode::InvalidIdentifier,
         QStringLiteral("%1: invalid identifier").arg(parts.join(u'.').prepend(u'"').append(u'"').replace(u'.', QLatin1String("\".\""))));
}

} // namespace talqo::engine
