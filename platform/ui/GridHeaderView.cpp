/*
 * Reserves a strip above the ordinary column captions by adding bandHeight() to the size hint and
 * lowering each section by as much when the base class paints it. The band cells are then painted
 * over that strip, at places worked out from the sections' current positions, so they follow
 * scrolling, resizing and hiding. Mouse presses that begin in the strip are swallowed before the
 * base class can act on them.
 */
#include "GridHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionHeader>

namespace talqo::ui {

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void GridHeaderView::setBands(const QList<Band> &bands)
{
    // bandHeight() depends on there being bands, not on how many, so replacing one list with
    // another needs a repaint but no new layout.
    const bool heightChanges = bands.isEmpty() != m_bands.isEmpty();
    m_bands = bands;
    if (heightChanges) {
        updateGeometry();
        emit geometriesChanged(); // the view lays itself out again for the new height
    }
    viewport()->update();
}

int GridHeaderView::bandHeight() const
{
    return m_bands.isEmpty() ? 0 : fontMetrics().height() + 8;
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.rheight() += bandHeight();
    return size;
}

QRect GridHeaderView::spanOf(const QList<int> &sections) const
{
    // The extremes stay crossed when no section is visible, which gives the empty rectangle below.
    // Sections at 100 (80 wide) and 180 (50 wide) give 100 to 230. If a band's sections are apart,
    // the span also covers what lies between them.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int section : sections) {
        if (section < 0 || section >= count() || isSectionHidden(section))
            continue;
        const int x = sectionViewportPosition(section);
        left = qMin(left, x);
        right = qMax(right, x + sectionSize(section));
    }
    return left < right ? QRect(left, 0, right - left, bandHeight()) : QRect();
}

QRect GridHeaderView::bandRect(int band) const
{
    return band >= 0 && band < m_bands.size() ? spanOf(m_bands.at(band).sections) : QRect();
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

void GridHeaderView::paintBandCell(QPainter &painter, const QRect &rect, const QString &caption,
                                   const GridStyle &style) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.position = QStyleOptionHeader::Middle;
    option.orientation = Qt::Horizontal;
    if (style.color.isValid()) {
        painter.fillRect(rect, style.color);
        painter.setPen(style.color.darker(130));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        this->style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    }
    if (caption.isEmpty())
        return;
    painter.setFont(style.font.value_or(font()));
    painter.setPen(style.textColor.isValid() ? style.textColor : palette().color(QPalette::ButtonText));
    painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void GridHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty())
        return;
    QPainter painter(viewport());
    QSet<int> banded;
    for (const Band &band : std::as_const(m_bands)) {
        banded.unite(QSet<int>(band.sections.begin(), band.sections.end()));
        const QRect rect = spanOf(band.sections);
        if (!rect.isEmpty()) {
            painter.save();
            paintBandCell(painter, rect, band.caption, band.style);
            painter.restore();
        }
    }
    for (int section = 0; section < count(); ++section) {
        if (banded.contains(section))
            continue;
        const QRect rect = spanOf({section});
        if (!rect.isEmpty())
            paintBandCell(painter, rect, QString(), GridStyle());
    }
}

bool GridHeaderView::inBandRow(const QMouseEvent *event) const
{
    return event->position().y() < bandHeight();
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Remembered until the release: a drag that starts in the strip and moves down to the captions
    // must not reach the base class, which never saw its press.
    m_pressedInBandRow = inBandRow(event);
    if (m_pressedInBandRow)
        event->accept();
    else
        QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    // Plain hovering over the strip is swallowed too, and a resize cursor set lower down is
    // cleared. A drag begun on the captions still goes to the base class when it strays into the
    // strip.
    if (m_pressedInBandRow || (event->buttons() == Qt::NoButton && inBandRow(event))) {
        unsetCursor();
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedInBandRow) {
        m_pressedInBandRow = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (inBandRow(event))
        event->accept();
    else
        QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace talqo::ui
