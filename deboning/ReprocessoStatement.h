#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of the "Reprocesso" tab, held by Q_Reprocesso and its print twin
// Q_Reprocesso_Impressao: the boxes produced by reprocessing in the period, by product, from four
// sources (lots flagged as reprocessed with a previous lot, lots made under a reprocessing lot
// parameter, and the same two among the lots reversed on a later day). It takes the seven search
// parameters, each bound once by name (see producaoSql()).
QStringList reprocessoSql();

// The result columns of the reprocessing statement, in their order.
QStringList reprocessoColumnNames();

// The four sources' FROM and WHERE lines as the statement holds them, for the statement that lists
// the lots behind its figures (DetailStatements). Aliases: T (lot or reversed lot), P (product),
// A (warehouse), G, F, UL, and L (lot parameter) in the two sources of the reprocessing parameter.
QStringList reprocessoSemOpFromWhere();
QStringList reprocessoComOpFromWhere();
QStringList reprocessoEstornoSemOpFromWhere();
QStringList reprocessoEstornoComOpFromWhere();

// After-open handler of the reprocessing and reprint result sets: weights, averages and the
// average tare "##,###,##0.000", the weight total "##,###,##0.0", counts and their totals
// "##,###,##0". TARA_TOTAL and MEDIA_LOCAL_PRODUCAO keep the plain form. Columns are found by name
// without regard to case; a column the result does not have is skipped.
void formatReprocessoFields(data::Query &query);

} // namespace talqo::deboning
