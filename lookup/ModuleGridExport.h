#pragma once

#include "GridExportActions.h"

class QMenu;

namespace talqo::ui {
class DataGridView;
}

namespace talqo::lookup {

// The module's export entries on a grid, in its own words: "Exportar para Excel…" (Ctrl+E) and
// "Exportar CSV…" (Ctrl+Shift+E), the save dialog's file types, and the messages of an export that
// could not be written. The query window, the lookup dialogs and the inconsistency listing use it.
class ModuleGridExport
{
public:
    static ui::GridExportActions::Texts texts();

    // The entries in the grid's own context menu, their shortcuts while the grid has the focus.
    static ui::GridExportActions *install(ui::DataGridView *grid,
                                          ui::GridExportActions::Describe describe);
    // The entries at the end of a menu the window already attaches to the grid.
    static ui::GridExportActions *addTo(QMenu *menu, ui::DataGridView *grid,
                                        ui::GridExportActions::Describe describe);
    // A window's own export: its title names the file, the sheet and heads the rows.
    static ui::GridExportActions::Request titled(const QString &title);
};

} // namespace talqo::lookup
