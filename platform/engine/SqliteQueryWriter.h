#pragma once

#include "GroupedRows.h"
#include "QueryWriter.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace talqo::engine {

// Writes queries as SQLite text (QueryWriter for SQLite): Oracle functions become the engine's
// ora_* functions (registerOracleFunctions), dates are REAL day counts, and exact decimal
// arithmetic and the checks that cost a function per row are emitted only where the types call
// for them. Its speed tricks, for what EngineStatement runs: blocks grouped by the engine in
// memory, totals over all rows computed apart, correlated scalar subqueries answered from a cache.
class SqliteQueryWriter final : public QueryWriter
{
public:
    SqliteQueryWriter(Catalog &catalog, const QString &source, QStringList &parameters,
                      const QHash<QString, ExprType> &parameterTypes = {});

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

private:
    // SqliteQueryWriter.cpp: SQLite's text
    QString quotedName(const QString &identifier) const override { return quote(identifier); }
    QString textLiteral(const QString &text) const override { return literal(text); }
    QString dateLiteral(const QDate &date) const override;
    QString parameterReference(const QString &name) const override;
    QString sysdate() const override;
    QString currentUser() const override;
    QString rowid(const QString &qualifier) const override;
    QString sequenceValue(const QString &sequence, bool next) const override;
    QString conversion(const Emitted &x, const Expr &source, ColumnType from, ColumnType to) const override;
    Emitted arithmetic(const Expr &e, const Scope *scope) override;
    Emitted exactOperand(const Expr &x, const Scope *scope) override;
    bool exactComparison(const Expr &e, const Scope *scope) override;
    QString comparison(const QString &left, const QString &op, const QString &right, bool exact) const override;
    QString concatenation(const QStringList &operands) const override;
    // SQLite joins at most 500 members in one compound.
    int compoundMembersPerPart() const override { return 400; }
    QString scalarSubqueryText(const Query &q) const override;
    QString outsideValue(qsizetype index) const override;
    QString serverCall(const QString &qualifiedName, const std::vector<Emitted> &arguments) const override;

    // + - * /, SQLite's own arithmetic or the engine's decimal functions (nativeArithmetic).
    Emitted writeArithmetic(const Expr &e, const Scope *scope, bool roundResult, bool asText);
    bool nativeArithmetic(const Expr &e, const Scope *scope);

    // SqliteQueryWriterFunctions.cpp: the writings of the catalog's functions
    // (OracleFunction::sqliteWriting); a function without one is written as a plain call.
    friend struct OracleFunction;
    Emitted functionCall(const OracleFunction &f, const Expr &e, const Scope *scope) override;
    Emitted writePlainCall(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeDecode(const OracleFunction &f, const Expr &e, const Scope *scope);
    Emitted writeCoalesce(const OracleFunction &f, const Expr &e, const Scope *scope);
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

    // SqliteGroupInMemory.cpp: blocks grouped by the engine in memory, and totals over all rows.
    // While such a block's select list, HAVING and ORDER BY are written, what it groups by and
    // its aggregates read the grouped rows' columns instead.
    struct NotGroupable : Abandoned { }; // thrown while writing such a block: SQLite groups it after all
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
    std::optional<Emitted> substitute(const Expr &e, const Scope *scope) override;
    std::optional<Emitted> substituteColumn(const Resolution &r, const Scope *scope) override;
    QString blockWritten(const SelectCore &c, Scope &scope, const Block &b) override;
    void blockClosed(const Scope &scope) override { m_groupedScopes.erase(&scope); }
    std::optional<QString> groupedCore(const SelectCore &c, Scope &scope, const QString &from,
                                       const QString &where, const QStringList &names,
                                       const std::vector<OrderItem> *order);
    GroupedScope *groupedScope(const Scope *scope);
    Emitted groupedAggregate(const Expr &e, GroupedScope &g);
    std::optional<QString> windowTotalsCore(const SelectCore &c, Scope &scope, const QString &from,
                                            const QString &where, const QStringList &names);
    Emitted windowTotal(const Expr &e, const Scope *scope);

    // SqliteSubqueryCache.cpp: correlated scalar subqueries answered from a cache.
    Query scalarSubquery(const SelectStatement &s, const Scope *scope) override;
    // Whether written text calls what may give another value when run again, or write.
    static bool callsWhatChanges(const QString &sql);

    bool m_statementClock = true;
    bool m_groupInMemory = false;
    std::unordered_map<const Scope *, GroupedScope> m_groupedScopes; // blocks being written grouped
    std::vector<GroupingSource> m_groupingSources;
    WindowTotals *m_windowTotals = nullptr; // the block whose select list is being written so
    bool m_cacheSubqueries = false;
    QStringList m_cachedSubqueries;
};

} // namespace talqo::engine
