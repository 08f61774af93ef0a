#pragma once

#include "Expr.h"
#include "ExprType.h"
#include "GroupedRows.h"
#include "TypeInference.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

namespace talqo::engine {

class Catalog;
struct OracleFunction;
struct SelectCore;
struct SelectStatement;
struct TableRef;

// Writes queries and expressions of the Oracle syntax tree as SQLite text, keeping Oracle's
// semantics: names resolved against the catalog and the FROM scopes, (+) joins made LEFT JOINs,
// Oracle functions mapped onto the engine's ora_* functions, NULL ordering made explicit, result
// columns named as the server names them. Each expression is typed first (TypeInference); the
// types decide the implicit conversions (text compared with a number is read as a number), exact
// decimal arithmetic (only where the operands are not whole numbers) and the checks that cost a
// function per row, which are emitted only where the types call for them.
class SqliteQueryWriter
{
public:
    struct OutputColumn
    {
        QString name;
        ExprType type;
    };

    // The tables visible to an expression: one entry per FROM item, inner scopes first.
    struct Scope
    {
        struct Entry
        {
            QString exposed;   // what qualifies its columns in the SQLite text; empty: nothing
            QStringList names; // qualifiers that denote it in the Oracle text (normalized)
            std::vector<OutputColumn> columns;
            bool columnsKnown = true;
            QStringList usingColumns;  // named in a USING join: never qualified
            QStringList mergedColumns; // USING columns that * shows once, from the left side
            QString table; // the SQLite table read, for a table of the database; else empty
        };
        std::vector<Entry> entries;
        const Scope *outer = nullptr;
    };

    struct Query
    {
        QString sql;
        std::vector<OutputColumn> columns;
        bool columnsKnown = true; // false when a * could not be expanded
        bool singleRow = false;   // an aggregate without GROUP BY, or limited to one row
        // A scalar subquery answered from a cache: the call that stands for it; else empty.
        QString cachedCall;
    };

    struct Emitted
    {
        Emitted() = default;
        Emitted(QString text, ExprType t = {}, bool plain = false)
            : sql(std::move(text)), type(t), plainColumn(plain)
        {
        }

        QString sql;
        ExprType type;
        bool plainColumn = false; // a column reference: named after the column
    };

    // parameters: collects the :names met, upper-case, first occurrence first.
    // parameterTypes: the types of the values bound, where known (a DATE bound is a date).
    SqliteQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                    const QHash<QString, ExprType> &parameterTypes = {});

    // forcedNames: result-column names to use instead of the written ones (INSERT ... SELECT).
    Query select(const SelectStatement &s, const Scope *outer, const QStringList &forcedNames = {});
    Emitted expression(const Expr &e, const Scope *scope);

    // A scope of one table, as UPDATE and DELETE see it.
    Scope tableScope(const QString &sqliteTable, const QualifiedName &writtenName,
                     const Identifier &alias);
    // The text of an expression as the server names a result column: upper-case, no blanks.
    QString expressionName(const Expr &e) const;

    // Lets the query blocks of the FROM chain that group by something be grouped by the engine in
    // memory (GroupingSource): for a query that EngineStatement runs, never for text that SQLite
    // keeps (a view) or runs without the engine. What groupingSources() then lists must run first.
    void setGroupInMemory(bool on) { m_groupInMemory = on; }
    const std::vector<GroupingSource> &groupingSources() const { return m_groupingSources; }

    // Lets scalar subqueries that read columns of the blocks around them be answered from a cache
    // (SubqueryCache), under the same terms as setGroupInMemory. What cachedSubqueries() then
    // lists are the statements the caches run.
    void setCacheSubqueries(bool on) { m_cacheSubqueries = on; }
    const QStringList &cachedSubqueries() const { return m_cachedSubqueries; }

    // SYSDATE is the time its statement started, as on the server: written as ora_sysdate(@sysdate),
    // which EngineStatement binds at each execution. Off for text SQLite keeps (a view, a column's
    // DEFAULT), where SYSDATE reads the clock when SQLite evaluates it.
    void setStatementClock(bool on) { m_statementClock = on; }

    static QString quote(const QString &identifier); // "name" with inner quotes doubled
    static QString literal(const QString &text);     // 'text' with inner quotes doubled

