// The way out of the deboning query window's grids: their export entries, the heading and the
// file name an export of each tab gets.
#include "DataGridView.h"
#include "DateEdit.h"
#include "FamilyLabel.h"
#include "GridExportActions.h"
#include "LookupComboBox.h"
#include "ModuleGridExport.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TNumEdit.h"

#include <QLabel>
#include <QTabWidget>

namespace talqo::deboning {

// Gives the tabs' grids their export entries and makes the title, heading and file name of an
// export. The m_exports slots are numbered like the pages: buildExports fills 0 to 4 and
// buildRendimentoExport fills 5, and exportaXlsx and exportaCsv pick the slot of the current page.
// The request is put together in a callback, so it takes the dates and filters the controls hold
// when it runs.
void TF_ConsultaEntradaProducaoDesossa::buildExports()
{
    const std::array<ui::DataGridView *, 5> grids {cxGrid1DBBandedTableView1, cxGrid2DBTableView1,
                                                   cxGrid3DBTableView1, cxGridDBTableView1,
                                                   cxGrid5DBBandedTableView1};
    for (std::size_t tab = 0; tab < grids.size(); ++tab)
        installExport(grids[tab], tab);
}

void TF_ConsultaEntradaProducaoDesossa::buildRendimentoExport()
{
    installExport(m_rendimentoTab.grid, RendimentoIndex);
}

// The export entries of a tab's grid, with the tab's name, period and filters.
void TF_ConsultaEntradaProducaoDesossa::installExport(ui::DataGridView *grid, std::size_t tab)
{
    m_exports[tab] = lookup::ModuleGridExport::install(grid, [this, tab] {
        const QString name = pgCtrl->tabText(int(tab));
        ui::GridExportActions::Request request = lookup::ModuleGridExport::titled(name);
        request.baseName = ExportHeading::baseName(name, AdrockDateTimeEdit1->date(),
                                                   AdrockDateTimeEdit2->date());
        request.options.title = windowTitle() + QStringLiteral(" - ") + name;
        request.options.heading = exportHeading(int(tab)).lines();
        return request;
    });
}

ExportHeading TF_ConsultaEntradaProducaoDesossa::exportHeading(int tab) const
{
    ExportHeading heading;
    heading.empresa = DBLookupComboBox2->currentText();
    heading.linha = descricaoLinha();
    heading.familia = FamilyLabel::reportText(NumEdit2->Value(), Label8->text());
    heading.inicio = AdrockDateTimeEdit1->date();
    heading.fim = AdrockDateTimeEdit2->date();
    const data::Variant local = dbLookLocalP->keyValue();
    // A location is named only when the company works with locations and one is chosen; a null or
    // zero key leaves heading.local as it was created.
    if (m_usandoLocalProducao && !local.isNull() && local.toDouble() != 0)
        heading.local = dbLookLocalP->currentText();
    // Page 4 is the order tab. The cast to an integer keeps the number whole: as a double, 1234567
    // would be written as 1.23457e+06.
    if (tab == 4 && NumEdit1->Value() != 0)
        heading.ordem = QStringLiteral("%1 - %2").arg(qint64(NumEdit1->Value())).arg(Label3->text());
    return heading;
}

void TF_ConsultaEntradaProducaoDesossa::exportaXlsx(const QString &fileName)
{
    // With no current page the index is -1, which becomes a huge unsigned value, and at() throws
    // instead of reading outside the array.
    m_exports.at(std::size_t(pgCtrl->currentIndex()))->writeXlsx(fileName);
}

void TF_ConsultaEntradaProducaoDesossa::exportaCsv(const QString &fileName)
{
    m_exports.at(std::size_t(pgCtrl->currentIndex()))->writeCsv(fileName);
}

} // namespace talqo::deboning
