#pragma once

#include "TabSearch.h"
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace talqo::deboning {

// What the deboning query window asks of the rest of the module: the session's server queries
// and the shared family and production-order lookup dialogs. The window takes them as a whole, so
// that it is built and tested without the module's shared instances; suite() gives the module's
// own.
struct DesossaServices
{
    // The session's current company (EmpresaAtual).
    std::function<data::Variant()> empresaAtual;
    // A family's description by its code written as text (BuscaCampo on TALQO_PCP.FAMILIA);
    // null when no family has it.
    std::function<data::Variant(const QString &codeText)> descricaoFamilia;
    // Key 0 of the IN-clause key table (LimpaClausulaIn, GravaClausulaIn).
    TabSearch::KeyTable keyTable;
    // The shared multi-select lookup dialog with the statement set: the chosen row's values as
    // texts in column order; none when the user cancels. A statement the dialog could not run
    // is thrown, so that the window's user hears of it.
    std::function<std::optional<QStringList>(const QString &sql)> pesquisaFamilia;
    // A column of the production order with that number (BuscaCampo on TALQO_PCP.TABELA_PCP by
    // ID_TABELA_PCP, on a production line granted to the user); null when no such order has it.
    std::function<data::Variant(const QString &campo, double numero)> buscaOrdem;
    // The shared predicate lookup dialog F_PesquisaGlobal5 opened on the order lookup's
    // statement: the chosen order's number, null when the user cancels.
    std::function<data::Variant(const QString &sql)> pesquisaOrdem;

    // The module's session queries and its shared F_PesquisaGlobal5Report and F_PesquisaGlobal5.
    static DesossaServices suite();
};

} // namespace talqo::deboning
