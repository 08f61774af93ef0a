// The print road of the deboning query window: the four reports, their handlers, the print button
// and the PDF output that desossa-report uses.
#include "Application.h"
#include "DesossaReport.h"
#include "FamilyLabel.h"
#include "Query.h"
#include "RadioGroup.h"
#include "ReportEntrada.h"
#include "ReportArchive.h"
#include "ReportGenerator.h"
#include "ReportPdfWriter.h"
#include "ReportProducao.h"
#include "ReportReimpressao.h"
#include "ReportRendimento.h"
#include "ReportReprocesso.h"
#include "ReportWork.h"
#include "SessionQueries.h"
#include "SpeedButton.h"
#include "TabDefinition.h"
#include "TF_ConsultaEntradaProducaoDesossa.h"
#include "TF_Preview.h"
#include "TNumEdit.h"

#include <QLabel>
#include <QTabWidget>
#include <stdexcept>

namespace talqo::deboning {

// Ties reports, result tabs and handlers together by position: report i goes to m_resultTabs[i],
// and the handler lines use the same indices 0 to 3. Reordering the list means changing the tabs,
// these lines and the index in each Report...BeforePrint method. The tabs and their print result
// sets must exist before this runs.
void TF_ConsultaEntradaProducaoDesossa::buildReports()
{
    m_reports = {std::make_unique<ReportEntrada>(), std::make_unique<ReportProducao>(),
                 std::make_unique<ReportReprocesso>(), std::make_unique<ReportReimpressao>()};
    for (std::size_t i = 0; i < m_reports.size(); ++i) {
        // The tab only borrows the report and m_reports owns it, so replacing that list later
        // would leave these pointers dangling until they are set again.
        m_resultTabs[i].report = m_reports[i].get();
        m_reports[i]->setQuery(m_resultTabs[i].printed());
    }
    // The report handlers put in the run-time texts, while the band handlers further down decide
    // whether the location header shows. Both kinds capture this window, so it must outlive any
    // printing.
    m_reports[0]->setBeforePrint([this](report::Report &) { ReportEntradaBeforePrint(); });
    m_reports[1]->setBeforePrint([this](report::Report &) { ReportProducaoBeforePrint(); });
    m_reports[2]->setBeforePrint([this](report::Report &) { ReportReprocessoBeforePrint(); });
    m_reports[3]->setBeforePrint([this](report::Report &) { ReportReimpressaoBeforePrint(); });
    m_reports[0]->localHeader().setBeforePrint(
            [this](report::ReportBand &band) { ppGHEntradaDesossaLocalBeforePrint(band); });
    m_reports[1]->localHeader().setBeforePrint(
            [this](report::ReportBand &band) { ppGHProducaoBeforePrint(band); });
    m_reports[2]->localHeader().setBeforePrint(
            [this](report::ReportBand &band) { ppGHReprocessoBeforePrint(band); });
    m_reports[3]->localHeader().setBeforePrint(
            [this](report::ReportBand &band) { ppGHReimpressaoBeforePrint(band); });

    ui::Application::connectGuarded(b_imprime, &QToolButton::clicked, this,
                                    [this] { b_imprimeClick(); });
}

// Previews the report of the current tab. A tab without a report makes the click do nothing,
// whereas activeReport() throws in the same case.
void TF_ConsultaEntradaProducaoDesossa::b_imprimeClick()
{
    const ResultTab *tab = resultTab(pgCtrl->currentIndex());
    if (!tab || !tab->report)
        return;
    auto *preview = new reports::TF_Preview(this);
    // The preview is handed over for release on both ways out. A failure is rethrown after that,
    // so NumEdit1Exit() runs only when Execute returned normally.
    try {
        preview->Execute(*tab->report);
    } catch (...) {
        ui::Application::releaseLater(preview);
        throw;
    }
    ui::Application::releaseLater(preview);
    // The order field's exit handling once more: it loads nothing unless the field changed since
    // it was last handled.
    NumEdit1Exit();
}

// Serves both file outputs, which cannot go on without a report, so a missing one is an error that
// names the tab's caption. The caller gets a reference and no ownership.
report::Report &TF_ConsultaEntradaProducaoDesossa::activeReport() const
{
    const ResultTab *tab = resultTab(pgCtrl->currentIndex());
    if (!tab || !tab->report)
        throw std::runtime_error("A aba \"" + pgCtrl->tabText(pgCtrl->currentIndex()).toStdString()
                                 + "\" não tem relatório.");
    return *tab->report;
}

// Runs the writer inside ReportWork::run. The writer's success comes back through the captured
// variable written, because run returns how the work ended and not whether the file was saved.
void TF_ConsultaEntradaProducaoDesossa::imprimePdf(const QString &fileName)
{
    report::ReportGenerator generator(activeReport());
    report::ReportPdfWriter writer;
    bool written = false;
    // Cancelled (Esc, "Cancelar", the program's interrupt): no file, and nothing to say.
    if (report::ReportWork::run(this, generator, [&] { written = writer.write(generator, fileName); })
        == ui::LongWork::Outcome::Cancelled)
        return;
    // Tested after the cancelled case, because a cancelled run can also leave written false and
    // would otherwise be reported as a failed write.
    if (!written)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                         .arg(fileName, writer.errorString())
                                         .toStdString());
}

