#pragma once

#include "Report.h"

namespace talqo::errors {

// The printed "Relação Inconsistências Contabilização": A4 portrait, a page header with the title,
// the company and period lines and the column headings; one detail line per inconsistency whose
// full description (DESCRICAO_ERRO, not the grid's 250 characters) wraps at words and makes the
// line as tall as it needs; a page footer with the system's name, the date of issue and the page.
class RelatorioInconsistencia : public report::Report
{
public:
    RelatorioInconsistencia();

    // The run-time company and period lines.
    report::ReportItem &pplbEmpresa() { return *m_empresa; }
    report::ReportItem &pplbPeriodo() { return *m_periodo; }

    // Length of the full-width rules, in millimetres.
    static constexpr double RuleLength = 202.1;
    // 0.75 point, in millimetres.
    static constexpr double RuleWidth = 0.75 * 25.4 / 72;

private:
    void buildPageHeader();
    void buildDetail();
    void buildPageFooter();

    report::ReportItem *m_empresa = nullptr;
    report::ReportItem *m_periodo = nullptr;
};

} // namespace talqo::errors
