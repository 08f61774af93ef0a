#pragma once

#include "DesossaReport.h"

namespace talqo::deboning {

// "Produção da Desossa": boxes, pieces, weights, average box weight and cost value by date,
// location and family, every family on a new page; family, date and overall totals.
class ReportProducao : public DesossaReport
{
public:
    ReportProducao();
};

} // namespace talqo::deboning
