#pragma once

#include <QDate>
#include <QString>

namespace talqo::deboning {

// The period the two date fields give: both dates present, the second not before the first.
class PeriodCheck
{
public:
    enum class Result { Valid, Missing, Reversed };

    static Result check(const QDate &first, const QDate &last);

    // What a search says about a bad period; empty for a valid one.
    static QString searchMessage(Result result);
    // What leaving the second date field says about a bad period; empty for a valid one.
    static QString exitMessage(Result result);

    inline static const QString DataInvalida = QStringLiteral("Data inicial e/ou final inválida !");
    inline static const QString DataInicialMaior
            = QStringLiteral("Data inicial não pode ser maior que a final !");
    inline static const QString PreenchaDatas = QStringLiteral("Preencha corretamente as datas!");
};

} // namespace talqo::deboning
