#include "PreviewGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace talqo::reports {

namespace {

using Drawing = std::function<void(QPainter &, const QColor &ink, const QColor &paper)>;

// One picture in its two states: drawn in colour, and the same shapes in greys.
QIcon iconOf(int size, const Drawing &draw, const QColor &ink, const QColor &paper)
{
    QIcon icon;
    const struct
    {
        QIcon::Mode mode;
        QColor ink;
        QColor paper;
    } states[] = {{QIcon::Normal, ink, paper},
                  {QIcon::Disabled, QColor(150, 150, 150), QColor(215, 215, 215)}};
    for (const auto &state : states) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, state.ink, state.paper);
        painter.end();
        icon.addPixmap(pixmap, state.mode);
    }
    return icon;
}

QPolygonF triangle(double tipX, double baseX, double top, double bottom)
{
    return QPolygonF(
            {QPointF(tipX, (top + bottom) / 2), QPointF(baseX, top), QPointF(baseX, bottom)});
}

// Paging glyphs on a 16-pixel square: triangles pointing left or right, with a bar at the end
// they point to for first and last page.
QIcon pagingIcon(bool pointsRight, bool withBar)
{
    return iconOf(
            16,
            [=](QPainter &p, const QColor &ink, const QColor &) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                if (pointsRight) {
                    p.drawPolygon(triangle(withBar ? 11 : 12, withBar ? 4 : 5, 3, 13));
                    if (withBar)
                        p.drawRect(QRectF(11.5, 3, 2, 10));
                } else {
                    p.drawPolygon(triangle(withBar ? 5 : 4, withBar ? 12 : 11, 3, 13));
                    if (withBar)
                        p.drawRect(QRectF(2.5, 3, 2, 10));
                }
            },
            QColor(0, 0, 128), Qt::white);
}

} // namespace

QIcon PreviewGlyphs::exit()
{
    return iconOf(
            32,
            [](QPainter &p, const QColor &ink, const QColor &paper) {
                // The door frame, the door swung open, and an arrow leaving through it.
                p.setPen(QPen(ink, 1.5));
                p.setBrush(paper);
                p.drawRect(QRectF(6, 3, 14, 26));
                p.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 90));
                p.drawPolygon(QPolygonF(
                        {QPointF(6, 3), QPointF(14, 6), QPointF(14, 31), QPointF(6, 29)}));
                p.setPen(QPen(ink, 2.5));
                p.drawLine(QPointF(17, 16), QPointF(28, 16));
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawPolygon(triangle(31, 25, 11, 21));
            },
            QColor(0, 0, 128), Qt::white);
}

QIcon PreviewGlyphs::printer()
{
    return iconOf(
            32,
            [](QPainter &p, const QColor &ink, const QColor &paper) {
                // A sheet going in at the back, the printer's body, and the printed sheet coming
                // out.
                p.setPen(QPen(ink, 1.5));
                p.setBrush(paper);
                p.drawRect(QRectF(9, 3, 14, 10));
                p.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 120));
                p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
                p.setBrush(paper);
                p.drawRect(QRectF(8, 19, 16, 10));
                p.drawLine(QPointF(11, 23), QPointF(21, 23));
                p.drawLine(QPointF(11, 26), QPointF(19, 26));
            },
            QColor(0, 0, 128), Qt::white);
}

QIcon PreviewGlyphs::firstPage()
{
    return pagingIcon(false, true);
}

QIcon PreviewGlyphs::priorPage()
{
    return pagingIcon(false, false);
}

QIcon PreviewGlyphs::nextPage()
{
    return pagingIcon(true, false);
}

QIcon PreviewGlyphs::lastPage()
{
    return pagingIcon(true, true);
}

} // namespace talqo::reports
