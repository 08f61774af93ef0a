#pragma once

#include <QWidget>
#include <functional>

namespace talqo::ui {

class GridTreeView;

// The footer strip under a grid's rows: one summary cell under each visible column that has a
// summary, lined up with the columns and following the horizontal scroll.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    // The text of a column's summary cell; empty for a column without one.
    using TextOf = std::function<QString(int column)>;

    GridFooter(GridTreeView *tree, TextOf textOf, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cell rectangle of a column in the footer's coordinates; empty when it is hidden.
    QRect cellRect(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridTreeView *m_tree;
    TextOf m_textOf;
};

} // namespace talqo::ui
