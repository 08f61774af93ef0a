#include "OrdemProducaoLoad.h"

#include "Query.h"
#include "SessionQueries.h"
#include "TFiltroDesossa.h"

namespace talqo::deboning {

OrdemProducaoLoad::Result OrdemProducaoLoad::run(double numero, double &vlAntigo,
                                                 data::Query &itens, const Steps &steps)
{
    if (numero == vlAntigo)
        return Result::Unchanged;

    const data::Variant produto = steps.produtoSelecionado();
    itens.close();

    if (steps.buscaOrdem(QStringLiteral("ID_TABELA_PCP"), numero).isNull()) {
        steps.mostraOrdem(Nenhuma);
        // The tab now shows this number, as no order: the next one is compared with it, so that
        // coming back to the order shown before loads it again.
        vlAntigo = numero;
        return Result::NotFound;
    }
    steps.mostraOrdem(steps.buscaOrdem(QStringLiteral("DESCRICAO"), numero).toString());
    vlAntigo = numero;

    steps.localiza();

    try {
        steps.keyTable.clear();
        if (!produto.isNull())
            steps.keyTable.add(produto);
        bind(itens, numero, steps.filtro());
        itens.open();
    } catch (...) {
        TabSearch::clearAfterFailure(steps.keyTable);
        throw;
    }
    if (!produto.isNull())
        TabSearch::putCursorOn(itens, produto.toString());
    return Result::Loaded;
}

data::Variant OrdemProducaoLoad::BuscaOrdem(const QString &campo, double numero)
{
    return database::BuscaCampo(QStringLiteral("TALQO_PCP.TABELA_PCP"), campo,
                                QStringLiteral("ID_TABELA_PCP"), LinhaDoUsuario,
                                data::Variant::fromDouble(numero));
}

void OrdemProducaoLoad::bind(data::Query &itens, double numero, const TFiltroDesossa &filtro)
{
    itens.paramByName(QStringLiteral("sequencial")).setAsFloat(numero);
    itens.paramByName(QStringLiteral("ID_LOCAL_PRODUCAO")).setAsInteger(filtro.ID_LOCAL_PRODUCAO);
    itens.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(filtro.ID_LINHA_PRODUCAO);
    itens.paramByName(QStringLiteral("CODIGO_FAMILIA")).setAsFloat(filtro.CODIGO_FAMILIA);
}

} // namespace talqo::deboning
