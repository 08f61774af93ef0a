/*
 * Describes the yield tab as one record returned by value. Nothing is queried or built here: the
 * statement, the formatting after opening and the report are stored as callables for the window to
 * run.
 */
#include "TabDefinition.h"

#include "RendimentoStatement.h"
#include "ReportRendimento.h"

namespace talqo::deboning {

TabDefinition rendimentoTab()
{
    using Kind = ui::FooterSummary::Kind;
    const ui::FooterSummary kgSum(Kind::Sum, QStringLiteral("##,###,##0.000"));
    TabDefinition tab;
    tab.kind = TabDefinition::Kind::Rendimento;
    tab.caption = QStringLiteral("Rendimento");
    tab.sheetName = QStringLiteral("TabSheet6");
    tab.screenName = QStringLiteral("Q_Rendimento");
    tab.printName = QStringLiteral("Q_Rendimento_Impressao");
    tab.sourceName = QStringLiteral("DS_Rendimento");
    tab.gridName = QStringLiteral("cxGrid6DBTableView1");
    tab.dateColumn = QStringLiteral("cxGrid6DBTableView1DATA");
    tab.statement = rendimentoSql;
    tab.afterOpen = formatRendimentoFields;
    // The yield footer is a ratio of the two kilogram sums, because percentages of single rows
    // cannot be added. With 80 kg from 100 and 10 kg from 20 it gives 90 / 120 * 100 = 75.00,
    // where averaging 80 and 50 would give 65. The expected yield and the difference in points
    // have no footer.
    tab.columns = {
            {"cxGrid6DBTableView1DATA", "Data", "DATA", -1, {}},
            {"cxGrid6DBTableView1CODIGO_FAMILIA", "Família", "CODIGO_FAMILIA", 60, {}},
            {"cxGrid6DBTableView1DESCRICAO_FAMILIA", "Descrição", "DESCRICAO_FAMILIA", 200, {}},
            {"cxGrid6DBTableView1LINHA_PRODUCAO", "Linha", "LINHA_PRODUCAO", 140, {}},
            {"cxGrid6DBTableView1KG_ENTRADA", "Kg Entrada", "KG_ENTRADA", 100, kgSum},
            {"cxGrid6DBTableView1KG_PRODUZIDO", "Kg Produzido", "KG_PRODUZIDO", 100, kgSum},
            {"cxGrid6DBTableView1KG_REPROCESSO", "Kg Reprocesso", "KG_REPROCESSO", 100, kgSum},
            {"cxGrid6DBTableView1RENDIMENTO", "Rendimento %", "RENDIMENTO", 90,
             ui::FooterSummary::ratio(QStringLiteral("KG_PRODUZIDO"), QStringLiteral("KG_ENTRADA"),
                                      100, QStringLiteral("##,###,##0.00"))},
            {"cxGrid6DBTableView1RENDIMENTO_PREVISTO", "Rend. Previsto %", "RENDIMENTO_PREVISTO",
             100, {}},
            {"cxGrid6DBTableView1DIFERENCA_PONTOS", "Dif. (p.p.)", "DIFERENCA_PONTOS", 80, {}},
            {"cxGrid6DBTableView1DIFERENCA_KG", "Dif. (Kg)", "DIFERENCA_KG", 90, kgSum},
            {"cxGrid6DBTableView1PERDA_KG", "Perda (Kg)", "PERDA_KG", 90, kgSum},
    };
    // Each call makes a new report, which the caller owns.
    tab.report = [] { return std::make_unique<ReportRendimento>(); };
    tab.chart = true;
    return tab;
}

} // namespace talqo::deboning
