#pragma once

#include <QChar>
#include <QString>

namespace talqo::engine {

// A number as Oracle writes it without a format (TO_CHAR(x), x || ''): 15 significant digits,
// no trailing zeros, no leading zero before the decimal character: 2, 3.5, .5, -.25.
// Values whose positional text would pass 40 characters are written as 1E+45.
QString oracleNumberText(double value, QChar decimal);

// A number for files and consoles: like oracleNumberText, but always '.' as the decimal mark and
// the leading zero kept: 2, 3.5, 0.5, -0.25; 0.1 + 0.2 is 0.3.
QString plainNumberText(double value);

} // namespace talqo::engine
