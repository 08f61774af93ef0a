#pragma once

#include "Variant.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

struct TFiltroDesossa;

// The search of one tab of the deboning query window, apart from its widgets: the key table
// rewritten from the grid's selection, the screen and print result sets re-opened with the
// filters (the statement runs once: the print twin takes the screen's rows), and the cursor put
// back on the product that was selected before.
class TabSearch
{
public:
    // The server's IN-clause key table, key 0 (the session queries' LimpaClausulaIn and
    // GravaClausulaIn).
    struct KeyTable
    {
        std::function<void()> clear;
        std::function<void(const data::Variant &value)> add;
    };

    data::Query *screen = nullptr; // the grid's
    data::Query *print = nullptr; // the report's twin; none for the reprint tab
    // The text both take before opening (the entry tab's chosen statement); none keeps theirs.
    std::optional<QStringList> statement;

    // Runs the search; returns whether printing is possible (the screen result has rows).
    // `selectedProducts` are the product-column values of the grid's selected rows, in the view's
    // order. Database errors (a cancelled search among them) propagate and the steps after the
    // failing one do not run; the result sets stay as they were when the rows could not be read,
    // and the key table is emptied (clearAfterFailure), so that no part of the selection stays
    // written.
    bool run(const TFiltroDesossa &filtro, const QList<data::Variant> &selectedProducts,
             const KeyTable &keyTable) const;
    // Empties the key table after a failed step; a failure of its own is dropped, since the
    // first one is what the caller reports.
    static void clearAfterFailure(const KeyTable &keyTable);

    // The product to put the cursor back on: the text of the last selected value; empty for none.
    static QString produtoAnterior(const QList<data::Variant> &selectedProducts);
    // Replaces the query's text unless it already holds exactly that text.
    static void replaceStatement(data::Query &query, const QStringList &lines);
    // Moves to the first row whose codigo_produto equals the product exactly; when none does, or
    // anything fails, the cursor stays where it is (the first row after an open).
    static void putCursorOn(data::Query &query, const QString &produto);

private:
    // The query the rows are read into: the screen set's database, text, declared types and
    // values, then the filters.
    void prepareReading(data::Query &reading, const TFiltroDesossa &filtro) const;
    bool runSteps(const TFiltroDesossa &filtro, const QList<data::Variant> &selectedProducts,
                  const KeyTable &keyTable) const;
};

} // namespace talqo::deboning