// Here a failed write arrives as ReportArchiveError rather than as a bool, and is turned into a
// message with the file name and the reason. Other exceptions pass through unchanged.
void TF_ConsultaEntradaProducaoDesossa::imprimeArquivo(const QString &fileName)
{
    report::Report &report = activeReport();
    report::ReportGenerator generator(report);
    try {
        report::ReportWork::run(this, generator, [&] {
            report::ReportArchive::write(fileName, report.name(), generator);
        });
    } catch (const report::ReportArchiveError &error) {
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de relatório %1: %2")
                                         .arg(fileName, error.reason())
                                         .toStdString());
    }
}

// Shared by the before-print handlers of all five reports, so the controls are read when a report
// prints and not when it is built. The last argument is true for item 0 and false for any other
// index, the same test TFiltroDesossa::formatoDe makes for "A".
void TF_ConsultaEntradaProducaoDesossa::fillReport(DesossaReport &report)
{
    report.fillRunTimeTexts(database::UsuarioAtual(), descricaoLinha(),
                            FamilyLabel::reportText(NumEdit2->Value(), Label8->text()),
                            cxRadioGroup1->itemIndex() == 0);
}

void TF_ConsultaEntradaProducaoDesossa::ReportEntradaBeforePrint()
{
    fillReport(*m_reports[0]);
}

void TF_ConsultaEntradaProducaoDesossa::ReportProducaoBeforePrint()
{
    fillReport(*m_reports[1]);
}

void TF_ConsultaEntradaProducaoDesossa::ReportReprocessoBeforePrint()
{
    fillReport(*m_reports[2]);
}

void TF_ConsultaEntradaProducaoDesossa::ReportReimpressaoBeforePrint()
{
    fillReport(*m_reports[3]);
}

// Decides the header's visibility at each printing, since the answer depends on the print result
// set, which can differ from one search to the next.
void TF_ConsultaEntradaProducaoDesossa::ppGHEntradaDesossaLocalBeforePrint(report::ReportBand &band)
{
    band.setVisible(DesossaReport::oneLocationChosen(*Q_Entrada_Impressao));
}

void TF_ConsultaEntradaProducaoDesossa::ppGHProducaoBeforePrint(report::ReportBand &band)
{
    band.setVisible(DesossaReport::oneLocationChosen(*Q_Producao_Impressao));
}

void TF_ConsultaEntradaProducaoDesossa::ppGHReprocessoBeforePrint(report::ReportBand &band)
{
    band.setVisible(DesossaReport::oneLocationChosen(*Q_Reprocesso_Impressao));
}

void TF_ConsultaEntradaProducaoDesossa::ppGHReimpressaoBeforePrint(report::ReportBand &band)
{
    band.setVisible(DesossaReport::oneLocationChosen(*qryReimpressao));
}

// Does for the yield tab what buildReports() does for the other four, but the report comes from
// the factory in the tab's definition and lives in its own member, outside the index scheme.
// m_rendimentoTab must already have its print result set.
void TF_ConsultaEntradaProducaoDesossa::buildRendimentoReport()
{
    m_rendimentoReport = rendimentoTab().report();
    m_rendimentoTab.report = m_rendimentoReport.get();
    m_rendimentoReport->setQuery(m_rendimentoTab.printed());
    m_rendimentoReport->setBeforePrint([this](report::Report &) { ReportRendimentoBeforePrint(); });
    m_rendimentoReport->localHeader().setBeforePrint(
            [this](report::ReportBand &band) { ppGHRendimentoBeforePrint(band); });
}

void TF_ConsultaEntradaProducaoDesossa::ReportRendimentoBeforePrint()
{
    fillReport(*m_rendimentoReport);
}

void TF_ConsultaEntradaProducaoDesossa::ppGHRendimentoBeforePrint(report::ReportBand &band)
{
    band.setVisible(DesossaReport::oneLocationChosen(*m_rendimentoTab.printed()));
}

} // namespace talqo::deboning
