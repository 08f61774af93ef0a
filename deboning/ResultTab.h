#pragma once

#include "Variant.h"

#include <QList>

class QObject;
class QWidget;

namespace talqo::data {
class Query;
}

namespace talqo::ui {
class DataGridView;
class GridColumn;
} // namespace talqo::ui

namespace talqo::deboning {

// One result tab of the deboning query window ("Entrada", "Produção", "Reprocesso",
// "Reimpressão"): the grid and the two columns a search reads and rearranges, the result set the
// grid shows, its print twin and the report that prints the tab. The window owns every object the
// record points to; the record only gathers them.
struct ResultTab
{
    QWidget *sheet = nullptr;
    ui::DataGridView *grid = nullptr;
    ui::GridColumn *product = nullptr; // its values put the cursor back after a search
    ui::GridColumn *date = nullptr; // hidden, and the grouping in format "A"
    data::Query *screen = nullptr; // the grid's
    data::Query *print = nullptr; // the report's twin; none where the report reads the screen set
    QObject *report = nullptr; // the tab's report layout, when printing has one

    // The result set the tab's report reads: the print twin, or the screen set without one.
    data::Query *printed() const;
    // The product-column values of the grid's selected rows, in the view's order; none while the
    // grid's result set is closed.
    QList<data::Variant> selectedProducts() const;
    // Groups the grid by its (hidden) date column with every group expanded, or ungroups it.
    void groupByDate(bool analitico) const;
};

} // namespace talqo::deboning
