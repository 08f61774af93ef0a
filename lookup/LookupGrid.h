#pragma once

#include "Query.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QTableView;

namespace talqo::lookup {

class LookupGridModel;

// The lookup dialogs' data grid over a query: read-only rows that follow the query's cursor, a
// click on a column title, a double click, and for the multi-select dialog a fixed set of columns
// bound to fields by position, one of them a check-box column that edits the query's local cache,
// and a cell-painting hook.
//
// Columns are either automatic (one per field, in field order) or fixed (setFixedColumns): then
// each column shows the field bound to it by name, or nothing while it is unbound.
class LookupGrid : public QWidget
{
    Q_OBJECT
public:
    // The colours a cell is painted with; the painting hook may change both.
    struct CellStyle
    {
        int row = -1; // the query's row
        int column = -1;
        bool focused = false; // the cell belongs to the current row
        QColor text;
        QColor background;
    };
    using CellPainter = std::function<void(CellStyle &style)>;

    explicit LookupGrid(QWidget *parent = nullptr);
    ~LookupGrid() override;

    data::Query *query() const { return m_query; }
    void setQuery(data::Query *query);

    // 0 returns to automatic columns.
    void setFixedColumns(int count);
    int columnCount() const;
    void bindColumn(int column, const QString &fieldName);
    // The field a column shows; empty for an unbound fixed column.
    QString columnField(int column) const;

    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // The caption of a fixed column; automatic columns and fixed ones without caption show the
    // field's name.
    void setColumnCaption(int column, const QString &caption);
    QString columnCaption(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;

    // A check-box column: it shows and writes the two values (into the query's local cache only).
    void setCheckColumn(int column, const QString &checkedValue, const QString &uncheckedValue);
    bool isChecked(int row, int column) const;
    // The text a cell shows (a check-box cell: its value's text); empty for an unbound column.
    QString displayText(int row, int column) const;

    // Stretched columns fill the width; otherwise each column is sized to its content.
    void setStretchColumns(bool stretch);
    bool stretchColumns() const { return m_stretch; }
    void setTitlesBold(bool bold);
    void setTitleAlignment(Qt::Alignment alignment);

    void setCellPainter(CellPainter painter) { m_painter = std::move(painter); }
    // The colours a cell gets: the palette's, then whatever the painting hook sets.
    CellStyle cellStyle(int row, int column) const;

    // Rows in the order the grid shows them (the query's row numbers).
    int displayRowCount() const;
    int queryRowAt(int displayRow) const;

    // For the keyboard and the mouse: where a cell and a column title are on screen.
    QTableView *view() const { return m_view; }
    QRect cellRect(int row, int column) const;
    QPoint titlePosition(int column) const;

Q_SIGNALS:
    void titleClicked(int column, const QString &fieldName);
    void doubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class LookupGridModel;
    void followQueryRow(int row);
    void applyColumnLayout();

    QTableView *m_view;
    LookupGridModel *m_model;
    QPointer<data::Query> m_query;
    CellPainter m_painter;
    bool m_stretch = true;
    bool m_movingQuery = false;
};

} // namespace talqo::lookup
