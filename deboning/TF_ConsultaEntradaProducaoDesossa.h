#pragma once

#include "DesossaServices.h"
#include "ExportHeading.h"
#include "LongWork.h"
#include "ResultTab.h"
#include "TF_Consult_Form5.h"
#include "TFiltroDesossa.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;

namespace talqo::data {
class DataSource;
class Query;
} // namespace talqo::data

namespace talqo::framework {
class TNumEdit;
}

namespace talqo::ui {
class CheckBox;
class GridExportActions;
class DataGridView;
class DateEdit;
class GridColumn;
class LookupComboBox;
class RadioGroup;
} // namespace talqo::ui

namespace talqo::report {
class Report;
class DrawingView;
class ReportBand;
} // namespace talqo::report

namespace talqo::deboning {

class DesossaReport;
class DetailWindow;
struct DetailKey;
struct TabDefinition;

class TabSearch;

// The deboning production query window: the filter panel (company, line, family, period, format,
// production location) over six tabs, "Entrada", "Produção", "Reprocesso", "Reimpressão",
// "Ordens de Produção" and "Rendimento" (the yield, with its chart under the grid). A search
// re-opens the active tab's screen and print result sets with the filters read anew from the
// controls; it runs at start-up and on a change of tab, location, format or entry check box, on
// leaving the second date, and on B_Localiza.
//
// The widgets, result sets and grids are laid out in TF_ConsultaEntradaProducaoDesossaLayout.cpp;
// the handlers live in TF_ConsultaEntradaProducaoDesossa.cpp and hand their logic to small classes
// (TFiltroDesossa, PeriodCheck, TabSearch, ResultTab...).
class TF_ConsultaEntradaProducaoDesossa : public framework::TF_Consult_Form5
{
    Q_OBJECT
public:
    // With the module's session queries and shared lookup dialog.
    explicit TF_ConsultaEntradaProducaoDesossa(QWidget *parent = nullptr);
    explicit TF_ConsultaEntradaProducaoDesossa(const DesossaServices &services,
                                               QWidget *parent = nullptr);
    ~TF_ConsultaEntradaProducaoDesossa() override;

    // The filters as the controls hold them now.
    TFiltroDesossa Filtro() const;
    // The company works with production locations: its parameters row says 1. Failures answer
    // false.
    bool UsaProducaoPorLocal() const;
    bool UsandoLocalProducao() const { return m_usandoLocalProducao; }

    // The description of the chosen line, for the report headings.
    QString descricaoLinha() const;

    // Filter panel.
    QWidget *Panel2;
    QLabel *Label1; // "Empresa"
    QLabel *Label4; // "Linha de Produção"
    QLabel *Label5; // "Família"
    QLabel *Label6; // "Período"
    QLabel *Label7; // "Formato"
    QLabel *Label9; // "Local de Produção"
    ui::LookupComboBox *DBLookupComboBox2; // company
    ui::LookupComboBox *DBLookupComboBox1; // line
    framework::TNumEdit *NumEdit2; // family code
    ui::SpeedButton *b_familia;
    QLabel *Label8; // family description
    ui::DateEdit *AdrockDateTimeEdit1;
    ui::DateEdit *AdrockDateTimeEdit2;
    ui::RadioGroup *cxRadioGroup1;
    ui::LookupComboBox *dbLookLocalP;

    // Lookup lists.
    data::Query *Q_Empresa;
    data::Query *Q_Linha;
    data::Query *Q_LocalP;
    data::DataSource *DS_Empresa;
    data::DataSource *DS_Linha;
    data::DataSource *DS_LocalP;

    QTabWidget *pgCtrl;
    QWidget *TabSheet1; // "Entrada"
    QWidget *TabSheet2; // "Produção"
    QWidget *TabSheet3; // "Reprocesso"
    QWidget *TabSheet4; // "Reimpressão"
    QWidget *TabSheet5; // "Ordens de Produção"

    // "Entrada".
    QWidget *pnlEntrada;
    ui::CheckBox *cbEntradaAnaliticaPeso;
    ui::CheckBox *chkAgruparTaras;
    ui::DataGridView *cxGrid1DBBandedTableView1;
    ui::GridColumn *cxGrid1DBBandedTableView1Data;
    ui::GridColumn *cxGrid1DBBandedTableView1CODIGO_PRODUTO;
    data::Query *Q_Entrada;
    data::Query *Q_Entrada_Impressao;
    data::DataSource *DS_Entrada;
    // Statement holders: never opened, their texts are copied into Q_Entrada and its twin.
    data::Query *Q_EntradaAnalitico;
    data::Query *Q_EntradaAgrupado;
    data::Query *Q_EntradaAgrupadoTara;

