#pragma once

#include "Expr.h"
#include "ExprType.h"
#include "TypeInference.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

class QDate;

namespace talqo::engine {

class Catalog;
struct OracleFunction;
struct SelectCore;
struct SelectStatement;
struct TableRef;

// Writes queries and expressions of the Oracle syntax tree as the text of one SQL target, keeping
// Oracle's semantics. This part is the same for every target: names resolved against the catalog
// and the FROM scopes, (+) joins planned as LEFT JOINs (OuterJoinPlanner), each expression typed
// first (TypeInference) so that the types decide the implicit conversions, the checks of grouped
// blocks, result columns named as the server names them, and the columns a scalar subquery reads
// from the blocks around it (correlation capture). A target (SqliteQueryWriter, ...) writes the
// text: the protected hooks below, and the functions of the catalog (OracleFunction).
class QueryWriter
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
            QString exposed;   // what qualifies its columns in the written text; empty: nothing
            QStringList names; // qualifiers that denote it in the Oracle text (normalized)
            std::vector<OutputColumn> columns;
            bool columnsKnown = true;
            QStringList usingColumns;  // named in a USING join: never qualified
            QStringList mergedColumns; // USING columns that * shows once, from the left side
            QString table; // the catalog's table read, for a table of the database; else empty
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
        // A scalar subquery answered otherwise than by its text (a cache): the call that stands
        // for it; else empty.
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
    QueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                const QHash<QString, ExprType> &parameterTypes);
    virtual ~QueryWriter();
    QueryWriter(const QueryWriter &) = delete;
    QueryWriter &operator=(const QueryWriter &) = delete;

    // forcedNames: result-column names to use instead of the written ones (INSERT ... SELECT).
    Query select(const SelectStatement &s, const Scope *outer, const QStringList &forcedNames = {});
    Emitted expression(const Expr &e, const Scope *scope);

    // A scope of one table, as UPDATE and DELETE see it.
    Scope tableScope(const QString &table, const QualifiedName &writtenName, const Identifier &alias);
    // The text of an expression as the server names a result column: upper-case, no blanks.
    QString expressionName(const Expr &e) const;

    // The text of an emitted value converted to `to` as the server converts implicitly (text read
    // as a number or a date, numbers and dates written as text); ORA-00932 where it does not.
    QString converted(const Emitted &x, const Expr &source, ColumnType to) const;
    // The call's arguments from `from` on, each converted to the call's own type, joined by ", ".
    QString convertedArguments(const Expr &e, const std::vector<Emitted> &a, size_t from) const;

