#pragma once

#include "FooterSummary.h"
#include "Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace talqo::deboning {

class DesossaReport;

// A result tab of the deboning query window described as data: what it is, its caption, its
// statement and display formats, its grid's columns, its report, and whether a chart of its rows
// stands under the grid. The window builds the tab's sheet, result sets (screen and print twin),
// grid, report and search record from it, so that a tab is one record rather than a copy of
// code per tab.
struct TabDefinition
{
    enum class Kind { Entrada, Producao, Reprocesso, Reimpressao, Ordens, Rendimento };

    // One grid column; width -1 is the grid's default.
    struct Column
    {
        QString name;
        QString caption;
        QString field;
        int width = -1;
        ui::FooterSummary footer;
    };

    Kind kind;
    QString caption;
    // Object names: the tab's sheet, screen result set, print twin, data source and grid view.
    QString sheetName;
    QString screenName;
    QString printName;
    QString sourceName;
    QString gridName;
    // The grid columns whose values put the cursor back after a search (none: the tab's rows
    // have no product) and that hold the day (hidden; the grouping in format "A").
    QString productColumn;
    QString dateColumn;

    std::function<QStringList()> statement;
    data::Query::AfterOpen afterOpen;
    QList<Column> columns;
    std::function<std::unique_ptr<DesossaReport>()> report;
    bool chart = false;
};

// "Rendimento": entry, production and reprocessing by day, family and line, the yield against the
// family's expected yield; the footer sums the kilograms and shows the yield of the sums.
TabDefinition rendimentoTab();

} // namespace talqo::deboning
