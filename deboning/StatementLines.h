#pragma once

#include <QStringList>

namespace talqo::deboning {

// A statement written as one text in the source (a raw string literal, UTF-8) as the line list a
// query holds: split at line ends, without the empty first and last lines that the literal's
// layout leaves.
QStringList statementLines(const char *text);

} // namespace talqo::deboning
