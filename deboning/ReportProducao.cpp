#include "ReportProducao.h"

namespace talqo::deboning {

using report::ReportBand;
using report::ReportFont;

namespace {

QList<DesossaReport::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight;
    return {
            {"Produto", "CODIGO_PRODUTO", {}, right, 0.3, 17.7},
            {"Descrição", "DESCRICAO_PRODUTO", {}, Qt::AlignLeft, 19.6, 73.3},
            {"Caixas", "QUANTIDADE", DesossaReport::CountMask, right, 90.5, 16.7},
            {"Peças", "QUANTIDADE_PECA", DesossaReport::CountMask, right, 107.4, 15.1},
            {"Peso", "PESO", DesossaReport::WeightMask, right, 123.6, 21.7},
            {"Média", "MEDIA", DesossaReport::WeightMask, right, 145.8, 16.4},
            {"R$", "VALOR_UNITARIO", DesossaReport::MoneyMask, right, 163.0, 16.4},
            {"Total", "VALOR_TOTAL_ITEM", DesossaReport::MoneyMask, right, 179.9, 17.2},
    };
}

const QStringList SummedFields {"QUANTIDADE", "QUANTIDADE_PECA", "PESO", "VALOR_TOTAL_ITEM"};

} // namespace

ReportProducao::ReportProducao()
    : DesossaReport(QStringLiteral("ReportProducao"), QStringLiteral("Produção da Desossa"),
                    {QStringLiteral("ppNomeUsuario1"), QStringLiteral("ppLabel51"),
                     QStringLiteral("ppLabel54"), QStringLiteral("ppGroupHeaderProducaoData"),
                     QStringLiteral("ppGroupFooterProducaoData"), QStringLiteral("ppGHProducao")},
                    {59.5, 197.4, 35.2, 8, true})
{
    const QList<Column> cols = columns();
    addTotals(dateFooter(), QStringLiteral("ppTotalData"), QString(), cols, SummedFields,
              QStringLiteral("MEDIA"), 1.0, ReportFont::arial(8, true));

    auto &family = addFamilyGroup(QStringLiteral("ppGroupFamilia"));
    family.setNewPage(true);
    family.header().setHeight(9.8);
    addHeadings(family.header(), cols, 5.0, 9.4, 8);

    ReportBand &familyFooter = family.footer();
    familyFooter.setHeight(5.0);
    familyFooter.addLine(QStringLiteral("ppLinhaFamilia"), {0, 0.2, printableWidth(), 0});
    addTotals(familyFooter, QStringLiteral("ppTotalFamilia"), QStringLiteral("Total Família"), cols,
              SummedFields, QStringLiteral("MEDIA"), 0.6, ReportFont::arial(8));

    addDetail(cols, 4.0, 8);

    ReportBand &total = summary();
    total.setHeight(5.8);
    total.addLine(QStringLiteral("ppLinhaTotal1"), {0, 0.4, printableWidth(), 0});
    addTotals(total, QStringLiteral("ppTotalGeral"), QStringLiteral("Total Geral"), cols,
              SummedFields, QStringLiteral("MEDIA"), 1.0, ReportFont::arial(8, true));
    total.addLine(QStringLiteral("ppLinhaTotal2"), {0, 5.4, printableWidth(), 0});
}

} // namespace talqo::deboning
