#pragma once

#include "FooterSummary.h"

#include <QColor>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <vector>

namespace talqo::data {
class Query;
class Variant;
}

namespace talqo::ui {

class DataGridView;
class GridColumn;

// What an export takes of a grid, read once before anything is written: the columns as the grid
// shows them (with their bands, widths, display formats and footer summaries), the columns it
// groups by, and every row in the grid's order, rows of collapsed groups and rows off screen
// included, with a header and a footer line around each group.
class GridExportPlan
{
public:
    struct Column
    {
        const GridColumn *column = nullptr;
        int field = -1; // the query field it reads; -1 for a column that reads none
        QString caption;
        int band = -1; // index into bands(); -1 outside any band
        int width = 0; // in pixels, as shown
        QString mask; // the field's display format for numbers; empty for none
        Qt::Alignment headerAlignment;
        FooterSummary footer;
        bool checkBox = false;
    };
    // A band over the plan's columns first..last (both shown).
    struct Band
    {
        QString caption;
        int firstColumn = 0;
        int lastColumn = 0;
        QColor background; // the band header's own; invalid: none
        QColor text;
    };
    struct Line
    {
        enum Kind : quint8 { Data, GroupHeader, GroupFooter };
        Kind kind = Data;
        quint8 level = 0; // groups above the line; a group's header and footer stand at its own level
        int index = 0; // Data: the query row; GroupHeader and GroupFooter: index into groups()
    };
    struct Group
    {
        QString text; // as the grid's group row shows it: "Caption : value"
        int firstLine = 0; // the lines inside the group, between its header and footer
        int lastLine = -1;
    };

    explicit GridExportPlan(const DataGridView &grid);

    // The columns the grid shows, in its order: visible, not grouped by.
    static QList<Column> shownColumns(const DataGridView &grid);

    const data::Query *query() const { return m_query; }
    const QList<Column> &columns() const { return m_columns; }
    const QList<Band> &bands() const { return m_bands; }
    // The columns the grid groups by, outermost first (hidden in the grid, shown in group rows).
    const QList<Column> &groupColumns() const { return m_groupColumns; }
    const std::vector<Line> &lines() const { return m_lines; }
    const std::vector<Group> &groups() const { return m_groups; }
    int dataRowCount() const { return m_dataRows; }
    bool hasFooter() const;

    // A cell of a query row in a column; Null for a column that reads no field.
    data::Variant value(int row, const Column &column) const;
    // The summary of a column over the data lines first..last; NaN for a ratio over nothing.
    double summary(const Column &column, int firstLine, int lastLine) const;

private:
    double ratioSummary(const FooterSummary &footer, int firstLine, int lastLine) const;
    void walk(const DataGridView &grid, const QModelIndex &parent, int level);

    const data::Query *m_query = nullptr;
    QList<Column> m_columns;
    QList<Band> m_bands;
    QList<Column> m_groupColumns;
    std::vector<Line> m_lines;
    std::vector<Group> m_groups;
    int m_dataRows = 0;
};

} // namespace talqo::ui
