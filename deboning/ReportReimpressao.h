#pragma once

#include "ReportReprocesso.h"

namespace talqo::deboning {

// "Reimpressão da Desossa": the labels printed again, with the reprocessing report's columns.
class ReportReimpressao : public ReportReprocesso
{
public:
    ReportReimpressao();
};

} // namespace talqo::deboning
