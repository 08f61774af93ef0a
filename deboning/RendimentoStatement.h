#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of the "Rendimento" tab: per day (format "A") or for the whole period (format
// "S"), per family and per production line, the kilograms that entered the deboning room, the
// kilograms it produced and those it reprocessed, the yield (produced / entered × 100) against the
// family's expected yield (TALQO_PCP.FAMILIA.RENDIMENTO_TOTAL), the difference in points and in
// kilograms, and the loss.
//
// Its sources are the other tabs' own sources: the FROM and WHERE lines of the entry weighings,
// of the four production sources and of the four reprocessing sources, word for word, each row
// adding the weight it adds to its tab. So each figure is the sum of what those tabs show for the
// same filters: the same cancellations, reversals, period ends, locations and lines, leftovers left
// out as production leaves them. Entry and production take the family their tabs give a row; a
// reprocessed product takes the family of its group, the one the reprocessing tab filters by.
//
// The line is the weighing's production table's line, the lot's line (a reversed lot: its
// table's), as those tabs' line filter reads it. The product weighing program and the stock
// ledger record no line: the production tab counts them under any line searched, so with one line
// searched they stand on that line, and with every line ("<Todas>") on a row without line. So the
// rows of one search always add up to the period's totals.
//
// A side with nothing is 0; the yield and the difference in points are null where nothing entered
// or nothing was produced (never a division by zero); the expected yield and what depends on it
// are null for a family without one. The location searched (null for all) and its text stand on
// every row, for the report's location heading. Ordered by day, family code and line. It takes
// the seven search parameters by name.
QStringList rendimentoSql();

// The line a yield row stands on, from the line of a source's row (NULL for none): that line
// with every line searched, else the line searched.
QString rendimentoLinha(const char *linha);

// The stock-ledger source of production as the yield and the details read it: its inner selection
// closed as M (family, product, company, movement, dates, quantities), the first row of each
// movement, and the family filter.
QStringList rendimentoContaCorrente();

// The result columns, in their order.
QStringList rendimentoColumnNames();

// After-open handler: kilograms "##,###,##0.000", percentages and points "##,###,##0.00".
void formatRendimentoFields(data::Query &query);

} // namespace talqo::deboning
