#include "RendimentoChart.h"

#include "Field.h"
#include "Query.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace talqo::deboning {

namespace {

// Distinct colours that print well in grey too.
const QColor Palette[] = {{0, 70, 140},   {200, 80, 0},   {0, 130, 60},
                          {150, 0, 120}, {120, 110, 0}, {0, 140, 160}};

double numberOrNaN(const data::Variant &value)
{
    return value.isNull() ? std::nan("") : value.toDouble();
}

bool hasValue(const std::vector<double> &values)
{
    return std::any_of(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
}

} // namespace

report::LineChart RendimentoChart::chart(const data::Query &rendimento)
{
    report::LineChart chart;
    chart.setTitle(QStringLiteral("Rendimento por dia (%) e rendimento previsto"));
    chart.setUnit(QStringLiteral("%"));
    chart.setEmptyText(QStringLiteral("Sem rendimento no período"));
    if (!rendimento.isActive() || rendimento.isEmpty())
        return chart;

    const int data = rendimento.fieldByName(QStringLiteral("DATA"))->index();
    const int familia = rendimento.fieldByName(QStringLiteral("CODIGO_FAMILIA"))->index();
    const int descricao = rendimento.fieldByName(QStringLiteral("DESCRICAO_FAMILIA"))->index();
    const int entrada = rendimento.fieldByName(QStringLiteral("KG_ENTRADA"))->index();
    const int produzido = rendimento.fieldByName(QStringLiteral("KG_PRODUZIDO"))->index();
    const int previsto = rendimento.fieldByName(QStringLiteral("RENDIMENTO_PREVISTO"))->index();

    // Days in the result's order (it is ordered by day); families by code.
    QStringList days;
    QList<double> dayKeys;
    QMap<double, QString> families;
    for (int r = 0; r < rendimento.recordCount(); ++r) {
        const data::Variant day = rendimento.value(r, data);
        const double key = day.isNull() ? -1 : std::floor(day.toDouble());
        if (dayKeys.isEmpty() || dayKeys.last() != key) {
            dayKeys << key;
            days << (day.isNull() ? QStringLiteral("Período")
                                  : day.toDateTime().toString(QStringLiteral("dd/mm")));
        }
        families.insert(rendimento.value(r, familia).toDouble(),
                        rendimento.value(r, descricao).toString());
    }
    chart.setCategories(days);

    int colour = 0;
    for (auto family = families.cbegin(); family != families.cend(); ++family) {
        // A family's day may stand on several rows, one per line: its yield is the one of the
        // day's sums, as the grid's footer gives it, never a mean of the lines' yields.
        std::vector<double> entered(size_t(days.size()), 0);
        std::vector<double> produced(size_t(days.size()), 0);
        std::vector<double> expected(size_t(days.size()), std::nan(""));
        for (int r = 0; r < rendimento.recordCount(); ++r) {
            if (rendimento.value(r, familia).toDouble() != family.key())
                continue;
            const data::Variant day = rendimento.value(r, data);
            const auto at = size_t(dayKeys.indexOf(day.isNull() ? -1 : std::floor(day.toDouble())));
            entered[at] += rendimento.value(r, entrada).toDouble();
            produced[at] += rendimento.value(r, produzido).toDouble();
            expected[at] = numberOrNaN(rendimento.value(r, previsto));
        }
        std::vector<double> yields(size_t(days.size()), std::nan(""));
        for (size_t at = 0; at < yields.size(); ++at) {
            if (entered[at] != 0 && produced[at] != 0)
                yields[at] = produced[at] / entered[at] * 100;
        }
        // A family without a yield on any day (nothing entered, or nothing produced) and
        // without an expected yield has nothing to draw: it stays out of the legend too.
        const QColor &c = Palette[colour % std::size(Palette)];
        const bool measured = hasValue(yields);
        const bool foreseen = hasValue(expected);
        if (measured)
            chart.addSeries({family.value(), c, false, std::move(yields)});
        if (foreseen)
            chart.addSeries({family.value() + QStringLiteral(" (previsto)"), c, true,
                             std::move(expected)});
        if (measured || foreseen)
            ++colour;
    }
    return chart;
}

} // namespace talqo::deboning
