#include "TabSearch.h"

#include "Query.h"
#include "SearchParameters.h"
#include "TFiltroDesossa.h"

namespace talqo::deboning {

bool TabSearch::run(const TFiltroDesossa &filtro, const QList<data::Variant> &selectedProducts,
                    const KeyTable &keyTable) const
{
    try {
        return runSteps(filtro, selectedProducts, keyTable);
    } catch (...) {
        clearAfterFailure(keyTable);
        throw;
    }
}

void TabSearch::clearAfterFailure(const KeyTable &keyTable)
{
    try {
        keyTable.clear();
    } catch (...) {
        // The session is gone or refuses: the first failure is the one the user is told about.
    }
}

bool TabSearch::runSteps(const TFiltroDesossa &filtro, const QList<data::Variant> &selectedProducts,
                         const KeyTable &keyTable) const
{
    keyTable.clear();
    for (const data::Variant &value : selectedProducts)
        keyTable.add(value);
    const QString produto = produtoAnterior(selectedProducts);

    screen->close();
    if (print)
        print->close();
    if (statement) {
        replaceStatement(*screen, *statement);
        if (print)
            replaceStatement(*print, *statement);
    }

    SearchParameters::bind(*screen, filtro);
    screen->open();
    if (print) {
        // Same text, same values: the twin takes the screen's rows rather than running the
        // statement a second time, and keeps its own cursor, formats and after-open event.
        SearchParameters::bind(*print, filtro);
        print->openWithRowsOf(*screen);
    }

    putCursorOn(*screen, produto);
    if (print)
        putCursorOn(*print, produto);
    return !screen->isEmpty();
}

QString TabSearch::produtoAnterior(const QList<data::Variant> &selectedProducts)
{
    return selectedProducts.isEmpty() ? QString() : selectedProducts.last().toString();
}

void TabSearch::replaceStatement(data::Query &query, const QStringList &lines)
{
    if (query.sql() != lines)
        query.setSql(lines);
}

void TabSearch::putCursorOn(data::Query &query, const QString &produto)
{
    if (produto.isEmpty())
        return;
    try {
        query.locate(QStringLiteral("codigo_produto"), data::Variant::fromString(produto));
    } catch (const std::exception &) {
        // A result without the column, or a value that does not convert: stay on the first row.
    }
}

} // namespace talqo::deboning
