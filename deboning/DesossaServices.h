#pragma once

#include "TabSearch.h"
#include "Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace talqo::deboning {

// What the deboning query window asks of the rest of the module: the session's server queries
// and the shared family lookup dialog. The window takes them as a whole, so that it is built and
// tested without the module's shared instances; suite() gives the module's own.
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
    // texts in column order; none when the user cancels.
    std::function<std::optional<QStringList>(const QString &sql)> pesquisaFamilia;

    // The module's session queries and its shared F_PesquisaGlobal5Report.
    static DesossaServices suite();
};

} // namespace talqo::deboning
