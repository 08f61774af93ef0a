// The rows area's painting: data rows through the item delegate, group rows as a bar across the
// shown columns with an expand sign indented by their level, and the text over an empty grid.
#include "GridTreeView.h"

#include "GroupingProxyModel.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionFocusRect>

namespace talqo::ui {

namespace {
constexpr int LevelIndent = 16;
constexpr int SignSize = 12;

// The expand sign of a group row of `level` within the row's extent.
QRect signRect(const QRect &row, int level)
{
    // The sign is centred vertically and moves right with the level: at level 2, in a row 24 high
    // whose left edge is 0, it starts at x = 4 + 2 * 16 = 36 and 6 pixels below the row's top.
    return QRect(row.left() + 4 + level * LevelIndent, row.top() + (row.height() - SignSize) / 2, SignSize,
                 SignSize);
}
} // namespace

bool GridTreeView::isGroupRow(const QModelIndex &index)
{
    // A model that has no value for this role gives an invalid variant, which reads as false, so
    // its rows are painted as data rows.
    return index.data(GroupingProxyModel::GroupRowRole).toBool();
}

QRect GridTreeView::rowRect(const QRect &row) const
{
    // Only the top and height of the argument are used, so a single cell's rectangle serves as
    // well as a whole band. With the header scrolled by 50 and 800 long, the extent runs from x =
    // -50 to 749.
    const int left = -m_header->offset();
    return QRect(left, row.top(), m_header->length(), row.height());
}

QRect GridTreeView::expandSignRect(const QModelIndex &groupRow) const
{
    // A hidden column has no rectangle; any shown one gives the row's.
    QRect cell;
    for (int visual = 0; visual < m_header->count() && cell.isEmpty(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical))
            cell = visualRect(groupRow.siblingAtColumn(logical));
    }
    const QRect row = rowRect(cell);
    return signRect(row, groupRow.data(GroupingProxyModel::GroupLevelRole).toInt());
}

void GridTreeView::paintEvent(QPaintEvent *event)
{
    // The runs and m_shownRows are rebuilt lazily, so pending changes must be laid out before
    // either is read below.
    settle();
    QPainter painter(viewport());
    QAbstractItemModel *m = model();
    if (!m || m->rowCount(rootIndex()) == 0 || m_shownRows == 0) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, noDataText());
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Each row starts again from this state; otherwise the children and open flags of one row
    // would carry over to the next.
    const QStyle::State state = option.state;
    const QRect area = event->rect();
    // shownRowAtY may answer outside the rows, so both ends are clamped: with 5 rows in a viewport
    // that has room for 10, last becomes 4. Only rows touching the exposed area are visited.
    const int first = qMax(0, shownRowAtY(area.top()));
    const int last = qMin(m_shownRows - 1, shownRowAtY(area.bottom()));
    const int width = viewport()->width();
    const int height = rowHeight();
    for (int shown = first; shown <= last; ++shown) {
        const QModelIndex index = indexOfShownRow(shown);
        option.rect = QRect(0, yOfShownRow(shown), width, height);
        option.state = state;
        if (m->hasChildren(index)) {
            option.state |= QStyle::State_Children;
            if (isExpanded(index))
                option.state |= QStyle::State_Open;
        }
        drawRow(&painter, option, index);
    }
}

void GridTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isGroupRow(index))
        return drawCells(painter, option, index);

    // The group's own bar: the grouping column is usually hidden, so no cell of the row would
    // have room for the caption.
    const QModelIndex first = index.siblingAtColumn(0);
    const QRect row = rowRect(option.rect);
    // The bar is one piece, so the first column's selection stands for the whole row.
    const bool selected = selectionModel() && selectionModel()->isSelected(first);
    // The painter is shared by all rows of this paint event, so the pen and font set here must not
    // reach the next row.
    painter->save();
    painter->fillRect(row, selected ? palette().color(QPalette::Highlight) : QColor(0xE8, 0xEE, 0xF7));
    painter->setPen(QColor(0xB8, 0xC6, 0xDA));
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    QStyleOption sign;
    sign.initFrom(this);
    // The same computation as in expandSignRect, so the sign is drawn exactly where that method
    // reports it.
    sign.rect = signRect(row, first.data(GroupingProxyModel::GroupLevelRole).toInt());
    sign.state = QStyle::State_Children | QStyle::State_Item;
    if (isExpanded(first))
        sign.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &sign, painter, this);

    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(0x1F, 0x3A, 0x60));
    // At level 1 in a row from x = 0 to 399, the sign covers 20 to 31, so the caption gets 37 to
    // 394: a gap after the sign and a small margin at the end.
    const QRect text(sign.rect.right() + 6, row.top(), row.right() - sign.rect.right() - 10, row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, first.data().toString());
    // The current index may be in any column, so it is brought to the first one before comparing.
    if (currentIndex().isValid() && currentIndex().siblingAtColumn(0) == first && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = row.adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}

