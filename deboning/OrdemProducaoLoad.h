#pragma once

#include "TabSearch.h"
#include "Variant.h"

#include <QString>
#include <functional>

namespace talqo::data {
class Query;
}

namespace talqo::deboning {

struct TFiltroDesossa;

// Loading a production order into the "Ordens de Produção" tab when its number changes, apart
// from the widgets: the items' result set re-opened for the order with the window's line, family
// and location filters, after the window's own search has checked the period, and the cursor put
// back on the product that was selected before.
class OrdemProducaoLoad
{
public:
    // What the load asks of the window and the session.
    struct Steps
    {
        // The product code of the tab grid's focused row; null when there is none.
        std::function<data::Variant()> produtoSelecionado;
        // A column of the order's TALQO_PCP.TABELA_PCP row (BuscaOrdem below); null when no
        // order the user may see has the number.
        std::function<data::Variant(const QString &campo, double numero)> buscaOrdem;
        // Shows the order's description, or Nenhuma.
        std::function<void(const QString &text)> mostraOrdem;
        // The window's search with this tab active: it checks the period and queries nothing; a
        // bad period shows its message and ends with a silent abort, which ends the load too.
        std::function<void()> localiza;
        // The filters as the window's controls hold them now.
        std::function<TFiltroDesossa()> filtro;
        // Key 0 of the IN-clause key table.
        TabSearch::KeyTable keyTable;
    };

    enum class Result {
        Unchanged, // the number is the one noted: nothing ran
        NotFound, // no order has the number: Nenhuma shown, the items closed
        Loaded, // the items of the order are open
    };

    // Loads order `numero` into `itens` unless it equals `vlAntigo` (the window's
    // v_numEdit_vl_antigo), which then takes the number the tab shows: the number of no order
    // once "<Nenhuma>" shows, the order's once it is found (before the period is checked).
    // Database errors and the search's abort propagate; the steps after them do not run, and a
    // failure after the key table was touched leaves it empty.
    static Result run(double numero, double &vlAntigo, data::Query &itens, const Steps &steps);

    // Binds the items statement's parameters: the order, and the filters' location (as an
    // integer), line and family.
    static void bind(data::Query &itens, double numero, const TFiltroDesossa &filtro);

    // BuscaCampo on TALQO_PCP.TABELA_PCP by ID_TABELA_PCP, on the condition LinhaDoUsuario: the
    // column of the order with that number, null when there is none or when it is an order the
    // user may not see.
    static data::Variant BuscaOrdem(const QString &campo, double numero);

    // The order's production line is one granted to the connected database user, joined as the
    // items statement joins TALQO_PCP.USUARIO_LINHA_PRODUCAO: an order of another line, or of no
    // line, whose items the user never sees, is no order to that user either, and its
    // description does not show. Written in the statement, so that every database applies it.
    inline static const QString LinhaDoUsuario
            = QStringLiteral("ID_LINHA_PRODUCAO IN (SELECT ul.ID_LINHA_PRODUCAO"
                             " FROM TALQO_PCP.USUARIO_LINHA_PRODUCAO ul WHERE ul.USUARIO = USER)");

    inline static const QString Nenhuma = QStringLiteral("<Nenhuma>");
};

} // namespace talqo::deboning
