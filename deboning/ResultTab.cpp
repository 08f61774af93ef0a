#include "ResultTab.h"

#include "DataGridView.h"
#include "GridColumn.h"
#include "Query.h"

namespace talqo::deboning {

data::Query *ResultTab::printed() const
{
    return print ? print : screen;
}

QList<data::Variant> ResultTab::selectedProducts() const
{
    QList<data::Variant> values;
    if (!grid || !product || !grid->query() || !grid->query()->isActive())
        return values;
    for (int row : grid->selectedRows())
        values << grid->value(row, product);
    return values;
}

void ResultTab::groupByDate(bool analitico) const
{
    date->setGroupIndex(analitico ? 0 : -1);
    if (analitico)
        grid->expandAll();
}

} // namespace talqo::deboning
