#include "LupaIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace talqo::deboning {

QIcon LupaIcon::icon()
{
    QIcon icon;
    icon.addPixmap(pixmap(16));
    icon.addPixmap(pixmap(16, 2.0));
    return icon;
}

QPixmap LupaIcon::pixmap(int size, qreal devicePixelRatio)
{
    QPixmap picture(QSize(size, size) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-unit grid, scaled to the size asked for.
    painter.scale(size / 16.0, size / 16.0);

    const QPointF centre(6.5, 6.5);
    const qreal radius = 4.6;
    QRadialGradient glass(centre - QPointF(1.5, 1.5), radius * 1.6);
    glass.setColorAt(0, QColor(255, 255, 255));
    glass.setColorAt(1, QColor(150, 195, 235));
    painter.setPen(QPen(QColor(45, 55, 70), 1.6));
    painter.setBrush(glass);
    painter.drawEllipse(centre, radius, radius);

    // The handle, from the rim to the lower right corner.
    QPen handle(QColor(90, 60, 30), 2.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(handle);
    painter.drawLine(QPointF(10.2, 10.2), QPointF(14.3, 14.3));

    // A glint on the glass.
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.0, Qt::SolidLine, Qt::RoundCap));
    QPainterPath glint;
    glint.arcMoveTo(QRectF(3.6, 3.6, 5.8, 5.8), 110);
    glint.arcTo(QRectF(3.6, 3.6, 5.8, 5.8), 110, 60);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glint);
    return picture;
}

} // namespace talqo::deboning