    // "Produção", "Reprocesso", "Reimpressão".
    ui::DataGridView *cxGrid2DBTableView1;
    ui::GridColumn *cxGrid2DBTableView1CODIGO_PRODUTO;
    ui::GridColumn *cxGrid2DBTableView1DATA;
    data::Query *Q_Producao;
    data::Query *Q_Producao_Impressao;
    data::DataSource *DS_Producao;
    ui::DataGridView *cxGrid3DBTableView1;
    ui::GridColumn *cxGrid3DBTableView1CODIGO_PRODUTO;
    ui::GridColumn *cxGrid3DBTableView1DATA;
    data::Query *Q_Reprocesso;
    data::Query *Q_Reprocesso_Impressao;
    data::DataSource *DS_Reprocesso;
    ui::DataGridView *cxGridDBTableView1;
    ui::GridColumn *cxGridDBCODIGO_PRODUTO;
    ui::GridColumn *cxGridDBDATA;
    data::Query *qryReimpressao;
    data::DataSource *dsReimpressao;

    // "Ordens de Produção".
    QWidget *Panel1;
    QLabel *Label2;
    framework::TNumEdit *NumEdit1;
    ui::SpeedButton *SpeedButton6;
    QLabel *Label3;
    ui::DataGridView *cxGrid5DBBandedTableView1;
    QWidget *Panel5;
    data::Query *Q_ItensProduzidos;
    data::DataSource *DS_ItensProduzidos;

    // Handlers, public so that a headless caller drives the window as a user would.
    void FormShow() override;
    void B_LocalizaClick() override;
    virtual void DBLookupComboBox2CloseUp();
    virtual void dbLookLocalPCloseUp();
    virtual void NumEdit2Exit();
    virtual void b_familiaClick();
    virtual void AdrockDateTimeEdit2Exit();
    virtual void cxRadioGroup1Click();
    virtual void cbEntradaAnaliticaPesoClick();
    virtual void chkAgruparTarasClick();
    virtual void pgCtrlChange();

    // "Ordens de Produção". NumEdit1Exit loads the order whose number the field holds when it
    // differs from the one noted; it runs when the field is left, after an order is picked in the
    // lookup, and when a print of the window ends.
    virtual void NumEdit1Enter();
    virtual void NumEdit1Exit();
    virtual void NumEdit1KeyDown(int key);
    virtual void SpeedButton6Click();
    virtual void Q_ItensProduzidosAfterOpen();
    // The order number noted when the field last got the focus or a number was last looked up
    // (the order found, or "<Nenhuma>" shown).
    double numEditVlAntigo() const { return v_numEdit_vl_antigo; }
    // A load that a bad period or a failure stopped waits for the next valid search; meanwhile
    // the label is empty over the empty grid.
    bool ordemPendente() const { return m_ordemPendente; }

    // The index of the "Rendimento" tab in the page control.
    static constexpr int RendimentoIndex = 5;
    // The record of a result tab (0 "Entrada" to 3 "Reimpressão", and RendimentoIndex); nullptr
    // for the order tab.
    const ResultTab *resultTab(int index) const;
    // The chart under the "Rendimento" grid.
    const report::DrawingView *rendimentoChart() const { return m_rendimentoChart; }

    // Printing. b_imprimeClick shows the active tab's report in a new preview, released when it
    // closes, then runs the order field's exit handling once more (skipped when the report
    // failed: the error goes on to the exception handler). imprimePdf writes the same report with
    // the same handlers straight to a PDF file, without the preview; it throws when the tab has
    // no report or the file cannot be written.
    virtual void b_imprimeClick();
    Q_INVOKABLE void imprimePdf(const QString &fileName);
    // The same report kept as a report archive (as the preview's "Salvar arquivo de relatório...").
    Q_INVOKABLE void imprimeArquivo(const QString &fileName);
    // The report of the active tab; throws when the tab has none.
    report::Report &activeReport() const;
    // The report handlers: run-time labels and the date bands of the analytic format.
    void ReportEntradaBeforePrint();
    void ReportProducaoBeforePrint();
    void ReportReprocessoBeforePrint();
    void ReportReimpressaoBeforePrint();
    void ReportRendimentoBeforePrint();
    // The location headers: printed only when one production location was searched.
    void ppGHEntradaDesossaLocalBeforePrint(report::ReportBand &band);
    void ppGHProducaoBeforePrint(report::ReportBand &band);
    void ppGHReprocessoBeforePrint(report::ReportBand &band);
    void ppGHReimpressaoBeforePrint(report::ReportBand &band);
    void ppGHRendimentoBeforePrint(report::ReportBand &band);

