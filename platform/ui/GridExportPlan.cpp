/*
 * Reads a grid into a flat list of lines that an export can write from top to bottom. The
 * constructor takes the shown columns, the grouping columns and the bands, then either lists the
 * query's rows directly or lets walk() follow the grouping tree. Lines and groups refer to each
 * other by index, and cell values are not copied: value() reads them from the query, which must
 * therefore stay open as long as the plan is used. Summaries are worked out on request over a
 * range of lines, such as the one each group records.
 */
#include "GridExportPlan.h"

#include "DataGridView.h"
#include "Field.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridHeaderView.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "Query.h"
#include "QueryTableModel.h"

#include <algorithm>
#include <limits>

namespace talqo::ui {

namespace {

GridExportPlan::Column describe(const DataGridView &grid, const GridColumn *column)
{
    GridExportPlan::Column c;
    c.column = column;
    c.field = grid.tableModel()->fieldIndexOf(column->index());
    c.caption = column->caption();
    // A hidden section has size 0, as happens with a grouped column, so the column's own width
    // stands in, and 80 when that is not positive either. Sizes 0 and 120 give 120; 0 and 0 give
    // 80.
    const int shown = grid.header()->sectionSize(column->index());
    c.width = shown > 0 ? shown : (column->width() > 0 ? column->width() : 80);
    c.headerAlignment = column->headerAlignment();
    c.footer = column->footerSummary();
    c.checkBox = column->isCheckBox();
    const data::Query *query = grid.query();
    if (c.field >= 0 && query && query->isActive()) {
        const data::Field *field = query->field(c.field);
        if (field->type() == data::FieldType::Float || field->type() == data::FieldType::Integer)
            c.mask = field->displayFormat();
    }
    return c;
}

} // namespace

QList<GridExportPlan::Column> GridExportPlan::shownColumns(const DataGridView &grid)
{
    QList<Column> columns;
    for (const GridColumn *column : grid.columns()) {
        if (!grid.treeView()->isColumnHidden(column->index()))
            columns << describe(grid, column);
    }
    return columns;
}

GridExportPlan::GridExportPlan(const DataGridView &grid)
{
    const data::Query *query = grid.query();
    // A query that is not active counts as none: the plan then has columns but no lines, and
    // value() returns Null.
    m_query = query && query->isActive() ? query : nullptr;
    m_columns = shownColumns(grid);

    QList<const GridColumn *> grouped;
    for (const GridColumn *column : grid.columns()) {
        if (column->groupIndex() >= 0)
            grouped << column;
    }
    // Stable, so columns with the same group index keep the grid's order.
    std::stable_sort(grouped.begin(), grouped.end(), [](const GridColumn *a, const GridColumn *b) {
        return a->groupIndex() < b->groupIndex();
    });
    for (const GridColumn *column : grouped)
        m_groupColumns << describe(grid, column);

    for (const GridBand *band : grid.bands()) {
        // Starts at -1 to mark a band that has met no shown column yet; such a band is dropped at
        // the end of the loop.
        Band b {band->caption(), -1, -1, band->headerStyle().color, band->headerStyle().textColor};
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).column->band() != band)
                continue;
            if (b.firstColumn < 0)
                b.firstColumn = int(i);
            b.lastColumn = int(i);
            // The index the band will have once appended. It holds because a band that reaches
            // this line has a first column, and so is appended before the next band is looked at.
            m_columns[i].band = int(m_bands.size());
        }
        if (b.firstColumn >= 0)
            m_bands << b;
    }

    if (!m_query)
        return;
    if (m_groupColumns.isEmpty()) {
        // Without groups the grid shows the query's rows in the query's order.
        const int rows = grid.tableModel()->rowCount();
        m_lines.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            m_lines.push_back({Line::Data, 0, row});
        m_dataRows = rows;
        return;
    }
    walk(grid, QModelIndex(), 0);
}

