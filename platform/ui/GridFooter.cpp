/*
 * Paints a strip of summary cells lined up with the tree's columns. Each paint asks m_textOf for
 * the texts and the tree's header for the places, and keeps neither, so a changed summary or
 * scroll position shows at the next repaint. cellRect supplies the geometry, and columns with no
 * text or no visible width are passed over.
 */
#include "GridFooter.h"

#include "GridTreeView.h"

#include <QHeaderView>
#include <QPainter>

namespace talqo::ui {

GridFooter::GridFooter(GridTreeView *tree, TextOf textOf, QWidget *parent)
    : QWidget(parent), m_tree(tree), m_textOf(std::move(textOf))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 10);
}

QRect GridFooter::cellRect(int column) const
{
    const QHeaderView *header = m_tree->header();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return QRect();
    // The tree's viewport origin, seen from here: the footer sits under the tree.
    const int dx = m_tree->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // sectionViewportPosition already takes off the horizontal scroll: a section at 100 with the
    // header scrolled by 40 gives 60, and a viewport starting 1 pixel right of the footer makes x
    // 61.
    const int x = dx + header->sectionViewportPosition(column);
    return QRect(x, 2, header->sectionSize(column), height() - 4);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor panel = palette().color(QPalette::Window).darker(106);
    painter.fillRect(rect(), panel);
    painter.setPen(panel.darker(125));
    painter.drawLine(rect().topLeft(), rect().topRight());

    const int dx = m_tree->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Keeps half-scrolled cells from painting past the rows' width, for instance under the
    // vertical scroll bar.
    painter.setClipRect(QRect(dx, 0, m_tree->viewport()->width(), height()));
    const int columns = m_tree->header()->count();
    for (int column = 0; column < columns; ++column) {
        const QString text = m_textOf(column);
        const QRect cell = cellRect(column);
        if (text.isEmpty() || cell.isEmpty())
            continue;
        const QRect box = cell.adjusted(1, 0, -2, -1);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setPen(panel.darker(140));
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(box.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         text);
    }
}

} // namespace talqo::ui
