#pragma once

#include "Query.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QHeaderView;

namespace talqo::data {
class DataSource;
}

namespace talqo::ui {
class DataGridView;
}

namespace talqo::lookup {

// The lookup dialogs' data grid over a query (the platform's DataGridView): read-only rows that
// follow the query's cursor, a click on a column title, a double click, and for the multi-select
// dialog a fixed set of columns bound to fields by name, one of them a check-box column that edits
// the query's local cache, and a cell-painting hook.
//
// Columns are either automatic (one per field of the open query, in field order) or fixed
// (setFixedColumns): then each column shows the field bound to it, or nothing while it is unbound.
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
        QColor background; // invalid: the row's own background
    };
    using CellPainter = std::function<void(CellStyle &style)>;

    explicit LookupGrid(QWidget *parent = nullptr);
    ~LookupGrid() override;

    data::Query *query() const { return m_query; }
    void setQuery(data::Query *query);

    // Fixed columns, named as the window names them; the grid's columns are automatic until then.
    void setFixedColumns(const QStringList &names);
    int columnCount() const;
    void bindColumn(int column, const QString &fieldName);
    // The field a column shows; empty for an unbound column.
    QString columnField(int column) const;

    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // Without a caption of its own a column shows its field's name.
    void setColumnCaption(int column, const QString &caption);
    QString columnCaption(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    void setColumnMinWidth(int column, int width);

    // A check-box column: it shows and writes the two values (into the query's local cache only).
    void setCheckColumn(int column, const QString &checkedValue, const QString &uncheckedValue);
    bool isChecked(int row, int column) const;
    // The text a cell shows; empty for an unbound column.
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

    // The platform grid inside, for what works on any grid (export, copy).
    ui::DataGridView *grid() const { return m_grid; }

    // For the keyboard and the mouse: the rows' view, its titles, where a cell and a title are.
    QAbstractItemView *view() const;
    QHeaderView *titles() const;
    QRect cellRect(int row, int column) const;
    QPoint titlePosition(int column) const;

Q_SIGNALS:
    void titleClicked(int column, const QString &fieldName);
    // Anywhere in the rows' area, on a row or not.
    void doubleClicked();

private:
    void followFields();
    void applyColumnLayout();

    ui::DataGridView *m_grid;
    data::DataSource *m_source;
    QPointer<data::Query> m_query;
    CellPainter m_painter;
    bool m_automatic = true;
    bool m_stretch = true;
};

} // namespace talqo::lookup
