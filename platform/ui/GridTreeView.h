#pragma once

#include <QTreeView>

namespace talqo::ui {

// The rows area of a data grid: a tree view (group rows have their data rows as children) that
// says so when there are no rows, and reports double clicks anywhere in its rows area.
class GridTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget *parent = nullptr);

    // The text shown over an empty grid (translatable through the localizer as "GridNoData").
    static QString noDataText();
    // The width a column's shown cells need.
    int contentWidth(int column) const { return sizeHintForColumn(column); }

Q_SIGNALS:
    void doubleClickedAnywhere();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace talqo::ui
