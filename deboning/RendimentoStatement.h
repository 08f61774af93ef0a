#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of the "Rendimento" tab: per day (format "A") or for the whole period (format
// "S") and per family, the kilograms that entered the deboning room, the kilograms it produced and
// those it reprocessed, the yield (produced / entered × 100) against the family's expected yield
// (TALQO_PCP.FAMILIA.RENDIMENTO_TOTAL), the difference in points and in kilograms, and the loss.
//
// Its sources are the other tabs' own statements, word for word, as inline views: the entry
// statement with tares summed (every entry statement gives the same weights), the production
// statement and the reprocessing statement. So each figure is, by construction, the sum of what
// those tabs show for the same filters: the same cancellations, reversals, period ends, locations
// and lines, leftovers left out as production leaves them. Entry and production take the family
// their statements give a row; a reprocessed product takes the family of its group, the one the
// reprocessing statement filters by.
//
// A side with nothing is 0; the yield and the difference in points are null where nothing entered
// or nothing was produced (never a division by zero); the expected yield and what depends on it
// are null for a family without one. The location searched (null for all) and its text stand on
// every row, for the report's location heading. Ordered by day and family code. It takes the
// seven search parameters by name.
QStringList rendimentoSql();

// The result columns, in their order.
QStringList rendimentoColumnNames();

// After-open handler: kilograms "##,###,##0.000", percentages and points "##,###,##0.00".
void formatRendimentoFields(data::Query &query);

} // namespace talqo::deboning
