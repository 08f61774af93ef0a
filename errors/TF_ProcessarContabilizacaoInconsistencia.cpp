/*
 * Lists the stored accounting inconsistencies in a grid and lets the user print or export them.
 * The constructor wires one query to the grid, through a data source, and to the report, but does
 * not open it. create() then opens the query and runs FormCreate, which fills the company and
 * period texts; a window built with the constructor alone has a closed query and empty headings.
 * The export heading and the report's labels share those two texts. An event filter on the grid's
 * viewport keeps the last column as wide as the space left over.
 */
#include "ModuleGridExport.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "DataGridView.h"
#include "DataSource.h"
#include "GridTreeView.h"
#include "Query.h"
#include "RelatorioInconsistencia.h"
#include "ReportGenerator.h"
#include "PrintFailure.h"
#include "ReportPrinter.h"
#include "SessionQueries.h"
#include "SpeedButton.h"

#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QVBoxLayout>

namespace talqo::errors {

namespace {
struct GridColumnLayout
{
    const char *name;
    // Holds UTF-8 because of the accents, so it is read with fromUtf8, while name and field are
    // plain ASCII and read as Latin-1.
    const char *caption;
    const char *field;
};

// In display order; the widths are FixedWidths, the last column takes the rest.
const GridColumnLayout Columns[] = {
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "Empresa", "CODIGO_EMPRESA"},
        {"cxGrid1DBTableView1DATA", "Data", "DATA"},
        {"cxGrid1DBTableView1CHAVE", "Chave", "CHAVE"},
        {"cxGrid1DBTableView1ESPECIE", "Espécie", "ESPECIE"},
        {"cxGrid1DBTableView1DOCUMENTO", "Documento", "DOCUMENTO"},
        {"cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO"},
};
// Lower bound for the last column, so that it stays readable when the window is hardly wider than
// the fixed columns.
constexpr int MinimumDescriptionWidth = 120;
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    // setWindowFlags replaces the whole set, so the flags of the base window are repeated here
    // with the maximize button added.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    // Fills the gap between B_Sair, which ends at 1 + 65 = 66, and B_Imprime, which starts at 66 +
    // 8 = 74.
    ToolButton1->setGeometry(66, 2, 8, 26);
    B_Imprime = new ui::SpeedButton(ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    placeToolButton(B_Imprime, 74);

    Q_Inconsistencia = new data::Query(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSql(inconsistenciaStatement());
    DS_Inconsistencia = new data::DataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->setDataSet(Q_Inconsistencia);

    cxGrid1 = new ui::DataGridView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
    cxGrid1->setDataSource(DS_Inconsistencia);
    int index = 0;
    for (const GridColumnLayout &entry : Columns) {
        // FixedWidths has one entry fewer than Columns: indexes 0 to 4 get their width, index 5
        // gets -1 and is sized later by fitDescriptionColumn.
        const int width = index < int(std::size(FixedWidths)) ? FixedWidths[index] : -1;
        ui::GridColumn *column
                = cxGrid1->addColumn(QLatin1String(entry.name), QString::fromUtf8(entry.caption),
                                     QLatin1String(entry.field), width);
        column->setHeaderAlignment(Qt::AlignCenter);
        ++index;
    }
    cxGrid1->columns().first()->setFooterSummary(ui::FooterSummary::Kind::Count,
                                                 QStringLiteral("Total:,0"));
    cxGrid1->setFooterVisible(true);
    // The viewport is watched rather than the grid, because its width also changes when a vertical
    // scroll bar comes or goes. The filter is installed after the columns exist, since
    // fitDescriptionColumn takes the last one.
    cxGrid1->treeView()->viewport()->installEventFilter(this);
    // The title and the two texts are read when the lambda runs, not here, where FormCreate has
    // not filled them yet.
    lookup::ModuleGridExport::install(cxGrid1, [this] {
        ui::GridExportActions::Request request = lookup::ModuleGridExport::titled(windowTitle());
        request.options.heading = {sEmpresaContabil, sPeriodoContabil};
        return request;
    });

    // The report is a member and the query a child object, so on destruction the report goes first
    // and does not outlive the query it points to.
    Relatorio = std::make_unique<RelatorioInconsistencia>();
    Relatorio->setQuery(Q_Inconsistencia);
    Relatorio->setBeforePrint([this](report::Report &) { RelatorioBeforePrint(); });
    on(B_Imprime, &QToolButton::clicked, [this] { B_ImprimeClick(); });
}

// Defined here because the header only forward-declares RelatorioInconsistencia, and the
// unique_ptr needs the complete type to delete it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

TF_ProcessarContabilizacaoInconsistencia *
TF_ProcessarContabilizacaoInconsistencia::create(QWidget *parent)
{
    auto *window = new TF_ProcessarContabilizacaoInconsistencia(parent);
    // Until the return nobody else holds the window, so a failure in either step has to free it
    // here before it is passed on.
    try {
        window->Q_Inconsistencia->open(); // the query is open from the window's creation
        window->FormCreate();
    } catch (...) {
        ui::Application::freeNow(window);
        throw;
    }
    return window;
}

// i.* keeps the full descricao_erro, while the alias descricao carries its first 250 characters
// and feeds the grid's DESCRICAO column; renaming the alias would leave that column without its
// field. Rows with equal date and kind come in no fixed order.
QStringList TF_ProcessarContabilizacaoInconsistencia::inconsistenciaStatement()
{
    return {QStringLiteral("select i.*,"),
            QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
            QStringLiteral("  from talqo_fis.inconsistencia_contabilizacao i"),
            QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")};
}

// Computes the heading texts once; each later print or export of this window reuses them.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = database::NomeEmpresa(database::EmpresaAtual().toDouble());
    // Two readings of the server's clock, in this order: a listing made at midnight may span two
    // days. (Operands of + are not evaluated in a fixed order, hence the two statements.)
    const QString from = database::DataServidor().toShortDateString();
    const QString to = database::DataServidor().toShortDateString();
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

// Bound with on(), so the exception raised for a failed print ends in the module's exception
// handler instead of escaping into Qt's event loop.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    report::ReportGenerator generator(*Relatorio);
    reports::PrintFailure::raiseIfFailed(report::ReportPrinter::printWithDialog(generator, this));
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio->pplbEmpresa().setText(sEmpresaContabil);
    Relatorio->pplbPeriodo().setText(sPeriodoContabil);
}

// Goes through displayedRows() and displayText(), so the result follows what the grid shows rather
// than the raw field values. No newline follows the last row, and an empty grid gives an empty
// string.
QString TF_ProcessarContabilizacaoInconsistencia::rowsText() const
{
    QStringList rows;
    for (const int row : cxGrid1->displayedRows()) {
        QStringList cells;
        for (const ui::GridColumn *column : cxGrid1->columns())
            cells << cxGrid1->displayText(row, column);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows.join(QLatin1Char('\n'));
}

bool TF_ProcessarContabilizacaoInconsistencia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1->treeView()->viewport() && event->type() == QEvent::Resize)
        fitDescriptionColumn();
    // The base must still see each event: its own filter lays out the toolbar panel when that is
    // resized.
    return TF_Single_Form5::eventFilter(watched, event);
}

// The fixed widths add up to 491. A viewport 863 wide leaves 372 for the description; one 560 wide
// would leave 69, so the column gets the minimum of 120 instead.
void TF_ProcessarContabilizacaoInconsistencia::fitDescriptionColumn()
{
    int fixed = 0;
    for (const int width : FixedWidths)
        fixed += width;
    const int rest = cxGrid1->treeView()->viewport()->width() - fixed;
    cxGrid1->columns().last()->setWidth(qMax(rest, MinimumDescriptionWidth));
}

} // namespace talqo::errors
