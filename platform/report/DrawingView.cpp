#include "DrawingView.h"

#include <QPainter>

namespace talqo::report {

DrawingView::DrawingView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void DrawingView::setDrawing(std::vector<DrawCommand> commands, QSizeF sizeMm)
{
    m_page = ReportPage(sizeMm);
    m_page.reserve(commands.size());
    for (DrawCommand &command : commands)
        m_page.add(std::move(command));
    update();
}

void DrawingView::paintEvent(QPaintEvent *)
{
    const QSizeF size = m_page.paperSize();
    if (size.isEmpty())
        return;
    const double scale = std::min(width() / size.width(), height() / size.height());
    const QPointF origin((width() - size.width() * scale) / 2,
                         (height() - size.height() * scale) / 2);
    QPainter painter(this);
    m_page.paint(painter, origin, scale);
}

} // namespace talqo::report
