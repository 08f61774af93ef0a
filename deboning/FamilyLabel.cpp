#include "FamilyLabel.h"

namespace talqo::deboning {

QString FamilyLabel::text(double codigoFamilia, const Lookup &lookup)
{
    if (codigoFamilia <= 0)
        return Todas;
    return lookup(data::floatToString(codigoFamilia)).toString();
}

QString FamilyLabel::reportText(double codigoFamilia, const QString &descricao)
{
    if (codigoFamilia <= 0)
        return Todas;
    const QString code = data::floatToString(codigoFamilia);
    const QString description = descricao.trimmed();
    return description.isEmpty() ? code : code + QStringLiteral(" - ") + description;
}

} // namespace talqo::deboning
