/*
 * Ties the deboning window's callbacks to the module's session queries and shared lookup dialogs.
 * suite() returns a plain set of functions that capture nothing; each looks up the shared dialog
 * when it is called, not when the set is made. Both dialog callbacks fall back to a temporary
 * dialog through the same helper.
 */
#include "DesossaServices.h"

#include "OrdemLookupStatement.h"
#include "OrdemProducaoLoad.h"
#include "SessionQueries.h"
#include "SharedLookupDialogs.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

#include <memory>

namespace talqo::deboning {

namespace {
// An empty result without a recorded failure means the user cancelled, and is passed on as it is.
std::optional<QStringList> openFamilyLookup(lookup::TF_PesquisaGlobal5Report &dialog,
                                            const QString &sql)
{
    // Open takes no statement here, so it must be set beforehand.
    dialog.parametrosPesquisa.Sql = sql;
    std::optional<QStringList> chosen = dialog.Open();
    // The dialog ends its own failures quietly; the window's user is told why nothing opened.
    if (!chosen && dialog.lastFailure())
        std::rethrow_exception(dialog.lastFailure());
    return chosen;
}

data::Variant openOrderLookup(lookup::TF_PesquisaGlobal5 &dialog, const QString &sql)
{
    return dialog.Open(sql, OrdemLookupStatement::ResultField, OrdemLookupStatement::DefaultField,
                       OrdemLookupStatement::DefaultOperator, lookup::pgWordSearch, QString());
}
} // namespace

DesossaServices DesossaServices::suite()
{
    DesossaServices services;
    services.empresaAtual = [] { return database::EmpresaAtual(); };
    services.descricaoFamilia = [](const QString &codeText) {
        return database::BuscaCampo(QStringLiteral("TALQO_PCP.FAMILIA"),
                                    QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_FAMILIA"),
                                    QString(), data::Variant::fromString(codeText));
    };
    // Both functions work on key 0, so what one writes is what the other clears.
    services.keyTable = {[] { database::LimpaClausulaIn(0); },
                         [](const data::Variant &value) { database::GravaClausulaIn(0, value); }};
    services.pesquisaFamilia = [](const QString &sql) {
        // Tested on each call, because the shared dialog may come or go after suite() has run.
        if (lookup::F_PesquisaGlobal5Report)
            return openFamilyLookup(*lookup::F_PesquisaGlobal5Report, sql);
        // Without the module's shared dialog (a program that did not start the module), a dialog
        // of the same class serves this one use.
        const auto dialog = std::make_unique<lookup::TF_PesquisaGlobal5Report>();
        // The result is returned by value, so it outlives the temporary dialog.
        return openFamilyLookup(*dialog, sql);
    };
    services.buscaOrdem = OrdemProducaoLoad::BuscaOrdem;
    services.pesquisaOrdem = [](const QString &sql) {
        if (lookup::F_PesquisaGlobal5)
            return openOrderLookup(*lookup::F_PesquisaGlobal5, sql);
        // Freed on return; the chosen number has been handed back by then.
        const auto dialog = std::make_unique<lookup::TF_PesquisaGlobal5>();
        return openOrderLookup(*dialog, sql);
    };
    return services;
}

} // namespace talqo::deboning
