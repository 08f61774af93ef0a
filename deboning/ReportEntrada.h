#pragma once

#include "DesossaReport.h"

namespace talqo::deboning {

// "Entrada da Desossa": what was weighed into the deboning room, by date, location and family,
// with the weighing and product tares; family, date and overall totals with the average weight
// per box and the unit value averaged by weight.
class ReportEntrada : public DesossaReport
{
public:
    ReportEntrada();
};

} // namespace talqo::deboning
