#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of the "Reimpressão" tab, held by qryReimpressao, which the grid and the report
// both read: the labels printed again in the period, by product, from two sources (lots flagged as
// reprinted, and lots made under a reprint lot parameter; a lot that is both counts in each). It
// takes the seven search parameters, each bound once by name (see producaoSql()). Its columns are
// those of the reprocessing statement, with DATA before LOCAL_PRODUCAO; each source keeps its own
// weight and pieces totals, so a product with rows of both sources for one day shows two rows.
QStringList reimpressaoSql();

// The result columns, in their order.
QStringList reimpressaoColumnNames();

// The two sources' FROM and WHERE lines as the statement holds them, for the statement that lists
// the lots behind its figures (DetailStatements). Aliases: T (lot), P (product), A (warehouse),
// G, F, UL, and L (lot parameter) in the second.
QStringList reimpressaoEtiquetaFromWhere();
QStringList reimpressaoParametroFromWhere();

// After-open handler of qryReimpressao: the reprocessing result's display formats
// (formatReprocessoFields()).
void formatReimpressaoFields(data::Query &query);

} // namespace talqo::deboning
