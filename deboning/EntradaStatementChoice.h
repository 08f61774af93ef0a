#pragma once

#include <QStringList>

namespace talqo::deboning {

// Which of the three entry statements fills the "Entrada" tab, from the two check boxes of its
// strip. The texts live in the window's statement holders, which are never opened themselves.
class EntradaStatementChoice
{
public:
    enum class Statement { Analitico, AgrupadoTara, Agrupado };

    // One row per weighing wins over everything; then tares summed; else one row per distinct
    // tare combination.
    static Statement choose(bool entradaAnaliticaPeso, bool agruparTaras);

    struct Texts
    {
        QStringList analitico;
        QStringList agrupadoTara;
        QStringList agrupado;
    };
    static const QStringList &text(Statement statement, const Texts &texts);
};

} // namespace talqo::deboning
