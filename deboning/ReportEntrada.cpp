#include "ReportEntrada.h"

namespace talqo::deboning {

using report::ReportBand;
using report::ReportFont;

namespace {

QList<DesossaReport::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;
    const QString weight = DesossaReport::WeightMask;
    return {
            {"Produto", "CODIGO_PRODUTO", {}, right, 0.3, 12.7},
            {"Descrição", "DESCRICAO_PRODUTO", {}, left, 14.0, 43.1},
            {"Quantidade", "QUANTIDADE", DesossaReport::CountMask, right, 57.9, 12.2},
            {"Peso", "PESO", weight, right, 70.6, 18.5},
            {"R$", "VALOR_UNITARIO", DesossaReport::MoneyMask, right, 90.5, 8.2},
            {"Média", "MEDIA", weight, right, 101.3, 8.5},
            {"Gancheira", "TARA_GANCHEIRA", weight, right, 113.8, 10.6},
            {"Carretilha", "TARA_CARRETILHA", weight, right, 123.0, 14.0},
            {"Balancim", "TARA_BALANCIM", weight, right, 136.0, 14.0},
            {"Gancheira", "TARA_GANCHEIRA_PRODUTO", weight, right, 150.6, 14.0},
            {"Carretilha", "TARA_CARRETILHA_PRODUTO", weight, right, 165.6, 13.5},
            {"Usuário", "USUARIO", {}, left, 180.7, 16.4},
    };
}

const QStringList SummedFields {"QUANTIDADE",
                                "PESO",
                                "TARA_GANCHEIRA",
                                "TARA_CARRETILHA",
                                "TARA_BALANCIM",
                                "TARA_GANCHEIRA_PRODUTO",
                                "TARA_CARRETILHA_PRODUTO"};
// The unit value is a price per kilogram: its totals are its average weighted by the weight.
const QStringList PricedByWeight {"VALOR_UNITARIO"};

} // namespace

ReportEntrada::ReportEntrada()
    : DesossaReport(QStringLiteral("ReportEntrada"), QStringLiteral("Entrada da Desossa"),
                    {QStringLiteral("ppNomeUsuario"), QStringLiteral("ppLinhaProducao"),
                     QStringLiteral("ppFamilia"), QStringLiteral("ppGroupHeaderEntradaData"),
                     QStringLiteral("ppGroupFooterEntradaData"),
                     QStringLiteral("ppGHEntradaDesossaLocal")},
                    {105.8, 197.4, 35.2, 9, false})
{
    const QList<Column> cols = columns();
    addTotals(dateFooter(), QStringLiteral("ppTotalData"), QString(), cols, SummedFields,
              QStringLiteral("MEDIA"), 1.0, ReportFont::arial(7, true), PricedByWeight);

    ReportBand &family = addFamilyGroup(QStringLiteral("ppGroupFamilia")).header();
    family.setHeight(13.0);
    // The two tare captions in their frames above their columns.
    const ReportFont headingFont = ReportFont::arial(7);
    family.addBar(QStringLiteral("ppShapeTaraPesagem"), {111.7, 5.0, 150.8 - 111.7, 3.6}, QColor(),
                  Qt::black);
    family.addLabel(QStringLiteral("ppLabelTaraPesagem"), QStringLiteral("Tara Pesagem"),
                    {111.7, 5.3, 150.8 - 111.7, 3.2}, headingFont, Qt::AlignHCenter);
    family.addBar(QStringLiteral("ppShapeTaraProduto"), {150.6, 5.0, 180.2 - 150.6, 3.6}, QColor(),
                  Qt::black);
    family.addLabel(QStringLiteral("ppLabelTaraProduto"), QStringLiteral("Tara Produto"),
                    {150.6, 5.3, 180.2 - 150.6, 3.2}, headingFont, Qt::AlignHCenter);
    addHeadings(family, cols, 8.9, 12.6, 7);

    ReportBand &familyFooter = familyGroup()->footer();
    familyFooter.setHeight(4.4);
    familyFooter.addLine(QStringLiteral("ppLinhaFamilia"), {0, 0.2, printableWidth(), 0});
    addTotals(familyFooter, QStringLiteral("ppTotalFamilia"), QStringLiteral("Total Família"), cols,
              SummedFields, QStringLiteral("MEDIA"), 0.5, ReportFont::arial(7), PricedByWeight);

    addDetail(cols, 3.4, 7);

    ReportBand &total = summary();
    total.setHeight(5.6);
    total.addLine(QStringLiteral("ppLinhaTotal1"), {0, 0.4, printableWidth(), 0});
    total.addLabel(QStringLiteral("ppLabelTotalGeral"), QStringLiteral("Total Geral"),
                   {14.0, 0.9, 40, 3.8}, ReportFont::arial(8, true));
    addTotals(total, QStringLiteral("ppTotalGeral"), QString(), cols, SummedFields,
              QStringLiteral("MEDIA"), 1.0, ReportFont::arial(7, true), PricedByWeight);
    total.addLine(QStringLiteral("ppLinhaTotal2"), {0, 5.2, printableWidth(), 0});
}

} // namespace talqo::deboning