void GridTreeView::drawCells(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cellOption = option;
    // Whole rows are selected: the selection fills each cell, not only its text.
    cellOption.showDecorationSelected = (selectionBehavior() & SelectRows) || option.showDecorationSelected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focusOnRow = hasFocus() && current.isValid() && current.row() == index.row()
            && current.parent() == index.parent();

    // The shown columns' ends, for each cell's place in the row; the columns in sight are painted.
    const int columns = m_header->count();
    // Both stay -1 when every column is hidden. If only the first of four is hidden they become 1
    // and 3, and the cells are then marked Beginning, Middle and End.
    int leftmost = -1;
    int rightmost = -1;
    for (int visual = 0; visual < columns; ++visual) {
        if (m_header->isSectionHidden(m_header->logicalIndex(visual)))
            continue;
        if (leftmost < 0)
            leftmost = visual;
        rightmost = visual;
    }
    // visualIndexAt gives -1 where there is no section. Three columns taking 300 pixels of an 800
    // pixel viewport give -1 at the right edge, and painting then runs to the last column.
    int from = m_header->visualIndexAt(0);
    int to = m_header->visualIndexAt(viewport()->width() - 1);
    from = from < 0 ? 0 : from;
    to = to < 0 ? columns - 1 : to;
    for (int visual = from; visual <= to; ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        const QModelIndex cell = index.siblingAtColumn(logical);
        if (!cell.isValid())
            continue;
        // cellOption is reused from cell to cell, so the previous cell's selected or disabled
        // state is dropped here.
        cellOption.state = option.state;
        cellOption.viewItemPosition = visual == leftmost && visual == rightmost ? QStyleOptionViewItem::OnlyOne
                : visual == leftmost                                      ? QStyleOptionViewItem::Beginning
                : visual == rightmost                                     ? QStyleOptionViewItem::End
                                                                          : QStyleOptionViewItem::Middle;
        if (selectionModel() && selectionModel()->isSelected(cell))
            cellOption.state |= QStyle::State_Selected;
        // In an enabled view the colour group is chosen per cell, a disabled item taking
        // precedence over the window being active. In a disabled view the palette stays as it
        // came.
        if (enabled) {
            QPalette::ColorGroup group = QPalette::Inactive;
            if (!(cell.flags() & Qt::ItemIsEnabled)) {
                cellOption.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (cellOption.state & QStyle::State_Active) {
                group = QPalette::Active;
            }
            cellOption.palette.setCurrentColorGroup(group);
        }
        cellOption.rect = QRect(m_header->sectionViewportPosition(logical), option.rect.y(),
                                m_header->sectionSize(logical), option.rect.height());
        itemDelegateForIndex(cell)->paint(painter, cellOption, cell);
    }

    // Drawn after the cells, whose backgrounds would otherwise cover the frame.
    if (focusOnRow) {
        QStyleOptionFocusRect focus;
        // Only the common base part is copied, so focus keeps its own type and version, by which
        // styles recognise the option.
        focus.QStyleOption::operator=(option);
        // Some styles draw a focus frame only when this flag is set.
        focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        const int x = option.showDecorationSelected ? 0 : m_header->sectionPosition(0);
        const QRect rect(x - m_header->offset(), option.rect.y(), m_header->length() - x, option.rect.height());
        focus.rect = style()->visualRect(layoutDirection(), viewport()->rect(), rect);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
}

} // namespace talqo::ui
