#pragma once

#include "Expr.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace talqo::engine {

class Catalog;
struct SelectCore;
struct SelectStatement;
struct TableRef;

// Rewrites queries and expressions from the Oracle syntax tree into SQLite text, keeping Oracle's
// semantics: names resolved against the catalog and the FROM scopes, (+) joins made LEFT JOINs,
// Oracle functions mapped onto the engine's ora_* functions, NULL ordering made explicit, result
// columns named as the server names them, and every expression typed where the engine can tell.
class QueryTranslator
{
public:
    struct OutputColumn
    {
        QString name;
        ColumnType type = ColumnType::Unknown;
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
        };
        std::vector<Entry> entries;
        const Scope *outer = nullptr;
    };

    struct Query
    {
        QString sql;
        std::vector<OutputColumn> columns;
        bool columnsKnown = true; // false when a * could not be expanded
    };

    struct Emitted
    {
        QString sql;
        ColumnType type = ColumnType::Unknown;
        bool plainColumn = false; // a column reference: named after the column
    };

    // parameters: collects the :names met, upper-case, first occurrence first.
    QueryTranslator(Catalog &catalog, const QString &source, QStringList &parameters);

    // forcedNames: result-column names to use instead of the written ones (INSERT ... SELECT).
    Query select(const SelectStatement &s, const Scope *outer, const QStringList &forcedNames = {});
    Emitted expression(const Expr &e, const Scope *scope);

    // A scope of one table, as UPDATE and DELETE see it.
    Scope tableScope(const QString &sqliteTable, const QualifiedName &writtenName,
                     const Identifier &alias);
    // The text of an expression as the server names a result column: upper-case, no blanks.
    QString expressionName(const Expr &e) const;

    static QString quote(const QString &identifier); // "name" with inner quotes doubled
    static QString literal(const QString &text);     // 'text' with inner quotes doubled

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

    QString core(const SelectCore &c, Scope &scope, std::vector<OutputColumn> &out, bool &known,
                 const QStringList &forcedNames, QString *limit);
    std::vector<FromItem> buildScope(const std::vector<TableRef> &from, Scope &scope);
    QString fromClause(const SelectCore &c, Scope &scope, std::vector<FromItem> &items,
                       std::vector<const Expr *> &whereConjuncts);
    QString orderBy(const std::vector<OrderItem> &items, const Scope *scope);
    QString window(const WindowSpec &w, const Scope *scope);

    Emitted column(const Expr &e, const Scope *scope);
    Emitted function(const Expr &e, const Scope *scope);
    Emitted serverFunction(const Expr &e, const QString &qualifiedName, const Scope *scope);
    Emitted binary(const Expr &e, const Scope *scope);
    Emitted concat(const Expr &e, const Scope *scope);
    static QString comparedWith(const Emitted &other, const Emitted &operand);
    std::vector<Emitted> arguments(const Expr &e, const Scope *scope);
    Resolution resolve(const Expr &columnRef, const Scope *scope) const;
    QString subquery(const SelectStatement &s, const Scope *scope, ColumnType *type = nullptr);
    void addParameter(const QString &name);

    [[noreturn]] void fail(const Expr &at, int code, const QString &message) const;

    // Bounds the translator's own recursion over expressions and queries, whoever built the tree.
    class Depth;
    static constexpr int maxDepth = 500;

    Catalog &m_catalog;
    const QString &m_source;
    QStringList &m_parameters;
    int m_depth = 0;
};

} // namespace talqo::engine
