#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The three statements of the "Entrada" tab, as line lists held by the query window's statement
// holders (Q_EntradaAgrupado, Q_EntradaAgrupadoTara, Q_EntradaAnalitico). All three return the
// same 24 columns in the same order and take the same seven parameters, each bound once by name:
// CODIGO_EMPRESA (float, 0 = all permitted companies), DATA_INICIAL and DATA_FINAL (dates),
// ID_LOCAL_PRODUCAO (integer, 0 = all locations), ID_LINHA_PRODUCAO and CODIGO_FAMILIA (float,
// 0 = all), FORMATO (text, 'A' gives each row its order date, anything else leaves DATA null).

// One row per product, family, location, order date, user and distinct combination of the
// hook-rack, trolley and balancing-bar tares.
QStringList entradaAgrupadoSql();
// One row per product, family, location, order date and user, with every tare summed.
QStringList entradaAgrupadoTaraSql();
// One row per weighing.
QStringList entradaAnaliticoSql();

// The weighings' FROM and WHERE lines as the three statements hold them, for the statement that
// lists the weighings behind their figures (DetailStatements). Aliases: P (weighing), O (order),
// E (company), F (family), R (product), T (production table), UL.
QStringList entradaWeighingSources();

// The result columns of the three statements, in their order.
QStringList entradaColumnNames();

// After-open handler of the entry result sets: weights, averages and tares "##,###,##0.000",
// the weight total "##,###,##0.0", counts "##,###,##0", the unit value "##,###,##0.00".
// TARA_BALANCIM keeps the plain form. Columns are found by name without regard to case; a column
// the result does not have is skipped.
void formatEntradaFields(data::Query &query);

} // namespace talqo::deboning
