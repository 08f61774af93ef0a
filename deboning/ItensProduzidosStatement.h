#pragma once

#include <QStringList>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

// The statement of Q_ItensProduzidos, the balance of one production order in the "Ordens de
// Produção" tab: one row per item of the order (TALQO_PCP.TABELA_PCP), with the programmed,
// produced and shipped quantities and what is left of each, in the server's order. Items of
// orders whose production line the connected user is not assigned to are left out.
//
// Parameters, each bound once by name whatever the case it is written in:
//   sequencial         the order (ID_TABELA_PCP)
//   Id_Local_Producao  the production location of the boxes counted, 0 for every location (a box
//                      without location counts as location 0)
//   id_linha_producao  the order's production line, 0 for any
//   codigo_familia     the order's family code, 0 for any (an order without family is family 0)
// Boxes are the produced lots (PRODUCAO = 1) of the item; an item counted in boxes (TIPO_UNIDADE
// 'U', "CX") counts them, an item weighed (TIPO_UNIDADE 'P', "KG") sums their weights.
QStringList itensProduzidosSql();

// The result columns of the statement, in their order, as the server reports them.
QStringList itensProduzidosColumnNames();

// After-open handler of Q_ItensProduzidos: the programmed, produced and shipped quantities and
// both balances show "#,0.000", boxes and kilograms alike. A column the result does not have is
// skipped.
void formatItensProduzidosFields(data::Query &query);

} // namespace talqo::deboning
