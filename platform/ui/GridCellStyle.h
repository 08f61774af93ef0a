#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace talqo::ui {

class DataGridView;
class GridColumn;

// One data cell about to be painted, handed to the grid's custom cell-drawing hook. The hook may
// change the text, font and colours; the grid then fills the cell with the background colour (when
// valid) and draws the text with the rest.
struct GridCellStyle
{
    const DataGridView *view = nullptr;
    int row = -1; // the query row the cell shows; read other columns with view->displayText(row, …)
    GridColumn *column = nullptr;
    bool focused = false;  // the cell is in the focused row
    bool selected = false; // the cell's row is selected
    QString text;
    QFont font;
    QColor textColor;
    QColor backgroundColor; // invalid: the row's own background
};

} // namespace talqo::ui
