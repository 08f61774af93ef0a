#include "PeriodCheck.h"

namespace talqo::deboning {

PeriodCheck::Result PeriodCheck::check(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid())
        return Result::Missing;
    return last < first ? Result::Reversed : Result::Valid;
}

QString PeriodCheck::searchMessage(Result result)
{
    switch (result) {
    case Result::Missing:
        return DataInvalida;
    case Result::Reversed:
        return DataInicialMaior;
    case Result::Valid:
        break;
    }
    return QString();
}

QString PeriodCheck::exitMessage(Result result)
{
    return result == Result::Valid ? QString() : PreenchaDatas;
}

} // namespace talqo::deboning
