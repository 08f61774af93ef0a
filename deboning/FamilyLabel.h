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

    // The family as the reports' "Família:" heading names it: "<Todas>" only when no family is
    // filtered (0 or less); otherwise the code and the description ("10 - DESOSSA TRASEIRO"), the
    // code alone when the description is blank, so that a filtered report never reads as one of
    // every family.
    static QString reportText(double codigoFamilia, const QString &descricao);

    inline static const QString Todas = QStringLiteral("<Todas>");
};

} // namespace talqo::deboning
