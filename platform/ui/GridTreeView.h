#pragma once

#include <QTreeView>

namespace talqo::ui {

// The rows area of a data grid: a tree view whose group rows (GroupingProxyModel) are drawn as a
// bar across the shown columns with an expand sign, indented by their level, and their caption;
// data rows are drawn by the item delegate. It says so when there are no rows, and reports double
// clicks anywhere in its rows area. A change of many rows at once (a column's display format)
// repaints the rows in sight, whatever the number of rows.
class GridTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget *parent = nullptr);

    // The text shown over an empty grid (translatable through the localizer as "GridNoData").
    static QString noDataText();
    // The width a column's shown cells need.
    int contentWidth(int column) const { return sizeHintForColumn(column); }
    // The expand sign of a group row, in viewport coordinates.
    QRect expandSignRect(const QModelIndex &groupRow) const;

Q_SIGNALS:
    void doubleClickedAnywhere();

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    static bool isGroupRow(const QModelIndex &index);
    // The row's extent over the shown columns.
    QRect rowRect(const QRect &row) const;
};

} // namespace talqo::ui
