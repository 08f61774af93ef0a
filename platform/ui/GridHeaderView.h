#pragma once

#include "GridStyle.h"

#include <QHeaderView>
#include <QList>

namespace talqo::ui {

// The column header of a grid, with an optional band row painted above the column captions:
// each band's caption spans its visible sections; a visible section outside every band gets an
// empty band cell. The band row takes no clicks (no sorting, no resizing from it).
class GridHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    struct Band
    {
        QString caption;
        QList<int> sections; // logical indexes
        GridStyle style;
    };

    explicit GridHeaderView(QWidget *parent = nullptr);

    const QList<Band> &bands() const { return m_bands; }
    void setBands(const QList<Band> &bands);
    // Height of the band row; 0 without bands.
    int bandHeight() const;
    // The band row's rectangle of a band in viewport coordinates; empty when none of its
    // sections is visible.
    QRect bandRect(int band) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool inBandRow(const QMouseEvent *event) const;
    QRect spanOf(const QList<int> &sections) const;
    void paintBandCell(QPainter &painter, const QRect &rect, const QString &caption,
                       const GridStyle &style) const;

    QList<Band> m_bands;
    bool m_pressedInBandRow = false;
};

} // namespace talqo::ui
