#include "GridTreeView.h"

#include "Localizer.h"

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

void GridTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClickedAnywhere();
}

} // namespace talqo::ui
