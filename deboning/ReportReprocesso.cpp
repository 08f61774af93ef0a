#include "ReportReprocesso.h"

namespace talqo::deboning {

using report::ReportBand;
using report::ReportFont;

namespace {

constexpr double LongRule = 202.1;

QList<DesossaReport::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight;
    return {
            {"Produto", "CODIGO_PRODUTO", {}, right, 0.3, 17.7},
            {"Descrição", "DESCRICAO_PRODUTO", {}, Qt::AlignLeft, 19.6, 76.5},
            {"Quantidade", "QUANTIDADE", DesossaReport::CountMask, right, 96.3, 22.2},
            {"Peso", "PESO", DesossaReport::WeightMask, right, 120.4, 25.1},
            {"Média", "MEDIA", DesossaReport::WeightMask, right, 147.9, 21.4},
            {"Peças", "QUANTIDADE_PECA", DesossaReport::CountMask, right, 170.4, 24.6},
    };
}

const QStringList SummedFields {"QUANTIDADE", "PESO", "QUANTIDADE_PECA"};

} // namespace

ReportReprocesso::ReportReprocesso()
    : ReportReprocesso(QStringLiteral("ReportReprocesso"), QStringLiteral("Reprocesso da Desossa"),
                       {QStringLiteral("ppNomeUsuario2"), QStringLiteral("ppLabel56"),
                        QStringLiteral("ppLabel58"), QStringLiteral("ppGroupHeaderReprocessoData"),
                        QStringLiteral("ppGroupFooterReprocessoData"),
                        QStringLiteral("ppGHReprocesso")},
                       38.9, 43.4)
{
}

ReportReprocesso::ReportReprocesso(const QString &name, const QString &title, const Names &names,
                                   double headingTop, double headingBottom)
    : DesossaReport(name, title, names, {59.8, LongRule, headingBottom + 0.6, 8, true})
{
    const QList<Column> cols = columns();
    addHeadings(pageHeader(), cols, headingTop, headingBottom, 8);
    // No computed average here: MEDIA comes from the rows.
    addTotals(dateFooter(), QStringLiteral("ppTotalData"), QString(), cols, SummedFields, QString(),
              1.0, ReportFont::arial(8, true));
    addDetail(cols, 4.0, 8);

    ReportBand &total = summary();
    total.setHeight(5.8);
    total.addLine(QStringLiteral("ppLinhaTotal1"), {0, 0.4, LongRule, 0});
    addTotals(total, QStringLiteral("ppTotalGeral"), QStringLiteral("Total"), cols, SummedFields,
              QString(), 1.0, ReportFont::arial(8));
    total.addLine(QStringLiteral("ppLinhaTotal2"), {0, 5.4, LongRule, 0});
}

} // namespace talqo::deboning
