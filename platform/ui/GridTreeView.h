#pragma once

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <vector>

namespace talqo::ui {

// The rows area of a data grid: the rows of a model in one column of rows of one height, under a
// header that gives the columns their places and widths. A row's place is computed from its
// number, so a result of ten million rows is laid out as fast as one of ten: the view keeps
// nothing per row. Rows with children (the group rows of GroupingProxyModel) are shown collapsed
// until expanded; only then does the view keep a list of the runs of rows shown (one entry per
// run of consecutive siblings, not per row), built when rows are expanded or collapsed.
//
// Group rows are drawn as a bar across the shown columns with an expand sign, indented by their
// level, and their caption; data rows are drawn cell by cell by the item delegate, the current
// row framed across all its columns. The view says so when there are no rows, and reports double
// clicks anywhere in its rows area. The keys move the current row as in a tree: arrows, page up
// and down, Home and End (with or without Ctrl), Left and Right collapsing and expanding a group,
// + and - as well; Shift extends the selection in a multi-selection view. A change of many rows at
// once (a column's display format) repaints the rows in sight, whatever the number of rows.
class GridTreeView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget *parent = nullptr);
    ~GridTreeView() override;

    void setModel(QAbstractItemModel *model) override;
    void setSelectionModel(QItemSelectionModel *selectionModel) override;
    void reset() override;
    void doItemsLayout() override;
    void selectAll() override;
    void keyboardSearch(const QString &search) override;

    // The column header over the rows; the view takes it (and deletes the one it had made).
    QHeaderView *header() const { return m_header; }
    void setHeader(QHeaderView *header);

    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hide);

    bool isExpanded(const QModelIndex &index) const;
    void setExpanded(const QModelIndex &index, bool expanded);
    void expand(const QModelIndex &index) { setExpanded(index, true); }
    void collapse(const QModelIndex &index) { setExpanded(index, false); }
    // Every row with children, at every level.
    void expandAll();
    void collapseAll();

    // The height of every row.
    int rowHeight() const;
    // The rows shown: the top level's and those of expanded rows.
    int shownRowCount() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    // The width a column's cells need, measured on the rows in sight and around them (as many as
    // the header's resizeContentsPrecision).
    int sizeHintForColumn(int column) const override;

    // The text shown over an empty grid (translatable through the localizer as "GridNoData").
    static QString noDataText();
    // The width a column's shown cells need.
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    // The expand sign of a group row, in viewport coordinates.
    QRect expandSignRect(const QModelIndex &groupRow) const;

public Q_SLOTS:
    // Sizes a column to its cells and caption (a double click on its header's edge).
    void resizeColumnToContents(int column);

Q_SIGNALS:
    void doubleClickedAnywhere();
    void expanded(const QModelIndex &index);
    void collapsed(const QModelIndex &index);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

    void paintEvent(QPaintEvent *event) override;
    // Paints one shown row; option.rect is the row's band across the viewport.
    virtual void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A run of consecutive siblings shown one after the other from shown row `start` on.
    struct Run
    {
        QModelIndex parent;
        int firstRow = 0;
        int count = 0;
        int start = 0;
    };

    static bool isGroupRow(const QModelIndex &index);
    // The row's extent over the shown columns.
    QRect rowRect(const QRect &row) const;
    void drawCells(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // Lays out pending changes (Qt's delayed layout, then the runs) before geometry is read.
    void settle() const;
    void structureChanged();
    void buildRuns() const;
    void addRuns(const QModelIndex &parent, const QHash<QModelIndex, std::vector<int>> &expandedRows) const;
    void expandUnder(const QModelIndex &parent);
    // The shown row of an index (any column), or -1 when it is not shown.
    int shownRowOf(const QModelIndex &index) const;
    // The index of a shown row in a column; invalid outside the rows.
    QModelIndex indexOfShownRow(int shownRow, int column = 0) const;
    // Pixel arithmetic in 64 bits: ten million rows times a row's height is near int's limit.
    qint64 topPixel() const;
    int shownRowAtY(int y) const; // may be outside the rows
    int yOfShownRow(int shownRow) const;
    void selectShownRows(int first, int last, int firstColumn, int lastColumn,
                         QItemSelectionModel::SelectionFlags command);
    void updateScrollBars();
    void columnResized();
    void toggle(const QModelIndex &index);

    QPointer<QHeaderView> m_header;
    QSet<QPersistentModelIndex> m_expanded; // first-column indexes of expanded rows
    mutable std::vector<Run> m_runs;
    mutable QHash<QModelIndex, std::vector<int>> m_runsOf; // parent: its runs, in row order
    mutable int m_shownRows = 0;
    mutable bool m_runsDirty = true;
    mutable int m_rowHeight = -1;
    QList<QMetaObject::Connection> m_modelConnections;
    QString m_search; // the letters typed so far, within the keyboard's input interval
    QElapsedTimer m_searchTimer;
};

} // namespace talqo::ui