    // Exports (TF_ConsultaEntradaProducaoDesossaExport.cpp): each tab's grid has "Exportar para
    // Excel…" and "Exportar CSV…" in its context menu; these write the active tab's grid, as
    // those entries do, to a file chosen already (desossa-report). They throw when the file
    // cannot be written.
    Q_INVOKABLE void exportaXlsx(const QString &fileName);
    Q_INVOKABLE void exportaCsv(const QString &fileName);
    // What an export of a tab (0 "Entrada" to 5 "Rendimento") says above its rows.
    ExportHeading exportHeading(int tab) const;

    // Drill-down (TF_ConsultaEntradaProducaoDesossaDetail.cpp): a double click or Enter on a row
    // of a result tab's grid opens a detail window of the rows behind exactly that row (its key:
    // DetailStatements::keyOfRow), under the filters the tab was searched with. A row without a
    // product (on the yield: a family), a group row or none focused opens nothing; a failing
    // statement goes to the error window and no detail opens.
    DetailWindow *abreDetalheDaLinha(int tab);
    // The detail of a product (on the "Rendimento" tab: a family) and, in format "A", a day (an
    // invalid date for none) of the active tab: every row of it, whatever else splits them;
    // nullptr, after a message, when the tab has no detail or no such row. For desossa-report.
    Q_INVOKABLE QObject *abreDetalhe(const QString &codigo, const QDate &dia);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout: each builder makes its part's widgets and result sets and, for a result tab, its
    // record.
    void buildFilterPanel();
    void buildEntradaTab();
    void buildProducaoTab();
    void buildReprocessoTab();
    void buildReimpressaoTab();
    void buildOrdensTab();
    // A result tab made from its description: sheet, result sets, grid, chart, and its record.
    ResultTab buildResultTab(const TabDefinition &definition);
    void buildRendimentoTab();
    // The "Rendimento" tab's report and handlers, and the export entries of its grid.
    void buildRendimentoReport();
    void buildRendimentoExport();
    void installExport(ui::DataGridView *grid, std::size_t tab);
    // The four reports, their handlers and the print button
    // (TF_ConsultaEntradaProducaoDesossaPrint.cpp).
    void buildReports();
    // What the four report handlers share, each on its own report.
    void fillReport(DesossaReport &report);
    // The export entries of the five grids.
    void buildExports();
    // The result grids' double click and Enter, which open the details.
    void buildDetails();
    DetailWindow *mostraDetalhe(int tab, const TFiltroDesossa &filtro, const DetailKey &key);
    // Whether `screen` is the entry tab's result set searched with the tares summed.
    bool entradaSomaTaras(const data::Query &screen) const;
    // Binds the controls' signals to the handlers, once the widgets exist.
    void connectHandlers();
    // Re-lists the lines of the company list's current row and chooses "<Todas>".
    void reabrirLinhas();
    // The search of the active tab, with its result sets and, for the entry tab, the statement.
    std::optional<TabSearch> tabSearch(int index, const TFiltroDesossa &filtro) const;
    // Runs database work of the window with progress and cancel once it takes long (LongWork)
    // on the connection "Data_Base".
    ui::LongWork::Outcome runLong(const std::function<void()> &work);
    // Hides the four date columns and, in format "A", groups every view by them.
    void arrangeDateColumns(bool analitico);
    // Changes a check box from code and runs its click handler, as a user's click would.
    void setCheckedByCode(ui::CheckBox *box, bool checked);

    DesossaServices m_services;
    std::array<ResultTab, 4> m_resultTabs;
    std::array<std::unique_ptr<DesossaReport>, 4> m_reports; // ReportEntrada to ReportReimpressao
    std::array<ui::GridExportActions *, 6> m_exports {}; // per tab, owned by its grid
    ResultTab m_rendimentoTab;
    std::unique_ptr<DesossaReport> m_rendimentoReport;
    report::DrawingView *m_rendimentoChart = nullptr;
    bool m_usandoLocalProducao = false;
    double v_numEdit_vl_antigo = 0;
    // An order load stopped (a bad period, a failed statement) after the items were closed: the
    // order in the field is loaded by the next search that passes the period check, or when the
    // field is left.
    bool m_ordemPendente = false;
    bool m_carregandoOrdem = false; // NumEdit1Exit is running (its search must not load again)
};

} // namespace talqo::deboning
