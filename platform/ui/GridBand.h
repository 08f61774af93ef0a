#pragma once

#include "GridStyle.h"

#include <QList>
#include <QObject>

namespace talqo::ui {

class DataGridView;
class GridColumn;

// A band of a banded view: a caption over a group of columns. The band header spans the band's
// visible columns, so its width follows theirs; the width given is the designed one.
class GridBand : public QObject
{
    Q_OBJECT
public:
    DataGridView *view() const { return m_view; }
    int index() const { return m_index; }

    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    const GridStyle &headerStyle() const { return m_headerStyle; }
    void setHeaderStyle(const GridStyle &style);

    // The view's columns placed in this band, in view order.
    QList<GridColumn *> columns() const;

private:
    friend class DataGridView;
    GridBand(DataGridView *view, int index, const QString &caption, int width);

    DataGridView *m_view;
    int m_index;
    QString m_caption;
    int m_width;
    GridStyle m_headerStyle;
};

} // namespace talqo::ui