protected:
    struct Resolution
    {
        const Scope::Entry *entry = nullptr;
        int entryIndex = -1; // in the innermost scope only; -1 elsewhere
        const OutputColumn *column = nullptr;
    };

    // A query block as written, handed to blockWritten before it is final.
    struct Block
    {
        QString sql;                // SELECT ... FROM ... [WHERE] [GROUP BY] [HAVING]
        QString from;               // its FROM clause, without the word
        QString where;              // its WHERE condition; empty without one
        QStringList names;          // the names of its select list's items (none is a *)
        const std::vector<OrderItem> *order = nullptr; // the ORDER BY written after it, if any
        bool limited = false;       // limited by ROWNUM
        qsizetype fromEnd = 0;      // where its FROM clause ends in sql
        qsizetype groupByEnd = -1;  // where its GROUP BY terms end in sql; -1: no GROUP BY
    };

    // Thrown by a target's hook to give up a writing it tried on its own account (a block
    // grouped another way); the target catches it where that writing began. While a column is
    // typed, it means the column is typed as its table has it.
    struct Abandoned
    {
    };

    // --- the target's text -------------------------------------------------------------------
    virtual QString quotedName(const QString &identifier) const = 0;
    virtual QString textLiteral(const QString &text) const = 0;
    virtual QString dateLiteral(const QDate &date) const = 0;     // DATE 'yyyy-mm-dd'
    // A table of the catalog (its catalog name) in a FROM clause; aliased: an alias follows it.
    // Without an alias, its columns are qualified by the catalog name as quotedName writes it.
    virtual QString tableReference(const QString &table, bool aliased) const
    {
        Q_UNUSED(aliased);
        return quotedName(table);
    }
    // The alias a subquery of a FROM clause written without one gets, where the target needs
    // one; empty: none.
    virtual QString anonymousAlias() { return {}; }
    virtual QString parameterReference(const QString &name) const = 0; // a :name bound
    virtual QString sysdate() const = 0;                          // the statement's start time
    virtual QString currentUser() const = 0;                      // USER
    virtual QString rowid(const QString &qualifier) const = 0;    // ROWID; qualifier written or empty
    virtual QString sequenceValue(const QString &sequence, bool next) const = 0; // NEXTVAL, CURRVAL
    // x (of type from, known) as a `to` (known, another): the implicit conversions converted() allows.
    virtual QString conversion(const Emitted &x, const Expr &source, ColumnType from, ColumnType to) const = 0;
    // + - * / on numbers and dates, with the server's exact decimals.
    virtual Emitted arithmetic(const Expr &e, const Scope *scope) = 0;
    // An operand whose every digit counts (TO_CHAR, ROUND, ||, an exact comparison).
    virtual Emitted exactOperand(const Expr &x, const Scope *scope) { return expression(x, scope); }
    // Whether a comparison's operands are compared as exact decimals (exactOperand each).
    virtual bool exactComparison(const Expr &, const Scope *) { return false; }
    virtual QString comparison(const QString &left, const QString &op, const QString &right, bool exact) const = 0;
    // An operand of ||, as concatenation() takes it: by default a date written as text, the rest as is.
    virtual QString concatenationOperand(const Emitted &v, const Expr &source) const
    {
        return v.type.isDate() ? converted(v, source, ColumnType::Text) : v.sql;
    }
    // a || b || ...: NULL counts as ''; each operand already written as text or a number.
    virtual QString concatenation(const QStringList &operands) const = 0;
    // One ORDER BY item: NULL placement explicit.
    virtual QString orderItem(const QString &sql, bool descending, bool nullsFirst) const;
    virtual QString rowLimit(const QString &count) const; // " LIMIT n" after ORDER BY
    // Between two tables of a FROM list that are joined without a condition of their own. Where
    // a JOIN follows, its ON must see every table before it: SQLite's comma does that (and leaves
    // the join order to its planner); a target whose comma binds looser than JOIN needs a join.
    virtual QString tableListSeparator() const { return QStringLiteral(", "); }
    // How many members a compound holds before what came before is nested as one; 0: no limit.
    virtual int compoundMembersPerPart() const { return 0; }
    // A condition's outcome written as a value that stands where a condition does.
    virtual QString truthValue(bool value) const { return value ? QStringLiteral("1") : QStringLiteral("0"); }
    // A scalar subquery's value: more than one row fails (ORA-01427).
    virtual QString scalarSubqueryText(const Query &q) const = 0;
    // A value a separable subquery reads from outside (Capture), by its index.
    virtual QString outsideValue(qsizetype index) const = 0;
    // A call of a routine of ServerObjects.
    virtual QString serverCall(const QString &qualifiedName, const std::vector<Emitted> &arguments) const = 0;
    // A call of a catalog function, its arity checked.
    virtual Emitted functionCall(const OracleFunction &f, const Expr &e, const Scope *scope) = 0;

    // --- where a target writes a part in a way of its own (each does nothing by default) --------
    // A node written otherwise than by its kind (an aggregate of a block the target groups).
    virtual std::optional<Emitted> substitute(const Expr &, const Scope *) { return std::nullopt; }
    // A column of a block written otherwise (grouped by the target); r.entry is set.
    virtual std::optional<Emitted> substituteColumn(const Resolution &, const Scope *) { return std::nullopt; }
    // The final text of a query block.
    virtual QString blockWritten(const SelectCore &, Scope &, const Block &b) { return b.sql; }
    // A block's writing is over, its ORDER BY included: what the target kept for it may go.
    virtual void blockClosed(const Scope &) { }
    // One of the conditions a block's WHERE joins by AND, whose NULL filters as FALSE does.
    virtual QString whereCondition(const Expr &w, const Scope *scope) { return expression(w, scope).sql; }
    // A scalar subquery written once, where subqueryQuery keeps it.
    virtual Query scalarSubquery(const SelectStatement &s, const Scope *scope) { return select(s, scope); }

    // --- for the targets ---------------------------------------------------------------------
    const QString &source() const { return m_source; } // the statement's text
    ExprType typeOf(const Expr &e) const { return m_types.typeOf(e); }
    ExprType inferred(const Expr &e, const Scope *scope) { return m_types.infer(e, leafTypes(scope)); }
    std::vector<Emitted> arguments(const Expr &e, const Scope *scope, bool exactFirst = false);
    // The arguments of a call that takes at most `most` of them, nested in calls of `function`
    // (groups of `most`) where there are more: "a, function(b, c, ...), ...".
    static QString argumentsInGroups(const QString &function, QStringList parts, int most);
    // NVL2(a, b, c): b where a is not NULL, else c, both converted to the call's type.
    Emitted writeNvl2(const OracleFunction &f, const Expr &e, const Scope *scope);
    QString window(const WindowSpec &w, const Scope *scope);
    Resolution resolve(const Expr &columnRef, const Scope *scope) const;
    // The type both sides of a comparison are brought to: a number where one is a number and the
    // other text, a date where one is a date; Unknown where nothing is converted.
    ColumnType comparisonType(const ExprType &a, const ExprType &b, const Expr &at) const;
    // Operand text of a comparison, converted to `to`; a text literal compared with a CHAR(n)
    // value is blank-padded to n, as the server compares them.
    QString comparand(const Emitted &x, const Expr &source, ColumnType to, const ExprType &other) const;
    const Query &subqueryQuery(const SelectStatement &s, const Scope *scope);
    [[noreturn]] void fail(const Expr &at, int code, const QString &message) const;

    // A scalar subquery being written apart from the blocks around it: the columns it reads from
    // outside become outsideValue(0), (1), ... in its text, and what they were is kept.
    struct Capture
    {
        const Scope *boundary = nullptr; // the scope the subquery stands in; it and those around it are outside
        size_t commonTables = 0;         // WITH tables in view outside it
        QStringList outside;             // the text of each column read from outside, by index
        bool separable = true; // false: it reads what only the blocks around it can give
    };
    Emitted captured(Emitted x, const Resolution &r, const Scope *scope);

    // A term of a block's GROUP BY; decided ones are left out of what is grouped by, as a column
    // of a table whose key (Catalog::keys) is grouped by too has one value per group already.
    struct GroupingTerm
    {
        const Expr *expr = nullptr;
        const OutputColumn *column = nullptr; // a plain column of this block's own tables
        bool decided = false; // a column of a table whose key is grouped by too
    };
    std::vector<GroupingTerm> groupingTermList(const SelectCore &c, const Scope &scope);

    struct CommonTable
    {
        QString name; // as the statement names it (normalized)
        std::vector<OutputColumn> columns;
    };

    // One level of the writer's recursion; deeper than maxDepth fails with ORA-03095.
    class Depth;
    static constexpr int maxDepth = 500;

    Catalog &m_catalog;
    std::vector<CommonTable> m_commonTables; // WITH tables in view, innermost last
    std::unordered_map<const SelectStatement *, Query> m_subqueries; // scalar subqueries written
    Capture *m_capture = nullptr;
    int m_aggregateArguments = 0; // aggregates being written (their arguments)
    // The block whose select list is being written, and its scope; null elsewhere (its WHERE,
    // GROUP BY, HAVING, ORDER BY, and the clauses of the blocks inside it).
    const SelectCore *m_selectListCore = nullptr;
    const Scope *m_selectListScope = nullptr;

