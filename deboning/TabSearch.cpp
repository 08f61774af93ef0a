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

    // The rows are read first into a query of their own: a search that fails or is cancelled
    // leaves the tab's result sets, and the grid that shows them, as they were.
    data::Query reading;
    prepareReading(reading, filtro);
    reading.open();

    screen->close();
    if (print)
        print->close();
    if (statement) {
        replaceStatement(*screen, *statement);
        if (print)
            replaceStatement(*print, *statement);
    }

    // Same text, same values: the result sets take the rows read rather than running the
    // statement again, and keep their own cursors, formats and after-open events.
    SearchParameters::bind(*screen, filtro);
    screen->openWithRowsOf(reading);
    if (print) {
        SearchParameters::bind(*print, filtro);
        print->openWithRowsOf(*screen);
    }

    putCursorOn(*screen, produto);
    if (print)
        putCursorOn(*print, produto);
    return !screen->isEmpty();
}

void TabSearch::prepareReading(data::Query &reading, const TFiltroDesossa &filtro) const
{
    reading.setSession(screen->session());
    reading.setDatabaseName(screen->databaseName());
    const QHash<QString, data::FieldType> &types = screen->declaredFieldTypes();
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        reading.setFieldType(it.key(), it.value());
    reading.setSql(statement ? *statement : screen->sql());
    // Values the screen set holds beyond the filters' go along, as they would on the screen set.
    for (int i = 0; i < reading.paramCount(); ++i) {
        data::Param &param = reading.param(i);
        if (const data::Param *held = screen->findParam(param.name()); held && held->isBound())
            param.setValue(held->value());
    }
    SearchParameters::bind(reading, filtro);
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