void GridExportPlan::walk(const DataGridView &grid, const QModelIndex &parent, int level)
{
    const GroupingProxyModel *proxy = grid.groupingModel();
    const int rows = proxy->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = proxy->index(r, 0, parent);
        if (!proxy->isGroupRow(index)) {
            m_lines.push_back({Line::Data, quint8(level), proxy->mapToSource(index).row()});
            ++m_dataRows;
            continue;
        }
        // The group is held by index, not by reference, because the recursive call appends to
        // m_groups and may move its elements.
        const int group = int(m_groups.size());
        m_groups.push_back({index.data(Qt::DisplayRole).toString(), 0, -1});
        m_lines.push_back({Line::GroupHeader, quint8(level), group});
        m_groups[size_t(group)].firstLine = int(m_lines.size());
        walk(grid, index, level + 1);
        m_groups[size_t(group)].lastLine = int(m_lines.size()) - 1;
        m_lines.push_back({Line::GroupFooter, quint8(level), group});
    }
}

bool GridExportPlan::hasFooter() const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [](const Column &c) { return !c.footer.isNone(); });
}

data::Variant GridExportPlan::value(int row, const Column &column) const
{
    if (!m_query || column.field < 0)
        return data::Variant();
    return m_query->value(row, column.field);
}

double GridExportPlan::summary(const Column &column, int firstLine, int lastLine) const
{
    if (column.footer.kind() == FooterSummary::Kind::Ratio)
        return ratioSummary(column.footer, firstLine, lastLine);
    double sum = 0.0;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    int rows = 0;
    int numbers = 0;
    for (int i = firstLine; i <= lastLine; ++i) {
        const Line &line = m_lines[size_t(i)];
        // Lines of nested groups lie within the range too. Skipping their headers and footers
        // leaves each data row counted once in the outer group.
        if (line.kind != Line::Data)
            continue;
        // Counted before the Null test, so Count takes rows while Average divides by numbers.
        // Values 10, Null and 20 give a count of 3, a sum of 30 and an average of 15.
        ++rows;
        const data::Variant v = value(line.index, column);
        if (v.isNull() || !v.isNumeric())
            continue;
        const double d = v.toDouble();
        sum += d;
        min = std::min(min, d);
        max = std::max(max, d);
        ++numbers;
    }
    switch (column.footer.kind()) {
    case FooterSummary::Kind::Ratio: break;
    case FooterSummary::Kind::Sum: return sum;
    case FooterSummary::Kind::Count: return rows;
    // Without any number the minimum would still be infinity, so 0 is returned instead.
    case FooterSummary::Kind::Min: return numbers ? min : 0.0;
    case FooterSummary::Kind::Max: return numbers ? max : 0.0;
    case FooterSummary::Kind::Average: return numbers ? sum / numbers : 0.0;
    case FooterSummary::Kind::None: break;
    }
    return 0.0;
}

double GridExportPlan::ratioSummary(const FooterSummary &footer, int firstLine, int lastLine) const
{
    const data::Field *numerator = m_query ? m_query->findField(footer.numerator()) : nullptr;
    const data::Field *denominator = m_query ? m_query->findField(footer.denominator()) : nullptr;
    // The parts are added up first and divided once, so larger rows weigh more: 10 of 100 and 90
    // of 300 pass 100 and 400 to ratioOf(). A field that is not found adds nothing and leaves its
    // sum at 0.
    double sums[2] = {0, 0};
    for (int i = firstLine; i <= lastLine; ++i) {
        const Line &line = m_lines[size_t(i)];
        if (line.kind != Line::Data)
            continue;
        int part = 0;
        for (const data::Field *field : {numerator, denominator}) {
            const data::Variant v = field ? m_query->value(line.index, field->index()) : data::Variant();
            if (!v.isNull() && v.isNumeric())
                sums[part] += v.toDouble();
            ++part;
        }
    }
    return footer.ratioOf(sums[0], sums[1]);
}

} // namespace talqo::ui
