#include "ErroPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace talqo::errors {

namespace {
const QColor Navy(0, 0, 128);
const QColor Steel(58, 110, 165);
constexpr int PanelWidth = 148; // the message starts a little to the right of it
} // namespace

QPixmap ErroPictures::background(const QSize &size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The left panel: navy fading to steel blue, with two faint rings as a watermark.
    QLinearGradient panel(0, 0, 0, size.height());
    panel.setColorAt(0, Navy);
    panel.setColorAt(1, Steel);
    painter.fillRect(QRect(0, 0, PanelWidth, size.height()), panel);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 10));
    painter.setBrush(Qt::NoBrush);
    const QPoint centre(PanelWidth / 2, size.height() / 2);
    painter.drawEllipse(centre, 46, 46);
    painter.setPen(QPen(QColor(255, 255, 255, 25), 6));
    painter.drawEllipse(centre, 66, 66);
    // An exclamation mark inside the rings, in the same faint white.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(QRectF(centre.x() - 5, centre.y() - 28, 10, 36), 4, 4);
    painter.drawEllipse(QPointF(centre.x(), centre.y() + 20), 6, 6);

    // A thin accent line along the panel's edge, and a frame around the borderless window.
    painter.setPen(QPen(QColor(255, 170, 0), 2));
    painter.drawLine(QPointF(PanelWidth + 1, 0), QPointF(PanelWidth + 1, size.height()));
    painter.setPen(QPen(Navy, 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

QPixmap ErroPictures::icon(const QSize &size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // A red disc with a soft shadow below it and a white exclamation mark.
    const qreal diameter = qMin(size.width(), size.height()) - 6;
    const QRectF disc((size.width() - diameter) / 2, 1, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawEllipse(disc.translated(1.5, 3));
    QRadialGradient fill(disc.center() - QPointF(diameter / 5, diameter / 5), diameter * 0.75);
    fill.setColorAt(0, QColor(240, 90, 80));
    fill.setColorAt(1, QColor(176, 24, 24));
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    painter.setPen(QPen(QColor(120, 10, 10), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal bar = diameter * 0.14;
    painter.drawRoundedRect(
            QRectF(disc.center().x() - bar / 2, disc.top() + diameter * 0.18, bar, diameter * 0.44),
            bar / 2, bar / 2);
    painter.drawEllipse(QPointF(disc.center().x(), disc.top() + diameter * 0.76), bar * 0.62,
                        bar * 0.62);
    return picture;
}

} // namespace talqo::errors