    // The text of an emitted value converted to `to` as the server converts implicitly (text read
    // as a number or a date, numbers and dates written as text); ORA-00932 where it does not.
    QString converted(const Emitted &x, const Expr &source, ColumnType to) const;

private:
    struct FromItem
    {
        QString sql; // table or subquery with its alias
        const TableRef *ref = nullptr;
    };
    struct Resolution
    {
        const Scope::Entry *entry = nullptr;
        int entryIndex = -1; // in the innermost scope only; -1 elsewhere
        const OutputColumn *column = nullptr;
    };

    QString sysdate() const;
    QString core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out, bool &known,
                 const QStringList &forcedNames, QString *limit,
                 const std::vector<OrderItem> *order = nullptr);
    std::vector<FromItem> buildScope(const std::vector<TableRef> &from, Scope &scope);
    QString fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
                       std::vector<const Expr *> &whereConjuncts);
    QString orderBy(const std::vector<OrderItem> &items, const Scope *scope);
    QString window(const WindowSpec &w, const Scope *scope);

    struct CommonTable
    {
        QString name; // as the statement names it (normalized)
        std::vector<OutputColumn> columns;
    };

    QString withClause(const SelectStatement &s, const Scope *outer);
    const CommonTable *commonTable(const QualifiedName &name) const;
    QString compound(const SelectStatement &s, const Scope *outer, Query &q, const QStringList &forcedNames);
    bool grouping(const SelectCore &c, const Scope &scope, QStringList &groupNames,
                  std::vector<const OutputColumn *> &groupColumns) const;
    void checkGrouped(const SelectCore &c, const Scope &scope);
    void checkGroupedOrder(const SelectCore &c, const std::vector<OrderItem> &order,
                           const Scope &scope);
    struct GroupingTerm
    {
        const Expr *expr = nullptr;
        const OutputColumn *column = nullptr; // a plain column of this block's own tables
        bool decided = false; // a column of a table whose key is grouped by too
    };
    std::vector<GroupingTerm> groupingTermList(const SelectCore &c, const Scope &scope);
    QStringList groupingTerms(const SelectCore &c, const Scope &scope);

    // A block grouped in memory: while its select list, HAVING and ORDER BY are written, what it
    // groups by and its aggregates read the grouped rows' columns instead.
    struct NotGroupable { }; // thrown while writing such a block: SQLite groups it after all
    struct GroupedScope
    {
        struct Term
        {
            QString name;                         // expressionName of the GROUP BY term
            const OutputColumn *column = nullptr; // the column it is, if a plain column
            QString sql;                          // the grouped rows' column
        };
        struct Aggregate
        {
            QString name; // expressionName of the call
            GroupingSource::Aggregate kind;
            const Expr *argument = nullptr;
            QString sql;
        };
        QString alias;
        std::vector<Term> terms; // keys first, then the decided columns
        std::vector<Aggregate> aggregates;
    };
    std::optional<QString> groupedCore(const SelectCore &c, Scope &scope, const QString &from,
                                       const QString &where, const QStringList &names,
                                       const std::vector<OrderItem> *order);
    GroupedScope *groupedScope(const Scope *scope);
    Emitted groupedAggregate(const Expr &e, GroupedScope &g);
    bool isGrouped(const Expr &e, const QStringList &groupNames,
                   const std::vector<const OutputColumn *> &groupColumns, const Scope &scope) const;
    QString joinCondition(const TableRef &ref, Scope &scope, size_t index);

    Emitted written(const Expr &e, const Scope *scope);
    TypeInference::Leaf leafTypes(const Scope *scope);
    ExprType typeOf(const Expr &e) const { return m_types.typeOf(e); }
    Emitted column(const Expr &e, const Scope *scope);
    Emitted function(const Expr &e, const Scope *scope);

    // The writings of the catalog's functions (OracleFunction::sqliteWriting); a call of a
    // function without one is written as its SQLite function of the same arguments.
    friend struct OracleFunction;
    Emitted writePlainCall(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeDecode(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCoalesce(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeNvl2(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeGreatestOrLeast(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeToChar(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeTruncOrRound(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCast(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeExtract(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeTrim(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeListagg(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeRegexpLike(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCount(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeSysdate(const OracleFunction &f, const Expr &e, const Scope *scope);
    // The arguments from `from` on, each converted to the type of the call (NVL, COALESCE, ...).
    QString convertedArguments(const Expr &e, const std::vector<Emitted> &a, size_t from) const;
    Emitted serverFunction(const Expr &e, const QString &qualifiedName, const Scope *scope);
    QString serverFunctionName(const Expr &e) const;
    Emitted binary(const Expr &e, const Scope *scope);
    Emitted arithmetic(const Expr &e, const Scope *scope, bool roundResult, bool asText);
    Emitted exactOperand(const Expr &x, const Scope *scope);
    bool nativeArithmetic(const Expr &e, const Scope *scope);
    Emitted concat(const Expr &e, const Scope *scope);
    Emitted inList(const Expr &e, const Scope *scope);
    Emitted between(const Expr &e, const Scope *scope);
    void checkListLength(const Expr &e) const;
    Emitted quantified(const Expr &e, const Scope *scope);
    Emitted caseExpression(const Expr &e, const Scope *scope);
    // The type both sides of a comparison are brought to: a number where one is a number and the
    // other text, a date where one is a date; Unknown where nothing is converted.
    ColumnType comparisonType(const ExprType &a, const ExprType &b, const Expr &at) const;
    // Operand text of a comparison, converted to `to`; a text literal compared with a CHAR(n)
    // value is blank-padded to n, as the server compares them.
    QString comparand(const Emitted &x, const Expr &source, ColumnType to, const ExprType &other) const;
    // exactFirst: the first argument is read as exact text (exactOperand).
    std::vector<Emitted> arguments(const Expr &e, const Scope *scope, bool exactFirst = false);
    Resolution resolve(const Expr &columnRef, const Scope *scope) const;
    QString subquery(const SelectStatement &s, const Scope *scope);
    const Query &subqueryQuery(const SelectStatement &s, const Scope *scope);
    static QString scalarText(const Query &q);

    // A scalar subquery being written to be cached: the columns it reads from outside become
    // @v0, @v1, ... in its text, and what they were is kept to be handed to its cache.
    struct Capture
    {
        const Scope *boundary = nullptr; // the scope the subquery stands in; it and those around it are outside
        size_t commonTables = 0;         // WITH tables in view outside it
        QStringList outside;             // the text of each column read from outside, @v<index>
        bool cacheable = true;
    };
    Emitted captured(Emitted x, const Resolution &r, const Scope *scope);

    // A block whose select list shows COUNT, SUM or AVG over all its rows (OVER ()): SQLite keeps
    // every row of the block aside to compute them; the engine computes them in a pass of their
    // own (a GroupingSource without keys) and the block reads the one row of totals.
    struct WindowTotals
    {
        struct Total
        {
            GroupingSource::Aggregate kind;
            QString argument; // written; empty for a count of rows
        };
        const Scope *scope = nullptr;
        int source = 0; // its index among the grouping sources
        std::vector<Total> totals;
    };
    std::optional<QString> windowTotalsCore(const SelectCore &c, Scope &scope, const QString &from,
                                            const QString &where, const QStringList &names);
    Emitted windowTotal(const Expr &e, const Scope *scope);
    void addParameter(const QString &name);

    [[noreturn]] void fail(const Expr &at, int code, const QString &message) const;

    // Bounds the translator's own recursion over expressions and queries, whoever built the tree.
    class Depth;
    static constexpr int maxDepth = 500;

    Catalog &m_catalog;
    const QString &m_source;
    QStringList &m_parameters;
    TypeInference m_types;
    std::vector<CommonTable> m_commonTables; // WITH tables in view, innermost last
    std::unordered_map<const SelectStatement *, Query> m_subqueries; // scalar subqueries translated
    bool m_groupInMemory = false;
    bool m_statementClock = true;
    std::unordered_map<const Scope *, GroupedScope> m_groupedScopes; // blocks being written grouped
    std::vector<GroupingSource> m_groupingSources;
    bool m_cacheSubqueries = false;
    QStringList m_cachedSubqueries;
    Capture *m_capture = nullptr;
    WindowTotals *m_windowTotals = nullptr; // the block whose select list is being written so
    int m_aggregateArguments = 0; // aggregates being written (their arguments)
    int m_depth = 0;
};

} // namespace talqo::engine
