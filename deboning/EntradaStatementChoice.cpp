/*
 * Maps two flags to a statement kind, and that kind to its text.
 */
#include "EntradaStatementChoice.h"

namespace talqo::deboning {

EntradaStatementChoice::Statement EntradaStatementChoice::choose(bool entradaAnaliticaPeso,
                                                                 bool agruparTaras)
{
    if (entradaAnaliticaPeso)
        return Statement::Analitico;
    return agruparTaras ? Statement::AgrupadoTara : Statement::Agrupado;
}

// The result refers into texts, so texts must outlive it; passing a temporary leaves the reference
// dangling.
const QStringList &EntradaStatementChoice::text(Statement statement, const Texts &texts)
{
    switch (statement) {
    case Statement::Analitico:
        return texts.analitico;
    case Statement::AgrupadoTara:
        return texts.agrupadoTara;
    case Statement::Agrupado:
        break;
    }
    return texts.agrupado;
}

} // namespace talqo::deboning
