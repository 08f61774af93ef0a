#include "GridTreeView.h"

#include "GroupingProxyModel.h"
#include "Localizer.h"

#include <QAccessible>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace talqo::ui {

GridTreeView::GridTreeView(QWidget *parent) : QTreeView(parent) { }

QString GridTreeView::noDataText()
{
    return Localizer::text(QStringLiteral("GridNoData"), QStringLiteral("<No data to display>"));
}

void GridTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, noDataText());
}

namespace {
constexpr int LevelIndent = 16;
constexpr int SignSize = 12;
// Changes of more rows than this repaint the rows in sight instead of looking for their rows.
constexpr int LargeChange = 256;
} // namespace

void GridTreeView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid()
        || bottomRight.row() - topLeft.row() < LargeChange || !uniformRowHeights())
        return QTreeView::dataChanged(topLeft, bottomRight, roles);

    // Qt looks for the part of the viewport to repaint row by row, and stops only once the rows
    // found cover the viewport, which a range of one column never does: a display format set on
    // a column of a million rows walked all of them. The rows here keep nothing of their own in
    // the view (one height for all; data rows never have children), so the rows in sight are
    // repainted, and Qt handles only the cells that may keep something: the range's first row
    // (when it is the view's first, its height is every row's) and the current cell (the one an
    // editor may be open on).
    viewport()->update();
    QTreeView::dataChanged(topLeft, topLeft, roles);
    const QModelIndex current = currentIndex();
    if (current.isValid() && current != topLeft && current.parent() == topLeft.parent()
        && current.row() >= topLeft.row() && current.row() <= bottomRight.row()
        && current.column() >= topLeft.column() && current.column() <= bottomRight.column())
        QTreeView::dataChanged(current, current, roles);
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
}

bool GridTreeView::isGroupRow(const QModelIndex &index)
{
    return index.data(GroupingProxyModel::GroupRowRole).toBool();
}

QRect GridTreeView::rowRect(const QRect &row) const
{
    const int left = -header()->offset();
    return QRect(left, row.top(), header()->length(), row.height());
}

QRect GridTreeView::expandSignRect(const QModelIndex &groupRow) const
{
    // A hidden column has no rectangle; any shown one gives the row's.
    QRect cell;
    for (int visual = 0; visual < header()->count() && cell.isEmpty(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical))
            cell = visualRect(groupRow.siblingAtColumn(logical));
    }
    const QRect row = rowRect(cell);
    const int level = groupRow.data(GroupingProxyModel::GroupLevelRole).toInt();
    return QRect(row.left() + 4 + level * LevelIndent, row.top() + (row.height() - SignSize) / 2, SignSize,
                 SignSize);
}

void GridTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isGroupRow(index))
        return QTreeView::drawRow(painter, option, index);

    // The group's own bar: the grouping column is usually hidden, so no cell of the row would
    // have room for the caption.
    const QModelIndex first = index.siblingAtColumn(0);
    const QRect row = rowRect(option.rect);
    const bool selected = selectionModel() && selectionModel()->isSelected(first);
    painter->save();
    painter->fillRect(row, selected ? palette().color(QPalette::Highlight) : QColor(0xE8, 0xEE, 0xF7));
    painter->setPen(QColor(0xB8, 0xC6, 0xDA));
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    QStyleOption sign;
    sign.initFrom(this);
    const int level = first.data(GroupingProxyModel::GroupLevelRole).toInt();
    sign.rect = QRect(row.left() + 4 + level * LevelIndent, row.top() + (row.height() - SignSize) / 2, SignSize,
                      SignSize);
    sign.state = QStyle::State_Children | QStyle::State_Item;
    if (isExpanded(first))
        sign.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &sign, painter, this);

    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(0x1F, 0x3A, 0x60));
    const QRect text(sign.rect.right() + 6, row.top(), row.right() - sign.rect.right() - 10, row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, first.data().toString());
    if (currentIndex().isValid() && currentIndex().siblingAtColumn(0) == first && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = row.adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}

void GridTreeView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isGroupRow(index)
        && expandSignRect(index).adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
        setExpanded(index.siblingAtColumn(0), !isExpanded(index.siblingAtColumn(0)));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void GridTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
}

} // namespace talqo::ui