private:
    struct FromItem
    {
        QString sql; // table or subquery with its alias
        const TableRef *ref = nullptr;
    };
    // QueryWriterSelect.cpp: the walk over queries
    QString core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out, bool &known,
                 const QStringList &forcedNames, QString *limit,
                 const std::vector<OrderItem> *order = nullptr);
    QString compound(const SelectStatement &s, const Scope *outer, Query &q, const QStringList &forcedNames);
    QString withClause(const SelectStatement &s, const Scope *outer);
    QString orderBy(const std::vector<OrderItem> &items, const Scope *scope);

    // QueryWriterScopes.cpp: FROM, names and columns
    std::vector<FromItem> buildScope(const std::vector<TableRef> &from, Scope &scope);
    QString fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
                       std::vector<const Expr *> &whereConjuncts);
    QString joinCondition(const TableRef &ref, Scope &scope, size_t index);
    const CommonTable *commonTable(const QualifiedName &name) const;
    Emitted column(const Expr &e, const Scope *scope);

    // QueryWriterGrouping.cpp: what a grouped block may show, and what it groups by
    bool grouping(const SelectCore &c, const Scope &scope, QStringList &groupNames,
                  std::vector<const OutputColumn *> &groupColumns) const;
    void checkGrouped(const SelectCore &c, const Scope &scope);
    void checkGroupedOrder(const SelectCore &c, const std::vector<OrderItem> &order, const Scope &scope);
    bool isGrouped(const Expr &e, const QStringList &groupNames,
                   const std::vector<const OutputColumn *> &groupColumns, const Scope &scope) const;
    QStringList groupingTerms(const SelectCore &c, const Scope &scope);

    // QueryWriter.cpp and QueryWriterExpressions.cpp: expressions
    Emitted written(const Expr &e, const Scope *scope);
    TypeInference::Leaf leafTypes(const Scope *scope);
    Emitted binary(const Expr &e, const Scope *scope);
    Emitted concat(const Expr &e, const Scope *scope);
    Emitted inList(const Expr &e, const Scope *scope);
    Emitted between(const Expr &e, const Scope *scope);
    void checkListLength(const Expr &e) const;
    Emitted quantified(const Expr &e, const Scope *scope);
    Emitted caseExpression(const Expr &e, const Scope *scope);
    QString subquery(const SelectStatement &s, const Scope *scope);

    // QueryWriterFunctions.cpp: calls
    Emitted function(const Expr &e, const Scope *scope);
    Emitted serverFunction(const Expr &e, const QString &qualifiedName, const Scope *scope);
    QString serverFunctionName(const Expr &e) const;

    void addParameter(const QString &name);
    // conditions joined by AND in balanced pairs (any number of them stays within the depth a
    // parser reads, where a flat chain would not).
    static QString allOf(const QStringList &conditions, qsizetype from, qsizetype to);
    static QString allOf(const QStringList &conditions) { return allOf(conditions, 0, conditions.size()); }

    const QString &m_source;
    QStringList &m_parameters;
    TypeInference m_types;
    int m_depth = 0;
};

// One level of the writer's recursion; deeper than maxDepth fails with ORA-03095. The parser
// builds no tree that deep; this keeps any other tree from exhausting the stack.
class QueryWriter::Depth
{
public:
    Depth(QueryWriter &writer, int line, int column);
    ~Depth() { --m_writer.m_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    QueryWriter &m_writer;
};

} // namespace talqo::engine
