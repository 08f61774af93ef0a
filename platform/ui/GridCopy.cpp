/*
 * Builds the clipboard content for a grid as tab-separated text and an HTML table. mimeData()
 * first collects a table of Cell values, from the selected rows if there are any, else from the
 * current group row or the focused cell. tableData() then writes both formats from that one table,
 * so they hold the same rows and columns. toClipboard() hands over the result, or reports false
 * when there is none.
 */
#include "GridCopy.h"

#include "DataGridView.h"
#include "GridExportPlan.h"
#include "GridExporter.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "Query.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace talqo::ui {

namespace {

struct Cell
{
    QString text;
    bool number = false;
    bool isText = false; // a text value, not a number or a date
};

Cell cellOf(const DataGridView &grid, int row, const GridExportPlan::Column &column)
{
    const data::Variant value = grid.value(row, column.column);
    Cell cell;
    // A check-box column copies its stored value, and nothing for null, instead of its display
    // text.
    cell.text = column.checkBox ? (value.isNull() ? QString() : value.toString())
                                : grid.displayText(row, column.column);
    cell.number = value.isNumeric();
    cell.isText = value.type() == data::VariantType::String;
    return cell;
}

// A cell of tab-separated text: one line, no tabs.
QString plainCell(const Cell &cell)
{
    // Works on a copy, because the HTML cell is written from the unchanged text. A tab or line
    // break left in would split the cell when pasted; "a\r\nb" becomes "a", two spaces and "b".
    QString text = cell.text;
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return cell.isText ? GridExporter::guardedText(text) : text;
}

QString htmlCell(const Cell &cell, bool title)
{
    const QString tag = title ? QStringLiteral("th") : QStringLiteral("td");
    const QString align = cell.number ? QStringLiteral(" align=\"right\"") : QString();
    return u'<' + tag + align + u'>' + cell.text.toHtmlEscaped() + QLatin1String("</") + tag + u'>';
}

// The table of titles and rows as both formats.
QMimeData *tableData(const QList<QList<Cell>> &table)
{
    QString text;
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\">");
    for (qsizetype r = 0; r < table.size(); ++r) {
        QStringList plain;
        html += QLatin1String("<tr>");
        for (const Cell &cell : table.at(r)) {
            plain << plainCell(cell);
            // The first row of the table is taken as the titles, so callers have to put it there.
            html += htmlCell(cell, r == 0);
        }
        html += QLatin1String("</tr>");
        text += plain.join(u'\t') + u'\n';
    }
    html += QLatin1String("</table>");
    // Has no parent: the caller of mimeData() owns it until it is passed on.
    auto *data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    return data;
}

} // namespace

QMimeData *GridCopy::mimeData(const DataGridView &grid)
{
    const data::Query *query = grid.query();
    if (!query || !query->isActive())
        return nullptr;
    const QList<GridExportPlan::Column> columns = GridExportPlan::shownColumns(grid);
    const QList<int> rows = grid.selectedRows();
    QList<QList<Cell>> table;
    // A selection wins over the focused cell and copies whole rows, in display order.
    if (!rows.isEmpty()) {
        QList<Cell> titles;
        for (const GridExportPlan::Column &column : columns)
            titles << Cell {column.caption};
        // Title cells set only the text, so they count neither as numbers, which are
        // right-aligned, nor as text values for guardedText().
        table << titles;
        for (int row : rows) {
            QList<Cell> cells;
            for (const GridExportPlan::Column &column : columns)
                cells << cellOf(grid, row, column);
            table << cells;
        }
        return tableData(table);
    }
    const QModelIndex current = grid.treeView()->currentIndex();
    if (!current.isValid())
        return nullptr;
    if (grid.groupingModel()->isGroupRow(current)) {
        // A group row has no query row to read, so its label is taken from column 0, whichever
        // column is current. As the table's only row it becomes a heading cell in HTML.
        table << QList<Cell> {Cell {current.sibling(current.row(), 0).data().toString()}};
        return tableData(table);
    }
    const int row = grid.focusedRow();
    for (const GridExportPlan::Column &column : columns) {
        // The current column is matched by its index in the view, as its place among the shown
        // columns can differ. If it is not shown, nothing is copied.
        if (column.column->index() != current.column())
            continue;
        table << QList<Cell> {Cell {column.caption}} << QList<Cell> {cellOf(grid, row, column)};
        return tableData(table);
    }
    return nullptr;
}

bool GridCopy::toClipboard(const DataGridView &grid)
{
    QMimeData *data = mimeData(grid);
    if (!data)
        return false;
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

} // namespace talqo::ui
