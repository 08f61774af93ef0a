#pragma once

#include <QString>

class QMimeData;

namespace talqo::ui {

class DataGridView;

// What Ctrl+C on a grid copies: the selected rows, or the focused cell when no data row is
// selected, under the titles of their columns, as tab-separated text and as an HTML table, so
// that a paste into a spreadsheet keeps the columns and into an e-mail keeps the table. Cells
// read as the grid shows them; a text cell that starts as a formula goes behind an apostrophe
// in the plain text.
class GridCopy
{
public:
    // Null when there is nothing to copy (no open query, nothing focused).
    static QMimeData *mimeData(const DataGridView &grid);
    // Puts mimeData() on the clipboard; false when there was nothing to copy.
    static bool toClipboard(const DataGridView &grid);
};

} // namespace talqo::ui
