#include "ReportRendimento.h"

#include "RendimentoChart.h"

namespace talqo::deboning {

using report::ReportBand;
using report::ReportFont;
using report::ReportItem;

namespace {

const QString PercentMask = QStringLiteral("#,0.00;-#,0.00");

QList<DesossaReport::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight;
    const QString kg = DesossaReport::WeightMask;
    return {
            {"Família", "DESCRICAO_FAMILIA", {}, Qt::AlignLeft, 0.3, 29.0},
            {"Linha", "LINHA_PRODUCAO", {}, Qt::AlignLeft, 29.8, 16.0},
            {"Kg Entrada", "KG_ENTRADA", kg, right, 46.5, 20.0},
            {"Kg Produzido", "KG_PRODUZIDO", kg, right, 67.0, 20.0},
            {"Kg Reprocesso", "KG_REPROCESSO", kg, right, 87.5, 20.5},
            {"Rendimento %", "RENDIMENTO", PercentMask, right, 108.5, 18.0},
            {"Rend. Previsto %", "RENDIMENTO_PREVISTO", PercentMask, right, 127.0, 20.5},
            {"Dif. (p.p.)", "DIFERENCA_PONTOS", PercentMask, right, 148.0, 13.5},
            {"Dif. (Kg)", "DIFERENCA_KG", kg, right, 162.0, 17.0},
            {"Perda (Kg)", "PERDA_KG", kg, right, 179.5, 17.5},
    };
}

const QStringList SummedFields {"KG_ENTRADA", "KG_PRODUZIDO", "KG_REPROCESSO", "DIFERENCA_KG",
                                "PERDA_KG"};

} // namespace

data::Variant ReportRendimento::yieldOf(double produced, double entered)
{
    if (entered == 0 || produced == 0)
        return data::Variant();
    return data::Variant::fromDouble(produced / entered * 100);
}

ReportRendimento::ReportRendimento()
    : DesossaReport(QStringLiteral("ReportRendimento"), QStringLiteral("Rendimento da Desossa"),
                    {QStringLiteral("ppNomeUsuarioRendimento"), QStringLiteral("ppLinhaRendimento"),
                     QStringLiteral("ppFamiliaRendimento"),
                     QStringLiteral("ppGroupHeaderRendimentoData"),
                     QStringLiteral("ppGroupFooterRendimentoData"),
                     QStringLiteral("ppGHRendimento")},
                    {59.5, 197.4, 41.0, 8, true})
{
    const QList<Column> cols = columns();
    addHeadings(pageHeader(), cols, 35.6, 40.6, 7);
    addDetail(cols, 4.0, 8);

    addYieldTotals(dateFooter(), QStringLiteral("ppTotalData"), QString(), 1.0,
                   ReportFont::arial(8, true));

    ReportBand &total = summary();
    total.setHeight(6.2 + 4 + RendimentoChart::size().height());
    total.addLine(QStringLiteral("ppLinhaTotal1"), {0, 0.4, printableWidth(), 0});
    addYieldTotals(total, QStringLiteral("ppTotalGeral"), QStringLiteral("Total Geral"), 1.0,
                   ReportFont::arial(8, true));
    total.addLine(QStringLiteral("ppLinhaTotal2"), {0, 5.4, printableWidth(), 0});
    m_chart = &total.addDrawing(QStringLiteral("ppGraficoRendimento"),
                                QRectF(QPointF(3.7, 9.4), RendimentoChart::size()));
    // The chart of the rows printed, drawn as the summary prints.
    ReportItem *chartItem = m_chart;
    const auto yieldScript = total.beforePrint();
    total.setBeforePrint([this, chartItem, yieldScript](ReportBand &band) {
        yieldScript(band);
        chartItem->setDrawing(query() ? RendimentoChart::draw(*query())
                                      : std::vector<report::DrawCommand>());
    });
}

// The sums of the kilograms and, under the yield column, the yield of those sums.
void ReportRendimento::addYieldTotals(ReportBand &band, const QString &prefix,
                                      const QString &caption, double top, const ReportFont &font)
{
    if (!caption.isEmpty())
        band.addLabel(prefix + QStringLiteral("Titulo"), caption, {0.3, top, 40, 3.8}, font);
    ReportItem *produced = nullptr;
    ReportItem *entered = nullptr;
    ReportItem *yield = nullptr;
    for (const Column &column : columns()) {
        const QRectF place(column.left, top, column.width, 3.8);
        if (SummedFields.contains(column.field)) {
            ReportItem &sum = band.addSum(prefix + column.field, column.field, place, font,
                                          column.alignment, column.mask);
            if (column.field == QLatin1String("KG_PRODUZIDO"))
                produced = &sum;
            else if (column.field == QLatin1String("KG_ENTRADA"))
                entered = &sum;
        } else if (column.field == QLatin1String("RENDIMENTO")) {
            yield = &band.addVariable(prefix + QStringLiteral("Rendimento"), place, font,
                                      column.alignment, column.mask);
        }
    }
    band.setBeforePrint([produced, entered, yield](ReportBand &) {
        yield->setValue(yieldOf(produced->sum(), entered->sum()));
    });
}

} // namespace talqo::deboning
