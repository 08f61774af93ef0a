#pragma once

#include "DecimalNumber.h"

#include <QChar>
#include <QString>

namespace talqo::engine {

// A number as Oracle writes it without a format (TO_CHAR(x), x || ''): 15 significant digits,
// no trailing zeros, no leading zero before the decimal character: 2, 3.5, .5, -.25.
// Values whose positional text would pass 64 characters are written as 1E+70.
QString oracleNumberText(double value, QChar decimal);
// The same of an exact decimal, all its digits: TO_CHAR(1/3) is
// .3333333333333333333333333333333333333333.
QString oracleNumberText(const DecimalNumber &value, QChar decimal);

// A number for files and consoles: like oracleNumberText, but always '.' as the decimal mark and
// the leading zero kept: 2, 3.5, 0.5, -0.25; 0.1 + 0.2 is 0.3.
QString plainNumberText(double value);

} // namespace talqo::engine
