#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of the "Produção" tab, held by Q_Producao and its print twin
// Q_Producao_Impressao: what the deboning room produced in the period, by product, from four
// sources added together (labelled lots that are not leftovers, lots reversed on a later day, the
// product weighing program, and the stock ledger of products whose yield is measured by
// material). It takes the seven search parameters, each bound once by name: CODIGO_EMPRESA
// (float, 0 = all permitted companies), DATA_INICIAL and DATA_FINAL (dates), ID_LOCAL_PRODUCAO
// (integer, 0 = all locations), ID_LINHA_PRODUCAO and CODIGO_FAMILIA (float, 0 = all), FORMATO
// (text, 'A' gives each row its production day).
QStringList producaoSql();

// The result columns, in their order.
QStringList producaoColumnNames();

// The sources' FROM and WHERE lines as the statement holds them, for the statements that list the
// rows behind its figures (DetailStatements): sharing the lines keeps both counting the same rows.
// The lots use the aliases T (lot), P (product), L, G, TP, F, LP (the lot's line), UL; the
// reversed lots the same with LP the production table's line; the weighing program p (weighing),
// l, PR (product), G, F. The ledger's lines open an inner selection whose columns the caller
// writes, ending in its numbering (LINHA), and close it as M with the outer conditions on M.
QStringList producaoLotesFromWhere();
QStringList producaoEstornadosFromWhere();
QStringList producaoPesagemFromWhere();
QStringList producaoContaCorrenteUmaVez();
QStringList producaoContaCorrenteFromWhere();
QStringList producaoContaCorrenteFiltro();

// After-open handler of both result sets: weights, averages and the average tare
// "##,###,##0.000", the weight total "##,###,##0.0", counts and their totals "##,###,##0", the
// unit and item values "##,###,##0.00". TARA_TOTAL_GERAL keeps the plain form. Columns are found
// by name without regard to case; a column the result does not have is skipped.
void formatProducaoFields(data::Query &query);

} // namespace talqo::deboning
