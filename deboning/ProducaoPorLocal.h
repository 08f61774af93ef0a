#pragma once

#include "Variant.h"

#include <QStringList>
#include <exception>

namespace talqo::deboning {

// Whether a company works with production locations: its TALQO_PCP.PARAMETROS row says 1.
class ProducaoPorLocal
{
public:
    static QStringList statement();

    // True only when the company's row exists and its setting is 1. Any failure (no connection,
    // a refused statement, a null key) answers false and is not reported; it is kept in
    // `failure` when one is given, for a caller that tells the user. The query object is
    // released in every case.
    static bool usa(const data::Variant &codigoEmpresa,
                    const QString &databaseName = QStringLiteral("Data_Base"),
                    std::exception_ptr *failure = nullptr);
};

} // namespace talqo::deboning
