/*
 * Supplies grid export with this module's Portuguese wording and hooks the export actions into a
 * grid's own menu or an existing one. Both ways build the same actions object from the same texts
 * and the caller's describe callback, and differ only in where the entries go.
 */
#include "ModuleGridExport.h"

#include <QMenu>

namespace talqo::lookup {

ui::GridExportActions::Texts ModuleGridExport::texts()
{
    ui::GridExportActions::Texts texts;
    texts.excel = QStringLiteral("Exportar para Excel…");
    texts.csv = QStringLiteral("Exportar CSV…");
    texts.excelFilter = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
    texts.csvFilter = QStringLiteral("Arquivo CSV (*.csv)");
    texts.cannotWrite = QStringLiteral("Não foi possível gravar o arquivo %1: %2");
    // The first placeholder takes the rows the export would need, the second the rows a sheet can
    // hold; a changed wording must keep both.
    texts.tooManyRows = QStringLiteral("A exportação ocuparia %1 linhas e uma planilha comporta "
                                       "%2. Nada foi gravado: restrinja o período ou os filtros, "
                                       "ou exporte em CSV.");
    return texts;
}

ui::GridExportActions *ModuleGridExport::install(ui::DataGridView *grid,
                                                 ui::GridExportActions::Describe describe)
{
    auto *actions = new ui::GridExportActions(grid, texts(), std::move(describe));
    actions->installInGrid();
    return actions;
}

ui::GridExportActions *ModuleGridExport::addTo(QMenu *menu, ui::DataGridView *grid,
                                               ui::GridExportActions::Describe describe)
{
    auto *actions = new ui::GridExportActions(grid, texts(), std::move(describe));
    // The separator has to be added before the entries to set them apart from the window's own
    // items.
    menu->addSeparator();
    actions->addTo(menu);
    return actions;
}

ui::GridExportActions::Request ModuleGridExport::titled(const QString &title)
{
    // Fields not assigned here keep the defaults of the request type.
    ui::GridExportActions::Request request;
    request.baseName = title;
    request.options.title = title;
    request.options.sheetName = title;
    request.options.subtotalLabel = QStringLiteral("Total");
    return request;
}

} // namespace talqo::lookup
