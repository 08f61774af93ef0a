#include "ReportPage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

namespace talqo::report {

QStringList ReportPage::texts() const
{
    QStringList result;
    for (const DrawCommand &command : m_commands) {
        if (command.kind == DrawCommand::Kind::Text)
            result << command.text;
    }
    return result;
}

void ReportPage::paint(QPainter &painter, QPointF origin, double pixelsPerMm) const
{
    // A font of P points is P * dpi / 72 device pixels high; the page wants P points at the
    // page's scale, so the size is corrected by the ratio of the two.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    const double fontScale = pixelsPerMm * 25.4 / dpi;
    auto toDevice = [&](const QRectF &mm) {
        return QRectF(origin.x() + mm.left() * pixelsPerMm, origin.y() + mm.top() * pixelsPerMm,
                      mm.width() * pixelsPerMm, mm.height() * pixelsPerMm);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    ReportFont currentFont;
    bool hasFont = false;
    bool penIsText = false;
    for (const DrawCommand &command : m_commands) {
        if (command.kind != DrawCommand::Kind::Text)
            penIsText = false;
        switch (command.kind) {
        case DrawCommand::Kind::Rect: {
            const QRectF area = toDevice(command.rect);
            if (qAlpha(command.fill) != 0)
                painter.fillRect(area, QColor::fromRgba(command.fill));
            if (qAlpha(command.pen) != 0) {
                painter.setPen(QPen(QColor::fromRgba(command.pen),
                                    std::max(1.0, command.penWidth * pixelsPerMm)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(area);
            }
            break;
        }
        case DrawCommand::Kind::Line: {
            const QRectF area = toDevice(command.rect);
            painter.setPen(QPen(QColor::fromRgba(command.pen),
                                std::max(1.0, command.penWidth * pixelsPerMm)));
            painter.drawLine(area.topLeft(), area.bottomRight());
            break;
        }
        case DrawCommand::Kind::Text: {
            if (command.text.isEmpty() || !command.font)
                break;
            const ReportFont &font = *command.font;
            // Most commands of a page share one font: the painter changes it only when it must.
            if (!hasFont || !(font == currentFont)) {
                painter.setFont(font.toQFont(font.pointSize * fontScale));
                painter.setPen(font.color);
                currentFont = font;
                hasFont = true;
                penIsText = true;
            } else if (!penIsText) {
                painter.setPen(font.color);
                penIsText = true;
            }
            // Never clipped: a text a little wider than its box still shows whole, as on paper.
            painter.drawText(toDevice(command.rect), int(command.alignment) | Qt::TextDontClip,
                             command.text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace talqo::report
