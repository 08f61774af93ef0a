#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>

namespace talqo::engine {

// CSV as the suite's tools write it (talqo-sql --csv and the exports that match it).

// A value as a CSV field's text, before quoting: NULL is empty; numbers as plainNumberText
// (2, 3.5, -0.25; 0.1 + 0.2 is 0.3); dates as YYYY-MM-DD HH:MM:SS; text as it is.
QString csvField(const Value &value);

// One line of fields, without the line end. A field is quoted, inner quotes doubled, when it
// holds a comma, a double quote or a line break, or begins or ends with a blank.
QString csvLine(const QStringList &fields);

// Appends a value to a line of UTF-8 as csvLine writes csvField's text of it (quoted when it must
// be), without a separator: an export of a month of weighings writes millions of fields.
void appendCsvField(QByteArray &line, const Value &value);

} // namespace talqo::engine
