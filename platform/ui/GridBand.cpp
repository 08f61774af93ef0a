/*
 * Holds a band's caption and header style and tells the view when either changes; the band is a
 * QObject child of its view.
 */
#include "GridBand.h"

#include "DataGridView.h"
#include "GridColumn.h"

namespace talqo::ui {

GridBand::GridBand(DataGridView *view, int index, const QString &caption, int width)
    : QObject(view), m_view(view), m_index(index), m_caption(caption), m_width(width)
{
}

void GridBand::setCaption(const QString &caption)
{
    m_caption = caption;
    m_view->bandsChanged();
}

void GridBand::setHeaderStyle(const GridStyle &style)
{
    m_headerStyle = style;
    m_view->bandsChanged();
}

QList<GridColumn *> GridBand::columns() const
{
    QList<GridColumn *> result;
    // Membership lives in each column's band pointer and is gathered anew on every call, so there
    // is no second list to keep in step.
    for (GridColumn *column : m_view->columns()) {
        if (column->band() == this)
            result.append(column);
    }
    return result;
}

} // namespace talqo::ui
