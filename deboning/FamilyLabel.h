#pragma once

#include "Variant.h"

#include <QString>
#include <functional>

namespace talqo::deboning {

// The text beside the family code field: "<Todas>" for 0 or less, else the family's description
// (empty when no family has the code).
class FamilyLabel
{
public:
    // Looks a description up by the code written as text (the session queries' BuscaCampo on
    // TALQO_PCP.FAMILIA); null when there is none.
    using Lookup = std::function<data::Variant(const QString &codeText)>;

    static QString text(double codigoFamilia, const Lookup &lookup);

    inline static const QString Todas = QStringLiteral("<Todas>");
};

} // namespace talqo::deboning
