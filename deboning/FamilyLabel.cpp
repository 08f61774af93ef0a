#include "FamilyLabel.h"

namespace talqo::deboning {

QString FamilyLabel::text(double codigoFamilia, const Lookup &lookup)
{
    if (codigoFamilia <= 0)
        return Todas;
    return lookup(data::floatToString(codigoFamilia)).toString();
}

} // namespace talqo::deboning
