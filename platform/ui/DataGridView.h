#pragma once

#include "GridBand.h"
#include "GridCellStyle.h"
#include "GridColumn.h" // complete, so that signals can carry a column
#include "Variant.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

#include "DataSource.h"
#include "Query.h" // DataSource.h hands out its query by a pointer that needs the whole class

namespace talqo::ui {

class GridFooter;
class GridHeaderView;
class GridTreeView;
class GroupingProxyModel;
class QueryTableModel;

// A data grid over the query a data source carries: a table view, or a banded table view once it
// has bands. Columns are named as the window names them and bound to fields by name or position;
// the view groups by the columns that have a grouping index (group rows show the value, the data
// rows below), sums up columns in its footer, and keeps its focused row and the query's cursor
// together: focusing a row moves the cursor, moving the cursor focuses the row.
//
// The rows are read from the query's in-memory result as they are painted, so a large result
// scrolls as fast as a small one. Enter keeps its ordinary meaning for the grid (the windows' Enter
// as Tab leaves item views alone). Rows are given as query row numbers (from 0) throughout.
class DataGridView : public QFrame
{
    Q_OBJECT
public:
    using CustomDrawCell = std::function<void(GridCellStyle &style)>;

    explicit DataGridView(QWidget *parent = nullptr);
    ~DataGridView() override;

    data::DataSource *dataSource() const;
    void setDataSource(data::DataSource *source);
    // The data source's query, open or not; nullptr without one.
    data::Query *query() const;

    // Bands are shown (a band row above the column captions) as soon as there is one.
    GridBand *addBand(const QString &caption = QString(), int width = 0);
    const QList<GridBand *> &bands() const { return m_bands; }

    // A column without caption or binding yet (the caption is then the field's name).
    GridColumn *addColumn(const QString &name);
    // A column bound by field name; width -1 is the grid's default.
    GridColumn *addColumn(const QString &name, const QString &caption, const QString &fieldName,
                          int width = -1, GridBand *band = nullptr);
    const QList<GridColumn *> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    GridColumn *column(int index) const;
    // By name, without regard to case; nullptr when there is none.
    GridColumn *columnByName(const QString &name) const;

    // The query row of the focused data row; -1 when a group row or nothing is focused.
    int focusedRow() const;
    void setFocusedRow(int row);
    // Query rows of the selected data rows, in display order (group rows contribute nothing).
    // With single selection this is the focused row.
    QList<int> selectedRows() const;
    int selectedRowCount() const { return int(selectedRows().size()); }
    // Every query row in display order, rows of collapsed groups included.
    QList<int> displayedRows() const;
    bool isMultiSelect() const;
    void setMultiSelect(bool multiSelect);

    // A row's value and display text in a column; Null / empty when the column reads no field.
    data::Variant value(int row, const GridColumn *column) const;
    QString displayText(int row, const GridColumn *column) const;

    void expandAll();
    void collapseAll();

    // Copies the selected rows (or the focused cell) with their column titles, as Ctrl+C in the
    // grid does: tab-separated text and an HTML table. False when there was nothing to copy.
    bool copyToClipboard() const;

    bool isFooterVisible() const;
    void setFooterVisible(bool visible);
    // A column's footer summary as shown; empty for a column without one.
    QString footerText(const GridColumn *column) const;

    // On: visible columns are scaled to fill the width; off: each keeps its own width.
    bool columnAutoWidth() const { return m_autoWidth; }
    void setColumnAutoWidth(bool autoWidth);
    // Sizes every visible column to its content and caption (auto width off).
    void applyBestFit();

    const CustomDrawCell &customDrawCell() const { return m_customDrawCell; }
    void setCustomDrawCell(CustomDrawCell hook);

    GridTreeView *treeView() const { return m_tree; }
    GridHeaderView *header() const { return m_header; }
    GridFooter *footer() const { return m_footer; }
    QueryTableModel *tableModel() const { return m_table; }
    GroupingProxyModel *groupingModel() const { return m_grouping; }
    // The view's index of a query row in a column; invalid when the row is not in the view.
    QModelIndex indexOfRow(int row, int column = 0) const;

Q_SIGNALS:
    void titleClicked(talqo::ui::GridColumn *column);
    // A double click anywhere in the rows area, on a row or not.
    void doubleClicked();
    void focusedRowChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridBand;
    friend class GridColumn;
    void columnLayoutChanged();
    void groupingChanged();
    void bandsChanged();
    void footerChanged();

    void applyLayout();
    void applyWidths();
    void afterGroupingReset();
    void focusQueryRow();
    void treeCurrentChanged(const QModelIndex &current);
    void queryRowChanged(int row);

    GridTreeView *m_tree;
    GridHeaderView *m_header;
    GridFooter *m_footer;
    QueryTableModel *m_table;
    GroupingProxyModel *m_grouping;
    QPointer<data::DataSource> m_source;
    QList<GridColumn *> m_columns;
    QList<GridBand *> m_bands;
    CustomDrawCell m_customDrawCell;
    mutable QHash<int, QString> m_footerTexts;
    mutable bool m_footerDirty = true;
    bool m_autoWidth = false;
    bool m_applyingWidths = false;
    bool m_syncing = false;
};

} // namespace talqo::ui
