#pragma once

#include "LineChart.h"

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The "Rendimento" tab's chart: the yield % of each family day by day, against the family's
// expected yield as a dashed line of the same colour. Built from the tab's open result set (its
// rows in their order, the cursor left alone); the screen under the grid and the report draw the
// same commands. In format "S" the result has no days: one point per family over the period. A
// family with neither a yield nor an expected yield is left out.
class RendimentoChart
{
public:
    // The size it is laid out for, in mm (the report's printable width).
    static QSizeF size() { return {190, 70}; }

    static report::LineChart chart(const data::Query &rendimento);
    static std::vector<report::DrawCommand> draw(const data::Query &rendimento)
    {
        return chart(rendimento).draw(size());
    }
};

} // namespace talqo::deboning
