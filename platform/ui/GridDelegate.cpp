/*
 * Draws the data cells of a grid and lets its check boxes be toggled by mouse or keyboard. paint()
 * gathers a cell's look in a GridCellStyle, lets the view's hook change it, then copies the result
 * back into the style option that the widget style draws. Painting and clicking both take the box
 * from checkRect(), so the area that answers a click is the area drawn. A toggle goes straight to
 * the model through setData(); the delegate itself keeps nothing but the view pointer.
 */
#include "GridDelegate.h"

#include "DataGridView.h"
#include "GridColumn.h"
#include "GridTreeView.h"
#include "GroupingProxyModel.h"
#include "QueryTableModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace talqo::ui {

GridDelegate::GridDelegate(DataGridView *view) : QStyledItemDelegate(view), m_view(view) { }

bool GridDelegate::isCheckBox(const QModelIndex &index) const
{
    const GridColumn *column = m_view->column(index.column());
    return column && column->isCheckBox();
}

QRect GridDelegate::checkRect(const QStyleOptionViewItem &option) const
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

GridCellStyle GridDelegate::cellStyle(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    GridCellStyle style;
    style.view = m_view;
    // The row comes from the model's role, not from index.row(): under grouping, the position
    // within a parent is not the query's row.
    style.row = index.data(QueryTableModel::QueryRowRole).toInt();
    style.column = m_view->column(index.column());
    style.selected = option.state & QStyle::State_Selected;
    const QModelIndex current = m_view->treeView()->currentIndex();
    // Focus is judged by row and not by column: every cell in the current row gets it. The parent
    // is compared too, because row 2 of one group and row 2 of another share the same number.
    style.focused = current.isValid() && current.row() == index.row() && current.parent() == index.parent();
    style.text = option.text;
    style.font = option.font;
    style.textColor = option.palette.color(style.selected ? QPalette::HighlightedText : QPalette::Text);
    if (style.selected)
        style.backgroundColor = option.palette.color(QPalette::Highlight);
    return style;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool checkBox = isCheckBox(index);
    const Qt::CheckState state = opt.checkState;
    if (checkBox) {
        // Otherwise the widget style would draw an indicator of its own besides the centred one
        // painted below. The hook runs after the text is cleared, so it can still give the cell a
        // text.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
    }

    GridCellStyle style = cellStyle(opt, index);
    if (const auto &hook = m_view->customDrawCell())
        hook(style);
    opt.text = style.text;
    opt.font = style.font;
    // Both roles take the colour, so the hook's choice holds whether or not the cell is selected.
    opt.palette.setColor(QPalette::Text, style.textColor);
    opt.palette.setColor(QPalette::HighlightedText, style.textColor);
    if (style.backgroundColor.isValid()) {
        painter->fillRect(opt.rect, style.backgroundColor);
        // A selected cell is drawn with the Highlight role, which would cover the colour just
        // filled in.
        opt.palette.setColor(QPalette::Highlight, style.backgroundColor);
        opt.backgroundBrush = style.backgroundColor;
    }
    const QWidget *widget = opt.widget;
    QStyle *qstyle = widget ? widget->style() : QApplication::style();
    qstyle->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    if (checkBox) {
        QStyleOptionViewItem box(opt);
        box.rect = checkRect(opt);
        box.state = box.state & ~QStyle::State_HasFocus;
        box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        qstyle->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    }
    // Light grid lines, so that the figures of a wide row stay in their columns.
    painter->save();
    // The lines come last, over the cell's background, and along the right and bottom edges only,
    // so that neighbouring cells do not double them.
    painter->setPen(QColor(0xDD, 0xE3, 0xEA));
    painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Leaves at least 6 pixels beyond the font's height: a 16 pixel font gives a row of 22 or
    // more.
    size.rheight() = qMax(size.height(), option.fontMetrics.height() + 6);
    return size;
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (!isCheckBox(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
            return false;
        if (event->type() != QEvent::MouseButtonRelease)
            return true; // the click toggles once, on release
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // Whatever is not Checked, a partly checked box included, becomes Checked. The result is the
    // model's answer, so a refused change counts as an unhandled event.
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace talqo::ui
