#pragma once

#include "GridCellStyle.h"

#include <QStyledItemDelegate>
#include <functional>

namespace talqo::ui {

class DataGridView;

// Paints a grid's data cells: check-box columns as a centred box, and every cell through the
// view's cell-drawing hook when one is set. (Group rows are the rows area's own.)
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(DataGridView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The check box of a check-box cell, centred in the cell.
    QRect checkRect(const QStyleOptionViewItem &option) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool isCheckBox(const QModelIndex &index) const;
    GridCellStyle cellStyle(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    DataGridView *m_view;
};

} // namespace talqo::ui
