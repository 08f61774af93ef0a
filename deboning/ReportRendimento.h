#pragma once

#include "DesossaReport.h"

namespace talqo::deboning {

// "Rendimento da Desossa": per day (format "A") and family, the kilograms entered, produced and
// reprocessed, the yield against the family's expected yield, the differences and the loss;
// day and overall totals with the yield of the totals; the chart of the yield by day at the end.
class ReportRendimento : public DesossaReport
{
public:
    ReportRendimento();

    // The yield of totals as the totals show it: produced over entered, in percent; nothing
    // (null) while either is zero.
    static data::Variant yieldOf(double produced, double entered);

    report::ReportItem &chart() { return *m_chart; }

private:
    void addYieldTotals(report::ReportBand &band, const QString &prefix, const QString &caption,
                        double top, const report::ReportFont &font);

    report::ReportItem *m_chart = nullptr;
};

} // namespace talqo::deboning
